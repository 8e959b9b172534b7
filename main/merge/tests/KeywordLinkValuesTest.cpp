/*
 * Checks how a keyword link turns its field value into merged text, by running EvaluateKeywordLink
 * on hand-built records against a fixed clock. Link packs the keyword, padding and mode into a
 * record; Evaluate puts the data in a block, makes the call and returns status, text and state for
 * comparison. The clock, the keyword cache, the merge preferences and the run's record list are
 * shared state that tests set before evaluating. Dates and start time follow the clock until
 * RefreshKeywordLinkValues holds them, and follow it again after ClearKeywordLinkValues.
 */
#include "main/merge/KeywordLinkValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"

namespace KeywordLinkValuesTestFile {

namespace {

// 2005-07-04 13:05:00 UTC.
constexpr int64_t kJuly4th1305 = 1120482300;

// Stores text as a length byte followed by the characters, with no terminator: "Field" becomes 5
// and five letters. One byte holds the length, so text must stay within 255 bytes and within the
// slot.
void SetP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

class KeywordLinkValuesTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the clock settings below are the ones each test starts
        // from.
        MainDocumentTest::SetUp();
        Clock().SetUnixMilliseconds(kJuly4th1305 * 1000);
        Clock().SetUTCOffsetSeconds(0);
    }

    // A link named by the text, or a link "Field" whose data function is the text.
    static ExtractionRecord Link(const std::string& text, bool asFunction = false, int16_t padLength = 0,
                                 const std::string& padString = "", int16_t sides = 0)
    {
        ExtractionRecord link{};
        SetP(asFunction ? link.dataFunctionName : link.name, text);
        if (asFunction) SetP(link.name, "Field");
        // Value 0 carries the mode of the page-set functions and value 1 the length to pad to; the
        // pad string travels as the function's argument.
        link.dataFunctionValues[0] = sides;
        link.dataFunctionValues[1] = padLength;
        SetP(link.dataFunctionArgument, padString);
        return link;
    }

    struct Evaluation {
        int16_t status = 0;
        std::string value;
        int16_t state = 0;
    };
    // Block and length go in by address because evaluation may put a longer or shorter value in
    // place of the data. Both are read back afterwards, and whichever block is then current is
    // freed here. The record number is a local copy, so a change to it does not reach the test.
    static Evaluation Evaluate(const ExtractionRecord& link, const std::string& data, int32_t record = 0,
                               const UIDRef& item = UIDRef(), const UIDRef& page = UIDRef(), int16_t state = 0)
    {
        Ptr block = Block(data);
        int32_t length = static_cast<int32_t>(data.size());
        Evaluation e;
        e.state = state;
        e.status = EvaluateKeywordLink(&link, &block, &length, &record, item, page, &e.state, 0);
        // The value is taken by its length, not up to a zero byte. The literal gives assign a
        // valid pointer when the block comes back null, which has to go with length 0.
        e.value.assign(block ? block : "", static_cast<size_t>(length));
        if (block) MemDisposePtr(block);
        return e;
    }
};

TEST_F(KeywordLinkValuesTest, DateKeywordsFollowTheClock)
{
    struct Case {
        const char* keyword;
        const char* value;
    };
    // Day and month carry no leading zero, and the short year keeps its two digits. The field
    // value passed in must disappear entirely. With no run started both job counts answer 1.
    const Case kCases[] = {
        {"_Date", "7/4/2005"},      {"_LongDate", "July 4, 2005"}, {"_Day", "4"},
        {"_Month", "7"},            {"_MonthName", "July"},        {"_Year", "05"},
        {"_LongYear", "2005"},      {"_Time", "1:05 PM"},          {"_StartTime", "1:05 PM"},
        {"_JobCount", "1"},         {"_JobsToProcess", "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.keyword);
        const Evaluation e = Evaluate(Link(c.keyword), "field value");
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.value, c.value);
    }
    // A month name in another place of the year, and local time east of UTC crossing midnight.
    Clock().SetUTCOffsetSeconds(11 * 3600);
    // 13:05 plus eleven hours is 00:05 on the next day, so the offset must reach the date as well
    // as the hour.
    EXPECT_EQ(Evaluate(Link("_LongDate"), "").value, "July 5, 2005");
    EXPECT_EQ(Evaluate(Link("_Time"), "").value, "12:05 AM");
}

TEST_F(KeywordLinkValuesTest, TimeIsWrittenInTwelveHourForm)
{
    struct Case {
        int32_t secondsIntoDay;
        const char* value;
    };
    // 13:05 is 47100 seconds into the day; taking them off leaves 00:00 UTC, to which each case
    // adds its own seconds.
    const int64_t midnight = kJuly4th1305 - (13 * 3600 + 5 * 60);
    // The edges are the two twelves: 12:30 stays 12 and turns PM, while 00:30 is written as 12 AM.
    // Minutes keep two digits, hours do not, as in 9:07.
    const Case kCases[] = {
        {13 * 3600 + 5 * 60, "1:05 PM"}, {9 * 3600 + 7 * 60, "9:07 AM"}, {12 * 3600 + 30 * 60, "12:30 PM"},
        {30 * 60, "12:30 AM"},           {23 * 3600 + 59 * 60, "11:59 PM"},
    };
    for (const Case& c : kCases) {
        Clock().SetUnixMilliseconds((midnight + c.secondsIntoDay) * 1000);
        EXPECT_EQ(Evaluate(Link("_Time"), "").value, c.value) << c.secondsIntoDay;
    }
}

TEST_F(KeywordLinkValuesTest, ARunKeepsTheStartTimeAndDateWhileTheTimeMovesOn)
{
    // Captures start time and date at 13:05 on July 4, before the clock moves.
    RefreshKeywordLinkValues(UIDRef());
    // 26 hours later it is 15:05 on July 5. The held keywords must still show the old moment,
    // while _Time reads the clock.
    Clock().SetUnixMilliseconds((kJuly4th1305 + 2 * 3600 + 86400) * 1000);
    EXPECT_EQ(Evaluate(Link("_StartTime"), "").value, "1:05 PM");
    EXPECT_EQ(Evaluate(Link("_Date"), "").value, "7/4/2005");
    EXPECT_EQ(Evaluate(Link("_Time"), "").value, "3:05 PM");
    // Dropping the held values makes start time and date come from the moved clock again.
    ClearKeywordLinkValues();
    EXPECT_EQ(Evaluate(Link("_StartTime"), "").value, "3:05 PM");
    EXPECT_EQ(Evaluate(Link("_Date"), "").value, "7/5/2005");
}

TEST_F(KeywordLinkValuesTest, OnlyWholeKeywordTextsAreKeywords)
{
    // A data link whose name merely begins with a keyword keeps its field value.
    for (const char* name : {"_DateOfBirth", "_", "_date", "Date", "_Time zone", "City"}) {
        // The names differ from a keyword by extra letters, by case, by a missing underscore or by
        // being nothing but the underscore. Status 0 shows that a plain field is no error.
        const Evaluation e = Evaluate(Link(name), "field value");
        EXPECT_EQ(e.status, 0) << name;
        EXPECT_EQ(e.value, "field value") << name;
    }
    // The data function is evaluated instead of the name.
    EXPECT_EQ(Evaluate(Link("_Day", true), "field value").value, "4");
    EXPECT_EQ(Evaluate(Link("_DayX", true), "field value").value, "field value");
}

TEST_F(KeywordLinkValuesTest, PaddingFunctions)
{
    struct Case {
        const char* function;
        int16_t padLength;
        const char* padString;
        const char* data;
        const char* value;
    };
    // "42" padded to 5 takes three pad characters, giving 00042 on the left or 42*** on the right;
    // the second character of "*x" goes unused. Data longer than the pad length is not cut. An
    // empty pad string or a length of 0 turns padding off, and empty data is filled completely.
    const Case kCases[] = {
        {"_PadDataLeft", 5, "0", "42", "00042"},
        {"_PadDataRight", 5, "*x", "42", "42***"},
        {"_PadDataLeft", 5, "0", "123456", "123456"},
        {"_PadDataLeft", 5, "", "42", "42"},
        {"_PadDataLeft", 0, "0", "42", "42"},
        {"_PadDataLeft", 3, "0", "", "000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.data);
        EXPECT_EQ(Evaluate(Link(c.function, true, c.padLength, c.padString), c.data).value, c.value);
    }
}

TEST_F(KeywordLinkValuesTest, Base64DecodingStopsAtAZeroByteAndIsNotBoundToAHundredBytes)
{
    EXPECT_EQ(Evaluate(Link("_DecodeBase64", true), "SGVsbG8=").value, "Hello");
    // This text decodes to Hello, a zero byte and World; the value ends before the zero.
    EXPECT_EQ(Evaluate(Link("_DecodeBase64", true), "SGVsbG8AV29ybGQ=").value, "Hello");
    // 300 decoded bytes: a fixed buffer of a hundred would overflow or cut the value.
    std::string plain;
    for (int i = 0; i < 300; ++i) plain.push_back(static_cast<char>('a' + i % 26));
    std::string encoded;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 300 is a multiple of 3, so plain[i + 2] stays in range and the 400 encoded characters need
    // no closing equals sign.
    for (size_t i = 0; i < plain.size(); i += 3) {
        // Three bytes form one 24-bit number, which the shifts 18, 12, 6 and 0 cut into four
        // alphabet indexes.
        const uint32_t n = (uint8_t(plain[i]) << 16) | (uint8_t(plain[i + 1]) << 8) | uint8_t(plain[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) encoded.push_back(alphabet[(n >> shift) & 63]);
    }
    EXPECT_EQ(Evaluate(Link("_DecodeBase64", true), encoded).value, plain);
}

TEST_F(KeywordLinkValuesTest, AnEmptyFieldValueStillMergesTheKeywordValuePaddedOnTheLeft)
{
    // The state says the field was empty. The keyword still yields 4, is padded to three
    // characters, and the state returns to 0 because there is now something to merge.
    const Evaluation e = Evaluate(Link("_Day", true, 3, "0"), "", 0, UIDRef(), UIDRef(), kKeywordStateEmptyValue);
    EXPECT_EQ(e.value, "004");
    EXPECT_EQ(e.state, 0);
    // A state that is not the empty one is left and nothing padded.
    const Evaluation f = Evaluate(Link("_Day", true, 3, "0"), "", 0, UIDRef(), UIDRef(), -1);
    EXPECT_EQ(f.value, "4");
    EXPECT_EQ(f.state, -1);
    // No keyword: the state stays.
    const Evaluation g = Evaluate(Link("City"), "", 0, UIDRef(), UIDRef(), kKeywordStateEmptyValue);
    EXPECT_EQ(g.state, kKeywordStateEmptyValue);
}

TEST_F(KeywordLinkValuesTest, DocumentNameLosesTheRunPrefix)
{
    struct Case {
        const char* name;
        const char* value;
    };
    // The prefix is an underscore, digits and an underscore. It stays when removing it would leave
    // no name, and when it stands anywhere but at the start.
    for (const Case& c : {Case{"_12345_Flyer.indd", "Flyer.indd"}, Case{"_12345_", "_12345_"},
                          Case{"Flyer_12345_.indd", "Flyer_12345_.indd"}}) {
        // The name is written straight into the cache, so no document has to be open.
        SetP(GetKeywordLinkState().cache[kCacheDocumentName], c.name);
        EXPECT_EQ(Evaluate(Link("_DocumentName"), "").value, c.value) << c.name;
    }
}

TEST_F(KeywordLinkValuesTest, RecordNumberGoesThroughTheRunsRecordList)
{
    // With no list filled in yet, the record number is answered as it is.
    EXPECT_EQ(Evaluate(Link("_RecordNumber"), "", 7).value, "7");
    SetP(GetMergePrefs().textMarkers[kMarkerStackPad].text, "<pad>");
    // The record is a zero-based index into this list: 0 gives 10, while 1 finds -2, which is
    // answered with the stack pad marker's text instead of a number.
    GetRunRecordRange().list = {10, -2};
    EXPECT_EQ(Evaluate(Link("_RecordNumber"), "", 0).value, "10");
    EXPECT_EQ(Evaluate(Link("_RecordNumber"), "", 1).value, "<pad>");
}

TEST_F(KeywordLinkValuesTest, PageKeywordsOfADocument)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    ASSERT_TRUE(b.IsValid());
    // Page indexes start at 0, so this frame lies on page number 2.
    const UIDRef frame = b.Frame(b.Page(1), PMRect{10, 10, 100, 100});
    EXPECT_EQ(Evaluate(Link("_PageNumber"), "", 0, frame).value, "2");
    // A page passed explicitly wins over the page the item lies on.
    EXPECT_EQ(Evaluate(Link("_PageNumber"), "", 0, frame, b.Page(3)).value, "4");
    // Outside a run a page's place in its page set is its place in the document; sheets count two pages.
    const char* const kSheets[] = {"1", "1", "2", "2"};
    for (int32_t i = 0; i < 4; ++i) {
        // Mode 0 counts pages, so index i answers i + 1. Mode 1 answers i / 2 + 1, which puts
        // indexes 2 and 3 both on sheet 2.
        EXPECT_EQ(Evaluate(Link("_PageSetPageNumber", true), "", 0, frame, b.Page(i)).value, std::to_string(i + 1));
        EXPECT_EQ(Evaluate(Link("_PageSetPageNumber", true, 0, "", 1), "", 0, frame, b.Page(i)).value, kSheets[i]);
        // Mode 2 counts sheets only in a document of an even number of pages: four here.
        EXPECT_EQ(Evaluate(Link("_PageSetPageNumber", true, 0, "", 2), "", 0, frame, b.Page(i)).value, kSheets[i]);
    }
    EXPECT_EQ(Evaluate(Link("_PageSetPageCount", true), "x", 0, frame, b.Page(0)).value, "4");
    EXPECT_EQ(Evaluate(Link("_PageSetPageCount", true, 0, "", 1), "x", 0, frame, b.Page(0)).value, "2");
    // Without a page the count has no answer and the data stays.
    EXPECT_EQ(Evaluate(Link("_PageSetPageCount", true), "x", 0, frame).value, "x");
    // An item on no page: page number 0, page-set position "PP".
    EXPECT_EQ(Evaluate(Link("_PageNumber"), "", 0, UIDRef()).value, "0");
    EXPECT_EQ(Evaluate(Link("_PageSetPageNumber"), "", 0, UIDRef()).value, "PP");
}

TEST_F(KeywordLinkValuesTest, APendingStatusIsAnsweredUntouched)
{
    const ExtractionRecord link = Link("_Date");
    Ptr block = Block("abc");
    int32_t length = 3;
    int32_t record = 0;
    int16_t state = kKeywordStateEmptyValue;
    // With a status already pending neither block, length nor state may change, so the block
    // allocated above is still the one to free below.
    EXPECT_EQ(EvaluateKeywordLink(&link, &block, &length, &record, UIDRef(), UIDRef(), &state, 42), 42);
    EXPECT_EQ(std::string(block, 3), "abc");
    EXPECT_EQ(state, kKeywordStateEmptyValue);
    MemDisposePtr(block);
}

}  // namespace

}  // namespace KeywordLinkValuesTestFile
