/*
 * Lets the user choose the kind of a control box and hands the choice back through DialogGlobals.
 * The caller sets the kind and the had-kind flag before opening; the title and the selected entry
 * follow from them, and OK writes the new index to the same member.
 */
#include "main/dialogs/ControlBoxTypeDialog.h"

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"

namespace {

class ORVSControlBoxTypePickerDialogController : public CDialogController {
public:
    explicit ORVSControlBoxTypePickerDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const DialogGlobals& globals = GetDialogGlobals();
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (window) window->SetTitle(TranslateKey(globals.controlBoxHadKind ? kControlBoxEditTitleKey : kControlBoxCreateTitleKey));
        // A kind that matches no entry falls back to the first one, so OK has an entry to read.
        SelectItemOrFirst(GetPanel(), kControlBoxKindWidgetID, globals.controlBoxKind);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.controlBoxKind = SelectedItem(GetPanel(), kControlBoxKindWidgetID);
        globals.controlBoxCancelled = false;
    }

    // The kind is left untouched, so the caller must test this flag first.
    void UserCancelled() override { GetDialogGlobals().controlBoxCancelled = true; }
};
CREATE_PMINTERFACE(ORVSControlBoxTypePickerDialogController, kControlBoxTypeDialogControllerImpl.Get())

}  // namespace
