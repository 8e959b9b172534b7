/*
 * Checks how texts are recognised as keyword links, when an extraction record counts as one, and
 * how keyword texts and text-link function texts translate into each other. Keywords come from the
 * translated name table in the first test and from literal lists in the others. Record names and
 * translator input travel as length-prefixed byte buffers, the rest as PMString. The tests keep no
 * state between them.
 */
#include "main/datasource/KeywordLinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinition.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace KeywordLinksTestFile {

namespace {

using KeywordLinksTest = LumenfieldHostTest;

// Puts the length in byte 0 and the text behind it: "Date" gives 4, D, a, t, e, then zeros. The
// text must fit in 255 bytes, or the length byte wraps and the copy overruns the buffer. The full
// 256 bytes let callers copy a fixed 64 without reading past the end.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> out(256, 0);
    out[0] = static_cast<uint8_t>(text.size());
    std::memcpy(out.data() + 1, text.data(), text.size());
    return out;
}

TEST_F(KeywordLinksTest, EveryKeywordIsFoundByItsWholeTextAndNoOtherHidesIt)
{
    // A kind is also its index in the name table, so reordering one without the other fails here.
    for (int kind = 0; kind < kKeywordLinkKindCount; ++kind) {
        const PMString text = TranslateKey(kKeywordLinkNameKeys[kind]);
        SCOPED_TRACE(text.GetUTF8String());
        ASSERT_FALSE(text.IsEmpty());
        EXPECT_EQ(text.GetUTF8String()[0], '_');
        EXPECT_EQ(FindKeywordLink(text), kind);
        // One more letter must defeat the match, which catches a lookup that compares beginnings.
        PMString longer = text;
        longer.Append(std::string_view("s"));
        EXPECT_EQ(FindKeywordLink(longer), kKeywordNone);
        PMString lower = text;
        lower.ToLower();
        // A text without capitals is unchanged by ToLower and is rightly still found, so it is
        // left out.
        if (!(lower == text)) {
            EXPECT_EQ(FindKeywordLink(lower), kKeywordNone);
        }
    }
    EXPECT_FALSE(IsKeywordLinkName(PMString("_")));
    EXPECT_TRUE(IsKeywordLinkName(PMString("_Date")));
}

TEST_F(KeywordLinksTest, FifteenKeywordsNameAKeywordLinkByTheirWholeText)
{
    struct Case {
        const char* name;
        bool keyword;
    };
    const Case kCases[] = {
        {"_Date", true},         {"_LongDate", true},        {"_Time", true},       {"_DocumentName", true},
        {"_PageNumber", true},   {"_PageName", true},        {"_RecordNumber", true}, {"_ConsecutiveNumber", true},
        {"_PageSetPageNumber", true}, {"_PageSetPageCount", true}, {"_JobCount", true}, {"_Day", true},
        {"_Month", true},        {"_MonthName", true},       {"_StartTime", true},
        // Keywords of the data functions are no names of keyword links.
        {"_Year", false},        {"_LongYear", false},       {"_JobsToProcess", false}, {"_SheetCounter", false},
        {"_DataFileName", false}, {"_PadDataLeft", false},
        // Whole text, letter case counting.
        {"_date", false},        {"_Date ", false},          {"_DateX", false},     {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsKeywordLinkName(PMString(c.name)), c.keyword);
    }

    // A link without a field of the definition but with a data function is a keyword link whatever its name;
    // with a field, its name decides.
    RecordDefinition definition{};
    ExtractionRecord link{};
    // Copies the length byte and up to 63 characters. "Photo" is no keyword, so the data function
    // alone makes the next answer true.
    std::memcpy(link.name, P("Photo").data(), 64);
    std::memcpy(link.dataFunctionName, P("Upper").data(), 64);
    EXPECT_TRUE(IsKeywordVariableLink(&definition, &link));
    // A zero length byte empties the function name although the letters of "Upper" stay behind it.
    link.dataFunctionName[0] = 0;
    EXPECT_FALSE(IsKeywordVariableLink(&definition, &link));
    std::memcpy(link.name, P("_Day").data(), 64);
    EXPECT_TRUE(IsKeywordVariableLink(&definition, &link));
    EXPECT_FALSE(IsKeywordVariableLink(&definition, nullptr));
}

TEST_F(KeywordLinksTest, KeywordsTranslateToTextLinkFunctionsAndBack)
{
    struct Case {
        const char* name;      // a keyword text or a keyword popup text
        const char* function;  // its text-link function's text, null: none
        const char* back;      // what the function translates back to
    };
    // The way back need not restore the input: "_PageSetPageNumber" returns as "Page Set Page
    // Number", while "_Day" goes through "Day of Month" and returns as "_Day".
    const Case kCases[] = {
        {"Date", "Date", "Date"},
        {"_PageSetPageNumber", "Page Set Page Number", "Page Set Page Number"},
        {"_Day", "Day of Month", "_Day"},
        {"_PadDataRight", "Pad Data Right", "_PadDataRight"},
        {"_DayX", nullptr, nullptr},
        {"_Date", nullptr, nullptr},  // the date is offered through its popup item
        {"City", nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PMString function("unchanged");
        // True means that there is no translation, and the output then keeps its earlier content.
        const bool none = KeywordToTextLinkFunctionKey(P(c.name).data(), function);
        EXPECT_EQ(none, c.function == nullptr);
        if (!c.function) {
            EXPECT_EQ(function.GetUTF8String(), "unchanged");
            continue;
        }
        EXPECT_EQ(function.GetUTF8String(), c.function);
        uint8_t back[64] = {};
        EXPECT_FALSE(TextLinkFunctionToKeywordKey(function, back));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), c.back);
    }
    // The 7 is a marker that must survive, as "Day of" is just the beginning of "Day of Month".
    uint8_t out[64] = {7};
    EXPECT_TRUE(TextLinkFunctionToKeywordKey(PMString("Day of"), out));
    EXPECT_EQ(out[0], 7);
}

}  // namespace

}  // namespace KeywordLinksTestFile
