#include "matrixcodes/DataMatrixEncoder.h"

#include <dmtx.h>

#include <memory>
#include <vector>

#include "matrixcodes/SymbolDataPreparation.h"
#include "matrixcodes/SymbolFontText.h"

namespace {

// ISO/IEC 16022, table 7: the square sizes, then the rectangular ones; libdmtx numbers its sizes in this order.
constexpr DataMatrixSize kSizes[kDataMatrixSizeCount] = {
    {10, 10},   {12, 12},   {14, 14},   {16, 16},   {18, 18},   {20, 20},   {22, 22},   {24, 24},
    {26, 26},   {32, 32},   {36, 36},   {40, 40},   {44, 44},   {48, 48},   {52, 52},   {64, 64},
    {72, 72},   {80, 80},   {88, 88},   {96, 96},   {104, 104}, {120, 120}, {132, 132}, {144, 144},
    {8, 18},    {8, 32},    {12, 26},   {12, 36},   {16, 36},   {16, 48},
};

int LibraryScheme(DataMatrixScheme scheme)
{
    switch (scheme) {
    case DataMatrixScheme::kC40: return DmtxSchemeC40;
    case DataMatrixScheme::kText: return DmtxSchemeText;
    case DataMatrixScheme::kBase256: return DmtxSchemeBase256;
    case DataMatrixScheme::kASCII: break;
    }
    return DmtxSchemeAscii;
}

struct EncodeDeleter {
    void operator()(DmtxEncode* encode) const { dmtxEncodeDestroy(&encode); }
};
using EncodePtr = std::unique_ptr<DmtxEncode, EncodeDeleter>;

// One try at one size request (a size index or DmtxSymbolSquareAuto).
ModuleMatrix TryEncode(std::vector<unsigned char>& bytes, int scheme, int sizeRequest)
{
    EncodePtr encode(dmtxEncodeCreate());
    if (!encode) return {};
    dmtxEncodeSetProp(encode.get(), DmtxPropScheme, scheme);
    dmtxEncodeSetProp(encode.get(), DmtxPropSizeRequest, sizeRequest);
    dmtxEncodeSetProp(encode.get(), DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(encode.get(), DmtxPropModuleSize, 1);
    if (dmtxEncodeDataMatrix(encode.get(), static_cast<int>(bytes.size()), bytes.data()) != DmtxPass) return {};
    const int sizeIndex = encode->region.sizeIdx;
    const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, sizeIndex);
    const int columns = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, sizeIndex);
    if (rows <= 0 || columns <= 0 || !encode->message) return {};
    ModuleMatrix matrix(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // libdmtx counts its symbol rows from the bottom.
            const int status = dmtxSymbolModuleStatus(encode->message, sizeIndex, rows - 1 - row, column);
            matrix.Set(row, column, (status & DmtxModuleOnRGB) != 0);
        }
    }
    return matrix;
}

}  // namespace

DataMatrixSize DataMatrixSizeOfChoice(int32_t choice)
{
    if (choice < 1 || choice > kDataMatrixSizeCount) return {0, 0};
    return kSizes[choice - 1];
}

DataMatrixSettings DataMatrixSettingsFor(const SymbolParamsRecord& params, std::string_view bytes)
{
    DataMatrixSettings settings;
    switch (params.dmEncoding) {
    case kDMEncodingASCII: settings.scheme = DataMatrixScheme::kASCII; break;
    case kDMEncodingC40: settings.scheme = DataMatrixScheme::kC40; break;
    case kDMEncodingText: settings.scheme = DataMatrixScheme::kText; break;
    case kDMEncodingBase256:
    case kDMEncodingHexInput: settings.scheme = DataMatrixScheme::kBase256; break;
    default: {
        bool high = false;
        for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
        settings.scheme = high ? DataMatrixScheme::kBase256 : DataMatrixScheme::kASCII;
        break;
    }
    }
    settings.sizeChoice = params.dmSize >= 1 && params.dmSize <= kDataMatrixSizeCount ? params.dmSize : 1;
    return settings;
}

ModuleMatrix EncodeDataMatrixSymbol(std::string_view bytes, const DataMatrixSettings& settings)
{
    if (bytes.empty() || bytes.size() > 3116) return {};  // 3,116 digits fill the largest symbol
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    const int scheme = LibraryScheme(settings.scheme);
    const int choice = settings.sizeChoice >= 1 && settings.sizeChoice <= kDataMatrixSizeCount ? settings.sizeChoice : 1;
    ModuleMatrix matrix = TryEncode(data, scheme, DmtxSymbol10x10 + choice - 1);
    if (matrix.IsEmpty()) matrix = TryEncode(data, scheme, DmtxSymbolSquareAuto);
    return matrix;
}

ModuleMatrix EncodeDataMatrixData(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey)
{
    if (messageKey) messageKey->clear();
    std::string prepared(data);
    bool tilde = params.tildeProcessing == 1;
    if (params.dmEncoding == kDMEncodingHexInput) {
        std::string converted;
        const int16_t status = HexToTildeCodes(data, converted);
        if (status != kHexInputOK) {
            if (messageKey) *messageKey = status == kHexInputOddLength ? kDataMatrixOddHexKey : kDataMatrixBadHexKey;
            return {};
        }
        prepared = ApplyCheckDigitSequences(converted);
        tilde = true;
    }
    const std::string bytes = tilde ? ExpandTildeSequences(prepared, kSymbologyDataMatrix) : prepared;
    return EncodeDataMatrixSymbol(bytes, DataMatrixSettingsFor(params, bytes));
}

std::string EncodeDataMatrixText(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey)
{
    return FourModuleLetterText(EncodeDataMatrixData(data, params, messageKey));
}
