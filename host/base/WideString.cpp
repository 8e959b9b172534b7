/*
 * Converts between UTF-16 and UTF-8 by checking the whole text first, so a failed conversion
 * leaves an empty result, not a partial one.
 */
#include "host/base/WideString.h"

bool WideString::SetUTF8(std::string_view utf8)
{
    fText.clear();
    if (!IsValidUTF8(utf8)) return false;
    fText = UTF8ToUTF16(utf8);
    return true;
}

bool WideString::GetUTF8(std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < fText.size(); ++i) {
        const char16_t c = fText[i];
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= fText.size() || fText[i + 1] < 0xDC00 || fText[i + 1] > 0xDFFF) return false;
            // Steps over the low surrogate just checked; otherwise the next round would take it
            // for an unpaired one.
            ++i;
        }
    }
    out = UTF16ToUTF8(fText);
    return true;
}

PMString WideString::GetPMString() const
{
    PMString text(fText);
    text.SetTranslatable(false);
    return text;
}
