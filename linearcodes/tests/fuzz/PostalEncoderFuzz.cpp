// Record data through the POSTNET and Intelligent Mail encoders: every input ends in bar letters or an error
// text, and Intelligent Mail bars are always 65 letters of F, A, D and T.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "linearcodes/IntelligentMailEncoder.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/PostnetEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string output;
    if (PostnetLegacyText(input, output) == kLinearEncodeOK && output.size() > 14) std::abort();
    if (PostnetPairsText(input, 1, output) == kLinearEncodeOK) {
        if (output.find_first_not_of("jklmno") != std::string::npos) std::abort();
    }
    bool keepData = false;
    if (IntelligentMailLegacyText(input, nullptr, nullptr, output, keepData) == kLinearEncodeOK) {
        if (output.size() != 65 || output.find_first_not_of("FADT") != std::string::npos) std::abort();
    }
    return 0;
}
