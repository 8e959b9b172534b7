#include "driver/RunSteps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/ImpositionScripts.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "driver/PPMLSettingsStep.h"
#include "driver/ReportDialogs.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"

std::vector<int32_t> BuildPageSetPageList(int32_t n, int32_t pagesPerPageSet, int32_t slots, int32_t nextSlot,
                                          int32_t pageSetsDone, const std::vector<int32_t>* copies,
                                          int32_t* plannedPageCount)
{
    std::vector<int32_t> pages;
    int32_t planned = 0;
    int32_t slot = nextSlot;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t entry = static_cast<int64_t>(pageSetsDone) + i;
        const int32_t pageSetCopies =
            copies && entry >= 0 && entry < static_cast<int64_t>(copies->size()) ? (*copies)[entry] : 1;
        for (int32_t copy = 0; copy < pageSetCopies; ++copy) {
            for (int32_t page = 0; page < pagesPerPageSet; ++page) pages.push_back(slot * pagesPerPageSet + page);
            planned += pagesPerPageSet;
        }
        ++slot;
        if (slots > 0 && slot >= slots) slot = 0;
    }
    if (plannedPageCount) *plannedPageCount = planned;
    return pages;
}

namespace {

OutputRun& StepsRun() { return GetDriverState().run; }

}  // namespace

std::vector<int32_t> BuildPageSetPageList(int32_t n)
{
    OutputRun& run = StepsRun();
    const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
    const int32_t slots = CountOutputDocumentPages() / perPageSet;
    const PageSetCopiesList* list = nullptr;
    std::vector<int32_t> copies;
    const bool hasCopies = GetPageSetCopies(&list) == 0 && list && list->begin && list->end >= list->begin;
    if (hasCopies) copies.assign(list->begin, list->end);
    return BuildPageSetPageList(n, perPageSet, slots, run.nextSlot, run.pageSetsDone, hasCopies ? &copies : nullptr,
                                &run.plannedPageCount);
}

void OutputDialogStep()
{
    OutputRun& run = StepsRun();
    DriverState& state = GetDriverState();
    if constexpr (kThisDriverBuild.kind == DriverBuildKind::kPPML) {
        PreparePPMLSettings();
        if (run.state != kJobPrepareRun) return;
        RunTrayBreakScript();
        if (run.state == kJobPrepareRun) AdjustImpositionSettings();
        return;
    }
    // The output dialog is not part of this build: interactive runs go on with the current settings, as
    // scripted runs do.
    const PMString baseName = GetBaseJobName();
    PMStringToPStringMax(baseName, state.jobFiles.baseJobName, 255);
    // A name that holds "/" or "." (a script's, or the document's own) names a file of the output folder.
    SanitizeFileName(state.jobFiles.baseJobName);
    DriverPrefsRecord& prefs = GetDriverPrefs();
    if (!RunShowsAlerts() && JobSplitModeSetting(prefs.general) == JobSplitMode::kRecordRanges &&
        MergeMethodHasNoSubsets(run.request.mergeMethod))
        SetJobSplitModeSetting(prefs.general, JobSplitMode::kAllInOneJob);
    WriteDriverPrefsFile();
    run.state = kJobPrepareRun;
    // The tray-break script may drop the run; the template step may send it back to the output dialog.
    RunTrayBreakScript();
    if (run.state == kJobPrepareRun) AdjustImpositionSettings();
}

void ShowReportStep()
{
    OutputRun& run = StepsRun();
    // The optimized PostScript build shows its own report. A scripted run's report still goes to the main merge
    // plug-in's log: it is the only place a run without interface reports its errors.
    constexpr bool postScript = kThisDriverBuild.kind == DriverBuildKind::kOptPS;
    if constexpr (kThisDriverBuild.kind == DriverBuildKind::kPPML) {
        if (RunShowsAlerts())
            OpenPPMLReportDialog();
        else
            SendPPMLReportToLog();
    } else if (RunShowsAlerts()) {
        if (postScript)
            OpenOptPSReportDialog();
        else
            OpenPDFReportDialog();
    } else {
        WriteReportToLog(postScript ? ReportKind::kOptPS : ReportKind::kPDF);
    }
    // Either button of the report ends the run; so does a report that could not be shown.
    if (run.state == kJobShowReport) run.state = kJobEnd;
}

bool GetDocumentPageSize(int32_t* width, int32_t* height)
{
    const UIDRef& document = StepsRun().request.document;
    if (!document.IsValid()) return false;
    InterfacePtr<IDocumentSetup> setup(document, IID_IDOCUMENTSETUP);
    if (!setup) return false;
    if (width) *width = static_cast<int32_t>(std::floor(setup->GetPageWidth() * 65536.0 + 0.5));
    if (height) *height = static_cast<int32_t>(std::floor(setup->GetPageHeight() * 65536.0 + 0.5));
    return true;
}

int32_t CountOutputDocumentPages()
{
    const UIDRef& document = StepsRun().request.document;
    if (!document.IsValid()) return 0;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    return pages ? pages->GetPageCount() : 0;
}
