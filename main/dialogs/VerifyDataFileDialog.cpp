/*
 * Shows the data source's name and record count and tells the caller whether to go on.
 * ConfirmDataFileIfWanted asks only while the preference is on; ConfirmDataFile asks regardless of
 * it. The answer travels through two flags in DialogGlobals, which the controller clears on
 * opening, Cancel or the choose-another button sets, and ConfirmDataFile reads once the dialog has
 * returned.
 */
#include "main/dialogs/VerifyDataFileDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/FileLayer.h"

bool ConfirmDataFileIfWanted(bool* chooseAnew)
{
    // Cleared before any return, so the caller gets a defined value even when nothing is asked.
    // The pointer may be null.
    if (chooseAnew) *chooseAnew = false;
    if (!GetMergePrefs().verifyDataFile) return true;
    return ConfirmDataFile(chooseAnew);
}

bool ConfirmDataFile(bool* chooseAnew)
{
    if (chooseAnew) *chooseAnew = false;
    RecordDefinition* definition = nullptr;
    // True means go on: with no definition, no file at its path or no source name there is nothing
    // to confirm, and the dialog is skipped.
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return true;
    if (definition->databasePath[0] == 0 || !FileExistsAtPath(definition->databasePath)) return true;
    PMString name;
    GetDataSourceName(name, nullptr);
    if (name.IsEmpty()) return true;
    DialogGlobals& globals = GetDialogGlobals();
    RunLumenfieldDialog(kVerifyDataFileDialogRsrc);
    // Tested first, so chooseAnew stays false after a cancel. Choosing another file returns true,
    // and a caller must look at chooseAnew to tell it from OK.
    if (globals.verifyDataFileCancelled) return false;
    if (chooseAnew) *chooseAnew = globals.verifyDataFileChooseAnother;
    return true;
}

namespace {

class ORVSVerifyDataFileDialogController : public CDialogController {
public:
    explicit ORVSVerifyDataFileDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // The globals outlive the dialog, so without this an earlier cancel would be read as the
        // answer to this one.
        globals.verifyDataFileCancelled = false;
        globals.verifyDataFileChooseAnother = false;
        IPanelControlData* panel = GetPanel();
        PMString name;
        GetDataSourceName(name, nullptr);
        SetFieldText(panel, kVerifyDataSourceNameWidgetID, name);
        PMString count;
        SetFieldText(panel, kVerifyRecordCountWidgetID, GetRecordCountText(count, 1));
        if (!fWorking) return;
        fWorking.CopyFrom(&GetMergePrefs());
        SetCheckBoxFlag(panel, kVerifyDataFileCheckWidgetID, fWorking->verifyDataFile);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        if (!fWorking) return;
        fWorking->verifyDataFile = CheckBoxFlag(GetPanel(), kVerifyDataFileCheckWidgetID);
        // The whole copy taken on opening goes back, not just the check box, so other preferences
        // also return to their values at that time.
        fWorking.CopyTo(&GetMergePrefs());
        SaveMergePrefs();
    }

    void UserCancelled() override { GetDialogGlobals().verifyDataFileCancelled = true; }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSVerifyDataFileDialogController, kVerifyDataFileDialogControllerImpl.Get())

// The choose-another button closes the dialog at once, neither as OK nor as cancel.
class ORVSVerifyDataFileDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSVerifyDataFileDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kVerifyChooseAnotherWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        if (theChange != kTrueStateMessage || widget != kVerifyChooseAnotherWidgetID) return;
        // Set before closing, because ConfirmDataFile reads it as soon as the dialog is gone.
        GetDialogGlobals().verifyDataFileChooseAnother = true;
        GetDialog()->Close();
    }
};
CREATE_PMINTERFACE(ORVSVerifyDataFileDialogObserver, kVerifyDataFileDialogObserverImpl.Get())

}  // namespace
