// The number column of the field lists (field names dialog, quick setup): a field's 1-based number, or letters
// as a spreadsheet labels its columns.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// The label of row i: i + 1, or with letters "A" to "Z", then "AA" to "ZZ" (two characters: 64 + i / 26 and
// 65 + i % 26), the characters after "Z" continuing the first place from row 702 on.
PMString FieldRowLabel(int32_t row, bool letters);
