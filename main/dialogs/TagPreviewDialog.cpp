/*
 * Loads one text field and one check box from DialogGlobals and the merge preferences, and writes
 * both back, saving the preferences, when the dialog is applied.
 */
#include "main/dialogs/TagPreviewDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"

namespace {

class ORVSIDTagsPreviewDialogController : public CDialogController {
public:
    explicit ORVSIDTagsPreviewDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        SetFieldText(panel, kTagPreviewTextWidgetID, GetDialogGlobals().tagPreviewText);
        SetCheckBoxFlag(panel, kTagPreviewCheckWidgetID, GetMergePrefs().documentWalk.previewTagFileText);
    }

    // The shared text and the preference are written here and nowhere else in the class, so edits
    // stay in the widgets until the dialog is applied.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        IPanelControlData* panel = GetPanel();
        GetDialogGlobals().tagPreviewText = GetFieldText(panel, kTagPreviewTextWidgetID);
        GetMergePrefs().documentWalk.previewTagFileText = CheckBoxFlag(panel, kTagPreviewCheckWidgetID);
        SaveMergePrefs();
    }
};
CREATE_PMINTERFACE(ORVSIDTagsPreviewDialogController, kTagPreviewDialogControllerImpl.Get())

}  // namespace
