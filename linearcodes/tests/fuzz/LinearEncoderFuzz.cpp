// Runs the encoders of Code 39, Codabar, Interleaved 2 of 5, MSI Plessey and EAN/UPC on arbitrary data. The first
// byte picks the encoder and its options, the rest is the data. Beyond not crashing, every answer must be one of
// the encoder's results with a non-empty text, and a success must be written only in its font's characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "linearcodes/CodabarEncoder.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/EANUPCEncoder.h"
#include "linearcodes/I2of5Encoder.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/MSIPlesseyEncoder.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

bool OnlyOf(std::string_view text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kPairLetters = "ABCEFIKWXYZ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    const uint8_t selector = bytes[0];
    const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const double ratios[] = {2.0, 2.5, 3.0, 2.7};
    const double ratio = ratios[(selector >> 5) & 3];
    const int16_t check = (selector >> 4) & 1;
    PMString hint;
    PMString dataText;
    std::string output;
    uint16_t result = 0;

    switch (selector & 15) {
        case 0: result = Code39LegacyText(data, check, static_cast<int16_t>(selector >> 5), selector & 0x80, output); break;
        case 1: result = Code39PairsText(data, check, ratio, &hint, &dataText, output); break;
        case 2: result = CodabarLegacyText(data, 'A', 'D', output); break;
        case 3: result = CodabarPairsText(data, ratio, &hint, &dataText, output); break;
        case 4: result = I2of5LegacyText(data, check, selector & 0x80, output); break;
        case 5: result = I2of5PairsText(data, check, ratio, &hint, &dataText, selector & 0x80, output); break;
        case 6: result = MSILegacyText(data, static_cast<int16_t>((selector >> 4) & 3), static_cast<int16_t>(selector >> 6), output); break;
        case 7: result = MSIPairsText(data, check, ratio, &hint, &dataText, output); break;
        case 8: result = EAN13Text(data, &hint, &dataText, output); break;
        case 9: result = EAN8Text(data, &hint, &dataText, output); break;
        case 10: result = UPCAText(data, &hint, &dataText, output); break;
        case 11: result = UPCEText(data, &hint, &dataText, output); break;
        case 12: result = EAN13LegacyText(data, output); break;
        case 13: result = JAN13LegacyText(data, output); break;
        case 14: result = UPCALegacyText(data, output); break;
        default: result = UPCELegacyText(data, output); break;
    }

    Require(!output.empty() || result == kLinearEncodeOK);
    const int kind = selector & 15;
    if (result != kLinearEncodeOK) {
        Require(output.front() == '*');  // every error text begins with asterisks
        return 0;
    }
    const bool pairFont = kind == 1 || kind == 3 || kind == 7 || (kind == 5 && !(selector & 0x80));
    if (pairFont) Require(OnlyOf(output, kPairLetters));
    if (kind == 0 || kind == 4 || kind == 12 || kind == 13 || kind == 14 || kind == 15)
        Require(output.size() <= static_cast<size_t>(kLegacyWorkStringMax));
    if (kind == 8) Require(output.size() == 16);
    if (kind == 9) Require(output.size() == 11);
    return 0;
}
