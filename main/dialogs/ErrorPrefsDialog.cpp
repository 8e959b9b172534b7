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
        SelectItemOrFirst(panel, kOversetHandlingWidgetID, GetPrefsInt16(*fWorking, kOversetHandlingOffset) - 1);
        SelectItemOrFirst(panel, kMissingPictureHandlingWidgetID,
                          GetPrefsInt16(*fWorking, kMissingPictureHandlingOffset) - 1);
        SetCheckBoxFlag(panel, kErrorSwitch9596WidgetID, GetPrefsByte(*fWorking, kErrorSwitch9596Offset));
        SetCheckBoxFlag(panel, kReportMissingPicturesWidgetID, GetPrefsByte(*fWorking, kReportMissingPicturesOffset));
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking && globals.errorPrefsSourceRecord) {
            IPanelControlData* panel = GetPanel();
            SetPrefsInt16(*fWorking, kOversetHandlingOffset,
                          static_cast<int16_t>(SelectedItem(panel, kOversetHandlingWidgetID) + 1));
            SetPrefsInt16(*fWorking, kMissingPictureHandlingOffset,
                          static_cast<int16_t>(SelectedItem(panel, kMissingPictureHandlingWidgetID) + 1));
            SetPrefsByte(*fWorking, kErrorSwitch9596Offset, CheckBoxFlag(panel, kErrorSwitch9596WidgetID));
            SetPrefsByte(*fWorking, kReportMissingPicturesOffset, CheckBoxFlag(panel, kReportMissingPicturesWidgetID));
            fWorking.CopyTo(globals.errorPrefsSourceRecord);
        }
        globals.errorPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSErrorPrefsDialogController, kErrorPrefsDialogControllerImpl.Get())

}  // namespace
