// Fuzz target of the text-qualifier detection: any bytes give 34, 39 or 0, and the search over the same bytes in
// pieces of any sizes (the way a data file arrives from its reader) gives the same answer as the search over the
// whole text at once.
//
// Input: byte 0 the field delimiter, byte 1 the seed of the piece sizes; the rest is the text.
#include <cstddef>
#include <cstdint>

#include "host/testing/FuzzHost.h"
#include "main/datasource/TextQualifierDetector.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536) return 0;
    // The search shows its progress in a dialog of the host.
    FuzzHost::Get({&LumenfieldPlugIn()});
    const uint8_t delimiter = data[0];
    const uint8_t* text = data + 2;
    const auto length = static_cast<int32_t>(size - 2);
    const int16_t whole = DetectTextQualifier(text, length, delimiter);
    FuzzHost::Require(whole == 0 || whole == 34 || whole == 39, "a listed qualifier");

    TextQualifierSearch search(length, delimiter);
    uint32_t state = data[1] * 2654435761u + 1;
    for (int32_t at = 0; at < length;) {
        state = state * 1103515245u + 12345u;
        const int32_t piece = std::min<int32_t>(length - at, 1 + static_cast<int32_t>((state >> 16) % 17));
        search.Feed(text + at, piece);
        at += piece;
    }
    FuzzHost::Require(search.Finish() == whole, "pieces give the answer of the whole text");
    return 0;
}
