// Translation of string keys through the host's string tables, and the ^0 ... ^3 replacements of a
// translated text.
#include "host/base/PMString.h"

#include "host/base/StringTables.h"

void PMString::Translate()
{
    if (!fTranslatable) return;
    if (std::optional<PMString> translation = StringTables::Get().Lookup(*this)) fText = std::move(translation->fText);
    fTranslatable = false;
}

void PMString::SetReplaceStrings(const PMString& r0, const PMString& r1, const PMString& r2, const PMString& r3)
{
    const PMString* const replacements[4] = {&r0, &r1, &r2, &r3};
    // One pass from left to right: a replacement text that itself holds ^n is not replaced again.
    std::u16string out;
    out.reserve(fText.size());
    for (size_t i = 0; i < fText.size(); ++i) {
        if (fText[i] == u'^' && i + 1 < fText.size() && fText[i + 1] >= u'0' && fText[i + 1] <= u'3') {
            out += replacements[fText[i + 1] - u'0']->fText;
            ++i;
        } else {
            out.push_back(fText[i]);
        }
    }
    fText = std::move(out);
}
