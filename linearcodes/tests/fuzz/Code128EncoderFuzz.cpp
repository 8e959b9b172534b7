// Record data through the Code 128 encoders: every input ends in a result with letters or glyphs, or an error text;
// a successful type 22 symbol holds only module-font letters and ends with the stop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "linearcodes/Code128Encoder.h"
#include "linearcodes/LinearEncoderHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string output;
    if (Code128Text(input, nullptr, nullptr, output) == kLinearEncodeOK) {
        if (output.size() < 10 || output.size() % 3 != 1) std::abort();  // start, check, stop at least
        if (output.compare(output.size() - 4, 4, kCode128StopLetters) != 0) std::abort();
        for (char letter : output) {
            if (letter < 'A' || letter > 'P') std::abort();
        }
    } else if (output.empty()) {
        std::abort();
    }
    for (const char set : {'A', 'B', 'C'}) {
        if (Code128LegacyText(input, set, output) == kLinearEncodeOK && output.size() < 3) std::abort();
    }
    (void)ExpandCode128Tildes(input);
    return 0;
}
