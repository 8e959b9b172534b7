// Page-range texts: normalisation with the page count and the parser's codes, one row per rule.
#include "scripting/pdftools/PageRange.h"

#include <gtest/gtest.h>

#include "host/testing/TestUIDriver.h"

namespace PageRangeTestFile {

// The second argument, 6, is the page count that replaces "last" and "end". The replacement is
// made in the text without adding separators, so "1last2" turns into the single number 162.
TEST(PageRangeTest, NormalisationDropsBlanksAndSpareCommasAndNamesTheLastPage)
{
    struct Case {
        const char* why;
        const char* text;
        const char* want;
    };
    const Case kCases[] = {
        {"blanks go", " 2 , 4 - 5 ", "2,4-5"},
        {"last becomes the page count", "2, 4-last", "2,4-6"},
        {"end too, in any letter case", "END,LaSt", "6,6"},
        {"a letter before blocks the word (legend)", "legend", "legend"},
        {"a letter after blocks it (lastly)", "lastly", "lastly"},
        {"digits around do not block it", "1last2", "162"},
        {"repeated commas become one", "1,,,2", "1,2"},
        {"leading and trailing commas go", ",,1,2,,", "1,2"},
        {"three commas leave nothing", ",,,", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(NormalisePageRangeText(c.text, 6), c.want);
    }
}

// A failed parse must leave the page list empty, even when earlier elements were good, as in
// "1,a". An element that starts at the last page of the one before it gives code 6 (3 after 1-3),
// while one that starts lower gives code 4 (2 after 1-3). Blanks are not removed here, which is
// why "1 2" is refused.
TEST(PageRangeTest, ParserCodesAndPages)
{
    struct Case {
        const char* why;
        const char* text;
        int code;
        std::vector<int32_t> pages;
    };
    const Case kCases[] = {
        {"single pages and ranges", "2,4-6", 0, {2, 4, 5, 6}},
        {"a range backwards", "3-1", 4, {}},
        {"a page named twice", "1-3,3", 6, {}},
        {"pages that fall", "4,2", 4, {}},
        {"a range starting inside the previous one", "1-3,2-5", 4, {}},
        {"page 0", "0", 8, {}},
        {"a range from 0", "0-2", 8, {}},
        {"a letter", "1,a", 2, {}},
        {"a range without its start", "-3", 3, {}},
        {"a range without its end", "3-", 3, {}},
        {"two dashes", "1-2-3", 3, {}},
        {"a lone dash", "-", 7, {}},
        {"commas only", ",,", 7, {}},
        {"nothing", "", 1, {}},
        {"a number with a blank inside", "1 2", 5, {}},
        {"more than 18 digits", "1234567890123456789", 5, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ParsedPageRange range;
        EXPECT_EQ(ParsePageRange(c.text, range, true, false), c.code);
        EXPECT_EQ(range.pages, c.pages);
    }
}

// The third argument asks for the page list, and the meaning of the out values depends on it. For
// "3-7" without a list they are the lowest and highest page, 3 and 7; with one they are 1 and the
// number of pages, 5.
TEST(PageRangeTest, OutValuesDependOnCommasAndTheList)
{
    ParsedPageRange range;
    ASSERT_EQ(ParsePageRange("3-7", range, false, false), 0);
    EXPECT_EQ(range.first, 3) << "one element without a list: its lowest page";
    EXPECT_EQ(range.count, 7) << "and its highest";
    EXPECT_TRUE(range.pages.empty());
    ASSERT_EQ(ParsePageRange("3-7", range, true, false), 0);
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(range.count, 5);
    // A comma brings the list even though none was asked for, and count is then the number of
    // pages again.
    ASSERT_EQ(ParsePageRange("1,3", range, false, false), 0);
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(range.count, 2);
    EXPECT_EQ(range.pages, (std::vector<int32_t>{1, 3}));
}

// The last argument is the highest page. The range is cut to 5 and 6 instead of being written out
// to two billion entries.
TEST(PageRangeTest, PagesBeyondTheHighestAreFlaggedNotListed)
{
    ParsedPageRange range;
    ASSERT_EQ(ParsePageRange("2,5-2000000000", range, true, false, 6), 0);
    EXPECT_EQ(range.pages, (std::vector<int32_t>{2, 5, 6}));
    EXPECT_TRUE(range.beyondHighest);
    // The same record again: the flag from the parse before must be cleared.
    ASSERT_EQ(ParsePageRange("2,5-6", range, true, false, 6), 0);
    EXPECT_FALSE(range.beyondHighest);
}

TEST(PageRangeTest, ErrorsAreShownOnlyWhenAsked)
{
    TestUIDriver ui;
    // One alert is expected for two failing parses, so the count at the end shows that the second
    // stayed silent while still returning its code.
    ui.ExpectAlert("PageRangeOrderErrorMsgKey", 1);
    ParsedPageRange range;
    EXPECT_EQ(ParsePageRange("3-1", range, true, true), 4);
    EXPECT_EQ(ParsePageRange("3-1", range, true, false), 4);  // no second alert
    EXPECT_EQ(ui.Alerts().size(), 1u);
}

}  // namespace PageRangeTestFile
