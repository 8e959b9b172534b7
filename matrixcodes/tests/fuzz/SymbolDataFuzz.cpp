// The data preparation of symbols on arbitrary record data: the first byte picks the symbology, the line-end
// mode and whether Data Matrix takes hexadecimal input; the rest is the data. Beyond not crashing:
// - check-digit sequences leave no "~m" and never lengthen the text;
// - hexadecimal input converts exactly the pairs it was given, and the tilde step turns them back into bytes;
// - line-end codes leave no CR or LF;
// - the symbol is either an error text or text of the symbology's font characters only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/SymbolDataPreparation.h"
#include "matrixcodes/SymbolEncoding.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    const int32_t symbology = bytes[0] % 4;  // 3: no symbology
    const int32_t lineEndMode = (bytes[0] >> 2) % 5;
    const bool hex = (bytes[0] & 0x20) != 0;
    const std::string data(reinterpret_cast<const char*>(bytes + 1), size - 1);

    (void)DataHasTildeSequence(data, symbology);
    const std::string checked = ApplyCheckDigitSequences(data);
    Require(checked.find("~m") == std::string::npos);
    Require(checked.size() <= data.size());

    std::string converted = "x";
    const int16_t status = HexToTildeCodes(data, converted);
    if (status == kHexInputOK) {
        Require(converted.size() == data.size() / 2 * 5);
        const std::string back = ExpandTildeSequences(converted, kSymbologyDataMatrix);
        Require(back.size() == data.size() / 2);
        for (size_t i = 0; i < back.size(); ++i) {
            Require(static_cast<unsigned char>(back[i]) == HexDigit(data[2 * i]) * 16 + HexDigit(data[2 * i + 1]));
        }
    } else {
        Require(status == kHexInputOddLength || status == kHexInputBadCharacter);
        Require(converted.empty());
        Require((status == kHexInputOddLength) == (data.size() % 2 == 1));
    }

    std::string lines = data;
    if (ConvertDataLineEnds(lines, lineEndMode, symbology)) {
        Require(lines.find_first_of("\r\n") == std::string::npos);
    } else {
        Require(lines == data);
    }
    Require(ExpandTildeSequences(data, symbology).size() <= data.size());

    if (data.size() > 400) return 0;  // the encoders' own limits are covered by the tests
    SymbolParamsRecord params;
    SetDefaultSymbolParams(params);
    params.symbology = symbology;
    params.lineEndMode = lineEndMode;
    if (hex) params.dmEncoding = kDMEncodingHexInput;
    const SymbolBuild build = BuildSymbol(data, params);
    Require(params.tildeProcessing == 0 || params.tildeProcessing == 1);
    if (build.failed) {
        Require(build.text.rfind(" ***", 0) == 0);
        Require(build.matrix.IsEmpty());
    } else {
        Require(!build.text.empty());
        const char* alphabet = symbology == kSymbologyPDF417 ? "01234567 \r\n" : "ABCDEFGHIJKLMNOP\r";
        Require(build.text.find_first_not_of(alphabet) == std::string::npos);
    }
    return 0;
}
