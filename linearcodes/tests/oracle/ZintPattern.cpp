/*
 * Runs libzint on the data and copies what the tests need out of its symbol, then reduces a module
 * row to narrow and wide by run lengths.
 */
#include "linearcodes/tests/oracle/ZintPattern.h"

#include <zint.h>

#include <algorithm>
#include <vector>

ZintSymbol ZintEncode(int symbology, std::string_view data, int option2)
{
    ZintSymbol out;
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) return out;
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    out.error = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // Text and message are copied before ZBarcode_Delete frees the symbol that holds them.
    out.message = symbol->errtxt;
    out.text = reinterpret_cast<const char*>(symbol->text);
    if (out.error < ZINT_ERROR && symbol->rows > 0) {
        for (int i = 0; i < symbol->width; ++i) out.modules.push_back(((symbol->encoded_data[0][i >> 3] >> (i & 7)) & 1) ? '1' : '0');
    }
    ZBarcode_Delete(symbol);
    return out;
}

std::string ModulesToWidths(std::string_view modules)
{
    if (modules.empty() || modules[0] != '1') return {};
    std::vector<size_t> runs;
    size_t i = 0;
    while (i < modules.size()) {
        size_t j = i;
        while (j < modules.size() && modules[j] == modules[i]) ++j;
        runs.push_back(j - i);
        i = j;
    }
    // Narrow is relative to this row: 11010 has runs 2, 1, 1, 1 and gives wnnn, while equal runs
    // all count as narrow.
    const size_t narrow = *std::min_element(runs.begin(), runs.end());
    std::string widths;
    for (const size_t run : runs) widths.push_back(run == narrow ? 'n' : 'w');
    return widths;
}
