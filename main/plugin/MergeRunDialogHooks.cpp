#include "main/plugin/MergeRunDialogHooks.h"

#include "main/dialogs/ConsecutiveNumberingDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/dialogs/VerifyDataFileDialog.h"
#include "main/jobs/MergeRun.h"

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

void InstallMergeRunDialogs()
{
    MergeRunDialogs& dialogs = GetMergeRunJobState().dialogs;
    dialogs.numberingDialog = [] {
        return Confirmed(kConsecutiveNumberingDialogRsrc, GetDialogGlobals().consecutiveNumberingCancelled);
    };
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
}

void UninstallMergeRunDialogs() { GetMergeRunJobState().dialogs = MergeRunDialogs{}; }
