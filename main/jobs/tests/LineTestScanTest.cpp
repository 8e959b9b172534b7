// The line tests' scan over a real data file: per link the record with the widest or narrowest value, ties kept
// on the earlier record, empty links, failed and cancelled fetches, a fetch that reports another record than the
// one asked (the scan neither goes back nor past the range), the width measure and the list shown to the user.
#include "main/jobs/LineTestScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/PStringUtils.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/LineTestResults.h"
#include "main/foundation/MergeRunContext.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkValueLookup.h"

namespace LineTestScanTestFile {

namespace {

// Records from 0: no header line. Name ties between records 1 and 3; City's widest is record 2, its narrowest 3.
constexpr const char* kPeople =
    "K1,Al,Paris,\r\n"
    "K2,Wilhelmina,Rome,\r\n"
    "K3,Bo,Ulaanbaatar,\r\n"
    "K4,Wilhelmina,Oslo,\r\n";

class LineTestScanTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        if (HasFatalFailure()) return;
        fDefinition = UseRecords("People", {"Key", "Name", "City", "Note"}, {"Name", "City", "Note"}, kPeople);
        ASSERT_NE(fDefinition, nullptr);
        ASSERT_EQ(AcquireDataSource({.definition = fDefinition, .noPrompt = true, .session = &fSession}, 0), 0);
        ASSERT_NE(fSession, nullptr);
        // Empty fields stay empty (the merge would set the no-data text in their place, and so measure it).
        SetMarker(kMarkerNoData, false, "");
    }
    void TearDown() override
    {
        GetLineTestState() = LineTestState{};
        MergeRunFixture::TearDown();
    }

    LineTestRun Run(bool longest, int32_t first = 0, int32_t count = 4)
    {
        LineTestRun run;
        run.definition = fDefinition;
        run.session = fSession;
        run.firstRecord = first;
        run.recordCount = count;
        run.longest = longest;
        run.cancelled = &fCancelled;
        return run;
    }

    // The results as "link:record" pairs, with the width when asked.
    static std::string Results(bool widths = false)
    {
        std::string text;
        for (const LineTestEntry& entry : GetLineTestState().results) {
            if (!text.empty()) text += ' ';
            text += entry.linkName.GetUTF8String() + ":" + std::to_string(entry.record);
            if (widths) text += "/" + std::to_string(entry.width);
        }
        return text;
    }

    RecordDefinition* fDefinition = nullptr;
    DataSourceSession* fSession = nullptr;
    int16_t fCancelled = -1;
};

TEST_F(LineTestScanTest, EachLinkKeepsItsExtremeRecordAndTiesKeepTheEarlierOne)
{
    ASSERT_EQ(RunLineTest(CurrentRunContext(), Run(true), 0), 0);
    EXPECT_EQ(fCancelled, 0);
    // Name: "Wilhelmina" at 1 and 3, the earlier kept; Note is empty in every record: no width, the first record.
    // The definition's links are in name order.
    EXPECT_EQ(Results(), "City:2 Name:1 Note:0");
    EXPECT_EQ(GetLineTestState().results[2].width, 0);
    EXPECT_EQ(GetLineTestState().results[1].width, MeasureTextWidth("Wilhelmina", 10, 0));
    EXPECT_GT(GetLineTestState().results[1].width, 0);

    ASSERT_EQ(RunLineTest(CurrentRunContext(), Run(false), 0), 0);
    EXPECT_EQ(Results(), "City:3 Name:0 Note:0") << "the shortest test starts afresh";
    // The merge asks for each link's record.
    EXPECT_EQ(FindLineTestRecord(P("City").data()), 3);
    EXPECT_EQ(FindLineTestRecord(P("Street").data()), -1) << "a link that was not scanned";
    EXPECT_EQ(FindLineTestRecord(nullptr), -1);
    EXPECT_EQ(GetLongestDataRecordForLink(P("City").data()), 3);
    EXPECT_EQ(GetLongestDataRecordForLink(P("Street").data()), 0);

    // A range of the records 2 and 3 only.
    ASSERT_EQ(RunLineTest(CurrentRunContext(), Run(true, 2, 2), 0), 0);
    EXPECT_EQ(Results(), "City:2 Name:3 Note:2");
    // With the no-data text switched on a text link's empty values are measured as that text, unless the link's
    // no-data choice deletes them (the merge then sets nothing) or keeps what the document held.
    SetMarker(kMarkerNoData, true, "[none]");
    ExtractionRecord* note = nullptr;
    ASSERT_EQ(FindExtractionRecord(fDefinition, P("Note").data(), &note, 0), 0);
    ASSERT_NE(note, nullptr);
    struct Choice {
        NoDataOption option;
        int32_t width;
    };
    for (const Choice& c : {Choice{NoDataOption::kLeaveEmpty, MeasureTextWidth("[none]", 6, 0)},
                            Choice{NoDataOption::kDelete, 0}, Choice{NoDataOption::kDeleteBothSpaces, 0},
                            Choice{NoDataOption::kUseCopy, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.option));
        note->nodata = c.option;
        ASSERT_EQ(RunLineTest(CurrentRunContext(), Run(true), 0), 0);
        EXPECT_EQ(GetLineTestState().results[2].width, c.width);
    }
    note->nodata = NoDataOption::kUseText;
    CopyPString(note->nodatastring, P("(none given)").data());
    ASSERT_EQ(RunLineTest(CurrentRunContext(), Run(true), 0), 0);
    EXPECT_EQ(GetLineTestState().results[2].width, MeasureTextWidth("(none given)", 12, 0)) << "the link's own text";
    note->nodata = NoDataOption::kLeaveEmpty;
    ClearLineTestResults();
    EXPECT_TRUE(GetLineTestState().results.empty());
}

TEST_F(LineTestScanTest, WithoutLinksTheListIsEmptyAndAMissingTableStopsTheScan)
{
    RecordDefinition* bare = UseRecords("Bare", {"Key", "Name"}, {}, "K1,Al\r\n");
    ASSERT_NE(bare, nullptr);
    LineTestRun run = Run(true);
    run.definition = bare;
    GetLineTestState().results.push_back({PMString("Old"), 5, 9});
    EXPECT_EQ(RunLineTest(CurrentRunContext(), run, 0), 0);
    EXPECT_TRUE(GetLineTestState().results.empty());
    EXPECT_EQ(fCancelled, 0);

    EXPECT_EQ(RunLineTest(CurrentRunContext(), Run(true), 77), 77) << "a pending status is answered unchanged";
    fDefinition->importTransTableOn = 1;
    CopyPString(fDefinition->importTransTable, P("No Such Table.txt").data());
    EXPECT_EQ(RunLineTest(CurrentRunContext(), Run(true), 0), kLineTestTranslationTableFailed);
    EXPECT_EQ(fCancelled, 1);
}

TEST_F(LineTestScanTest, TheNextRecordFollowsTheReportedOneButNeverGoesBackOrPastTheRange)
{
    struct Case {
        const char* why;
        int32_t shift;                  // what the fetch reports: the record asked plus this (or 0 with toZero)
        bool toZero;
        std::vector<int32_t> asked;     // the records the fetch is asked for, per link
    };
    const Case kCases[] = {
        {"a fetch that reports the record asked", 0, false, {0, 1, 2, 3}},
        {"a fetch that skips a record", 1, false, {0, 2}},
        {"a fetch that reports an earlier record", 0, true, {0, 1, 2, 3}},
        {"a fetch that reports a record far past the range", 1000, false, {0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<int32_t> asked;
        LineTestRun run = Run(true);
        run.fetch = [&](const RecordDefinition* definition, DataSourceSession* session, const ExtractionRecord* link,
                        int16_t utf8, int32_t* record, Ptr* value, int32_t* length, int16_t* code) {
            if (link->name[1] == 'N' && link->name[2] == 'a') asked.push_back(*record);
            const int16_t status = FetchPreparedLinkValue(definition, session, link, utf8, record, value, length, code);
            *record = c.toZero ? 0 : *record + c.shift;
            return status;
        };
        ASSERT_EQ(RunLineTest(CurrentRunContext(), run, 0), 0);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(GetLineTestState().results.size(), 3u);
    }
}

TEST_F(LineTestScanTest, AFailedFetchEndsOnlyItsLinkAndACancelledOneTheScan)
{
    // Name fails at record 2: its scan keeps what records 0 and 1 gave; City is scanned whole.
    LineTestRun failing = Run(true);
    int16_t failure = kLinkValueNoMatch;
    int16_t preparation = 0;
    failing.fetch = [&](const RecordDefinition* definition, DataSourceSession* session, const ExtractionRecord* link,
                        int16_t utf8, int32_t* record, Ptr* value, int32_t* length, int16_t* code) {
        const int32_t asked = *record;
        const int16_t status = FetchPreparedLinkValue(definition, session, link, utf8, record, value, length, code);
        if (link->name[1] == 'N' && link->name[2] == 'a' && asked == 2) {
            *code = failure;
            return preparation;
        }
        return status;
    };
    UI().ExpectAlert("could not be read", 1);
    ASSERT_EQ(RunLineTest(CurrentRunContext(), failing, 0), 0);
    EXPECT_EQ(Results(), "City:2 Name:1 Note:0");
    // A preparation that fails shows its numbered error in the same way.
    failure = kLinkValueFound;
    preparation = 191;
    UI().ExpectAlert("", 1);
    ASSERT_EQ(RunLineTest(CurrentRunContext(), failing, 0), 0);
    EXPECT_EQ(Results(), "City:2 Name:1 Note:0");
    UI().ExpectAllAnswered();

    // The user cancels while Name is scanned at record 1: the scan ends with 0 and the mark, its entries kept.
    LineTestRun cancelling = Run(true);
    cancelling.fetch = [&](const RecordDefinition* definition, DataSourceSession* session,
                           const ExtractionRecord* link, int16_t utf8, int32_t* record, Ptr* value, int32_t* length,
                           int16_t* code) {
        const int32_t asked = *record;
        const int16_t status = FetchPreparedLinkValue(definition, session, link, utf8, record, value, length, code);
        if (link->name[1] == 'N' && link->name[2] == 'a' && asked == 1) *code = -6;
        return status;
    };
    EXPECT_EQ(RunLineTest(CurrentRunContext(), cancelling, 0), 0);
    EXPECT_EQ(fCancelled, 1);
    EXPECT_EQ(Results(), "City:2 Name:0");
}

TEST_F(LineTestScanTest, WithoutTheWidthFlagTheCharactersCount)
{
    // "Ulaanbaatar" is the longest city in characters too, "Rome" and "Oslo" tie as the shortest.
    LineTestRun run = Run(false);
    run.measureWidth = false;
    ASSERT_EQ(RunLineTest(CurrentRunContext(), run, 0), 0);
    EXPECT_EQ(Results(true), "City:1/4 Name:0/2 Note:0/0");
}

TEST(LineTestMeasure, WidthsAreOfTheTextAsItsEncodingReadsItInWholePoints)
{
    if (MeasureTextWidth("W", 1, 0) == 0) GTEST_SKIP() << "the machine has no font";
    EXPECT_EQ(MeasureTextWidth("abc", 0, 0), 0);
    EXPECT_EQ(MeasureTextWidth(nullptr, 3, 0), 0);
    // "é" as UTF-8 and as its single platform byte set alike; the UTF-8 bytes read as platform text are two
    // characters ("Ã©") and set wider.
    const char utf8[] = "Caf\xC3\xA9 au lait";
    const char platform[] = "Caf\xE9 au lait";
    const int32_t asUTF8 = MeasureTextWidth(utf8, static_cast<int32_t>(sizeof utf8 - 1), 1);
    EXPECT_EQ(asUTF8, MeasureTextWidth(platform, static_cast<int32_t>(sizeof platform - 1), 0));
    EXPECT_GT(MeasureTextWidth(utf8, static_cast<int32_t>(sizeof utf8 - 1), 0), asUTF8);
    // Whole points, the fraction dropped: ten times the text is at least ten times as wide.
    const std::string ten(100, 'i');
    EXPECT_GE(MeasureTextWidth(ten.data(), 100, 0), 10 * MeasureTextWidth(ten.data(), 10, 0));
}

TEST(LineTestRecordList, TheListHoldsEachUsedRecordOnceInOrder)
{
    const std::vector<LineTestEntry> results = {
        {PMString("A"), 40, 7}, {PMString("B"), 12, 3}, {PMString("C"), 33, 7}, {PMString("D"), 50, 1}};
    struct Case {
        const char* why;
        bool dropD;
        int32_t offset;
        const char* shown;
    };
    const Case kCases[] = {
        {"a header line: the first data record is 1", true, 1, "3, 7"},
        {"no header line", true, 0, "4, 8"},
        {"a link the document does not use is left out", false, 1, "1, 3, 7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const LineTestLinkUsed used = [](const PMString& name, void*) { return name != PMString("D"); };
        const std::vector<LineTestEntry> list = MakeLineTestRecordList(results, c.dropD ? used : nullptr, nullptr);
        EXPECT_EQ(JoinLineTestRecordNumbers(list, c.offset).GetUTF8String(), c.shown);
    }
    const std::vector<LineTestEntry> list = MakeLineTestRecordList(results, nullptr, nullptr);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].linkName.GetUTF8String(), "A") << "of equal records the first is kept";
    EXPECT_TRUE(CompareLineTestRecord(results[1], results[0]));
    EXPECT_FALSE(CompareLineTestRecord(results[0], results[2]));
    EXPECT_EQ(JoinLineTestRecordNumbers({}, 1).GetUTF8String(), "");
}

}  // namespace

}  // namespace LineTestScanTestFile
