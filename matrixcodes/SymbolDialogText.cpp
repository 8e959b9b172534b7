/*
 * Derives the texts and values of the symbol dialog from the options record, without touching
 * widgets. SymbolInfoParts picks string keys and numbers for the current symbology, and
 * SymbolInfoText translates and joins them; keeping the two apart lets the choice be examined
 * without any translation. The key tables are indexed directly by option values, so their order is
 * part of the logic. The remaining functions are independent lookups and one rule that changes the
 * record.
 */
#include "matrixcodes/SymbolDialogText.h"

#include <iterator>

#include "host/base/StringTables.h"

namespace {

// Works by joining adjacent string literals, so it can only stand directly before a literal.
#define TNDR_INFO "0x169b00kTNDRainTBInfo"

// A part chosen from a list by the option's value.
template <size_t N>
void AddChoice(std::vector<SymbolInfoPart>& parts, const char* const (&keys)[N], int64_t value)
{
    // The bound comes from the array itself, so a key appended to a table makes the next option
    // value valid without a change here.
    if (value >= 0 && value < static_cast<int64_t>(N)) parts.push_back({keys[value]});
}

// A number between two keys when above 0 (either key may be null), else the automatic key.
void AddNumber(std::vector<SymbolInfoPart>& parts, int64_t value, const char* before, const char* after,
               const char* automatic)
{
    // Negative values are treated like zero. The automatic key must not be null, because a string
    // is built from it.
    if (value <= 0) {
        parts.push_back({automatic});
        return;
    }
    if (before) parts.push_back({before});
    // The empty key is what marks this part as a number; SymbolInfoText relies on it, so a table
    // entry must not be an empty string.
    parts.push_back({"", value});
    if (after) parts.push_back({after});
}

// The index is the record's qrEncoding: 0 automatic, 1 byte, 2 alphanumeric, 3 numeric. Reordering
// the entries would show the wrong text for existing records.
constexpr const char* kQRModes[] = {TNDR_INFO "QRCodeEncodingAutoKey", TNDR_INFO "QRCodeEncodingByteKey",
                                    TNDR_INFO "QRCodeEncodingAlphaKey", TNDR_INFO "QRCodeEncodingNumericKey"};
// Indexed by qrCorrection, where 0 is automatic and 1 to 4 are L, M, Q and H.
constexpr const char* kQRCorrections[] = {TNDR_INFO "QRCodeCorrectionAutoKey", TNDR_INFO "QRCodeCorrectionLevelLKey",
                                          TNDR_INFO "QRCodeCorrectionLevel_M_Key", TNDR_INFO "QRCodeCorrectionLevelQKey",
                                          TNDR_INFO "QRCodeCorrectionLevelHKey"};
// The entries must follow the numeric order of the dmEncoding values, as the record's value is
// used as the index.
constexpr const char* kDMEncodations[] = {TNDR_INFO "DataMatrixEncodingAutoKey",    TNDR_INFO "DataMatrixEncodingASCIIKey",
                                          TNDR_INFO "DataMatrixEncodingC40Key",     TNDR_INFO "DataMatrixEncodingTextKey",
                                          TNDR_INFO "DataMatrixEncodingBase256Key",
                                          TNDR_INFO "DataMatrixEncodingHexadecimalKey"};
constexpr const char* kPDFCompactions[] = {TNDR_INFO "PDF417EncodingAutoKey", TNDR_INFO "PDF417EncodingBinaryKey",
                                           TNDR_INFO "PDF417EncodingTextKey"};
constexpr const char* kPDFForms[] = {TNDR_INFO "PDF417FormatFullKey", TNDR_INFO "PDF417FormatTruncatedKey"};

// The order is that of the popup items, which count from 1 while the array counts from 0.
constexpr const char* kTemplateKeys[] = {
    "0x169b00kTNDRMainTBDialogTemplateMeCardBasicKey",  "0x169b00kTNDRMainTBDialogTemplateMeCardDetailedKey",
    "0x169b00kTNDRMainTBDialogTemplateVCardBasicKey",   "0x169b00kTNDRMainTBDialogTemplateVCardDetailedKey",
    "0x169b00kTNDRMainTBDialogTemplateEmailKey",        "0x169b00kTNDRMainTBDialogTemplateURLKey",
    "0x169b00kTNDRMainTBDialogTemplateTextMessageKey",  "0x169b00kTNDRMainTBDialogTemplatePostNet2LinksKey",
    "0x169b00kTNDRMainTBDialogTemplatePostNetThreeLinksStringKey",
};

}  // namespace

std::vector<SymbolInfoPart> SymbolInfoParts(const SymbolParamsRecord& p)
{
    std::vector<SymbolInfoPart> parts;
    switch (p.symbology) {
    case kSymbologyQRCode:
        parts.push_back({TNDR_INFO "QRCodeMainKey"});
        AddChoice(parts, kQRModes, p.qrEncoding);
        AddChoice(parts, kQRCorrections, p.qrCorrection);
        // Version 7 adds three parts, the first key, the number 7 and the second key; version 0
        // adds the automatic key alone.
        AddNumber(parts, p.qrVersion, TNDR_INFO "QRCodeVersionPart1Key", TNDR_INFO "QRCodeVersionPart2Key",
                  TNDR_INFO "QRCodeVersionAutoKey");
        break;
    case kSymbologyDataMatrix:
        parts.push_back({TNDR_INFO "DataMatrixMainKey"});
        AddChoice(parts, kDMEncodations, p.dmEncoding);
        AddNumber(parts, p.dmSize, TNDR_INFO "DataMatrixFormatNumberPart1Key",
                  TNDR_INFO "DataMatrixFormatNumberPart2Key", TNDR_INFO "DataMatrixFormatAutoKey");
        break;
    case kSymbologyPDF417:
        parts.push_back({TNDR_INFO "PDF417MainKey"});
        AddChoice(parts, kPDFCompactions, p.pdfEncoding);
        AddNumber(parts, p.pdfCorrection, TNDR_INFO "PDF417CorrectionPart1Key", TNDR_INFO "PDF417CorrectionPart2Key",
                  TNDR_INFO "PDF417CorrectionAutoKey");
        AddChoice(parts, kPDFForms, p.pdfTruncated);
        // Rows and columns have no key before the number, so the count comes first and its word
        // follows.
        AddNumber(parts, p.pdfRows, nullptr, TNDR_INFO "PDF417RowsKey", TNDR_INFO "PDF417RowsAutoKey");
        AddNumber(parts, p.pdfColumns, nullptr, TNDR_INFO "PDF417ColumnsKey", TNDR_INFO "PDF417ColumnsAutoKey");
        break;
    default: break;
    }
    return parts;
}

PMString SymbolInfoText(const SymbolParamsRecord& params)
{
    PMString text;
    for (const SymbolInfoPart& part : SymbolInfoParts(params)) {
        if (part.key.empty()) text.AppendNumber(part.number);
        else text.Append(TranslateKey(part.key.c_str()));
    }
    // The parts are translated already, so the joined text is marked as not being a key to look up
    // itself.
    text.SetTranslatable(false);
    return text;
}

const char* SymbolTemplateKey(int32_t item)
{
    // The range check comes before the subtraction: item 9 reads index 8, the last entry, while 0
    // and 10 give null.
    if (item < 1 || item > static_cast<int32_t>(std::size(kTemplateKeys))) return nullptr;
    return kTemplateKeys[item - 1];
}

int32_t SymbolDialogPointSize(int32_t sizeMode, int32_t pointSize, std::optional<int32_t> frameTextPointSize)
{
    switch (sizeMode) {
    // Eight points in 16.16 form, which is 8 * 65536 = 524288.
    case kSizeFixed8pt: return 8 * kFixedOne;
    case kSizeExplicit: return pointSize;
    case kSizeKeepSize: return frameTextPointSize.value_or(0);
    default: return 0;
    }
}

void KeepOnePDF417DimensionFixed(SymbolParamsRecord& params, bool rowsChanged)
{
    // Only a positive choice resets the other dimension. With 5 columns set, choosing 12 rows
    // makes the columns automatic, while choosing automatic rows leaves the 5 columns alone, so
    // both may be automatic at once.
    if (rowsChanged && params.pdfRows > 0) params.pdfColumns = 0;
    if (!rowsChanged && params.pdfColumns > 0) params.pdfRows = 0;
}
