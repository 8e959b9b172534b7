// Hexadecimal text as a script may set it on a frame. Beyond not crashing: a text that is read gives half as many
// bytes as it has digits, and writing those bytes and reading them again gives the same bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/frametag/FrameSlugHexText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = HexTextToFrameBlock(text);
    if (!bytes) return 0;
    size_t digits = 0;
    for (const char c : text) digits += std::isxdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    if (digits != bytes->size() * 2) std::abort();
    const auto again = HexTextToFrameBlock(FrameBlockToHexText(bytes->data(), bytes->size()));
    if (!again || *again != *bytes) std::abort();
    return 0;
}
