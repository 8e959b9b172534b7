// A keyword link's field through the Intelligent Mail encoder: the input is split at its first '-' into tracking
// and routing code (no '-': all tracking). Every input ends in 65 bar letters or an error code with the output
// buffer untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "main/merge/IntelligentMailEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t dash = input.find('-');
    const std::string tracking = input.substr(0, dash);
    const std::string routing = dash == std::string::npos ? std::string() : input.substr(dash + 1);

    char output[kIntelligentMailOutputSize + 1];
    std::memset(output, '#', sizeof output);
    const int16_t result = EncodeIntelligentMailBars(tracking.c_str(), routing.c_str(), output);
    if (output[kIntelligentMailOutputSize] != '#') std::abort();
    if (result == 0) {
        if (std::strlen(output) != 65 || std::strspn(output, "FADT") != 65) std::abort();
    } else if (output[0] != '#') {
        std::abort();
    }
    return 0;
}
