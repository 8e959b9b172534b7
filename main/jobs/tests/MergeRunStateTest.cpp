// The run state: the record-range accessors, the record arithmetic of every merge method, the page totals of a
// build and the output file names.
#include "main/jobs/MergeRunState.h"
#include "main/foundation/MergeRunContext.h"
#include "main/jobs/PageTotals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace MergeRunStateTestFile {

namespace {

using MergeRunStateTest = LumenfieldHostTest;

// Position is 0-based while the setters take 1-based record numbers, so an accepted number n
// leaves Position at n - 1. A refused call answers 0 and must leave Position as it was.
TEST_F(MergeRunStateTest, RecordNumberSettersKeepThePositionInsideTheRun)
{
    MergeRangeBlock& range = GetMergeRunState().range;
    struct Case {
        const char* why;
        // The three setters share a signature but not their limits: SetCurrentRecordNumber accepts
        // 1 to RecordsToRun, the other two only RangeFrom to RangeTo. For StepCurrentRecordBack
        // the value is a distance: from record 5, 2 leads to record 3 (position 2) and -2 to
        // record 7 (position 6).
        int16_t (*setter)(int32_t);
        int32_t value;
        int16_t result;
        int32_t position;  // after the call; 4 is the position each case starts from
    };
    // The INT32_MIN rows guard the arithmetic: 5 - INT32_MIN does not fit in 32 bits, so the step
    // must be refused without wrapping round to a number that looks valid.
    const Case kCases[] = {
        {"first record", SetCurrentRecordNumber, 1, 1, 0},
        {"last record", SetCurrentRecordNumber, 10, 1, 9},
        {"past the records", SetCurrentRecordNumber, 11, 0, 4},
        {"record 0", SetCurrentRecordNumber, 0, 0, 4},
        {"negative", SetCurrentRecordNumber, -3, 0, 4},
        {"lowest number", SetCurrentRecordNumber, INT32_MIN, 0, 4},
        {"range start", SetCurrentRecordInRange, 3, 1, 2},
        {"range end", SetCurrentRecordInRange, 7, 1, 6},
        {"below the range", SetCurrentRecordInRange, 2, 0, 4},
        {"above the range", SetCurrentRecordInRange, 8, 0, 4},
        {"back two", StepCurrentRecordBack, 2, 1, 2},
        {"back to before the range", StepCurrentRecordBack, 3, 0, 4},
        {"forward to the range end", StepCurrentRecordBack, -2, 1, 6},
        {"forward past the range", StepCurrentRecordBack, -3, 0, 4},
        {"forward by the most", StepCurrentRecordBack, INT32_MIN, 0, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // All four words are set again for each case, because an accepted call moves Position and
        // the next case counts from 4.
        range.RecordsToRun = 10;
        range.RangeFrom = 3;
        range.RangeTo = 7;
        range.Position = 4;
        EXPECT_EQ(c.setter(c.value), c.result);
        EXPECT_EQ(range.Position, c.position);
        int32_t number = 0;
        EXPECT_EQ(GetCurrentRecordNumber(&number), 1);
        EXPECT_EQ(number, c.position + 1);
    }
}

TEST_F(MergeRunStateTest, AccessorsReadTheirWords)
{
    MergeRangeBlock& range = GetMergeRunState().range;
    range.RecordsToRun = 10;
    EXPECT_EQ(SetUnitsToRun(50), 1);
    EXPECT_EQ(range.TotalUnits, 10) << "capped at the records to run";
    SetUnitsToRun(4);
    EXPECT_EQ(range.TotalUnits, 4);

    range.SkipCount = 1;
    range.FirstOffset = 6;
    int32_t value = 0;
    GetFirstDataRecordNumber(&value);
    EXPECT_EQ(value, 7);
    GetFirstRecordOffset(&value);
    EXPECT_EQ(value, 1);

    SetRecordsPerSet(4);
    // Only step by answers the set size of 4, since its neighbouring page sets start that many
    // records apart. With the stack methods they start one record apart. This is not the
    // recordsPerPass field, which holds the number of page sets in a pass.
    for (MergeMethod method :
         {MergeMethod::kStepBy, MergeMethod::kCutAndStack, MergeMethod::kStackRange, MergeMethod::kStackSubset}) {
        SetMergeMode(static_cast<int32_t>(method));
        GetRecordsPerPass(&value);
        EXPECT_EQ(value, method == MergeMethod::kStepBy ? 4 : 1) << "method " << static_cast<int32_t>(method);
    }
    // Null outs write nothing and still answer 1.
    EXPECT_EQ(GetMergeRecordCount(nullptr), 1);
    GetRecordsPerPass(nullptr);

    // The three counters are raised a different number of times, so a call that counted into the
    // wrong field would show.
    CountLinkLookupFailure(GetMergeRunContext());
    CountEmptyLinkData(GetMergeRunContext());
    CountEmptyLinkData(GetMergeRunContext());
    CountSkippedLink(GetMergeRunContext());
    CountSkippedLink(GetMergeRunContext());
    CountSkippedLink(GetMergeRunContext());
    EXPECT_EQ(GetMergeRunContext().linkLookupFailures, 1);
    EXPECT_EQ(GetMergeRunContext().emptyLinkData, 2);
    EXPECT_EQ(GetMergeRunContext().skippedLinks, 3);
}

// The data positions a whole run merges, pass by pass, as the run loop and the page sets use the state: each
// pass builds RecordsPerPass page sets; a set takes RecordsPerSet sequence numbers. Fails the test when a pass
// would consume nothing while units are left, or when the run takes more passes than units.
std::multiset<int32_t> MergedPositions()
{
    // A multiset keeps a position that is merged twice, which the caller needs in order to find
    // duplicates.
    std::multiset<int32_t> positions;
    const MergeRangeBlock& range = GetMergeRunState().range;
    const int32_t s = range.RecordsPerSet;
    // The loop ends only when DoneUnits equals TotalUnits, so a pass that overshot the total would
    // keep it going. The two checks inside break out themselves, as ADD_FAILURE records a failure
    // without leaving the function.
    for (int32_t pass = 0; range.DoneUnits != range.TotalUnits; ++pass) {
        if (pass > range.TotalUnits) {
            ADD_FAILURE() << "the run does not end";
            break;
        }
        // The units are taken before the slots are read and handed to AdvanceByPass afterwards.
        // Advancing first would move Position, and the slots would be worked out from the start of
        // the next pass.
        const int32_t units = UnitsOfNextPass();
        if (units <= 0) {
            ADD_FAILURE() << "a pass with nothing to do while units are left";
            break;
        }
        for (int32_t set = 0; set < GetMergeRunState().recordsPerPass; ++set) {
            // Step by 4 from position 0 gives the sets the bases 0, 4 and 8, and the sequences run
            // on from each base. With a stack method the bases are 0, 1 and 2, and each further
            // sequence lies one stack height on.
            const int32_t base = range.Position + (range.MergeMethod == MergeMethod::kStepBy ? set * s : set);
            for (int32_t sequence = 1; sequence <= s; ++sequence) positions.insert(RecordPositionOfSlot(base, sequence));
        }
        AdvanceByPass(units);
    }
    return positions;
}

// A unit is a record for step by but a stack position for the other methods. Ten records by 4 are
// therefore 10 units in 3 page sets when stepped, and 3 units in 3 page sets when cut and stacked
// (10 / 4 rounded up).
TEST_F(MergeRunStateTest, EveryMergeMethodMergesEachRecordOfItsRangeExactlyOnce)
{
    struct Case {
        const char* why;
        int32_t method, first, last, recordsToRun, step;
        int32_t totalUnits, recordsPerPass;
        int32_t coveredFirst, coveredLast;  // the 0-based positions that must each be merged once
    };
    const Case kCases[] = {
        {"step by 1", 1, 1, 10, 10, 1, 10, 10, 0, 9},
        {"step by 4 (three sets, the last one short)", 1, 1, 10, 10, 4, 10, 3, 0, 9},
        {"step by 2 over a middle range", 1, 3, 9, 20, 2, 7, 4, 2, 8},
        {"step by 5 over one record", 1, 1, 1, 1, 5, 1, 1, 0, 0},
        {"cut and stack, 10 records by 4", 3, 1, 10, 10, 4, 3, 3, 0, 9},
        {"cut and stack, 12 records by 3", 3, 1, 12, 12, 3, 4, 4, 0, 11},
        {"cut and stack, one stack", 3, 1, 7, 7, 7, 1, 1, 0, 6},
        {"stack range over every stack position", 4, 1, 3, 12, 4, 3, 3, 0, 11},
        {"stack range, uneven stacks", 4, 1, 4, 10, 3, 4, 4, 0, 9},
        {"stack subset of a middle range", 5, 3, 12, 20, 4, 3, 3, 2, 11},
        {"stack subset, 5 records by 2", 5, 1, 5, 5, 2, 3, 3, 0, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetMergeRunState();
        ASSERT_EQ(SetUpMergeRange(static_cast<MergeMethod>(c.method), c.first, c.last, c.recordsToRun, c.step), 0);
        EXPECT_EQ(GetMergeRunState().range.TotalUnits, c.totalUnits);
        EXPECT_EQ(GetMergeRunState().recordsPerPass, c.recordsPerPass);
        const std::multiset<int32_t> positions = MergedPositions();
        // This loop finds gaps; the next one goes through what was merged and finds duplicates,
        // also among the padding slots, and positions before the range.
        for (int32_t p = c.coveredFirst; p <= c.coveredLast; ++p) EXPECT_EQ(positions.count(p), 1u) << "position " << p;
        for (int32_t p : positions) {
            EXPECT_EQ(positions.count(p), 1u) << "position " << p << " merged twice";
            EXPECT_GE(p, c.coveredFirst) << "a position before the range";
            // Past the range only the slots that pad the last set or stack.
            if (p > c.coveredLast) {
                // The limit is generous on purpose. Cut and stack of 10 records by 4 reaches
                // position 2 + 3 * 3 = 11 at most, against a limit of 0 + 3 * 4 + 4 = 16; for step
                // by, where units are records, it is wider still.
                EXPECT_LT(p, c.coveredFirst + c.totalUnits * c.step + c.step);
            }
        }
        // Padding slots are not counted as done: step by 4 over 10 records fills 12 slots but ends
        // at 10 units.
        EXPECT_EQ(GetMergeRunState().range.DoneUnits, c.totalUnits);
    }
}

TEST_F(MergeRunStateTest, CutAndStackPutsEveryThirdRecordIntoAPageSet)
{
    // Set 0 takes positions 0, 3, 6, 9, set 1 takes 1, 4, 7, 10 and set 2 takes 2, 5, 8, 11; 10
    // and 11 lie past the data. RangeTo becomes 3 because the range then counts stack positions,
    // not records.
    ASSERT_EQ(SetUpMergeRange(MergeMethod::kCutAndStack, 1, 10, 10, 4), 0);
    EXPECT_EQ(GetMergeRunState().range.RangeTo, 3);
    EXPECT_EQ(StackHeight(), 3);
    for (int32_t p = 0; p < 3; ++p)
        for (int32_t sequence = 1; sequence <= 4; ++sequence)
            EXPECT_EQ(RecordPositionOfSlot(p, sequence), p + (sequence - 1) * 3);
}

TEST_F(MergeRunStateTest, MethodsWithoutAUnitSizeAndBadRangesAreRefused)
{
    struct Case {
        const char* why;
        int32_t method, first, last, step;
        int16_t status;
    };
    // Method 2 lies between valid numbers, so a check of the lowest and highest method alone would
    // let it through.
    const Case kCases[] = {
        {"method 2", 2, 1, 10, 1, kInvalidMergeMethod},
        {"method 0", 0, 1, 10, 1, kInvalidMergeMethod},
        {"method 6", 6, 1, 10, 1, kInvalidMergeMethod},
        {"first record 0", 1, 0, 10, 1, kInvalidRecordRange},
        {"last before first", 3, 5, 3, 1, kInvalidRecordRange},
        {"step 0", 1, 1, 10, 0, kInvalidRecordRange},
        {"step 0 with a stack method", 3, 1, 10, 0, kInvalidRecordRange},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetMergeRunState();
        // 77 marks the state before the call: a refused setup has to check its arguments before it
        // writes Position.
        GetMergeRunState().range.Position = 77;
        EXPECT_EQ(SetUpMergeRange(static_cast<MergeMethod>(c.method), c.first, c.last, 10, c.step), c.status);
        EXPECT_EQ(GetMergeRunState().range.Position, 77) << "nothing changes";
    }
    // A method the run state does not know, set word by word, gives passes of no units: a loop over passes stops.
    ResetMergeRunState();
    MergeRangeBlock& range = GetMergeRunState().range;
    // Five units are still open here, so the 0 comes from the method and not from a finished run.
    // The -1 for a slot cannot be mistaken for a position, as those start at 0.
    range.MergeMethod = static_cast<MergeMethod>(2);
    range.TotalUnits = 5;
    range.RecordsPerSet = 1;
    GetMergeRunState().recordsPerPass = 3;
    EXPECT_EQ(UnitsOfNextPass(), 0);
    EXPECT_EQ(RecordPositionOfSlot(0, 1), -1);
    // Records per pass of 0 (request 573) give no units either.
    range.MergeMethod = MergeMethod::kStepBy;
    GetMergeRunState().recordsPerPass = 0;
    EXPECT_EQ(UnitsOfNextPass(), 0);
}

TEST_F(MergeRunStateTest, APreviewRunDoesNotMoveThePosition)
{
    // Records 4 to 9 start at position 3 and make 6 units, which one pass of three sets covers.
    // DoneUnits must still grow in a preview, or a loop that waits for it to reach TotalUnits
    // would not end.
    ASSERT_EQ(SetUpMergeRange(MergeMethod::kStepBy, 4, 9, 20, 2), 0);
    GetMergeRunState().range.PreviewRun = 1;
    AdvanceByPass(UnitsOfNextPass());
    EXPECT_EQ(GetMergeRunState().range.Position, 3);
    EXPECT_EQ(GetMergeRunState().range.DoneUnits, 6);
}

// A build's tables as the page totals read them.
struct Page {
    // The page total functions accept these local structs, so they work on whatever entry type has
    // members of these names; renaming one here breaks the build. pageSet is the index into the
    // table of sets.
    int32_t pageSet = 0;
    int32_t pageInSet = 0;
    // A value other than 0 leaves the page out of the counts.
    int16_t omitFlags = 0;
    int32_t oversetFrames = 0;
};
struct Set {
    int16_t skip = 0;
};

// Three page sets of three pages: set 0 with its middle page omitted, set 1 skipped.
std::vector<Page> BuiltPages()
{
    std::vector<Page> pages;
    // The order gives table indexes 0-2 to set 0, 3-5 to set 1 and 6-8 to set 2, so the omitted
    // page has index 1. The cases below rely on these indexes.
    for (int32_t set = 0; set < 3; ++set)
        for (int32_t page = 0; page < 3; ++page) pages.push_back({set, page, static_cast<int16_t>(set == 0 && page == 1), 0});
    return pages;
}
const std::vector<Set> kSets = {{0}, {1}, {0}};

TEST_F(MergeRunStateTest, PageOffsetsCountCopiesOfCountedPagesOnly)
{
    struct Case {
        const char* why;
        std::vector<int32_t> copies;
        // builtPage is included in the sum. An index outside the table returns runningOffset
        // unchanged.
        int32_t builtPage, runningOffset;
        int32_t offset;
    };
    // Set 0 has two counted pages and set 2 three. Copies {2, 7, 3} thus give 2 * 2 + 3 * 3 = 13,
    // with the 7 of the skipped set unused. A list of {2} is too short, so its last count also
    // serves set 2: 2 * 2 + 3 * 2 = 10.
    const Case kCases[] = {
        {"no copies list: one each", {}, 8, 0, 5},
        {"the omitted page adds nothing", {}, 1, 0, 1},
        {"the skipped set adds nothing", {}, 5, 0, 2},
        {"copies of set 0, carried forward to set 2", {2}, 8, 0, 10},
        {"copies per set", {2, 7, 3}, 8, 0, 13},
        {"a running offset", {2, 7, 3}, 2, 100, 104},
        {"before the table", {2}, -1, 100, 100},
        {"past the table", {2}, 9, 100, 100},
    };
    const std::vector<Page> pages = BuiltPages();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageOffsetThrough(c.runningOffset, c.builtPage, pages, kSets, c.copies), c.offset);
    }
    EXPECT_EQ(PageOffsetThrough(7, 0, std::vector<Page>{}, kSets, {2}), 7) << "no table";
    // The totals go into the run state they are handed, with its copies list, not into the plug-in's.
    MergeRunState run;
    run.copiesPerPageSet = {2, 7, 3};
    // The build adds 13 pages to both offsets, 1 to 14 and 50 to 63. The plug-in's own state gets
    // other values, so a total written there would be noticed.
    run.jobFilePageOffset = 1;
    run.runPageOffset = 50;
    GetMergeRunState().jobFilePageOffset = 5;
    GetMergeRunState().runPageOffset = 6;
    AccumulatePageTotals(run, pages, kSets);
    EXPECT_EQ(run.jobFilePageOffset, 14);
    EXPECT_EQ(run.runPageOffset, 63);
    EXPECT_EQ(GetMergeRunState().jobFilePageOffset, 5);
    EXPECT_EQ(GetMergeRunState().runPageOffset, 6);
}

TEST_F(MergeRunStateTest, PagesOfASetAreNumberedWithoutTheOmittedOnes)
{
    std::vector<Page> pages = BuiltPages();
    int32_t index = -9;
    // The first argument is a built page index, not a set number: page 1 belongs to set 0, which
    // has two pages left. Page 4 still finds three, because this count does not look at the skip
    // flag of a set.
    EXPECT_EQ(CountUnomittedPagesInSet(1, pages, 3), 2);
    EXPECT_EQ(CountUnomittedPagesInSet(4, pages, 3), 3);
    EXPECT_EQ(CountUnomittedPagesInSet(9, pages, 3), 0);
    EXPECT_EQ(CountUnomittedPagesInSet(-1, pages, 3), 0);
    // The answer is the 0-based number among the pages that remain, while index receives the place
    // within the full set: page 2 is number 1 at place 2. An omitted page answers -2 but still
    // sets index; a page outside the table answers -1.
    EXPECT_EQ(GetSetPageNumber(2, pages, &index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(GetSetPageNumber(1, pages, &index), -2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(GetSetPageNumber(5, pages, nullptr), 2);
    EXPECT_EQ(GetSetPageNumber(9, pages, &index), -1);

    // The list holds the built page index of each overset frame. The entries 9 and -1 lie outside
    // the nine pages and must be passed over, not used to index the table.
    CountOversetFramesPerPage({0, 4, 4, 9, -1}, pages);
    EXPECT_EQ(pages[0].oversetFrames, 1);
    EXPECT_EQ(pages[4].oversetFrames, 2);
    EXPECT_EQ(pages[1].oversetFrames, 0);
}

TEST_F(MergeRunStateTest, OutputFileNamesTakeNumbersAffixAndExtension)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // Clearing the table makes every entry free, and entry 2 stays so. The search for an extension
    // ends at the first free entry.
    std::memset(prefs.outputExtensions, 0, sizeof prefs.outputExtensions);
    prefs.outputExtensions[0].outputKind.Set(2);
    CStringToPString(prefs.outputExtensions[0].extension, ".eps");
    prefs.outputExtensions[1].outputKind.Set(3);
    CStringToPString(prefs.outputExtensions[1].extension, ".pdf");
    prefs.outputExtensions[3].outputKind.Set(5);  // behind a free entry: never reached
    CStringToPString(prefs.outputExtensions[3].extension, ".ppml");
    CStringToPString(prefs.outputNamingString, "ab");

    struct Case {
        const char* why;
        // 1 puts the numbers and the naming string before the base name, 2 puts the naming string
        // and the numbers after it, and 0 uses neither. The hyphen appears only when both numbers
        // are given.
        int16_t position;
        const char* format;
        const char* first;
        const char* second;
        const char* base;  // null: missing
        int16_t result;
        const char* name;
    };
    const Case kCases[] = {
        {"affix after the base name", 2, "PDF", "1", "5", "job", 0, "jobab1-5.pdf"},
        {"affix before the base name", 1, "pdf", "1", "5", "job", 0, "1-5abjob.pdf"},
        {"only the first number", 2, "EPS", "7", "", "job", 0, "jobab7.eps"},
        {"only the second number", 1, "EPS", "", "9", "job", 0, "9abjob.eps"},
        {"no position: the base name alone", 0, "PDF", "1", "5", "job", 0, "job.pdf"},
        {"no format", 2, "None", "1", "", "job", 0, "jobab1"},
        {"an unknown name is no format", 2, "TIFF", "1", "", "job", 0, "jobab1"},
        {"a format behind a free entry", 2, "PPML", "1", "", "job", 0, "jobab1"},
        {"a missing base name", 2, "PDF", "1", "5", nullptr, 1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        prefs.outputNamingSetting.Set(c.position);
        // The name is a Pascal string, a length byte and up to 255 characters, and it is changed
        // in place. It therefore has to be rebuilt from the base name for each case.
        uint8_t name[256] = {};
        if (c.base) CStringToPString(name, c.base);
        const int16_t result = BuildOutputFileName(OutputFormatIndex(PMString(c.format)), PMString(c.first),
                                                   PMString(c.second), c.base ? name : nullptr);
        EXPECT_EQ(result, c.result);
        if (c.name) {
            // The text starts after the length byte, and its length comes from that byte, not from
            // a terminating zero.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), c.name);
        }
    }
    // Ten entries that all name other kinds: nothing is appended and the answer is 1.
    for (OutputExtensionEntry& entry : prefs.outputExtensions) {
        // With no free entry left, the search runs through the whole table and reports 1, whereas
        // stopping at a free entry gave 0. The affix is already in the name by then, so a result
        // of 1 does not mean an unchanged name.
        entry.outputKind.Set(9);
        CStringToPString(entry.extension, ".x");
    }
    prefs.outputNamingSetting.Set(2);
    uint8_t name[256] = {};
    CStringToPString(name, "job");
    EXPECT_EQ(BuildOutputFileName(3, PMString("1"), PMString(""), name), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), "jobab1");
}

TEST_F(MergeRunStateTest, TheProductFolderPathIsANewBlockOfAFolderThatExists)
{
    char* path = nullptr;
    ASSERT_EQ(GetProductFolderPath("TempFiles", &path), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "TempFiles");
    // The caller owns the returned block and has to release it. The variable still holds the old
    // address afterwards, so the null check below proves that a refused call clears the out
    // pointer.
    MemDisposePtr(path);
    EXPECT_EQ(GetProductFolderPath("../Elsewhere", &path), -1);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(GetProductFolderPath("TempFiles", nullptr), -1);
}

}  // namespace

}  // namespace MergeRunStateTestFile
