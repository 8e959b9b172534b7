// The imposition engine's page order: worked examples of each kind, "every source page is placed exactly
// once" over many job sizes and options, and the jobs that are refused.
#include "scripting/pdftools/ImpositionJob.h"

#include <gtest/gtest.h>

#include <map>

#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/SheetWalk.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace ImpositionJobTestFile {

namespace {

// What one run from template to finished sheets gave. The status is that of the first step that
// failed, and a refusal while reading or planning leaves both lists empty. The two lists share
// their indexes: one entry per sheet side in the order walked, and inside it one value per cell.
struct WalkResult {
    int16_t status = 0;
    std::vector<std::vector<int32_t>> sides;
    std::vector<std::vector<double>> creeps;
};

// Runs the three steps in the order they depend on each other: the JSON is read into a template,
// the template and options are planned into a job, and the job is walked with a visitor that
// records what lands where. Rows and columns go into the template's JSON, not into the options,
// which have fields of the same names.
WalkResult Walk(const std::vector<std::vector<TestCell>>& pages, const ImpositionOptions& options, int32_t sourcePages,
                int32_t rows = 1, int32_t columns = 1)
{
    WalkResult result;
    ImpositionTemplate t;
    result.status = ReadImpositionTemplateJson(TemplateJson(pages, 600, 400, rows, columns), t);
    if (result.status != kPdfToolOK) return result;
    ImpositionJob job;
    result.status = PlanImpositionJob(t, options, sourcePages, job);
    if (result.status != kPdfToolOK) return result;
    std::vector<int32_t> cells;
    for (const ImpositionPage& page : t.pages) cells.push_back(page.impositionFrameCount);
    RecordingVisitor visitor(cells);
    // There is no early return after the walk, so whatever was recorded before a failure is still
    // copied out. Callers therefore check the status before they look at the sides.
    result.status = WalkImpositionSheets(t, job, visitor);
    result.sides = visitor.sides;
    result.creeps = visitor.creeps;
    return result;
}

// Lays the cells out from left to right, each 100 wide, in the order given, which need not be
// sequence order. Cells({4, 1}) puts sequence 4 at 0 to 100 and sequence 1 at 100 to 200, like the
// outer side of a folded sheet.
std::vector<TestCell> Cells(std::initializer_list<int32_t> sequences)
{
    std::vector<TestCell> cells;
    int32_t i = 0;
    for (int32_t s : sequences) {
        TestCell cell;
        cell.sequence = s;
        cell.left = 100.0 * i++;
        cell.right = cell.left + 100;
        cells.push_back(cell);
    }
    return cells;
}

// Every option but the kind keeps its default. As the worked examples show, 0 is sequential, 1
// cut-and-stack by cell, 2 cut-and-stack by rows, 3 step-and-repeat and 5 a booklet.
ImpositionOptions Kind(int32_t kind)
{
    ImpositionOptions options;
    options.kind = kind;
    return options;
}

// Each source page 0 ... pages - 1 exactly once, nothing else.
std::string PlacementProblem(const WalkResult& result, int32_t pages)
{
    // An empty text means the placement is right; otherwise the text names the first page found
    // wrong, so a failed comparison prints the reason. Blank cells (-1) are skipped and may occur
    // in any number.
    std::map<int32_t, int> seen;
    for (const auto& side : result.sides)
        for (int32_t page : side)
            if (page != -1) ++seen[page];
    for (int32_t p = 0; p < pages; ++p)
        if (seen[p] != 1) return "page " + std::to_string(p) + " placed " + std::to_string(seen[p]) + " times";
    // The loop above has left each page of the job in the map with a count of 1, so what can still
    // turn up here is a number outside the job, such as page 33 in a job of 33 pages.
    for (const auto& [page, count] : seen)
        if (page < 0 || page >= pages) return "page " + std::to_string(page) + " does not exist";
    return {};
}

}  // namespace

TEST(ImpositionJobTest, WorkedExamplesOfEachKind)
{
    struct Case {
        const char* why;
        std::vector<std::vector<TestCell>> pages;
        ImpositionOptions options;
        int32_t sourcePages;
        int32_t rows, columns;
        std::vector<std::vector<int32_t>> sides;  // 0-based source pages, -1 an empty cell
    };
    ImpositionOptions booklet = Kind(5);
    // Reversing turns the order of the sheets, not of the sides: 3 pages are filled up to 4,
    // giving the pairs (0, 1) and (2, blank), and the second pair comes out first with its front
    // still before its back.
    ImpositionOptions reversedDuplex = Kind(0);
    reversedDuplex.reverse = 1;
    reversedDuplex.duplex = 1;
    ImpositionOptions repeatDuplex = Kind(3);
    repeatDuplex.duplex = 1;
    // Each row of cells is one stack running through all the sheets. With 5 pages on 2 x 2 cells
    // there are two sheets: the upper row takes 0, 1 and then 2, 3, and the lower row is left with
    // page 4 and three blanks.
    ImpositionOptions rowStacks = Kind(2);
    rowStacks.sequencing = 1;
    // The same job with the three blanks moved to the last sheet. The first sheet is now full, so
    // the upper row holds 0, 1 and then 2, and the lower row starts with 3 and 4.
    ImpositionOptions lastSheet = rowStacks;
    lastSheet.padding = 1;
    const Case kCases[] = {
        // Cells are kept in sequence order: on the first side the cell of sequence 1 (right) comes before 4 (left).
        {"booklet of 8 folded by hand: outer sheet 8 and 1, backed by 2 and 7; inner 6 and 3, then 4 and 5",
         {Cells({4, 1}), Cells({2, 3})}, booklet, 8, 1, 1, {{0, 7}, {1, 6}, {2, 5}, {3, 4}}},
        {"booklet of 6 with step 4: two blanks, after the first page (pages 1, -, -, 2, 3, 4, 5, 6 when folded)",
         {Cells({4, 1}), Cells({2, 3})}, booklet, 6, 1, 1, {{0, 5}, {-1, 4}, {-1, 3}, {1, 2}}},
        {"sequential reversed duplex, one cell a side, 3 pages: page 3 with a blank back, then page 1 backed by 2",
         {Cells({1}), Cells({1})}, reversedDuplex, 3, 1, 1, {{2}, {-1}, {0}, {1}}},
        {"step-and-repeat: one page in every cell, the next page on the back",
         {Cells({1, 2}), Cells({1, 2})}, repeatDuplex, 4, 1, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"cut-and-stack by rows, 2 x 2 cells, 5 pages: the blanks fill the last row's stack from the back",
         {Cells({1, 2, 3, 4})}, rowStacks, 5, 2, 2, {{0, 1, 4, -1}, {2, 3, -1, -1}}},
        {"cut-and-stack by rows with padding on the last sheet",
         {Cells({1, 2, 3, 4})}, lastSheet, 5, 2, 2, {{0, 1, 3, 4}, {2, -1, -1, -1}}},
        {"sequential 2-up, 3 pages", {Cells({1, 2})}, Kind(0), 3, 1, 1, {{0, 1}, {2, -1}}},
        {"cut-and-stack by cell, 2 cells, 5 pages: the left stack holds 1-3, the right 4-5",
         {Cells({1, 2})}, Kind(1), 5, 1, 1, {{0, 3}, {1, 4}, {2, -1}}},
        {"sequences counted from the lowest one", {Cells({3, 4})}, Kind(4), 3, 1, 1, {{0, 1}, {2, -1}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const WalkResult result = Walk(c.pages, c.options, c.sourcePages, c.rows, c.columns);
        ASSERT_EQ(result.status, kPdfToolOK);
        EXPECT_EQ(result.sides, c.sides);
    }
}

TEST(ImpositionJobTest, EverySourcePageIsPlacedExactlyOnce)
{
    // Templates whose cells the kinds can fill: one side of n cells; two sides sharing the sequences (duplex);
    // two sides with sequences running on (a booklet's front and back).
    struct Layout {
        const char* name;
        std::vector<std::vector<TestCell>> pages;
        int32_t duplex;
        int32_t rows, columns;
    };
    std::vector<Layout> layouts;
    // The three layouts differ in what the second side means. For n = 2 the duplex back repeats
    // the sequences 1 and 2, while the booklet-like back goes on with 3 and 4, so that front and
    // back together form one set of four positions.
    for (int32_t n = 1; n <= 4; ++n) {
        layouts.push_back({"one side", {CellRow(n)}, 0, 1, n});
        layouts.push_back({"duplex", {CellRow(n), CellRow(n)}, 1, n, 1});
        layouts.push_back({"front and back", {CellRow(n), CellRow(n, n + 1)}, 0, 1, n});
    }
    int checked = 0;
    for (const Layout& layout : layouts) {
        // Kind 3 is left out because step-and-repeat puts one page into every cell of a side,
        // which breaks the exactly-once rule as soon as a side has two cells.
        for (int32_t kind : {0, 1, 2, 4, 5}) {
            // The three bits of the variant run through all combinations of reverse, sequencing
            // and padding. Variant 5, for example, is reverse and padding on, sequencing off, and
            // blank position 1.
            for (int32_t variant = 0; variant < 8; ++variant) {
                ImpositionOptions options = Kind(kind);
                options.duplex = layout.duplex;
                options.reverse = variant & 1;
                options.sequencing = (variant >> 1) & 1;
                options.padding = (variant >> 2) & 1;
                options.blankPosition = variant % 4;
                // Duplex groups are doubled to keep them even, since odd ones are refused (see the
                // test of refused jobs). Variant 5 gives 5 % 3 = 2 pages per group on one side,
                // and 4 with duplex.
                options.pagesPerGroup = kind == 1 || kind == 2 ? (variant % 3) * (layout.duplex != 0 ? 2 : 1) : 0;
                options.groupsPerStack = kind == 2 ? variant % 3 : 0;
                options.pagesPerBooklet = kind == 5 ? (variant % 3) * 4 : 0;
                for (int32_t pages = 1; pages <= 33; ++pages) {
                    const WalkResult result = Walk(layout.pages, options, pages, layout.rows, layout.columns);
                    SCOPED_TRACE(::testing::Message() << layout.name << " " << layout.pages[0].size() << " cells, kind "
                                                      << kind << ", variant " << variant << ", " << pages << " pages");
                    ASSERT_EQ(result.status, kPdfToolOK);
                    ASSERT_EQ(PlacementProblem(result, pages), "");
                    ++checked;
                }
            }
        }
    }
    // 12 layouts, 5 kinds, 8 variants and 33 page counts make 15,840 jobs. The bound catches a
    // change that empties or shortens one of the loops and would otherwise pass without testing
    // much.
    EXPECT_GT(checked, 10000);
}

TEST(ImpositionJobTest, JobsThatCannotMakeSheetsAreRefused)
{
    ImpositionOptions creep = Kind(5);
    // Two sides of two cells hold 4 pages, so the 4-page case below is a single sheet and has no
    // inner sheet to share the creep with. The same options pass at the end of the test with 8
    // pages.
    creep.creep = 4;
    ImpositionOptions oddGroupByCell = Kind(1);
    oddGroupByCell.duplex = 1;
    oddGroupByCell.pagesPerGroup = 3;
    ImpositionOptions oddGroupStacks = Kind(2);
    oddGroupStacks.duplex = 1;
    oddGroupStacks.groupsPerStack = 2;
    oddGroupStacks.pagesPerGroup = 1;
    ImpositionOptions negativeGroup = Kind(2);
    negativeGroup.groupsPerStack = 2;
    negativeGroup.pagesPerGroup = -1;
    ImpositionOptions hugeGroup = Kind(1);
    // With two cells, one group each already comes to 4,000,000,000 pages, more than a 32-bit
    // count can hold, so the size has to be refused before it is used.
    hugeGroup.pagesPerGroup = 2000000000;
    ImpositionOptions noRows = Kind(2);
    ImpositionOptions manyRows = Kind(2);
    // Set in the options while the template says 1 x 1: the expected refusal shows that the
    // options' rows and columns take precedence over the template's.
    manyRows.rows = 5000;
    manyRows.columns = 5000;
    struct Case {
        const char* why;
        std::vector<std::vector<TestCell>> pages;
        ImpositionOptions options;
        int32_t sourcePages;
        int32_t rows;
        int16_t want;
    };
    const Case kCases[] = {
        {"a cell sequence of 0", {Cells({0, 1})}, Kind(0), 4, 1, kImposeBadCellSequence},
        {"a negative cell sequence", {Cells({-5})}, Kind(0), 4, 1, kImposeBadCellSequence},
        {"sequences spanning more than 10,000 positions",
         {Cells({1, 2000000000})},
         Kind(0),
         4,
         1,
         kImposeBadCellSequence},
        {"a template without cells", {Cells({})}, Kind(0), 4, 1, kImposeBadCellSequence},
        {"creep on a booklet of one sheet", {Cells({4, 1}), Cells({2, 3})}, creep, 4, 1, kImposeCreepWithOneSheet},
        {"cut-and-stack by rows without rows", {Cells({1, 2})}, noRows, 4, 0, kImposeNoRowsOrColumns},
        {"cut-and-stack with 25 million cells", {Cells({1, 2})}, manyRows, 4, 1, kImposeJobTooLarge},
        {"duplex cut-and-stack by cell with odd groups",
         {Cells({1}), Cells({1})},
         oddGroupByCell,
         4,
         1,
         kImposeOddGroupForCellStacks},
        {"duplex stacks with odd groups", {Cells({1}), Cells({1})}, oddGroupStacks, 4, 1, kImposeOddGroupForStacks},
        {"a negative group with stacks", {Cells({1})}, negativeGroup, 4, 1, kImposeBadParameters},
        {"groups that would pad the job to billions of pages", {Cells({1, 2})}, hugeGroup, 4, 1, kImposeJobTooLarge},
        {"an unknown kind", {Cells({1})}, Kind(6), 4, 1, kImposeBadParameters},
        {"a negative kind", {Cells({1})}, Kind(-1), 4, 1, kImposeBadParameters},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ImpositionTemplate t;
        // Reading has to succeed even for a sequence of 0 or a page without cells. This pins the
        // refusal to the planner, which checks what the reader lets through.
        ASSERT_EQ(ReadImpositionTemplateJson(TemplateJson(c.pages, 600, 400, c.rows, 1), t), kPdfToolOK);
        ImpositionJob job;
        EXPECT_EQ(PlanImpositionJob(t, c.options, c.sourcePages, job), c.want);
    }
    // A booklet of two sheets may creep.
    ImpositionTemplate t;
    ASSERT_EQ(ReadImpositionTemplateJson(TemplateJson({Cells({4, 1}), Cells({2, 3})}), t), kPdfToolOK);
    ImpositionJob job;
    EXPECT_EQ(PlanImpositionJob(t, creep, 8, job), kPdfToolOK);
}

TEST(ImpositionJobTest, BookletCreepRunsFromTheOuterSheetInwards)
{
    ImpositionOptions options = Kind(5);
    options.creep = 6;
    // Three sheets (12 pages): the creep per sheet is 6, shared as 6, 3, 0 from the outer sheet in.
    const WalkResult result = Walk({Cells({4, 1}), Cells({2, 3})}, options, 12);
    ASSERT_EQ(result.status, kPdfToolOK);
    // Three sheets with two sides each. Sides 0 and 1 belong to the outer sheet, 2 and 3 to the
    // middle one, 4 and 5 to the inner one.
    ASSERT_EQ(result.creeps.size(), 6u);
    EXPECT_DOUBLE_EQ(result.creeps[0][0], 6);
    EXPECT_DOUBLE_EQ(result.creeps[1][1], 6) << "both sides of a sheet creep alike";
    EXPECT_DOUBLE_EQ(result.creeps[2][0], 3);
    EXPECT_DOUBLE_EQ(result.creeps[4][0], 0);
    // A negative creep grows inwards instead.
    EXPECT_DOUBLE_EQ(BookletCellCreep(-6, 3, 0), 0);
    // The arguments are the creep, the number of sheets and the sheet's index from the outside. Of
    // three sheets, index 2 is the innermost and takes the whole negative amount.
    EXPECT_DOUBLE_EQ(BookletCellCreep(-6, 3, 2), -6);
    EXPECT_DOUBLE_EQ(BookletCellCreep(6, 1, 0), 0) << "no division by zero for one sheet";
}

// The expected lists match dealing one group to each stack per round. 10 pages in groups of 2 over
// 2 stacks take 3 rounds, the last reaching just the first stack: 6 and 4 real pages, then 2
// blanks to make the stacks equal. With lines of 4, stacks of 3 and 2 pages are both filled up to
// 4.
TEST(ImpositionJobTest, SplitIntoStacksSharesPagesOverTheStacks)
{
    struct Case {
        const char* why;
        int32_t pages, stacks, line, group;
        int32_t rounds;
        std::vector<std::pair<int32_t, int32_t>> list;  // real, blank
    };
    const Case kCases[] = {
        {"10 pages, 2 stacks of groups of 2, lines of 2", 10, 2, 2, 2, 3, {{6, 0}, {4, 2}}},
        {"stack length rounded up to the line", 5, 2, 4, 1, 3, {{3, 1}, {2, 2}}},
        {"no pages", 0, 2, 2, 2, 0, {}},
        {"no stacks", 5, 0, 2, 2, 0, {}},
        {"a negative group", 5, 2, 2, -1, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<StackEntry> list;
        EXPECT_EQ(SplitIntoStacks(c.pages, c.stacks, c.line, c.group, list), c.rounds);
        // Copied into plain pairs, which can be compared with the expected list in one step and
        // are printed in full when they differ.
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const StackEntry& e : list) got.emplace_back(e.realPages, e.blankPages);
        EXPECT_EQ(got, c.list);
    }
}

}  // namespace ImpositionJobTestFile
