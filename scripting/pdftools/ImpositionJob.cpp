/*
 * Works out the numbers of an imposition job from the template, the options and the source page
 * count, without touching a PDF. PlanImpositionJob checks the input, derives positions, sides and
 * step, pads the page count as the job's kind demands, and sets the bounds of the ranges.
 * SplitIntoStacks supplies the stacks for cutting by lines, and PaddedBookletLength the booklet
 * length used to check the creep. Sums are done in 64 bits and compared with the limits before
 * they are narrowed.
 */
#include "scripting/pdftools/ImpositionJob.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

// Meant for a of 0 or more: 7 by 3 gives 3. A divisor of 0 or less gives 0 instead of a division
// fault, and RoundUp then gives 0 too.
int64_t CeilDiv(int64_t a, int64_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }
int64_t RoundUp(int64_t a, int64_t multiple) { return CeilDiv(a, multiple) * multiple; }

}  // namespace

int32_t SplitIntoStacks(int32_t pages, int32_t stacks, int32_t line, int32_t group, std::vector<StackEntry>& list)
{
    list.clear();
    if (pages <= 0 || stacks <= 0 || line <= 0 || group <= 0) return 0;
    const int64_t rounds = CeilDiv(pages, static_cast<int64_t>(stacks) * group);
    const int64_t length = RoundUp(static_cast<int64_t>(group) * rounds, line);
    int64_t left = pages;
    for (int32_t s = 0; s < stacks; ++s) {
        const int64_t real = std::min(left, static_cast<int64_t>(group) * rounds);
        list.push_back({static_cast<int32_t>(real), static_cast<int32_t>(length - real)});
        left -= real;
    }
    return static_cast<int32_t>(rounds);
}

// For n 14 and step 6 the unit is 12 and the result 24. A step below 1 counts as 1.
int32_t PaddedBookletLength(int32_t n, int32_t step)
{
    // Booklet sheets take four pages each: a step that is not a multiple of 4 pads to the common multiple.
    const int64_t unit = std::lcm<int64_t>(std::max(step, 1), 4);
    return static_cast<int32_t>(RoundUp(n, unit));
}

int16_t PlanImpositionJob(const ImpositionTemplate& t, const ImpositionOptions& options, int32_t sourcePages,
                          ImpositionJob& job)
{
    // Clears whatever an earlier plan or walk left behind. After a refusal the job is only partly
    // filled and must not be used.
    job = ImpositionJob{};
    const std::optional<ImpositionKind> kind = ImpositionKindOf(options.kind);
    if (!kind || !std::isfinite(options.creep)) return kImposeBadParameters;
    job.kind = *kind;
    job.reverse = static_cast<uint32_t>(options.reverse);
    job.sequencing = static_cast<uint32_t>(options.sequencing);
    job.padding = static_cast<uint32_t>(options.padding);
    job.blankPosition = static_cast<uint32_t>(options.blankPosition);
    job.creep = options.creep;
    job.creepMode = static_cast<CreepMode>(options.creepMode);
    job.sourcePages = std::max(sourcePages, 0);

    int64_t lowest = INT64_MAX;
    int64_t highest = INT64_MIN;
    for (const ImpositionPage& page : t.pages) {
        // Written as a negated comparison so that NaN fails as well; the finite checks catch
        // infinity.
        if (!(page.pageWidth > 0) || !(page.pageHeight > 0) || !std::isfinite(page.pageWidth) ||
            !std::isfinite(page.pageHeight))
            return kImposeSheetWithoutSize;
        for (const ImpositionFrame& frame : page.frames) {
            lowest = std::min<int64_t>(lowest, frame.sequence);
            highest = std::max<int64_t>(highest, frame.sequence);
        }
    }
    // Tested before the sequences, as an empty template would otherwise be reported as having bad
    // ones.
    if (t.pages.empty()) return kTemplateNoPages;
    // With no cell at all, lowest still holds its start value. Testing that first keeps the
    // subtraction from overflowing on the two start values.
    if (lowest == INT64_MAX || lowest < 1 || highest - lowest + 1 > kMaxSequencePositions) return kImposeBadCellSequence;
    job.lowestSequence = static_cast<int32_t>(lowest);
    // Counts the span of sequences, not the cells: sequences 1, 2 and 5 give 5 positions, and
    // cells sharing a number count once.
    job.positions = job.kind == ImpositionKind::kStepAndRepeat ? 1 : static_cast<int32_t>(highest - lowest + 1);
    const auto templatePages = static_cast<int32_t>(t.pages.size());
    // Duplex with a single or odd number of template pages falls back to one side without an
    // error.
    job.sides = options.duplex != 0 && templatePages >= 2 && templatePages % 2 == 0 ? 2 : 1;
    // Four positions in duplex use 8 entries per pass, but 2 when cutting by cell, where each cell
    // has its own stack.
    job.step = job.sides * (job.kind == ImpositionKind::kCutAndStackByCell ? 1 : job.positions);
    job.rows = options.rows != 0 ? options.rows : t.rows;
    job.columns = options.columns != 0 ? options.columns : t.columns;
    if (job.kind == ImpositionKind::kCutAndStackByLines &&
        (job.rows <= 0 || job.columns <= 0 || job.rows > kMaxRowsOrColumns || job.columns > kMaxRowsOrColumns))
        return kImposeNoRowsOrColumns;
    if (job.kind == ImpositionKind::kCutAndStackByLines &&
        static_cast<int64_t>(job.rows) * job.columns > kMaxSequencePositions)
        return kImposeJobTooLarge;

    int64_t pages = job.sourcePages;
    int32_t perGroup = options.pagesPerGroup;
    if (job.kind == ImpositionKind::kCutAndStackByCell && perGroup > 0) {
        if (job.sides == 2 && perGroup % 2 != 0) return kImposeOddGroupForCellStacks;
        const int64_t rounds = CeilDiv(pages, job.positions);
        // Fills every stack up to whole groups: 20 pages on 4 positions make 5 rounds, and groups
        // of 2 raise that to 6 rounds, or 24 pages.
        if (rounds % perGroup != 0) pages = static_cast<int64_t>(job.positions) * RoundUp(rounds, perGroup);
    }
    if (job.kind == ImpositionKind::kCutAndStackByLines && options.groupsPerStack > 0) {
        if (perGroup < 0) return kImposeBadParameters;
        if (job.sides == 2 && perGroup % 2 != 0) return kImposeOddGroupForStacks;
        if (perGroup == 0) perGroup = job.sides == 2 ? 2 : 1;
        int64_t group = static_cast<int64_t>(options.groupsPerStack) * perGroup;
        // A job smaller than one full group shrinks the group: 5 pages with 2 per group and 10
        // groups per stack use 6, not 20.
        if (pages < group) group = RoundUp(pages, perGroup);
        const int32_t stacks = job.sequencing != 0 ? job.rows : job.columns;
        const int64_t line = static_cast<int64_t>(perGroup) * (job.sequencing != 0 ? job.columns : job.rows);
        // Must come before the call, which narrows both values to int32_t.
        if (group > kMaxPageOrderEntries || line > kMaxPageOrderEntries) return kImposeJobTooLarge;
        const int32_t rounds = SplitIntoStacks(static_cast<int32_t>(pages), stacks, static_cast<int32_t>(line),
                                               static_cast<int32_t>(group), job.stacks);
        pages = static_cast<int64_t>(stacks) * rounds * group;
        int64_t stacked = 0;
        for (const StackEntry& s : job.stacks) stacked += static_cast<int64_t>(s.realPages) + s.blankPages;
        if (stacked > kMaxPageOrderEntries) return kImposeJobTooLarge;
    }
    if (pages > kMaxPageOrderEntries) return kImposeJobTooLarge;
    const auto h = static_cast<int32_t>(pages);
    // Cut-and-stack by cell: one stack per cell, as deep as the passes; an odd page of a duplex job still
    // needs its sheet (counting H / sides down would leave it out).
    job.entries = job.kind == ImpositionKind::kCutAndStackByCell
                      ? static_cast<int32_t>(CeilDiv(CeilDiv(h, job.sides), job.positions) * job.sides)
                      : h;

    const int32_t perBooklet = options.pagesPerBooklet;
    job.rangeBounds.push_back(0);
    if (job.kind == ImpositionKind::kBooklet && perBooklet > 0) {
        // The strict comparison avoids a double bound at the end: 20 pages in booklets of 8 give
        // 0, 8, 16, 20, and 16 pages give 0, 8, 16.
        for (int64_t bound = perBooklet; bound < h; bound += perBooklet) job.rangeBounds.push_back(static_cast<int32_t>(bound));
    }
    job.rangeBounds.push_back(h);
    job.rangeSize = job.kind == ImpositionKind::kBooklet && perBooklet > 0 ? perBooklet : h;

    // A booklet whose sheets creep needs more than one sheet to spread the creep over.
    if (job.kind == ImpositionKind::kBooklet && job.creep != 0) {
        for (size_t r = 0; r + 1 < job.rangeBounds.size(); ++r) {
            const int32_t length = PaddedBookletLength(job.rangeBounds[r + 1] - job.rangeBounds[r], job.step);
            // One short range refuses the whole job: with the bounds above and step 4, the last
            // range of 4 pages needs just one pass.
            if (CeilDiv(length, job.step) <= 1) return kImposeCreepWithOneSheet;
        }
    }
    return kPdfToolOK;
}
