/*
 * Shows the numbering settings for editing and, on OK, makes them the session's preferences and
 * saves them. The fields are filled from a working copy, read back into it on OK and copied over
 * the session's record, so a cancel leaves the preferences as they were. The outcome goes to the
 * caller through DialogGlobals.
 */
#include "main/dialogs/ConsecutiveNumberingDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/NumberingFields.h"
#include "main/dialogs/PrefsWorkingCopy.h"

namespace {

class ORVSConsecutiveNumberingDialogController : public CDialogController {
public:
    explicit ORVSConsecutiveNumberingDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Cleared before the working copy is tested, so a result of an earlier showing cannot pass
        // for this one.
        GetDialogGlobals().consecutiveNumberingChanged = false;
        if (!fWorking) return;
        fWorking.CopyFrom(&GetMergePrefs());
        ShowNumberingFields(GetPanel(), *fWorking, false);
    }

    // The start number is any text here (the frames take it as it is); only the width is checked.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const WidgetID failed = CheckNumberingWidth(panel, GetFieldText(panel, kNumberingStartWidgetID).CharCount(), -1);
        if (failed.IsValid()) SelectDialogWidget(failed);
        return failed;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            TakeNumberingFields(GetPanel(), *fWorking, false);
            globals.consecutiveNumberingChanged = true;
            // The session's record has to be updated before the save, which takes no record of its
            // own.
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
        }
        OrIntoOpenerFlag(globals.consecutiveNumberingOpenerFlag, globals.consecutiveNumberingChanged ? 1 : 0);
        globals.consecutiveNumberingCancelled = false;
    }

    void UserCancelled() override { GetDialogGlobals().consecutiveNumberingCancelled = true; }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSConsecutiveNumberingDialogController, kConsecutiveNumberingDialogControllerImpl.Get())

}  // namespace
