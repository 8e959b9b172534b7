// Symbol EPS files from arbitrary records: the first bytes pick the symbology, the size mode and the box size,
// the rest is split between the data text and the symbology's extra-parameter text. Beyond not crashing, the
// file must keep its frame: the EPS header first and %%EOF last, every line ended by a CR alone (no LF at all,
// since the strings write line ends as escapes), every parenthesis inside a string escaped (balanced in the
// dictionary), at most 50 strings, each extra item at most 255 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "matrixcodes/SymbolEPS.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 3) return 0;
    SymbolParamsRecord record;
    SetDefaultSymbolParams(record);
    record.symbology = bytes[0] % 4;
    record.sizeMode = bytes[1] % 7;
    record.symbolWidth = record.symbolHeight = static_cast<uint32_t>(bytes[2]) * kFixedOne;
    record.qrFormat = bytes[1] >> 5;
    record.dmColumns = bytes[2] % 40;
    record.dmRows = bytes[0] % 40;
    const std::string rest(reinterpret_cast<const char*>(bytes + 3), size - 3);
    const size_t split = rest.find('\x01');
    const std::string data = rest.substr(0, std::min(split, size_t{300}));
    const std::string extra = split == std::string::npos ? std::string() : rest.substr(split + 1);
    SetSymbolTextField(record.data, data);
    SetSymbolTextField(record.qrExtraParams, extra);
    SetSymbolTextField(record.dmExtraParams, extra);
    SetSymbolTextField(record.pdfExtraParams, extra);

    for (const std::string& item : SplitEPSExtraParams(extra)) {
        Require(!item.empty() && item.size() <= kSymbolEPSMaxItemLength);
        Require(item.find_first_of("\r\n") == std::string::npos);
    }
    const SymbolEPSMarker marker = {'/', 'a', 0x80, 0xFF};
    const auto strings = SymbolEPSParameterStrings(record, marker);
    Require(strings.size() <= kSymbolEPSMaxStrings);
    Require(strings.back() == SymbolTextField(record.data));

    std::string eps;
    const int16_t status = BuildSymbolEPS(record, marker, eps);
    Require(status == kSymbolEPSOK || status == kSymbolEPSNoSymbol);
    Require(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\r", 0) == 0);
    Require(eps.size() > 6 && eps.compare(eps.size() - 6, 6, "%%EOF\r") == 0);
    Require(eps.find('\n') == std::string::npos);
    int depth = 0;
    for (size_t i = 0; i < eps.size(); ++i) {
        if (eps[i] == '\\') {
            ++i;
        } else if (eps[i] == '(') {
            ++depth;
        } else if (eps[i] == ')') {
            Require(--depth >= 0);
        }
    }
    Require(depth == 0);
    return 0;
}
