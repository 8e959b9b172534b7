/*
 * Builds a list of keys inside a single string and finds duplicates by cutting that string at its
 * separators and comparing whole entries.
 */
#include "main/merge/LinkKeyList.h"

#include <string>

#include "common/foundation/PStringUtils.h"

namespace {

bool HoldsEntry(const std::u16string& list, const std::u16string& key, const std::u16string& separator)
{
    // An empty separator would be found at the same place again and again and the loop would not
    // end, so the whole list counts as one entry.
    if (separator.empty()) return list == key;
    size_t start = 0;
    while (true) {
        const size_t end = list.find(separator, start);
        const size_t stop = end == std::u16string::npos ? list.size() : end;
        if (list.compare(start, stop - start, key) == 0) return true;
        if (end == std::u16string::npos) return false;
        start = end + separator.size();
    }
}

}  // namespace

void AppendLinkKey(PMString* result, const uint8_t* key, const PMString& separator, int32_t keepDuplicates)
{
    if (!result || !key) return;
    PMString text;
    MakePMStringFromPString(text, key, false);
    if (!keepDuplicates && !result->IsEmpty() && HoldsEntry(result->GetUTF16(), text.GetUTF16(), separator.GetUTF16()))
        return;
    if (!result->IsEmpty()) result->Append(separator);
    result->Append(text);
}
