// Narrows arbitrary bytes taken as UTF-8 to the code points below 256, and checks the header of a preferences
// record made of the same bytes. Beyond not reading past the data: the narrowed text is never longer than the
// bytes, text without bytes of 128 and above comes back as it was, and a header is accepted only when it holds
// the plug-in's name and version.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/LinearCodePrefs.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string narrowed = NarrowUTF8Text(bytes);
    Require(narrowed.size() <= size);
    bool ascii = true;
    for (const unsigned char c : bytes) ascii = ascii && c < 0x80;
    if (ascii) Require(narrowed == bytes);

    if (IsLinearCodePrefsHeaderCurrent(data, size)) {
        Require(size >= 36);
        Require(data[0] == 7 && std::memcmp(data + 1, "Wexmoor", 7) == 0);
        Require(data[32] == 5 && data[33] == 0 && data[34] == 0 && data[35] == 0);
    }
    return 0;
}
