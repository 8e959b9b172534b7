// The arithmetic of an output run: job split modes, job counts, the record ranges of split mode 3, the page list
// of a job's page sets and the report lines of skipped page sets and omitted pages.
#include <gtest/gtest.h>

#include <vector>

#include "driver/OutputRunMachine.h"
#include "driver/RecordRanges.h"
#include "driver/RunSteps.h"

namespace RunArithmeticTestFile {

TEST(JobSplit, PageSetsPerJobAndJobCountByMode)
{
    struct Row {
        std::optional<JobSplitMode> mode;  // nothing: a stored value that is no mode
        int32_t runPageSets, setting;
        int32_t perJob, jobs;
    };
    using enum JobSplitMode;
    const Row rows[] = {
        {kAllInOneJob, 12, 5, 12, 1},     // 0: all page sets in one job
        {kPageSetsPerJob, 12, 5, 5, 3},   // 1: jobs of 5, 5 and 2
        {kPageSetsPerJob, 10, 5, 5, 2},   // 2: exact multiple
        {kRecordRanges, 10, 4, 4, 3},     // 3: ranges of 4
        {kAutomatic, 7, 3, 7, 1},         // 4: automatic: each merged range is a job; the run's page sets per job
        {kFilePerPageSet, 20, 1, 1, 20},  // 5
        {kTrayBreaks, 9, 0, 9, 1},  // 6: tray break: sized by its ranges, never by a count left from an earlier run
        {kOnePageSetPerJob, 20, 1, 1, 20},  // 7: one page set per job
        {kOnePageSetPerJob, 20, 3, 3, 7},   // 8
        {kPageSetsPerJob, 12, 0, 0, 0},     // 9: no page set per job: refused, never divided by
        {kRecordRanges, 12, -2, 0, 0},      // 10
        {kFilePerPageSet, 12, 0, 0, 0},     // 11
        {kOnePageSetPerJob, 12, 0, 0, 0},   // 12
        {kAllInOneJob, 0, 5, 0, 0},         // 13: a run without page sets
        {JobSplitModeOf(0), 12, 5, 0, 0},   // 14: a mode the settings do not know
        {JobSplitModeOf(8), 12, 5, 0, 0},   // 15
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const int32_t perJob = PageSetsPerJobForMode(row.mode, row.runPageSets, row.setting);
        EXPECT_EQ(perJob, row.perJob) << "row " << i;
        EXPECT_EQ(JobCountFor(row.runPageSets, perJob), row.jobs) << "row " << i;
    }
}

TEST(RecordRanges, SplitMode3Ranges)
{
    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    struct Row {
        int32_t first, end, perPageSet, perJob;
        Ranges expected;
    };
    const Row rows[] = {
        {1, 11, 1, 4, {{1, 5}, {5, 9}, {9, 11}}},    // 0: records 1 to 10, 4 page sets per job
        {1, 13, 1, 4, {{1, 5}, {5, 9}, {9, 13}}},    // 1: exact
        {3, 4, 1, 4, {{3, 4}}},                      // 2: one record
        {1, 21, 1, 20, {{1, 21}}},                   // 3: one range holds all
        {1, 9, 2, 2, {{1, 3}, {5, 7}}},              // 4: two records a page set: 4 page sets, 2 ranges
        {1, 10, 2, 2, {{1, 3}, {5, 7}, {9, 10}}},    // 5: the last page set is half full
        {1, 21, 1, 7, {{1, 8}, {8, 15}, {15, 21}}},  // 6
        {5, 5, 1, 4, {}},                            // 7: no records
        {9, 5, 1, 4, {}},                            // 8: end before first
        {1, 11, 1, 0, {}},                           // 9: no page set per job
        {1, 11, 0, 4, {}},                           // 10: no record per page set
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        Ranges got;
        for (const OutputRecordRange& range : BuildRecordRanges(row.first, row.end, row.perPageSet, row.perJob))
            got.emplace_back(range.start, range.end);
        EXPECT_EQ(got, row.expected) << "row " << i;
    }
}

TEST(PageSetPageList, ListsEachPageSetOncePerCopyAndWrapsTheSlots)
{
    struct Row {
        int32_t n, perPageSet, slots, nextSlot, done;
        std::vector<int32_t> copies;  // empty: no copies array
        bool hasCopies;
        std::vector<int32_t> pages;
        int32_t planned;
    };
    const Row rows[] = {
        {3, 2, 3, 2, 0, {}, false, {4, 5, 0, 1, 2, 3}, 6},        // 0: P 2, S 3, c 2, no copies
        {3, 2, 3, 2, 0, {1, 0, 2}, true, {4, 5, 2, 3, 2, 3}, 6},  // 1: the second left out, the third twice
        {3, 1, 4, 0, 1, {5, 3}, true, {0, 0, 0, 1, 2}, 5},        // 2: entries past the array count 1 copy
        {2, 3, 2, 0, 0, {-1, 1}, true, {3, 4, 5}, 3},             // 3: a negative count leaves the set out
        {0, 2, 3, 0, 0, {}, false, {}, 0},                        // 4: nothing asked
        {2, 1, 0, 5, 0, {}, false, {5, 6}, 2},                    // 5: no slots: the slot never wraps
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        int32_t planned = -1;
        const std::vector<int32_t> pages = BuildPageSetPageList(row.n, row.perPageSet, row.slots, row.nextSlot,
                                                                row.done, row.hasCopies ? &row.copies : nullptr,
                                                                &planned);
        EXPECT_EQ(pages, row.pages) << "row " << i;
        EXPECT_EQ(planned, row.planned) << "row " << i;
    }
}

TEST(ReportLines, SkippedPageSetsAndOmittedPages)
{
    EXPECT_EQ(FormatSkippedPageSetLine(3, 3, "Job", 1, 0, 2, true),
              "Record 3, in job Job, contained 1 overset text boxes, 0 missing variable pictures, and 2 damaged "
              "variable pictures. Document was skipped.");
    EXPECT_EQ(FormatSkippedPageSetLine(3, 4, "Mail", 0, 5, 0, false),
              "Record 3 to 4, in job Mail, contained 0 overset text boxes, 5 missing variable pictures, and 0 damaged "
              "variable pictures. Document was processed anyway.");
    EXPECT_EQ(FormatOmittedPageLine(7, "Mail"), "Page 7, in job Mail was omitted.");
}

}  // namespace RunArithmeticTestFile
