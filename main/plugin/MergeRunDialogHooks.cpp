#include "main/plugin/MergeRunDialogHooks.h"

#include "main/dialogs/ChartJobDialogs.h"
#include "main/dialogs/PreflightReportDialog.h"
#include "main/dialogs/ConsecutiveNumberingDialog.h"
#include "main/dialogs/DeleteGroupedPictureDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/MissingFileDialog.h"
#include "main/dialogs/OversetReportDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/dialogs/VarLinkReportDialog.h"
#include "main/dialogs/VerifyDataFileDialog.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/MergeRunContext.h"
#include "main/jobs/LineTestScan.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/GroupedPictureStrip.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/VarLinkReport.h"

namespace {

// Opens the modal dialog and answers whether it was not cancelled; a dialog that could not be made has not
// been cancelled either.
bool Confirmed(int32_t rsrcNumber, bool& cancelled)
{
    cancelled = false;
    RunLumenfieldDialog(rsrcNumber);
    return !cancelled;
}

}  // namespace

int16_t ShowConsecutiveNumberingDialog()
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.consecutiveNumberingCancelled = false;
    if (!RunLumenfieldDialog(kConsecutiveNumberingDialogRsrc)) return 0;
    return globals.consecutiveNumberingCancelled ? 0 : 1;
}

void InstallMergeRunDialogs()
{
    MergeRunDialogs& dialogs = GetMergeRunJobState().dialogs;
    dialogs.numberingDialog = [] { return ShowConsecutiveNumberingDialog() == 1; };
    dialogs.verifyDataFileDialog = [](bool* chooseAnew) { return ConfirmDataFile(chooseAnew); };
    dialogs.labelSortDialog = [] { return Confirmed(kLabelSortDialogRsrc, GetDialogGlobals().labelSortCancelled); };
    dialogs.duplicationDialog = [](int32_t* count, PMString* linkName) {
        DialogGlobals& globals = GetDialogGlobals();
        globals.duplicationCopies = *count;
        globals.duplicationLinkName = *linkName;
        if (!Confirmed(kRecordDuplicationDialogRsrc, globals.duplicationCancelled)) return false;
        *count = globals.duplicationCopies;
        *linkName = globals.duplicationLinkName;
        return true;
    };
    // The charted report's sort asks for the run's chart job first.
    GetTarrowSortState().chartJobCheck = &RunChartJobCheck;
    // The grouped-picture clean-up asks before it deletes a picture whose link wants confirmation.
    InstallGroupedPictureQuestion(&AskDeleteGroupedPicture);
    // A merge into the open document asks what to do with a link whose data or file is missing.
    GetMergeRunContext().askMissingData = &AskMissingFile;
    MergeRunReports& reports = GetMergeRunJobState().reports;
    reports.collectVarLinkReport = &CollectVarLinkReport;
    reports.collectOversetReport = &RunOversetReportPass;
    reports.clearVarLinkReport = &ClearVarLinkReportList;
    reports.clearOversetReport = &ClearOversetReportEntries;
    reports.varLinkReportHasLink = [](const uint8_t* linkName) { return VarLinkReportHasLink(linkName) != 0; };
    dialogs.varLinkReportDialog = [] { (void)RunLumenfieldDialog(kVarLinkReportDialogRsrc); };
    dialogs.preflightReportDialog = &RunPreflightReportDialog;
    GetMergeRunJobState().showOversetReport = [](int16_t mode) -> int16_t {
        // A run that built, merged or tested lines left one undoable step behind; an overset check left none.
        const MergeResult type = GetMergeResult(GetMergePrefs());
        DialogGlobals& globals = GetDialogGlobals();
        globals.oversetReportLineTest = mode;
        // After a line test the dialog lists the records it found and previews them.
        if (mode != 0) globals.lineTestRecordNumbers = LineTestRecordNumbers(CurrentRunContext());
        globals.oversetReportUndoable = type == MergeResult::kBuildDocument || type == MergeResult::kMergeCurrentDocument ||
                                                type == MergeResult::kLongestLineTest || type == MergeResult::kShortestLineTest
                                            ? 1
                                            : 0;
        globals.oversetReportResult = 0;
        (void)RunLumenfieldDialog(kOversetReportDialogRsrc);
        return globals.oversetReportResult;
    };
}

void UninstallMergeRunDialogs()
{
    InstallGroupedPictureQuestion(nullptr);
    GetMergeRunContext().askMissingData = nullptr;
    GetTarrowSortState().chartJobCheck = nullptr;
    GetMergeRunJobState().dialogs = MergeRunDialogs{};
    GetMergeRunJobState().showOversetReport = nullptr;
    GetMergeRunJobState().reports = MergeRunReports{};
}
