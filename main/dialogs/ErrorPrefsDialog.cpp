/*
 * Moves four error settings between the opener's record and the widgets by way of a working copy.
 * Opening copies the record in and shows it; OK reads the widgets into the copy and writes it
 * back. Both steps need the working copy and the opener's record, so errorPrefsSourceRecord must
 * be set before the dialog opens and stay valid until OK.
 */
#include "main/dialogs/ErrorPrefsDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"

namespace {

class ORVSErrorPrefsDialogController : public CDialogController {
public:
    explicit ORVSErrorPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        MergePrefsRecord* source = GetDialogGlobals().errorPrefsSourceRecord;
        if (!fWorking || !source) return;
        fWorking.CopyFrom(source);
        IPanelControlData* panel = GetPanel();
        // The record counts choices from 1 and the list from 0, so a stored 2 selects item 1.
        // ApplyDialogFields adds the 1 back.
        SelectItemOrFirst(panel, kOversetHandlingWidgetID, fWorking->oversetHandling.Get() - 1);
        SelectItemOrFirst(panel, kMissingPictureHandlingWidgetID,
                          fWorking->missingPictureHandling.Get() - 1);
        SetCheckBoxFlag(panel, kOutputErrorSwitchWidgetID, fWorking->errorHandling.dialogOption);
        SetCheckBoxFlag(panel, kReportMissingPicturesWidgetID, fWorking->linkAndRun.reportMissingPictures);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking && globals.errorPrefsSourceRecord) {
            IPanelControlData* panel = GetPanel();
            fWorking->oversetHandling.Set(static_cast<int16_t>(SelectedItem(panel, kOversetHandlingWidgetID) + 1));
            fWorking->missingPictureHandling.Set(static_cast<int16_t>(SelectedItem(panel, kMissingPictureHandlingWidgetID) + 1));
            fWorking->errorHandling.dialogOption = CheckBoxFlag(panel, kOutputErrorSwitchWidgetID);
            fWorking->linkAndRun.reportMissingPictures = CheckBoxFlag(panel, kReportMissingPicturesWidgetID);
            fWorking.CopyTo(globals.errorPrefsSourceRecord);
        }
        // The pointer is dropped on OK even when nothing was copied, so that a later opening
        // cannot write through it to an old record.
        globals.errorPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSErrorPrefsDialogController, kErrorPrefsDialogControllerImpl.Get())

}  // namespace
