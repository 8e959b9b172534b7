/*
 * Replaces a field's value by the characters that draw it as a bar code, when the field's data
 * format or name asks for one. The format text selects the path: two POSTNET forms and Intelligent
 * Mail are checked and encoded here, and the rest goes to the linear bar-code companion. The value
 * is a memory block that each path swaps for a new one, and on a failed check the block receives
 * an error text instead, so the failure shows in the output. Two further functions translate
 * between stored keywords and the popup's texts.
 */
#include "main/merge/BarcodeDataFormat.h"

#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/IntelligentMailEncoder.h"

namespace {

constexpr const char* kBadZipCodeKey = "0x1B9E00kORVSErrorBadZipCode";
constexpr const char* kPostnetAlertKey = "0x1B9E00kORVSErrorTranslatingPostNetBarCode";
constexpr const char* kPopupItem0Key = "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem0Key";
constexpr const char* kPopupItem1Key = "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem1Key";
constexpr const char* kPopupItem2Key = "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem2Key";
// The limit applies to the raw length, before characters that are not digits are dropped; a value
// of 256 bytes is already refused.
constexpr int32_t kPostnetMaxData = 256;

// The suite's POSTNET font: three glyphs a digit.
constexpr const char* kPostnetGlyphs[10] = {"mjo", "jkn", "jln", "jmo", "kjn", "kko", "klo", "ljn", "lko", "llo"};

std::string Bytes(Ptr data, int32_t length) { return data && length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string(); }

// Swaps the caller's block for a new one with these bytes. The new block is filled before the old
// one is freed, and if it cannot be allocated the old value and length stay as they were.
// Afterwards the caller owns the new block; pointers to the old one are no longer valid.
void SetData(Ptr* data, int32_t* length, const std::string& bytes)
{
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(bytes.size()));
    if (!fresh && !bytes.empty()) return;
    if (!bytes.empty()) std::memcpy(fresh, bytes.data(), bytes.size());
    if (*data) MemDisposePtr(*data);
    *data = fresh;
    *length = static_cast<int32_t>(bytes.size());
}

std::string Translated(const char* key) { return TranslateKey(key).GetPlatformString(); }

// The length-prefixed text (at most 63 characters) into the 64-byte buffer.
void WriteKeywordText(const PMString& text, uint8_t* out)
{
    // The buffer is cleared first, so the bytes behind the text are zero; one length byte and 63
    // characters fill the 64 exactly.
    if (!out) return;
    std::memset(out, 0, 64);
    PMStringToPStringMax(text, out, 63);
}

// Keeps only the digits, so "12345-6789" counts as 9. The check digit brings the sum to a multiple
// of 10: 12345 adds up to 15, the check digit is 5, and the result is "/123455/". A wrong number
// of digits puts the translated message in place of the value and answers -1; the alert depends on
// allowAlert, the replacement does not.
int16_t EncodePostnetDigits(Ptr* data, int32_t* length, int16_t allowAlert)
{
    const std::string value = Bytes(*data, *length);
    std::string digits;
    int sum = 0;
    for (char c : value) {
        if (c < '0' || c > '9') continue;
        digits.push_back(c);
        sum += c - '0';
    }
    if (*length >= kPostnetMaxData || (digits.size() != 5 && digits.size() != 9 && digits.size() != 11)) {
        const PMString message = TranslateKey(kBadZipCodeKey);
        SetData(data, length, message.GetPlatformString());
        if (allowAlert) {
            PMString alert = TranslateKey(kPostnetAlertKey);
            ShowErrorAlertTextWithParams(alert, &message, nullptr, nullptr);
        }
        return -1;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of 10.
    const int check = (10 - sum % 10) % 10;
    SetData(data, length, "/" + digits + static_cast<char>('0' + check) + "/");
    return 0;
}

// Writes the glyph letters themselves, framed by "n" on both sides: 12345 with a check digit of 5
// gives "njknjlnjmokjnkkokkon". Unlike the digit form it does not test how many digits there are.
int16_t EncodePostnetGlyphs(Ptr* data, int32_t* length, bool checkDigit)
{
    int16_t status = 0;
    if (!*data) status = 1100;
    else if (*length == 0) status = 1000;
    // A null block (1100), an empty value (1000) and one that is too long (-1) all get the message
    // as their new value; SetData copes with a null old block.
    if (status != 0 || *length >= kPostnetMaxData) {
        SetData(data, length, Translated(kBadZipCodeKey));
        return status != 0 ? status : -1;
    }
    std::string out = "n";
    int sum = 0;
    for (char c : Bytes(*data, *length)) {
        if (c < '0' || c > '9') continue;
        out += kPostnetGlyphs[c - '0'];
        sum += c - '0';
    }
    if (checkDigit) out += kPostnetGlyphs[(10 - sum % 10) % 10];
    out += "n";
    SetData(data, length, out);
    return 0;
}

// Maps the result codes of the Intelligent Mail encoder to message keys. A code not listed gets
// the general encoding message.
const char* IntelligentMailMessageKey(int16_t result)
{
    switch (result) {
    case 3: return "0x1B9E00kORVSErrorUSPSIMByteConversionFailed";
    case 4: return "0x1B9E00kORVSErrorUSPSIMRetrieveTableFailed";
    case 5: return "0x1B9E00kORVSErrorUSPSIMCodewordConversionFailed";
    case 6: return "0x1B9E00kORVSErrorUSPSIMCharacterRangeError";
    case 9: return "0x1B9E00kORVSErrorUSPSIMTrackingStringLength";
    case 10: return "0x1B9E00kORVSErrorUSPSIMTrackingStringNotDigits";
    case 11: return "0x1B9E00kORVSErrorUSPSIMTrackingStringInvalidDigit2";
    case 12: return "0x1B9E00kORVSErrorUSPSIMRoutingStringLength";
    case 13: return "0x1B9E00kORVSErrorUSPSIMRoutingStringNotDigits";
    default: return "0x1B9E00kORVSErrorUSPSIMEncoding";
    }
}

// The first 20 digits are the tracking part, the rest the routing part: 25 digits split into 20
// and 5, while 27 would leave 7 and are refused. On each failure the value becomes a short fixed
// text, and message receives the detail that the caller shows in its alert.
int16_t CheckAndEncodeIntelligentMail(Ptr* data, int32_t* length, PMString& message)
{
    const std::string value = Bytes(*data, *length);
    if (value.size() < 20 || value.size() > 31) {
        message = TranslateKey("0x1DB400kORVSBarCodeLengthBetweenHint", PMString("20"), PMString("31"));
        SetData(data, length, "** Barcode Length Error **");
        return kBarcodeBadLength;
    }
    for (char c : value) {
        if (c < '0' || c > '9') {
            message = TranslateKey("0x1DB400kORVSBarCodeDataDigitsOnlyHint");
            SetData(data, length, "** Barcode Data Error **");
            return kBarcodeInvalidData;
        }
    }
    // The length test above guarantees at least 20 characters, so both cuts are within the string;
    // exactly 20 leave an empty routing part.
    const std::string tracking = value.substr(0, 20);
    const std::string routing = value.substr(20);
    if (routing.size() != 0 && routing.size() != 5 && routing.size() != 9 && routing.size() != 11) {
        message = TranslateKey("0x1B9E00kORVSErrorUSPSIMRoutingStringLength");
        SetData(data, length, "** Barcode Length Error **");
        return kBarcodeBadLength;
    }
    // Room for 65 bars and a terminating zero; only the bars are copied to the value.
    char bars[66] = {};
    const int16_t result = EncodeIntelligentMailBars(tracking.c_str(), routing.c_str(), bars);
    if (result != 0) {
        message = TranslateKey(IntelligentMailMessageKey(result));
        SetData(data, length, "** Barcode Process Error **");
        return kBarcodeProcessError;
    }
    SetData(data, length, std::string(bars, 65));
    return 0;
}

}  // namespace

int16_t ApplyBarcodeDataFormat(const ExtractionRecord* link, Ptr* data, int32_t* length,
                               const BarcodeFormatting& formatting, int16_t status)
{
    const int16_t skip = formatting.skip;
    const int16_t allowAlert = formatting.allowAlert;
    const int16_t utf8 = formatting.utf8;
    int16_t* produced = formatting.produced;
    int16_t* isBarcode = formatting.isBarcode;
    // An earlier error passes through unchanged, and the value is not touched.
    if (status != 0) return status;
    if (!link || !data || !length) return 0;
    // A data format takes precedence over the link's name. Both are length-prefixed, and the check
    // digit option counts only with a data format.
    const bool fromFormat = link->dataFormat[0] != 0;
    const uint8_t* formatText = fromFormat ? link->dataFormat : link->name;
    const bool checkDigit = fromFormat && link->dataFormatOn != 0;
    const std::string format(reinterpret_cast<const char*>(formatText + 1), formatText[0]);
    // Text that does not start with "_" or does not contain "_BARCODE_" is an ordinary field: its
    // value stays and the answer is 0.
    if (format.empty() || format[0] != '_' || format.find("_BARCODE_") == std::string::npos || skip) return 0;
    PMString text;
    MakePMStringFromPString(text, formatText, false);

    const char* popupKey = nullptr;
    PMString message;
    if (MatchesKeywordText(text, kBarcodePostnetKeywordKey)) {
        if (isBarcode) *isBarcode = 1;
        if (utf8) ConvertUTF8ToBytes(data, length);
        status = EncodePostnetDigits(data, length, allowAlert);
        if (produced) *produced = 1;
        // This path returns at once because its encoder has already shown its own alert; the
        // common alert below must not follow.
        return status;
    }
    if (MatchesKeywordText(text, kBarcodeIntelligentMailKeywordKey)) {
        if (isBarcode) *isBarcode = 1;
        if (utf8) ConvertUTF8ToBytes(data, length);
        // Spaces have to go before the check, which counts every byte and accepts nothing but
        // digits.
        TrimBlockSpaces(data, length);
        status = CheckAndEncodeIntelligentMail(data, length, message);
        popupKey = kPopupItem1Key;
    } else if (MatchesKeywordText(text, kBarcodePostnetGlyphsKeywordKey)) {
        if (isBarcode) *isBarcode = 1;
        if (utf8) ConvertUTF8ToBytes(data, length);
        TrimBlockSpaces(data, length);
        status = EncodePostnetGlyphs(data, length, checkDigit);
        if (produced) *produced = 1;
        popupKey = kPopupItem2Key;
    } else {
        // Every other format is a type of the linear bar-code companion, which encodes the value in place and
        // says whether it knows the type. Without the companion the value stays as it is and -1 comes back.
        int16_t recognised = 0;
        LinearBarcodeEncoding options;
        // The value is not converted here as in the other paths; the flag passes that on to the
        // companion.
        options.translate = utf8 ? 1 : 0;
        options.checkOption = checkDigit ? 1 : 0;
        options.ratio = GetBarcodeWideRatio(fromFormat ? link->dataFormatValue : 0);
        options.recognised = &recognised;
        options.hint = &message;
        status = static_cast<int16_t>(EncodeLinearBarcode(data, length, formatText, options));
        if (recognised) {
            if (isBarcode) *isBarcode = 1;
            if (produced && *data && *length > 0) *produced = 1;
        }
    }

    const char* alertKey = nullptr;
    if (status == kBarcodeProcessError) alertKey = "0x1DB400kORVSErrorBarCodeInternal";
    else if (status == kBarcodeInvalidData) alertKey = "0x1DB400kORVSErrorBarCodeInvalidData";
    else if (status == kBarcodeBadLength) alertKey = "0x1DB400kORVSErrorBarCodeBadLength";
    // The alert names the field, the kind of bar code and the detail. The kind comes from the
    // popup key where a path above set one, otherwise from the companion's text for the format.
    if (alertKey) {
        PMString name;
        MakePMStringFromPString(name, link->name, false);
        PMString popup;
        if (popupKey) popup = TranslateKey(popupKey);
        else GetLinearBarcodeTypeText(text, &popup);
        ShowErrorAlertTextWithParams(TranslateKey(alertKey), &name, &popup, &message);
    }
    return status;
}

// Codes 1 and 2 choose 2.5 and 3.0. Any other code, including the 0 passed for a link without a
// data format, gives 2.0.
double GetBarcodeWideRatio(int16_t ratioCode)
{
    switch (ratioCode) {
    case 1: return 2.5;
    case 2: return 3.0;
    default: return 2.0;
    }
}

// For the three fixed entries out receives the untranslated key, for a linear type the text the
// companion supplies. An unknown keyword answers 1 with out empty; that test comes before the
// companion's status, so 1 wins over its error.
int16_t BarcodeKeywordToFormatPopupKey(const PMString& keyword, PMString& out)
{
    out.Clear();
    const char* key = nullptr;
    if (keyword == TranslateKey(kPopupItem0Key)) key = kPopupItem0Key;
    else if (keyword == TranslateKey(kBarcodeIntelligentMailKeywordKey)) key = kPopupItem1Key;
    else if (keyword == TranslateKey(kBarcodePostnetGlyphsKeywordKey)) key = kPopupItem2Key;
    if (key) {
        out = PMString(key);
        return 0;
    }
    PMString text;
    const auto status = static_cast<int16_t>(GetLinearBarcodeTypeText(keyword, &text));
    if (text.IsEmpty()) return 1;
    if (status != 0) return status;
    out = text;
    return 0;
}

// The reverse direction, from the translated popup text to a length-prefixed keyword. The first
// entry stands for no bar code format and writes an empty text. On an answer other than 0 the
// buffer is left as it was, so the caller must not read it as a result.
int16_t BarcodeFormatPopupToKeywordText(const PMString& popupText, uint8_t* out)
{
    if (popupText == TranslateKey(kPopupItem0Key)) {
        WriteKeywordText(PMString(), out);
        return 0;
    }
    if (popupText == TranslateKey(kPopupItem1Key)) {
        WriteKeywordText(TranslateKey(kBarcodeIntelligentMailKeywordKey), out);
        return 0;
    }
    if (popupText == TranslateKey(kPopupItem2Key)) {
        WriteKeywordText(TranslateKey(kBarcodePostnetGlyphsKeywordKey), out);
        return 0;
    }
    PMString keyword;
    const auto status = static_cast<int16_t>(ConvertLinearBarcodeText(popupText, &keyword));
    if (keyword.IsEmpty()) return 1;
    if (status != 0) return status;
    WriteKeywordText(keyword, out);
    return 0;
}
