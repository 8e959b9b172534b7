/*
 * Runs the numbering dialog on a private copy of the merge preferences. Opening copies the session
 * record into fWorking and fills the fields from it, validation works on the raw field text, and
 * applying reads the fields into the copy, writes it over the session record and saves. Cancelling
 * only sets a flag in the shared DialogGlobals, so the session record stays as it was.
 */
#include "main/dialogs/NumberingUtilityDialog.h"

#include <cstdint>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/NumberingFields.h"
#include "main/dialogs/PrefsWorkingCopy.h"

namespace {

class ORVSNumberingUtilityDialogController : public CDialogController {
public:
    explicit ORVSNumberingUtilityDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Cleared before the fWorking test, so a change reported by an earlier run of the dialog
        // is not reported to the opener again.
        GetDialogGlobals().numberingChanged = false;
        if (!fWorking) return;
        fWorking.CopyFrom(&GetMergePrefs());
        ShowNumberingFields(GetPanel(), *fWorking, true);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const PMString start = GetFieldText(panel, kNumberingStartWidgetID);
        const PMString end = GetFieldText(panel, kNumberingEndWidgetID);
        int32_t number = 0;
        // Stays invalid while no check fails, which is the result that accepts the fields. The
        // empty checks come first, so a blank field is named before a number is parsed. For start
        // 1 and end 100 the width check receives the lengths 1 and 3.
        WidgetID failed;
        if (start.IsEmpty()) failed = kNumberingStartWidgetID;
        else if (end.IsEmpty()) failed = kNumberingEndWidgetID;
        else if (GetFieldText(panel, kNumberingWidthWidgetID).IsEmpty()) failed = kNumberingWidthWidgetID;
        else if (!ParseWholeNumber(start, INT32_MIN, INT32_MAX, &number)) failed = kNumberingStartWidgetID;
        else if (!ParseWholeNumber(end, INT32_MIN, INT32_MAX, &number)) failed = kNumberingEndWidgetID;
        else failed = CheckNumberingWidth(panel, start.CharCount(), end.CharCount());
        if (failed.IsValid()) SelectDialogWidget(failed);
        return failed;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            TakeNumberingFields(GetPanel(), *fWorking, true);
            globals.numberingChanged = true;
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
        }
        OrIntoOpenerFlag(globals.numberingOpenerFlag, globals.numberingChanged ? 1 : 0);
        globals.numberingCancelled = false;
    }

    void UserCancelled() override { GetDialogGlobals().numberingCancelled = true; }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSNumberingUtilityDialogController, kNumberingUtilityDialogControllerImpl.Get())

}  // namespace
