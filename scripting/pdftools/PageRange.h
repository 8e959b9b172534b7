// Page-range texts of the page tools: "2, 4-last" names pages 2 and 4 to the last page.
//
// Normalisation (with the document's page count N) drops white space, keeps a comma only after something that
// is not already a comma (a trailing comma goes too), and replaces the words "last" and "end", in any letter
// case and not part of a longer word, by N.
//
// The parser answers 0 or the code of the first problem: 1 empty text; 2 a character other than a digit,
// blank, dash or comma; 3 a range without its first or last number, or with two dashes; 4 pages that do not
// rise; 5 something that is not a number; 6 a page named twice; 7 no digit at all; 8 page 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string NormalisePageRangeText(std::string_view text, int32_t pageCount);

struct ParsedPageRange {
    int32_t first = 0;  // 1 when the text had a comma or the list was wanted, else the lowest page
    int32_t count = 0;  // the number of pages then, else the highest page
    std::vector<int32_t> pages;  // strictly rising; only pages up to the caller's highest page
    bool beyondHighest = false;  // the text names a page above the caller's highest page
};

// Parses the text. Pages above `highestPage` are not listed (a range such as 1-2000000000 costs nothing) but
// flagged; numbers of more than 18 digits are not numbers. With `alert` an error alert of the code is shown.
int ParsePageRange(std::string_view text, ParsedPageRange& result, bool wantList, bool alert,
                   int64_t highestPage = INT32_MAX);

// The error alert of a parser code (1 ... 8), when `alert` is set.
void ReportPageRangeError(int code, bool alert);

// The string key of a parser code's alert.
const char* PageRangeErrorKey(int code);
