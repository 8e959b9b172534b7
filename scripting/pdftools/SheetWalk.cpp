/*
 * Repeats the template's pages, one pass after another, until the page order of the last range is
 * used up, and tells the visitor which entry lands in which cell. BuildSheetSequence fills the
 * page order when a range starts and the walk clears it when the range ends, so an empty order
 * means that a range has yet to begin. The position in the run lives in the job itself, so a job
 * can serve only one walk at a time.
 */
#include "scripting/pdftools/SheetWalk.h"

#include <algorithm>

#include "scripting/pdftools/ImpositionJob.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/SheetSequence.h"

double BookletCellCreep(double creepPerSheet, int32_t sheets, int32_t sheet)
{
    // The early return for a single sheet also keeps the divisor below from being 0.
    if (sheets <= 1 || creepPerSheet == 0) return 0;
    const double inner = sheets - 1;
    // With 5 sheets and creep 2, sheets 0, 1 and 4 get 2, 1.5 and 0; with creep -2 they get 0,
    // -0.5 and -2.
    return creepPerSheet < 0 ? sheet * creepPerSheet / inner : (inner - sheet) * creepPerSheet / inner;
}

int16_t WalkImpositionSheets(const ImpositionTemplate& t, ImpositionJob& job, SheetVisitor& visitor,
                             PdfToolProgress* progress)
{
    ProgressSteps steps(progress, "0x12d800kQVRScriptingImposerImposingPDFPagesStringKey");
    steps.ShowAlways(0);
    const auto lastRange = static_cast<int32_t>(job.rangeBounds.size()) - 1;
    job.currentRange = 0;
    job.consumed = 0;
    job.pageOrder.clear();
    // kCutAndStackByCell does not leave its range by using up the order, so the count of entries
    // has to end its passes.
    while (job.currentRange < lastRange &&
           (job.kind != ImpositionKind::kCutAndStackByCell || job.consumed < job.entries)) {
        if (job.pageOrder.empty()) {
            BuildSheetSequence(job);
            // A range without entries (a source without pages) makes no sheets.
            if (job.pageOrder.empty()) {
                ++job.currentRange;
                continue;
            }
        }
        const int32_t lower = job.rangeBounds[static_cast<size_t>(job.currentRange)];
        const int32_t upper = job.rangeBounds[static_cast<size_t>(job.currentRange) + 1];
        for (int32_t page = 0; page < static_cast<int32_t>(t.pages.size()); ++page) {
            const ImpositionPage& sheet = t.pages[static_cast<size_t>(page)];
            int16_t status = visitor.BeginSheet(page);
            if (status != kPdfToolOK) return status;
            for (int32_t cell = 0; cell < sheet.impositionFrameCount; ++cell) {
                if (cell >= static_cast<int32_t>(sheet.frames.size())) return kImposeCellBeyondFrames;
                const int64_t s = sheet.frames[static_cast<size_t>(cell)].sequence - job.lowestSequence;
                const int64_t g = job.kind == ImpositionKind::kStepAndRepeat ? 0
                                  : job.kind == ImpositionKind::kCutAndStackByCell
                                      ? static_cast<int64_t>(job.entries / job.sides) * s
                                      : s;
                const int64_t index = g * job.sides + page % job.sides + job.consumed - lower;
                // An index past the order leaves the cell empty: with one side, 41 entries and 40
                // consumed, the second cell of a two-up sheet asks for index 41.
                if (index < 0 || index >= static_cast<int64_t>(job.pageOrder.size())) continue;
                const int32_t entry = job.pageOrder[static_cast<size_t>(index)];
                if (entry == kBlankEntry) continue;
                const double creep = job.kind == ImpositionKind::kBooklet
                                         ? BookletCellCreep(job.creepPerSheet, job.sheetsInRange, job.sheetCounter)
                                         : 0;
                status = visitor.PlaceCell(page, cell, entry, creep);
                if (status != kPdfToolOK) return status;
            }
            status = visitor.EndSheet(page);
            if (status != kPdfToolOK) return status;
            ++job.outputPages;
            // Template pages 0 and 1 are front and back of one sheet, so the counter moves only
            // after the back and both sides get the same creep.
            if (page % 2 == 1) ++job.sheetCounter;
        }
        job.consumed += job.step;
        // A range ends when its passes have used its whole page order, which padding may have made longer than
        // the range.
        const int64_t used = static_cast<int64_t>(job.consumed) - lower;
        if (job.kind != ImpositionKind::kCutAndStackByCell &&
            used >= std::max<int64_t>(upper - lower, static_cast<int64_t>(job.pageOrder.size()))) {
            ++job.currentRange;
            job.pageOrder.clear();
            // Padding may have carried consumed past the range, so it is set back to the bound
            // where the next range starts.
            job.consumed = job.rangeBounds[static_cast<size_t>(job.currentRange)];
        }
        const int64_t total = std::max(job.entries, 1);
        steps.Show(static_cast<int32_t>(std::min<int64_t>(100, static_cast<int64_t>(job.consumed) * 100 / total)));
    }
    steps.Show(100);
    return kPdfToolOK;
}
