// The notice of a font file that the font check reads from whatever font is installed under the symbol font's
// name. Beyond not crashing: the notice comes from inside the file, so it is never longer than three bytes of
// UTF-8 for each byte there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/base/PMString.h"
#include "matrixcodes/SymbolFramePlacement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string notice = FontNoticeOf(bytes);
    if (notice.size() > 3 * size) std::abort();
    return 0;
}
