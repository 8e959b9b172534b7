/*
 * Edits the caller's own zero-terminated buffer and allocates nothing, so a string literal must
 * not be passed.
 */
#include "common/foundation/CStringExports.h"

#include <cstring>

VELDSPINNER_EXPORT char* strrev(char* text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    if (length < 3) return text;
    // The ends are exchanged moving inwards: "abcd" swaps 0 with 3, then 1 with 2.
    for (size_t i = 0, j = length - 1; i < j; ++i, --j) {
        const char c = text[i];
        text[i] = text[j];
        text[j] = c;
    }
    return text;
}

// Works in place over the whole text, whatever its length.
VELDSPINNER_EXPORT char* strupr(char* text)
{
    if (!text) return nullptr;
    for (char* p = text; *p != '\0'; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return text;
}
