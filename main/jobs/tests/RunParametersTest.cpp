// Setting up the next run by request: record range, merge method, merge parameters, pricing range, and the
// data preview's record position.
#include "main/jobs/RunParameters.h"

#include <gtest/gtest.h>

#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace RunParametersTestFile {

namespace {

// The tests pass ctx to the request functions and read the outcome back through GetMergePrefs,
// GetMergeRunState and GetRunRecordRange. They therefore rely on ctx reaching the same state as
// those accessors.
class RunParametersTest : public LumenfieldHostTest {
protected:
    RunContext& ctx = CurrentRunContext();  // the context the request frame hands the requests
};

// Codes 0 and 4 both select method 1 and differ only in the label-sort flag, so the flag has to be
// written along with the method.
TEST_F(RunParametersTest, MethodCodesSetTheMethodAndTheLabelSortFlag)
{
    struct Case {
        int32_t code;
        int16_t result;
        int32_t method;
        int16_t labelSort;
    };
    // Row order matters: the two refused codes are checked against the values left by code 4, so
    // they must stay behind it.
    const Case kCases[] = {
        {0, 0, 1, 0}, {1, 0, 3, 0}, {2, 0, 5, 0}, {3, 0, 4, 0}, {4, 0, 1, 1},
        // Refused codes leave what code 4 set.
        {5, kInvalidMergeMethod, 1, 1}, {-1, kInvalidMergeMethod, 1, 1},
    };
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.mergeMethod.Set(4);
    prefs.labelSortFlag.Set(1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // Seeding the flag with 1 shows that codes 0 to 3 really clear it. Refused codes get no
        // new seed, because the test is that they leave the earlier values alone.
        if (c.result == 0) {
            prefs.mergeMethod.Set(4);
            prefs.labelSortFlag.Set(1);
        }
        EXPECT_EQ(SetMergeMethodFromCode(ctx, &c.code), c.result);
        EXPECT_EQ(prefs.mergeMethod.Get(), c.method);
        EXPECT_EQ(prefs.labelSortFlag.Get(), c.labelSort);
    }
    // An absent code gives 0, the same result as an accepted one, and not kInvalidMergeMethod.
    EXPECT_EQ(SetMergeMethodFromCode(ctx, nullptr), 0);
}

TEST_F(RunParametersTest, RecordRangeRequestsCheckTheRangeAndTheSession)
{
    struct Case {
        const char* why;
        int32_t sessionState;
        const int32_t* first;
        const int32_t* last;
        int16_t result;
        int32_t runFirst, runLast;
    };
    // The table stores the addresses of these constants, so a null pointer can stand for a number
    // missing from the request, which is different from a 0.
    const int32_t k0 = 0, k3 = 3, k5 = 5, kMinus = -1;
    const Case kCases[] = {
        {"a range", 0, &k3, &k5, 0, 3, 5},
        {"all records", 0, &k0, &k0, 0, 0, 0},
        {"first after last", 0, &k5, &k3, kInvalidRecordRange, 7, 9},
        {"negative", 0, &kMinus, &k3, kInvalidRecordRange, 7, 9},
        {"an absent number", 0, nullptr, &k3, kInvalidRecordRange, 7, 9},
        {"a running session", 2, &k3, &k5, kRunParametersBusy, 7, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The state is set for each row, so the running session of the last row is the one case
        // that meets the busy check. Its range, 3 to 5, is otherwise accepted.
        GetMergeRunState().mergeSessionState = c.sessionState;
        // 7 and 9 occur in no row's request, so a refused call that wrote either end would be
        // noticed.
        GetRunRecordRange().first = 7;
        GetRunRecordRange().last = 9;
        const uint8_t skip = 1;
        EXPECT_EQ(SetMergeRecordRange(ctx, c.first, c.last, &skip), c.result);
        EXPECT_EQ(GetRunRecordRange().first, c.runFirst);
        EXPECT_EQ(GetRunRecordRange().last, c.runLast);
        // An accepted request is stored more than once: the skip flag goes to both the preferences
        // and the run's range block, and the first record also goes to the preferences. These
        // copies have to agree.
        if (c.result == 0) {
            EXPECT_EQ(GetMergePrefs().firstRecordHoldsFieldNames, 1);
            EXPECT_EQ(GetMergeRunState().range.SkipCount, 1);
            EXPECT_EQ(GetMergePrefs().rangeFirst.Get(), c.runFirst);
        }
    }
}

TEST_F(RunParametersTest, RangeTextSetsTheListAndStillAppliesTheMethod)
{
    const PMString text("2-4, 9");
    const int32_t perSet = 3, code = 1;
    EXPECT_EQ(SetRecordRangeText(ctx, &text, nullptr, &perSet, &code, 100), 0);
    // The text counts records from 1 and the list counts from 0: "2-4" becomes 1, 2, 3 and "9"
    // becomes 8.
    EXPECT_EQ(GetRunRecordRange().list, (RecordList{1, 2, 3, 8}));
    EXPECT_EQ(GetMergeRunState().range.RecordsPerSet, 3);
    EXPECT_EQ(GetMergeMethod(GetMergePrefs()), MergeMethod::kCutAndStack);

    // Empty text is a valid request: it replaces the earlier list with the range 0 to 0, the form
    // that stands for all records. The method code is still applied, here 4, which sets the
    // label-sort flag.
    const PMString empty;
    const int32_t labelSort = 4;
    EXPECT_EQ(SetRecordRangeText(ctx, &empty, nullptr, nullptr, &labelSort, 100), 0);
    EXPECT_EQ(GetRunRecordRange().first, 0);
    EXPECT_EQ(GetRunRecordRange().last, 0);
    EXPECT_TRUE(GetRunRecordRange().list.empty());
    EXPECT_EQ(GetMergePrefs().labelSortFlag.Get(), 1);
    const int32_t bad = 7;
    // With no text at all the method code is still checked, and its failure becomes the result.
    EXPECT_EQ(SetRecordRangeText(ctx, nullptr, nullptr, nullptr, &bad, 100), kInvalidMergeMethod);
}

TEST_F(RunParametersTest, MergeParamsStopAtTheFirstFailureKeepingEarlierSteps)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    MergeParams params;
    // The copy-fit set 11 is the value that fails. The pass choice is handled before it and the
    // record range after it, which is why 1 is stored and 9 is not.
    const int32_t pass = 1, fit = 11, first = 9, last = 2, step = 4, code = 3;
    params.passChoice = &pass;
    params.copyFitSet = &fit;
    params.firstRecord = &first;
    EXPECT_EQ(SetMergeParams(ctx, params), kCopyFitSetOutOfRange);
    EXPECT_EQ(prefs.variableLinkReportScope.Get(), 1) << "the pass choice was already stored";
    EXPECT_NE(GetRunRecordRange().first, 9) << "the range was not reached";

    const int32_t badPass = -1;
    // Read as unsigned, -1 is 4294967295 and fails the upper limit. The copy-fit set is still 11
    // here, so this result also shows that the pass choice is checked first.
    params.passChoice = &badPass;
    EXPECT_EQ(SetMergeParams(ctx, params), kPassChoiceOutOfRange) << "compared unsigned";

    const int32_t offFit = kCopyFitOff, rows = 3, columns = 2, feed = 1;
    const int16_t reverse = 1, end = 1;
    // A null member leaves that setting out of the request. firstRecord still points to 9 from
    // above, so together with lastRecord the range runs from 9 to 2.
    params.passChoice = nullptr;
    params.copyFitSet = &offFit;
    params.lastRecord = &last;
    params.recordsPerStep = &step;
    params.methodCode = &code;
    params.labelRows = &rows;
    params.labelColumns = &columns;
    params.labelFeed = &feed;
    params.labelReverse = &reverse;
    params.labelEnd = &end;
    // Starting from 1 makes it visible that kCopyFitOff switches copy fitting off.
    prefs.copyFitDuringOutput = 1;
    EXPECT_EQ(SetMergeParams(ctx, params), 0) << "a first record above the last is accepted here";
    EXPECT_EQ(prefs.copyFitDuringOutput, 0);
    EXPECT_EQ(GetRunRecordRange().first, 9);
    EXPECT_EQ(GetRunRecordRange().last, 2);
    EXPECT_EQ(GetMergeRunState().recordsPerStep, 4);
    EXPECT_EQ(GetMergeRunState().range.MergeMethod, MergeMethod::kStackRange);
    // Rows 3 and columns 2 differ, so swapping the two would fail here.
    EXPECT_EQ(prefs.labelSort.columns.Get(), 2);
    EXPECT_EQ(prefs.labelSort.rows.Get(), 3);
    EXPECT_EQ(prefs.labelSort.sequence.Get(), 1) << "stored as given";
    EXPECT_EQ(prefs.labelSortSpreadBlanks.Get(), 1);
    EXPECT_EQ(prefs.labelSortReverse.Get(), 1);
    EXPECT_EQ(prefs.stepCount.Get(), 4);

    const int32_t zeroStep = 0, badCode = 9;
    // The step of 0 is no error in itself; the result comes from the method code 9.
    params.recordsPerStep = &zeroStep;
    params.methodCode = &badCode;
    EXPECT_EQ(SetMergeParams(ctx, params), kInvalidMergeMethod);
    EXPECT_EQ(GetMergeRunState().recordsPerStep, 4) << "a step of 0 keeps the current one";

    const int32_t fitSet = 0;
    params.methodCode = nullptr;
    // Naming a set switches copy fitting back on after kCopyFitOff, and set 0 is stored as
    // kCopyFitDefaultSet.
    params.copyFitSet = &fitSet;
    EXPECT_EQ(SetMergeParams(ctx, params), 0);
    EXPECT_EQ(prefs.copyFitDuringOutput, 1);
    EXPECT_EQ(prefs.copyFitSettingsIndex.Get(), kCopyFitDefaultSet);

    // The same parameters were accepted just above, so the refusal comes from the session state
    // alone.
    GetMergeRunState().mergeSessionState = 2;
    EXPECT_EQ(SetMergeParams(ctx, params), kRunParametersBusy);
}

TEST_F(RunParametersTest, PricingRangesAndParameters)
{
    const int32_t one = 1, four = 4, minus = -1, pass = 2, three = 3;
    EXPECT_EQ(SetPricingRecordRange(ctx, &one, &four), 0);
    EXPECT_EQ(GetMergeRunState().pricingFirstPage, 1);
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 4);
    EXPECT_EQ(SetPricingRecordRange(ctx, &four, &one), kInvalidRecordRange);
    EXPECT_EQ(SetPricingRecordRange(ctx, nullptr, &one), kInvalidRecordRange);
    EXPECT_EQ(SetPricingRecordRange(ctx, &minus, &one), kInvalidRecordRange);
    // Each of the three refused calls gave 1 as the last page, so the 4 that remains shows that
    // none of them stored it.
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 4);

    // Unlike SetPricingRecordRange, this request accepts absent page numbers and applies just the
    // settings it was given.
    EXPECT_EQ(SetPricingMergeParams(ctx, nullptr, nullptr, nullptr, &pass, nullptr, nullptr), 0);
    EXPECT_EQ(GetMergePrefs().variableLinkReportScope.Get(), 2);
    // A failing pass choice is the result and the page range is not stored.
    EXPECT_EQ(SetPricingMergeParams(ctx, &one, &three, nullptr, &three, nullptr, nullptr), kPassChoiceOutOfRange);
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 4);
    const uint8_t option = 1;
    EXPECT_EQ(SetPricingMergeParams(ctx, &one, &three, nullptr, nullptr, &option, &option), 0);
    EXPECT_EQ(GetMergeRunState().pricingLastPage, 3);
    EXPECT_EQ(GetMergePrefs().documentWalk.walkPlacedItems, 1);
    EXPECT_EQ(GetMergePrefs().documentWalk.mergeGroupedPictureLinks, 1);
    EXPECT_EQ(SetPricingMergeParams(ctx, &three, &one, nullptr, nullptr, nullptr, nullptr), kInvalidRecordRange);

    // Pricing requests are also held off by processActive; the session state is not touched in
    // this test.
    GetMergeRunState().processActive = 1;
    EXPECT_EQ(SetPricingRecordRange(ctx, &one, &four), kRunParametersBusy);
    EXPECT_EQ(SetPricingMergeParams(ctx, &one, &four, nullptr, nullptr, nullptr, nullptr), kRunParametersBusy);
}

TEST_F(RunParametersTest, TheRecordPositionStaysInsideTheRange)
{
    MergeRangeBlock& range = GetMergeRunState().range;
    range.RangeFrom = 3;
    range.RangeTo = 6;
    range.Position = 3;
    // Valid targets: 2 to 5.
    struct Case {
        int32_t delta;
        int16_t forward, back;
    };
    // Forward adds the delta to position 3 and back subtracts it: a delta of 2 gives 5, which is
    // allowed, or 1, which is not. The two extreme values would overflow a 32-bit sum or negation,
    // so they must be refused without wrapping into the range.
    const Case kCases[] = {{0, 1, 1},  {1, 1, 1},  {2, 1, 0},         {3, 0, 0},         {-1, 1, 1},
                           {-2, 0, 1}, {-3, 0, 0}, {INT32_MAX, 0, 0}, {INT32_MIN, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.delta);
        EXPECT_EQ(CanMoveRecordPosition(ctx, c.delta), c.forward);
        EXPECT_EQ(CanMoveRecordPositionBack(ctx, c.delta), c.back);
    }
    EXPECT_EQ(MoveRecordPosition(ctx, 3), 0) << "the last record of the range (to) is refused";
    EXPECT_EQ(range.Position, 3);
    // An accepted move returns 1 and stores the new position, so the next move starts from 5 and
    // -3 leads to 2.
    EXPECT_EQ(MoveRecordPosition(ctx, 2), 1);
    EXPECT_EQ(range.Position, 5);
    EXPECT_EQ(MoveRecordPosition(ctx, -3), 1);
    EXPECT_EQ(range.Position, 2);
}

TEST_F(RunParametersTest, RecordsPerBuildPassFollowThePageLimitAndRefuseEmptyPasses)
{
    struct Case {
        const char* why;
        bool limit, pageRules;
        int32_t maxRecords, pageLimit, pagesPerRecord;
        int16_t result;
        int32_t recordsPerPass;  // 77: left as it was
    };
    // Under a plain limit the pages are divided by the pages per record and rounded up: 100 / 3
    // gives 34, which the records limit may lower to 10. A page limit of 0 gives 125 at 2 pages
    // per record, as 250 pages would. Without a limit, or with page rules, the answer is 1, and
    // the last row shows that the pages per record are then not checked.
    const Case kCases[] = {
        {"no limit", false, false, 10, 100, 2, 0, 1},
        {"page rules", true, true, 10, 100, 2, 0, 1},
        {"the page limit", true, false, 100, 100, 3, 0, 34},
        {"the records limit", true, false, 10, 100, 3, 0, 10},
        {"no page limit set", true, false, 1000, 0, 2, 0, 125},
        {"no pages per record", true, false, 10, 100, 0, kInvalidRecordRange, 77},
        {"negative pages per record", true, false, 10, 100, -4, kInvalidRecordRange, 77},
        {"no records per pass", true, false, 0, 100, 2, kInvalidRecordRange, 77},
        {"no pages per record without a limit", false, false, 10, 100, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergeRunState().recordsPerPass = 77;
        GetMergeRunState().pagesPerRecord = c.pagesPerRecord;
        EXPECT_EQ(SetRecordsPerPassForBuild(ctx, c.limit, c.pageRules, c.maxRecords, c.pageLimit), c.result);
        EXPECT_EQ(GetMergeRunState().recordsPerPass, c.recordsPerPass);
    }
}

}  // namespace

}  // namespace RunParametersTestFile
