// Message placeholders "^0" to "^3" in the translated texts of every plug-in.
#pragma once

#include "host/base/PMString.h"

// Each given argument in turn (null ones skipped) replaces the first of "^0", "^1", "^2", "^3" (in that order
// of preference) still present in the text; an argument finding none is dropped. So "^1 and ^0" with A and B
// gives "B and A": A takes "^0", the first placeholder of that order present, and B then "^1".
void ReplaceCaretPlaceholders(PMString& text, const PMString* argument1, const PMString* argument2 = nullptr,
                              const PMString* argument3 = nullptr, const PMString* argument4 = nullptr);
