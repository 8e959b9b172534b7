/*
 * Searches the text anew for each argument, so every insertion changes what the next search sees.
 */
#include "common/foundation/CaretPlaceholders.h"

void ReplaceCaretPlaceholders(PMString& text, const PMString* argument1, const PMString* argument2,
                              const PMString* argument3, const PMString* argument4)
{
    static const PMString kPlaceholders[4] = {PMString("^0"), PMString("^1"), PMString("^2"), PMString("^3")};
    for (const PMString* argument : {argument1, argument2, argument3, argument4}) {
        if (!argument) continue;
        for (const PMString& placeholder : kPlaceholders) {
            const int32_t at = text.IndexOf(placeholder);
            if (at < 0) continue;
            text.Remove(at, 2);
            text.Insert(*argument, at);
            // One argument fills one placeholder; without the break it would go on to fill the
            // others too.
            break;
        }
    }
}
