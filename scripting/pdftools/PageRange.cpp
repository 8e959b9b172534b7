/*
 * Turns the text of a page range into a list of pages or a pair of numbers. NormalisePageRangeText
 * has to run first when the text may contain "last" or "end", since ParsePageRange knows no words
 * and refuses letters. The parser checks the characters of the whole text, then walks the parts
 * between commas, requiring each to lie above the one before. Failures go through one exit that
 * empties the list and may show an alert.
 */
#include "scripting/pdftools/PageRange.h"

#include <algorithm>
#include <cctype>

#include "host/base/CAlert.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Compares plain chars, so bytes above 127 need no cast as they would with std::isspace.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// `word` must be given in lower case, because only the text is folded. A letter on either side
// rules out a match, so "lasts" is copied as it stands and the parser later answers 2.
bool WordAt(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    const bool letterBefore = at > 0 && IsAsciiLetter(text[at - 1]);
    const bool letterAfter = at + word.size() < text.size() && IsAsciiLetter(text[at + word.size()]);
    return !letterBefore && !letterAfter;
}

// The result points into the caller's characters and is valid only as long as they are.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// A page number: digits only (blanks around them aside), at most 18 of them.
bool ReadNumber(std::string_view text, int64_t& value)
{
    text = Trimmed(text);
    // Eighteen digits give at most 999999999999999999, which fits int64_t; some numbers of
    // nineteen digits would overflow below. Leading zeros count towards the limit.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

// With 12 pages, " 2,, 4-Last," becomes "2,4-12": blanks and the second comma are dropped, the
// word becomes 12 and the trailing comma is cut off.
std::string NormalisePageRangeText(std::string_view text, int32_t pageCount)
{
    std::string out;
    const std::string count = std::to_string(pageCount);
    // The loop header has no step because branches consume different lengths; a new branch must
    // advance `i` itself or the loop never ends.
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsWhite(c)) {
            ++i;
        } else if (c == ',') {
            if (!out.empty() && out.back() != ',') out += ',';
            ++i;
        } else if (WordAt(text, i, "last")) {
            out += count;
            i += 4;
        } else if (WordAt(text, i, "end")) {
            out += count;
            i += 3;
        } else {
            // Unknown characters are kept on purpose of the parser, which then answers 2 for them.
            out += c;
            ++i;
        }
    }
    while (!out.empty() && out.back() == ',') out.pop_back();
    while (!out.empty() && out.front() == ',') out.erase(out.begin());
    return out;
}

// Codes outside 1 to 8 give an empty key, which ReportPageRangeError takes as the sign to show
// nothing.
const char* PageRangeErrorKey(int code)
{
    switch (code) {
    case 1: return "0x12d800kQVRScriptingPageRangeEmptyErrorMsgKey";
    case 2: return "0x12d800kQVRScriptingPageRangeInvalidCharactersErrorMsgKey";
    case 3: return "0x12d800kQVRScriptingPageRangeIncompleteSequenceErrorMsgKey";
    case 4: return "0x12d800kQVRScriptingPageRangeOrderErrorMsgKey";
    case 5: return "0x12d800kQVRScriptingPageRangeInvalidNumberErrorMsgKey";
    case 6: return "0x12d800kQVRScriptingPageRangeDuplicatePagesErrorMsgKey";
    case 7: return "0x12d800kQVRScriptingPageRangeNoPageNumbersErrorMsgKey";
    case 8: return "0x12d800kQVRScriptingPageRangePageZeroErrorMsgKey";
    default: return "";
    }
}

void ReportPageRangeError(int code, bool alert)
{
    const char* key = PageRangeErrorKey(code);
    if (alert && *key != '\0') CAlert::ErrorAlert(PMString(key));
}

int ParsePageRange(std::string_view text, ParsedPageRange& result, bool wantList, bool alert, int64_t highestPage)
{
    result = ParsedPageRange{};
    // Pages listed before the failing part are dropped: "5,3" has already listed 5 when it fails
    // with 4, and the caller gets an empty list.
    auto fail = [&](int code) {
        result.pages.clear();
        ReportPageRangeError(code, alert);
        return code;
    };
    if (text.empty()) return fail(1);
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != ' ' && c != '-' && c != ',' && !IsWhite(c)) return fail(2);
    }
    // Comes after the character test and before the splitting, so "a" answers 2 and a lone "-"
    // answers 7, not 3.
    if (!digit) return fail(7);

    const std::string_view body = Trimmed(text);
    // Taken from the whole text, so "5," counts as a list and gives first 1, count 1, whereas "5"
    // gives 5 and 5 unless the list is wanted.
    const bool hadComma = body.find(',') != std::string_view::npos;
    int64_t last = 0;  // the highest page so far, 0 before the first
    int64_t total = 0;
    int64_t singleLow = 0;
    int64_t singleHigh = 0;
    size_t start = 0;
    // After the last part `start` is size + 1, which ends the loop. After a trailing comma it
    // equals the size, giving one empty part that is skipped.
    while (start <= body.size()) {
        size_t end = body.find(',', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view element = Trimmed(body.substr(start, end - start));
        start = end + 1;
        if (element.empty()) continue;

        int64_t low = 0;
        int64_t high = 0;
        const size_t dash = element.find('-');
        if (dash != std::string_view::npos) {
            if (dash == 0 || dash + 1 == element.size() || element.find('-', dash + 1) != std::string_view::npos)
                return fail(3);
            if (!ReadNumber(element.substr(0, dash), low) || !ReadNumber(element.substr(dash + 1), high)) return fail(5);
            // Order is tested before zero, so "5-0" answers 4 and "0-5" answers 8.
            if (high < low) return fail(4);
            if (low == 0 || high == 0) return fail(8);
        } else {
            if (!ReadNumber(element, low)) return fail(5);
            if (low == 0) return fail(8);
            high = low;
        }
        // `last` is the upper end of the previous part: after "1-5", a 5 answers 6 but a 3 answers
        // 4, although 3 was named as well.
        if (low < last) return fail(4);
        if (low == last) return fail(6);
        // For "8-12" with a highest page of 10 this lists 8, 9 and 10, sets the flag, and still
        // adds 5 to `total`. The cap also keeps the cast in range as long as `highestPage` fits
        // int32_t.
        for (int64_t p = low; p <= std::min(high, highestPage); ++p) result.pages.push_back(static_cast<int32_t>(p));
        if (high > highestPage) result.beyondHighest = true;
        total += high - low + 1;
        last = high;
        singleLow = low;
        singleHigh = high;
    }
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
    // "2,4-6" gives first 1, count 4 and the pages 2, 4, 5, 6. "4-6" without `wantList` gives
    // first 4, count 6 and no pages, so `count` is then a page number.
    if (hadComma || wantList) {
        result.first = 1;
        result.count = clamp(total);
    } else {
        result.pages.clear();
        result.first = clamp(singleLow);
        result.count = clamp(singleHigh);
    }
    return 0;
}
