/*
 * Builds the order in which source pages fill the cells of one range of a job. BuildSheetSequence
 * is the entry: it fills job.pageOrder with consecutive pages, lets one ordering function
 * rearrange it according to the job's kind, and derives the sheet count and creep from the result.
 * Entries are page indexes from 0 or kBlankEntry. The functions share the job and work on
 * pageOrder in place, so filling must come before ordering, and ordering before counting.
 */
#include "scripting/pdftools/SheetSequence.h"

#include <algorithm>
#include <cmath>

#include "scripting/pdftools/ImpositionJob.h"

namespace {

// Rounds up for a of 0 or more: 7 by 4 gives 2. A divisor of 0 or less gives 0 instead of a
// division fault.
int64_t CeilDiv(int64_t a, int64_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

void FillPageSequence(ImpositionJob& job, int32_t start, int32_t length)
{
    job.pageOrder.clear();
    if (job.stacks.empty()) {
        job.pageOrder.reserve(static_cast<size_t>(std::max(length, 0)));
        for (int32_t i = 0; i < length; ++i) {
            const int32_t page = start + i;
            // Positions past the last source page become blanks, so the order always gets its full
            // length.
            job.pageOrder.push_back(page < job.sourcePages ? page : kBlankEntry);
        }
        return;
    }
    // With stacks the length is not used: the stacks decide how many entries there are. From start
    // 0, stacks of 3 real and 1 blank, then 2 real, give 0 1 2 blank 3 4.
    int32_t page = start;
    for (const StackEntry& stack : job.stacks) {
        for (int32_t i = 0; i < stack.realPages; ++i) job.pageOrder.push_back(page++);
        job.pageOrder.insert(job.pageOrder.end(), static_cast<size_t>(std::max(stack.blankPages, 0)), kBlankEntry);
    }
}

void OrderReversedPages(ImpositionJob& job)
{
    if (job.reverse != 1) return;
    std::vector<int32_t>& order = job.pageOrder;
    // One pass is a whole sheet, all positions on all sides. Filling it up first puts the blanks
    // on the sheet that comes out first after the reversal, and keeps the others whole.
    const size_t pass = static_cast<size_t>(job.positions) * static_cast<size_t>(job.sides);
    while (pass > 0 && order.size() % pass != 0) order.push_back(kBlankEntry);
    // Swapping each front and back beforehand lets the reversal restore them: 0 1 2 3 becomes 1 0
    // 3 2, then 2 3 0 1.
    if (job.sides == 2)
        for (size_t i = 0; i + 1 < order.size(); i += 2) std::swap(order[i], order[i + 1]);
    std::reverse(order.begin(), order.end());
}

void OrderStackedPages(ImpositionJob& job)
{
    const int64_t rows = job.rows;
    const int64_t columns = job.columns;
    std::vector<int32_t> fronts;
    if (job.sides == 2) {
        // Only the fronts are stacked; emit adds each back again as the page after its front.
        for (size_t i = 0; i < job.pageOrder.size(); i += 2) fronts.push_back(job.pageOrder[i]);
    } else {
        fronts = job.pageOrder;
    }
    const int64_t cells = rows * columns;
    const auto n = static_cast<int64_t>(fronts.size());
    // Ten fronts on 2 by 3 cells need a depth of 2, so 12 places and 2 blanks. No rows or columns
    // give depth 0 and an empty order.
    const int64_t depth = CeilDiv(n, cells);  // sheets in each stack
    const int64_t padded = depth * cells;
    const bool rowStacks = job.sequencing != 0;

    if (padded > n) {
        // The positions the blanks take, walked from the back; where the last stack holds fewer places than
        // there are blanks, the stacks before it take the rest.
        std::vector<int64_t> positions;
        const int64_t blanks = padded - n;
        auto take = [&](int64_t position) {
            if (static_cast<int64_t>(positions.size()) < blanks) positions.push_back(position);
        };
        // Without padding 1 the walk runs straight back from the last place, so the blanks end the
        // last stack. With padding 1 the deepest sheet is walked first, across the stacks: in the
        // 2 by 3 example of depth 2 with row stacks, the blanks take 11 and 5, one in each row.
        if (job.padding != 1 && rowStacks) {
            for (int64_t r = rows - 1; r >= 0; --r)
                for (int64_t s = depth - 1; s >= 0; --s)
                    for (int64_t c = columns - 1; c >= 0; --c) take(r * depth * columns + s * columns + c);
        } else if (job.padding != 1) {
            for (int64_t c = columns - 1; c >= 0; --c)
                for (int64_t s = depth - 1; s >= 0; --s)
                    for (int64_t r = rows - 1; r >= 0; --r) take(c * rows * depth + s * rows + r);
        } else if (rowStacks) {
            for (int64_t s = depth - 1; s >= 0; --s)
                for (int64_t c = columns - 1; c >= 0; --c)
                    for (int64_t r = rows - 1; r >= 0; --r) take(c + columns * s + r * depth * columns);
        } else {
            for (int64_t s = depth - 1; s >= 0; --s)
                for (int64_t r = rows - 1; r >= 0; --r)
                    for (int64_t c = columns - 1; c >= 0; --c) take(r + rows * s + c * rows * depth);
        }
        // The positions are places in the padded list, so they must be inserted in ascending
        // order: each insertion then already counts the blanks before it.
        std::sort(positions.begin(), positions.end());
        for (int64_t position : positions) fronts.insert(fronts.begin() + position, kBlankEntry);
    }

    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(padded * job.sides));
    const bool reverse = job.reverse == 1;
    auto emit = [&](int64_t index) {
        const int32_t entry = fronts[static_cast<size_t>(index)];
        order.push_back(entry);
        // The last source page has no page after it, and a blank front gets a blank back.
        if (job.sides == 2) order.push_back(entry == kBlankEntry || entry == job.sourcePages - 1 ? kBlankEntry : entry + 1);
    };
    // Row stacks hold a consecutive run in each row: with 2 rows, 3 columns and depth 2, sheet 0
    // takes 0 1 2 and 6 7 8, sheet 1 takes 3 4 5 and 9 10 11. Column stacks do the same by
    // columns. Reversal starts at the deepest sheet and mirrors the cells along each row or
    // column.
    for (int64_t i = 0; i < depth; ++i) {
        const int64_t s = reverse ? depth - 1 - i : i;
        if (rowStacks) {
            for (int64_t r = 0; r < rows; ++r)
                for (int64_t j = 0; j < columns; ++j) {
                    const int64_t c = reverse ? columns - 1 - j : j;
                    emit(c + s * columns + r * depth * columns);
                }
        } else {
            for (int64_t c = 0; c < columns; ++c)
                for (int64_t j = 0; j < rows; ++j) {
                    const int64_t r = reverse ? rows - 1 - j : j;
                    emit(r + s * rows + c * rows * depth);
                }
        }
    }
    job.pageOrder = std::move(order);
}

void OrderBookletPages(ImpositionJob& job)
{
    std::vector<int32_t>& order = job.pageOrder;
    const auto n = static_cast<int32_t>(order.size());
    const int32_t blanks = PaddedBookletLength(n, job.step) - n;
    if (blanks > 0) {
        size_t at = 0;
        // All blanks go in as one block: after the first page, before the last, at the end, or
        // otherwise at the front.
        switch (job.blankPosition) {
        case 0: at = std::min<size_t>(1, order.size()); break;
        case 1: at = n > 0 ? static_cast<size_t>(n - 1) : 0; break;
        case 3: at = order.size(); break;
        default: at = 0; break;
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(blanks), kBlankEntry);
    }
    const size_t total = order.size();
    std::vector<int32_t> folded;
    folded.reserve(total);
    // Takes two entries from the front and two from the back until they meet: 8 pages give 0 1 6
    // 7, then 2 3 4 5. The total must be a multiple of 4, or entries near the middle repeat.
    for (size_t i = 0; i < total / 2; i += 2) {
        folded.push_back(order[i]);
        folded.push_back(order[i + 1]);
        folded.push_back(order[total - 2 - i]);
        folded.push_back(order[total - 1 - i]);
    }
    order = std::move(folded);
}

void BuildSheetSequence(ImpositionJob& job)
{
    // The bounds are half open, the upper one starting the next range, so currentRange + 1 must be
    // a valid index.
    const int32_t lower = job.rangeBounds[static_cast<size_t>(job.currentRange)];
    const int32_t upper = job.rangeBounds[static_cast<size_t>(job.currentRange) + 1];
    FillPageSequence(job, lower, upper - lower);
    switch (job.kind) {
    case ImpositionKind::kSequential:
    case ImpositionKind::kCutAndStackByCell:
    case ImpositionKind::kStepAndRepeat: OrderReversedPages(job); break;
    case ImpositionKind::kCutAndStackByLines: OrderStackedPages(job); break;
    case ImpositionKind::kBooklet: OrderBookletPages(job); break;
    case ImpositionKind::kSequentialUnordered: break;
    }
    // Counted after ordering, because the ordering functions may have added blanks.
    job.sheetsInRange = static_cast<int32_t>(CeilDiv(static_cast<int64_t>(job.pageOrder.size()), job.step));
    job.sheetCounter = 0;
    const int64_t fullSheets = CeilDiv(job.rangeSize, job.step);
    // A range shorter than rangeSize gets a proportional share: with creep 6, 5 sheets out of a
    // full 8 give 3.75.
    job.creepPerSheet = job.kind == ImpositionKind::kBooklet && fullSheets > 0
                            ? job.sheetsInRange * job.creep / static_cast<double>(fullSheets)
                            : 0;
}
