// Record copies per set, record duplication and label sort over the run's record list, with the caps on counts
// that come from data.
#include "main/jobs/RecordCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace RecordCopiesTestFile {

namespace {

// Short, so that the expected lists below can be read as sheets of labels.
constexpr int32_t B = kBlankLabelRecord;

// The run's range and state are shared by the whole program, so every case starts with Run. Ranges
// are given as 1-based record numbers, while list entries and link positions count from 0.
class RecordCopiesTest : public LumenfieldHostTest {
protected:
    RunContext& ctx = CurrentRunContext();  // the context the run's start hands the expansions
    // A run over the records first to last (1-based), without a list.
    static void Run(int32_t first, int32_t last)
    {
        ResetMergeRunState();
        GetRunRecordRange().Reset();
        GetRunRecordRange().first = first;
        GetRunRecordRange().last = last;
        // Takes the number of the last record, not the length of the range: Run(2, 4) gives 4.
        GetMergeRunState().range.RecordsToRun = last;
    }
    // A reader over per-position values; positions without one are missing.
    static LinkNumberReader Values(std::map<int32_t, int32_t> values, std::vector<int32_t>* asked = nullptr)
    {
        // The values are captured by copy, so a temporary map may be passed. The asked vector is
        // captured by address and has to outlive the reader.
        return [values, asked](int32_t position, int32_t* number, bool* missing) -> int16_t {
            if (asked) asked->push_back(position);
            auto found = values.find(position);
            *missing = found == values.end();
            // Missing and non-positive values both return 1 and leave the number unset. Only the
            // missing flag tells them apart, and the expansions show a different message for each.
            if (*missing || found->second <= 0) return 1;
            *number = found->second;
            return 0;
        };
    }
    static const RecordList& List() { return GetRunRecordRange().list; }
};

TEST_F(RecordCopiesTest, DuplicationRepeatsEveryRecordAndEachRecordStaysInOrder)
{
    struct Case {
        const char* why;
        int32_t first, last;
        RecordList list;  // the run's list before, empty: the range
        // A positive count applies to every record; 0 or a negative count means that the link is
        // read for each one.
        int32_t count;
        std::map<int32_t, int32_t> values;
        RecordList expected;
    };
    // Link positions count within the run, not within the data. In the case of records 2-4 the
    // values 1, 3, 2 at positions 0, 1, 2 belong to entries 1, 2, 3, which gives 1, then 2 three
    // times, then 3 twice.
    const Case kCases[] = {
        {"count 2 on records 1-3", 1, 3, {}, 2, {}, {0, 0, 1, 1, 2, 2}},
        {"count 1 keeps the range as it is", 1, 3, {}, 1, {}, {}},
        {"count 3 over a list", 1, 2, {4, 9}, 3, {}, {4, 4, 4, 9, 9, 9}},
        {"counts from the link", 2, 4, {}, 0, {{0, 1}, {1, 3}, {2, 2}}, {1, 2, 2, 2, 3, 3}},
        {"counts from the link with a negative count", 1, 2, {}, -1, {{0, 2}, {1, 1}}, {0, 0, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Run(c.first, c.last);
        GetRunRecordRange().list = c.list;
        // Once there is a list, first and last are places in it and no longer record numbers, so
        // the end has to match its size.
        if (!c.list.empty()) GetRunRecordRange().last = static_cast<int32_t>(c.list.size());
        EXPECT_EQ(ExpandRecordDuplication(ctx, c.count, PMString("Copies"), Values(c.values)), 0);
        EXPECT_EQ(List(), c.expected);
        // An empty expectation means that no list was built and the range still holds record
        // numbers, so there are no new bounds to check.
        if (!c.expected.empty()) {
            EXPECT_EQ(GetRunRecordRange().first, 1);
            EXPECT_EQ(GetRunRecordRange().last, static_cast<int32_t>(c.expected.size()));
            EXPECT_EQ(GetMergeRunState().range.RecordsToRun, static_cast<int32_t>(c.expected.size()));
        }
    }
}

// The bad value stands at position 1, where the list holds entry 5, and the message counts from 1,
// hence record 6. The good value before it must not leave a half-expanded list.
TEST_F(RecordCopiesTest, ABadDuplicationValueNamesTheRecordAndChangesNothing)
{
    Run(1, 3);
    GetRunRecordRange().list = {0, 5, 7};
    UI().ExpectAlert("record 6", 1);
    EXPECT_EQ(ExpandRecordDuplication(ctx, 0, PMString("Copies"), Values({{0, 2}, {1, 0}, {2, 1}})), 1);
    EXPECT_EQ(List(), (RecordList{0, 5, 7}));
    EXPECT_EQ(GetRunRecordRange().last, 3);

    // No link or no data: nothing changes.
    EXPECT_EQ(ExpandRecordDuplication(ctx, 0, PMString(""), Values({})), 1);
    EXPECT_EQ(ExpandRecordDuplication(ctx, 0, PMString("Copies"), LinkNumberReader{}), 1);
    EXPECT_EQ(List(), (RecordList{0, 5, 7}));
}

// The first count is cut to kMaxRecordCopies and the second stays 2, so the list holds the cap
// plus 2 entries. Capping is not an error, and the status remains 0.
TEST_F(RecordCopiesTest, DuplicationCountsFromDataAreCappedAndTheCapReported)
{
    Run(1, 2);
    UI().ExpectAlert("more than 10000", 1);
    EXPECT_EQ(ExpandRecordDuplication(ctx, 0, PMString("Copies"), Values({{0, 2000000000}, {1, 2}})), 0);
    ASSERT_EQ(List().size(), static_cast<size_t>(kMaxRecordCopies) + 2);
    EXPECT_EQ(std::count(List().begin(), List().end(), 0), kMaxRecordCopies);
    EXPECT_EQ(std::count(List().begin(), List().end(), 1), 2);
    ASSERT_EQ(UI().Alerts().size(), 1u) << "the cap is reported once";
    EXPECT_NE(UI().Alerts()[0].text.find("record 1"), std::string::npos);

    // A count from a request is capped the same way.
    Run(1, 1);
    UI().ExpectAlert("more than 10000", 1);
    EXPECT_EQ(ExpandRecordDuplication(ctx, INT32_MAX, PMString(""), Values({})), 0);
    EXPECT_EQ(List().size(), static_cast<size_t>(kMaxRecordCopies));
}

TEST_F(RecordCopiesTest, AListThatWouldOutgrowARunIsRefused)
{
    // 2,000 records of 10,000 copies each would be 20 million entries.
    Run(1, 2000);
    UI().ExpectAlert("more than 10000", 1);
    UI().ExpectAlert("more records than a run can hold", 1);
    // Two limits apply in turn: the count of 50000 is cut to the cap first, and only then is the
    // total found too long. That is why both alerts are expected.
    EXPECT_EQ(ExpandRecordDuplication(ctx, 50000, PMString(""), Values({})), kRunListTooLong);
    EXPECT_EQ(List().size(), 2000u) << "the range became a list, the duplicates were not kept";
}

TEST_F(RecordCopiesTest, CopiesGiveOneCountPerRecordSet)
{
    struct Case {
        const char* why;
        // The step is the number of records in a set, and the sequence picks which record of the
        // set supplies the count, starting from 1.
        int32_t method, first, last, step, copies, sequence;
        std::map<int32_t, int32_t> values;
        std::vector<int32_t> expected;
        std::vector<int32_t> asked;  // the positions the link was read in
    };
    // The number of sets is rounded up: 10 records by 4 give 3. With method 1 the link is read at
    // the start of the set plus the sequence less 1, so sequence 2 by 2 reads 1, 3, 5. In cut and
    // stack the stacks are 3 high, so sequence 2 starts at position 3 and reads 3, 4, 5.
    const Case kCases[] = {
        {"fixed copies, one per set of 4", 1, 1, 10, 4, 3, 1, {}, {3, 3, 3}, {}},
        {"fixed copies, one per record", 1, 1, 3, 1, 2, 1, {}, {2, 2, 2}, {}},
        {"from the link, first record of each set", 1, 1, 6, 2, 0, 1, {{0, 1}, {2, 5}, {4, 2}}, {1, 5, 2}, {0, 2, 4}},
        {"from the link, second record of each set", 1, 1, 6, 2, 0, 2, {{1, 4}, {3, 4}, {5, 1}}, {4, 4, 1}, {1, 3, 5}},
        {"cut and stack: one per stack", 3, 1, 10, 4, 0, 1, {{0, 1}, {1, 2}, {2, 3}}, {1, 2, 3}, {0, 1, 2}},
        {"cut and stack, second sequence number", 3, 1, 10, 4, 0, 2, {{3, 1}, {4, 2}, {5, 3}}, {1, 2, 3}, {3, 4, 5}},
        {"stack subset from record 3: one per stack", 5, 3, 12, 4, 7, 1, {}, {7, 7, 7}, {}},
        // Stack range builds one set per record of the range; the stacks are as high as the data (here 6
        // records by 2: 3), so sequence number 2 of the set at position p is the record p + 3.
        {"stack range: one per record of the range", 4, 1, 3, 2, 2, 1, {}, {2, 2, 2}, {}},
        {"stack range, second sequence number", 4, 1, 3, 2, 0, 2, {{3, 1}, {4, 2}, {5, 3}}, {1, 2, 3}, {3, 4, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Run(c.first, c.last);
        const MergeMethod method = static_cast<MergeMethod>(c.method);
        // Run has just set this to 3, the end of the range. The stack height depends on all the
        // data, so it is raised to 6 after the call.
        if (method == MergeMethod::kStackRange) GetMergeRunState().range.RecordsToRun = 6;
        GetMergeRunState().recordsPerStep = c.step;
        std::vector<int32_t> asked;
        const LinkNumberReader reader = Values(c.values, &asked);
        EXPECT_EQ(ExpandRecordCopies(ctx, method, c.copies, PMString("Copies"), c.sequence, reader, false), 0);
        EXPECT_EQ(GetMergeRunState().copiesPerPageSet, c.expected);
        // Checks the order and number of reads as well: each set asks once, and fixed copies do
        // not touch the link.
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(RecordCopiesTest, CopiesRefuseBadMethodsStepsAndValues)
{
    Run(1, 4);
    GetMergeRunState().recordsPerStep = 1;
    // An unknown method and then a step of 0 are each refused with a status of their own, with an
    // empty reader, so neither needs the link.
    EXPECT_EQ(ExpandRecordCopies(ctx, static_cast<MergeMethod>(2), 3, PMString(""), 1, LinkNumberReader{}, false),
              kInvalidMergeMethod);
    GetMergeRunState().recordsPerStep = 0;
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 3, PMString(""), 1, LinkNumberReader{}, false),
              kInvalidRecordRange);
    GetMergeRunState().recordsPerStep = 1;
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 0, PMString(""), 1, Values({}), false), 1) << "no link";

    UI().ExpectAlert("no positive number of copies in record 2", 1);
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 0, PMString("Copies"), 1, Values({{0, 1}, {1, -4}}), false),
              1);
    // The same bad value as above; the last argument only changes the wording from copies to
    // duplicates.
    UI().ExpectAlert("no positive number of duplicates in record 2", 1);
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 0, PMString("Copies"), 1, Values({{0, 1}, {1, -4}}), true),
              1);
    // A missing value gives the numbered message of missing data.
    UI().ExpectAlert("", 1);
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 0, PMString("Copies"), 1, Values({{0, 1}}), false), 1);
    // The count read before the failure stays, unlike in duplication, which keeps the old list. A
    // single 1 after several failed calls also shows that each call starts the vector afresh.
    EXPECT_EQ(GetMergeRunState().copiesPerPageSet, (std::vector<int32_t>{1}));

    // Two counts are over the cap but one alert is expected, and the sets between and before them
    // keep their own numbers.
    UI().ExpectAlert("more than 10000", 1);
    EXPECT_EQ(ExpandRecordCopies(ctx, MergeMethod::kStepBy, 0, PMString("Copies"), 1,
                                 Values({{0, 1}, {1, 99999}, {2, 3}, {3, 88888}}), false),
              0);
    EXPECT_EQ(GetMergeRunState().copiesPerPageSet, (std::vector<int32_t>{1, kMaxRecordCopies, 3, kMaxRecordCopies}));
}

// Each pile is cut from the stacked sheets, so records run on through the sheets at one place
// before moving to the next. The list is written sheet by sheet, in feed order.
TEST_F(RecordCopiesTest, LabelSortFollowsTheFeedAndPadsTheLastPile)
{
    struct Case {
        const char* why;
        int32_t columns, rows, sequence;
        int16_t spread, reverse;
        int32_t records;
        RecordList expected;
    };
    // Ten records on 2 x 2 sheets need 3 sheets, or 12 places. Column 0 takes 3 x 2 = 6 records,
    // so the first sheet reads 0, 1 and then 6, 7. With spreadBlanks each column takes 5 records
    // and one blank, which puts both blanks on the last sheet. Reversing turns the whole padded
    // list round: 0, 1, 2, B becomes B, 2, 1, 0.
    const Case kCases[] = {
        // Three sheets of 2 x 2; column 0 stacks records 1-6, column 1 records 7-10 and two blanks.
        {"fed down the columns", 2, 2, 0, 0, 0, 10, {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, B, B}},
        {"fed down the columns, blanks on the last sheet", 2, 2, 0, 1, 0, 10, {0, 1, 5, 6, 2, 3, 7, 8, 4, B, 9, B}},
        // Two sheets of 3 columns x 2 rows: fed along the rows, row 0 stacks records 1-6; down the columns,
        // column 0 stacks records 1-4.
        {"fed along the rows", 3, 2, 1, 0, 0, 7, {0, 1, 2, 6, B, B, 3, 4, 5, B, B, B}},
        {"fed down the columns, three columns", 3, 2, 0, 0, 0, 7, {0, 1, 4, 5, B, B, 2, 3, 6, B, B, B}},
        {"full sheets need no blanks", 2, 2, 0, 0, 0, 8, {0, 1, 4, 5, 2, 3, 6, 7}},
        {"reversed", 1, 2, 0, 0, 1, 3, {B, 2, 1, 0}},
        {"one label a sheet", 1, 1, 0, 0, 0, 3, {0, 1, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Run(1, c.records);
        LabelSortSettings settings;
        settings.columns = c.columns;
        settings.rows = c.rows;
        settings.sequence = c.sequence;
        settings.spreadBlanks = c.spread;
        settings.reverse = c.reverse;
        EXPECT_EQ(ApplyLabelSort(ctx, settings), 0);
        EXPECT_EQ(List(), c.expected);
        // Blanks count as entries of the run, so 10 records on three sheets of four make it 12
        // long.
        EXPECT_EQ(GetRunRecordRange().last, static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(GetMergeRunState().range.RecordsToRun, static_cast<int32_t>(c.expected.size()));
        // Each record exactly once, the rest blank.
        for (int32_t r = 0; r < c.records; ++r) EXPECT_EQ(std::count(List().begin(), List().end(), r), 1) << r;
        // The blanks are the places less the records, such as 12 - 10 = 2. The cast keeps the
        // subtraction signed, like the result of std::count.
        EXPECT_EQ(std::count(List().begin(), List().end(), B),
                  static_cast<long>(c.expected.size()) - c.records);
    }
}

TEST_F(RecordCopiesTest, LabelSheetsWithoutColumnsOrRowsAreRefused)
{
    struct Case {
        int32_t columns, rows;
    };
    // Zero and negative sizes are tried on either side, as both would leave a sheet without a
    // place for a label.
    for (const Case& c : {Case{0, 3}, Case{3, 0}, Case{-1, 2}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        Run(1, 5);
        LabelSortSettings settings;
        settings.columns = c.columns;
        settings.rows = c.rows;
        UI().ExpectAlert("at least one column and one row", 1);
        EXPECT_EQ(ApplyLabelSort(ctx, settings), kLabelSortEmptySheet);
        // The refusal comes before the run is touched: the range has not become a list and still
        // ends at 5.
        EXPECT_TRUE(List().empty());
        EXPECT_EQ(GetRunRecordRange().last, 5);
    }
    // Sheets so large that the padding alone would outgrow a run.
    Run(1, 5);
    // One such sheet has 10,000,000,000 places, more than an int32_t can hold, so the case also
    // covers how the size is worked out before it is compared with the limit.
    LabelSortSettings huge;
    huge.columns = 100000;
    huge.rows = 100000;
    UI().ExpectAlert("more records than a run can hold", 1);
    EXPECT_EQ(ApplyLabelSort(ctx, huge), kRunListTooLong);
    EXPECT_TRUE(List().empty());
}

// The sort has to work on the list left by duplication, not on the original range. Three records
// twice make 6 entries, which need two sheets of 4, so the list has 8 places and 2 of them are
// blank.
TEST_F(RecordCopiesTest, DuplicationThenLabelSortStillMergesEachCopyOnce)
{
    Run(1, 3);
    ASSERT_EQ(ExpandRecordDuplication(ctx, 2, PMString(""), Values({})), 0);
    LabelSortSettings settings;
    settings.columns = 2;
    settings.rows = 2;
    ASSERT_EQ(ApplyLabelSort(ctx, settings), 0);
    ASSERT_EQ(List().size(), 8u);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(std::count(List().begin(), List().end(), r), 2);
    EXPECT_EQ(std::count(List().begin(), List().end(), B), 2);
}

}  // namespace

}  // namespace RecordCopiesTestFile
