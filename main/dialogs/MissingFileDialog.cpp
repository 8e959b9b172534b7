/*
 * Puts the missing-file question to the user and turns the button pressed into a
 * MissingDataAnswer. The caller and the dialog's controller and observer pass nothing to each
 * other directly: the names go in and the answer comes out through DialogGlobals. AskMissingFile
 * therefore fills the globals before it runs the dialog and reads them once the dialog has ended.
 * In between, the controller builds the message from them and the observer stores the answer.
 */
#include "main/dialogs/MissingFileDialog.h"

#include "common/foundation/CaretPlaceholders.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/RequestMode.h"

namespace {

class ORVSDeletePhDialogController : public CDialogController {
public:
    explicit ORVSDeletePhDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        SetCheckBoxFlag(GetPanel(), kMissingFileForRunWidgetID, 0);
        SetFieldText(GetPanel(), kMissingFileMessageWidgetID,
                     MissingFileMessage(GetDialogGlobals().missingFileName, GetDialogGlobals().missingFilePage));
    }
};
CREATE_PMINTERFACE(ORVSDeletePhDialogController, kMissingFileDialogControllerImpl.Get())

// Each of the three buttons answers (1, 2, 3) and closes the dialog, keeping the check box.
class ORVSDeletePhDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSDeletePhDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kMissingFileLeaveWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kMissingFileDeleteWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kMissingFileNoteWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        if (theChange != kTrueStateMessage) return;
        int16_t answer = 0;
        if (widget == kMissingFileLeaveWidgetID) answer = 1;
        if (widget == kMissingFileDeleteWidgetID) answer = 2;
        if (widget == kMissingFileNoteWidgetID) answer = 3;
        // A change of any other widget leaves the answer at 0, and the dialog stays open.
        if (answer == 0) return;
        DialogGlobals& globals = GetDialogGlobals();
        globals.missingFileAnswer = answer;
        // The box is read while the panel is still open, and only together with a button. A dialog
        // closed without one keeps the false set by AskMissingFile, even if the box was ticked.
        globals.missingFileForRun = CheckBoxFlag(GetPanel(), kMissingFileForRunWidgetID) != 0;
        GetDialog()->Close();
    }
};
CREATE_PMINTERFACE(ORVSDeletePhDialogObserver, kMissingFileDialogObserverImpl.Get())

}  // namespace

PMString MissingFileMessage(const PMString& fileName, const PMString& pageName)
{
    PMString message = TranslateKey(kMissingFileMessageKey);
    PMString name;
    if (fileName.IsEmpty()) {
        name = TranslateKey(kMissingFileNoNameKey);
    } else {
        name = PMString("\"");
        name.Append(fileName);
        name.Append(PMString("\""));
    }
    // The name goes in before the page is appended, so a caret in the page name is not taken for a
    // placeholder.
    ReplaceCaretPlaceholders(message, &name);
    if (!pageName.IsEmpty()) {
        message.Append(TranslateKey(kMissingFileOnPageKey));
        message.Append(pageName);
    }
    // The text is already translated and must not be looked up as a key again.
    message.SetTranslatable(false);
    return message;
}

MissingDataAnswer AskMissingFile(const PMString& fileName, const PMString& pageName, bool* forRestOfRun)
{
    // Cleared first, so that the early return for scripts also leaves a defined value.
    if (forRestOfRun) *forRestOfRun = false;
    if (RequestInProgress() && !ShowPromptsWhenScripted()) return MissingDataAnswer::kDelete;
    DialogGlobals& globals = GetDialogGlobals();
    globals.missingFileName = fileName;
    globals.missingFilePage = pageName;
    // The globals outlive the dialog. Without this reset a cancelled dialog would return the
    // previous answer, which may have been 2, delete.
    globals.missingFileAnswer = 0;
    globals.missingFileForRun = false;
    RunLumenfieldDialog(kMissingFileDialogRsrc);
    if (forRestOfRun) *forRestOfRun = globals.missingFileForRun;
    switch (globals.missingFileAnswer) {
    case 1: return MissingDataAnswer::kLeave;
    case 2: return MissingDataAnswer::kDelete;
    // Takes both the note button (3) and the 0 left by a cancelled dialog.
    default: return MissingDataAnswer::kWriteNote;
    }
}
