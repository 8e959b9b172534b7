// The options record the tests start from: the defaults, a symbology and, when given, a data text.
#pragma once

#include <string_view>

#include "matrixcodes/SymbolParams.h"

inline SymbolParamsRecord TestSymbolParams(int32_t symbology, std::string_view data = {})
{
    SymbolParamsRecord params;
    SetDefaultSymbolParams(params);
    params.symbology = symbology;
    SetSymbolTextField(params.data, data);
    return params;
}
