// What the symbol create and edit dialog shows and how its options depend on each other, apart from its widgets:
// the information text that sums up the current symbology's options, the data templates, the point size that
// each size mode shows, and the rule that at most one of the PDF417 rows and columns is fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "matrixcodes/SymbolParams.h"

// One part of the information text: a string key, or a number shown as it stands.
struct SymbolInfoPart {
    std::string key;     // empty for a number
    int64_t number = 0;  // used when key is empty

    bool operator==(const SymbolInfoPart&) const = default;
};

// The parts of the information text for the record's symbology, in their order; a value outside a part's list
// adds nothing for that part, and a symbology outside 0 to 2 gives no parts.
std::vector<SymbolInfoPart> SymbolInfoParts(const SymbolParamsRecord& params);
// The parts translated and appended, as the dialog's information text shows them.
PMString SymbolInfoText(const SymbolParamsRecord& params);

// The string key of a data template of the template popup (items 1 to 9); nullptr for any other item.
const char* SymbolTemplateKey(int32_t item);

// The point size (16.16) that the dialog's point-size field shows for a size mode: 8 pt for mode 1, the
// options' point size for mode 6, the frame text's point size for mode 2 (0 when it cannot be read), else 0.
int32_t SymbolDialogPointSize(int32_t sizeMode, int32_t pointSize, std::optional<int32_t> frameTextPointSize);

// After the rows (rowsChanged) or the columns were chosen: a fixed number of one makes the other automatic.
void KeepOnePDF417DimensionFixed(SymbolParamsRecord& params, bool rowsChanged);
