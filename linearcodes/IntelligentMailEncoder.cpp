/*
 * Takes a run of digits through three layers: the block entry point reads the caller's data, the
 * text function checks it and splits it into tracking and routing codes, and the checked encoder
 * runs the self-test, checks both codes and computes the bars. A failure travels back up as a
 * result number, with its reason in the hint and, as a rule, an error text in place of the bars. A
 * routing code of a wrong length is the exception: the caller's block is then not touched.
 */
#include "linearcodes/IntelligentMailEncoder.h"

#include <algorithm>
#include <cstdint>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

constexpr int32_t kMinimumDataLength = kIntelligentMailTrackingLength;       // tracking code alone
constexpr int32_t kMaximumDataLength = kIntelligentMailTrackingLength + 11;  // with the longest routing code

void SetPlainHint(PMString* hint, const char* text)
{
    if (!hint) return;
    *hint = PMString(text);
    // The messages are finished sentences, so the string must not be looked up as a translation
    // key.
    hint->SetTranslatable(false);
}

}  // namespace

const char* IntelligentMailMessage(int16_t code)
{
    // The self-test and missing-argument codes have no case here, so they get the default text.
    switch (code) {
    case 3: return "USPS_FSB_ENCODER_API_BYTE_CONVERSION_FAILED";
    case kIntelligentMailTablesIncomplete: return "USPS_FSB_ENCODER_API_RETRIEVE_TABLE_FAILED";
    case kIntelligentMailCodewordOutOfRange: return "USPS_FSB_ENCODER_API_CODEWORD_CONVERSION_FAILED";
    case kIntelligentMailCharacterOutOfRange: return "USPS_FSB_ENCODER_API_CHARACTER_RANGE_ERROR";
    case kIntelligentMailTrackingBadLength:
        return "The Tracking String is an invalid length. Must be 20 characters in length and contain all digits.";
    case kIntelligentMailTrackingNotDigits:
        return "The Tracking String contains invalid data. All data values must be digits.";
    case kIntelligentMailTrackingSecondDigit:
        return "The Tracking String contains invalid data. Must contain a value from 0 to 4 in second data "
               "position.";
    case kIntelligentMailRoutingBadLength:
        return "The Routing String is an invalid length. Must be 0, 5, 9, or 11 characters in length and contain "
               "all digits.";
    case kIntelligentMailRoutingNotDigits:
        return "The Routing String contains invalid data. All data values must be digits.";
    default: return "Unknown USPS Intelligent Mail Barcode encoding error.";
    }
}

int16_t IMbEncodeChecked(const char* tracking, const char* routing, char* output)
{
    IntelligentMailSelfTestState& state = GetIntelligentMailSelfTestState();
    if (!state.passed) {
        if (!IntelligentMailSelfTestPasses()) return kIMbSelfTestFailed;
        state.passed = true;
    }
    if (!tracking) return kIMbNoTracking;
    if (!routing) return kIMbNoRouting;
    if (!output) return kIMbNoOutput;

    const int16_t checked = CheckIntelligentMailCodes(tracking, routing);
    if (checked != 0) return checked;
    // The bars go into a local buffer first, so that a failing computation leaves the caller's
    // output as it was.
    char bars[kIntelligentMailOutputSize];
    const int16_t result = IMbEncode(tracking, routing, bars);
    if (result != 0) return result;
    for (int i = 0; i < kIntelligentMailOutputSize; ++i) output[i] = bars[i];
    return 0;
}

uint16_t IntelligentMailLegacyText(std::string_view data, PMString* hint, PMString* dataText, std::string& output,
                                   bool& keepData)
{
    keepData = false;
    ClearEncoderHint(hint);
    // The size is capped before the cast, because a larger value would not fit the 32-bit length
    // and could pass as a small or negative one.
    if (!CheckLengthRange(static_cast<int32_t>(std::min<size_t>(data.size(), INT32_MAX)), kMinimumDataLength,
                          kMaximumDataLength)) {
        // These texts repeat kMinimumDataLength and kMaximumDataLength (20 and 20 + 11 = 31) and
        // have to change with them.
        const PMString minimum("20");
        const PMString maximum("31");
        SetEncoderHint(hint, kHintLengthBetweenKey, &minimum, &maximum);
        output = kBarCodeLengthErrorText;
        return kBarCodeBadLength;
    }
    if (!CheckDataCharacters(data, kCharDigits, nullptr)) {
        SetEncoderHint(hint, kHintDigitsOnlyKey);
        output = kBarCodeDataErrorText;
        return kBarCodeInvalidData;
    }
    const std::string tracking(data.substr(0, kIntelligentMailTrackingLength));
    const std::string routing(data.substr(kIntelligentMailTrackingLength));
    // The range check alone lets through lengths between the valid ones: 23 digits leave a routing
    // code of 3, which is turned away here.
    if (routing.size() != 0 && routing.size() != 5 && routing.size() != 9 && routing.size() != 11) {
        SetPlainHint(hint, IntelligentMailMessage(kIntelligentMailRoutingBadLength));
        output.assign(data);
        keepData = true;
        return kBarCodeBadLength;
    }

    SetEncoderDataText(dataText, data);
    char bars[kIntelligentMailOutputSize] = {};
    const int16_t code = IMbEncodeChecked(tracking.c_str(), routing.c_str(), bars);
    // Any code ends as the same internal error; only the hint tells the reasons apart.
    if (code != 0) {
        SetPlainHint(hint, IntelligentMailMessage(code));
        output = kBarCodeProcessErrorText;
        return kBarCodeInternalError;
    }
    output.assign(bars, kIntelligentMailBarCount);
    return kLinearEncodeOK;
}

uint16_t EncodeIntelligentMailLegacy(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    if (!data || !length) return kPairEngineNoText;
    std::string output;
    bool keepData = false;
    const uint16_t result =
        IntelligentMailLegacyText(ReadEncoderData(*data, *length), hint, dataText, output, keepData);
    // Skipping FinishEncoding is what leaves the caller's block and length unchanged.
    if (keepData) return result;
    return FinishEncoding(data, length, output, result);
}
