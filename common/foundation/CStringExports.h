// The two plain zero-terminated-string functions that the plug-in exports with C linkage.
#pragma once

#include "host/om/IPlugIn.h"

// Reverses the text in place and answers it; null answers null. Texts of fewer than three characters come back
// unchanged (two characters are not exchanged).
VELDSPINNER_EXPORT char* strrev(char* text);
// Turns 'a' to 'z' into 'A' to 'Z' in place, leaving every other byte, and answers the text; null answers null.
VELDSPINNER_EXPORT char* strupr(char* text);
