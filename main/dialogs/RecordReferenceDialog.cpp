/*
 * Asks which record a reference points at and leaves the answer in the dialog globals, with a
 * status that tells OK from Cancel.
 */
#include "main/dialogs/RecordReferenceDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

class ORVSGetRecordReferenceDialogController : public CDialogController {
public:
    explicit ORVSGetRecordReferenceDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Each opening starts at the current record, whatever was chosen before.
        SelectListIndex(GetPanel(), kRecordReferenceWidgetID, kReferenceCurrentRecord);
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // The popup index is stored unchanged, so the popup's items must keep the order of the
        // kReference constants.
        globals.recordReferenceChoice = SelectedItem(GetPanel(), kRecordReferenceWidgetID);
        globals.recordReferenceStatus = 0;
    }
    // The earlier choice stays in place, so a caller has to look at the status first.
    void UserCancelled() override { GetDialogGlobals().recordReferenceStatus = -1; }
};
CREATE_PMINTERFACE(ORVSGetRecordReferenceDialogController, kRecordReferenceDialogControllerImpl.Get())

}  // namespace
