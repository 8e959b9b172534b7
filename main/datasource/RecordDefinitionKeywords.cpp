/*
 * Maps DDF keywords to their spellings and back through one table built from the rows of
 * DDF_KEYWORDS. The enum comes from the same rows, so a keyword's numeric value is its index in
 * the table. Lookup walks the table and compares each entry with EqualDDFWordsNoCase, which the
 * parser also uses for value words such as "true".
 */
#include "main/datasource/RecordDefinitionKeywords.h"

#include <cstddef>
#include <iterator>

namespace {

// The spellings in the order of DDFKeyword, kUnknown first.
#define DDF_KEYWORD_TEXT(name, spelling) spelling,
// Entry 0 is the empty text of kUnknown, which moves the first row to index 1, the value it has in
// the enum. Dropping it would shift each spelling by one keyword.
constexpr std::string_view kKeywordTexts[] = {{}, DDF_KEYWORDS(DDF_KEYWORD_TEXT)};
#undef DDF_KEYWORD_TEXT

}  // namespace

std::string_view DDFKeywordText(DDFKeyword keyword)
{
    // A negative enum value becomes a huge index here, so the one upper bound check below covers
    // both ends of the range.
    const auto index = static_cast<size_t>(keyword);
    return index < std::size(kKeywordTexts) ? kKeywordTexts[index] : std::string_view{};
}

DDFKeyword LookUpDDFKeyword(std::string_view word)
{
    // The search starts after the empty entry of kUnknown, so an empty word matches no row and
    // falls through to kUnknown.
    for (size_t i = 1; i < std::size(kKeywordTexts); ++i) {
        if (EqualDDFWordsNoCase(kKeywordTexts[i], word)) return static_cast<DDFKeyword>(i);
    }
    return DDFKeyword::kUnknown;
}

bool EqualDDFWordsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Adding 32 takes an ASCII capital to its small letter, 'K' (75) to 'k' (107). The locale
        // plays no part, and bytes outside A to Z must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}
