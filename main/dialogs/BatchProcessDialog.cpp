/*
 * Sets up a batch run and starts its job once the user confirms. The controller shows a working
 * copy of the merge preferences; OK stores the widgets in the copy, writes the copy to the live
 * preferences and saves them, and RunBatchProcessDialog then builds the job from those. The report
 * options and main preferences dialogs are opened on the same copy. The list of documents lies
 * outside it: the session's batch processor keeps it under this plug-in's owner number, and the
 * dialog asks for its count again whenever it refreshes the enabling.
 */
#include "main/dialogs/BatchProcessDialog.h"

#include <vector>

#include "common/batch/IBatchProcessor.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ISubject.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/MainPrefsDialog.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/jobs/JobRun.h"

namespace BatchProcessDialogFile {

// The owner whose list the dialog counts and edits: the plug-in itself.
constexpr int32_t kBatchListOwner = 0x1B9B00;

// The report switches are stored as 0 or 2, the others as 0 or 1.
constexpr uint8_t kReportOn = 2;

// Gives an empty pointer when there is no session, so callers test the result before they use it.
InterfacePtr<IZOTBatchProcessor> SessionBatchProcessor()
{
    ISession* session = GetExecutionContextSession();
    return session ? InterfacePtr<IZOTBatchProcessor>(session, IID_IZOTBATCHPROCESSOR) : InterfacePtr<IZOTBatchProcessor>();
}

int32_t ListedDocuments()
{
    // The 0 stands when there is no batch processor, so ValidateDialogFields treats that case like
    // an empty list.
    int32_t count = 0;
    if (InterfacePtr<IZOTBatchProcessor> batch = SessionBatchProcessor()) (void)batch->GetBatchItemCount(kBatchListOwner, &count);
    return count;
}

// Item 0 names the document's own definition; the definitions of the current set follow, without one of that name.
void FillDefinitions(IPanelControlData* panel)
{
    QuietWidget quiet(panel, kBatchDefinitionWidgetID);
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, kBatchDefinitionWidgetID),
                                              IID_ISTRINGLISTCONTROLDATA);
    if (!list) return;
    list->Clear(true, false);
    PMString own = TranslateKey(kDefaultDefinitionNameKey);
    own.SetTranslatable(false);
    list->AddString(own, IStringListControlData::kEnd, true, false);
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    const RecordDefinitionNode* first = set ? set->definitions : nullptr;
    // The nodes may form a ring, so the walk stops on coming back to the first node as well as on
    // null: A, B and back to A lists A and B once each. Without a set there is no first node and
    // the list holds item 0 alone.
    for (const RecordDefinitionNode* node = first; node; node = node->next == first ? nullptr : node->next) {
        PMString name = PStringSlotText(node->name);
        if (name == own) continue;
        list->AddString(name, IStringListControlData::kEnd, true, false);
    }
}

// Finds a definition's item by its text. The search starts at 1, as item 0 is the document's own
// definition, and 0 is also the answer for a name that is not listed. With items own, "A" and "B",
// "B" gives 2 and "C" gives 0. ValidateDialogFields refuses item 0, so a stored name that has gone
// from the set makes the user choose again.
int32_t ItemWithText(IPanelControlData* panel, const PMString& text)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, kBatchDefinitionWidgetID),
                                              IID_ISTRINGLISTCONTROLDATA);
    if (!list) return 0;
    for (int32_t i = 1; i < list->Length(); ++i)
        if (list->GetString(i) == text) return i;
    return 0;
}

PMString SelectedDefinitionText(IPanelControlData* panel)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, kBatchDefinitionWidgetID),
                                              IID_ISTRINGLISTCONTROLDATA);
    const int32_t index = SelectedItem(panel, kBatchDefinitionWidgetID);
    // No selection, or an index past the list, gives an empty text.
    return list && index >= 0 && index < list->Length() ? list->GetString(index) : PMString();
}

// Brings the enabling and the document count in line with the boxes; called on opening and again
// after the notifications that Changed handles.
void ApplyEnabling(IPanelControlData* panel)
{
    const int16_t report = CheckBoxFlag(panel, kBatchReportWidgetID);
    EnableWidget(panel, kBatchReportOptionWidgetID, report);
    EnableWidget(panel, kBatchReportSettingsWidgetID, report);
    const int16_t merge = CheckBoxFlag(panel, kBatchMergeDataWidgetID);
    // The suffix field needs both boxes. With merging on and the suffix box off, the box can be
    // ticked but its label and field are disabled; with merging off all three are disabled, even
    // if the suffix box is still ticked.
    const int16_t suffix = merge && CheckBoxFlag(panel, kBatchSuffixOnWidgetID) ? 1 : 0;
    EnableWidget(panel, kBatchSuffixOnWidgetID, merge);
    EnableWidget(panel, kBatchSuffixLabelWidgetID, suffix);
    EnableWidget(panel, kBatchSuffixWidgetID, suffix);
    SetFieldText(panel, kBatchDocumentCountWidgetID, NumberText(ListedDocuments()));
}

class ORVSBatchProcessDialogController : public CDialogController {
public:
    explicit ORVSBatchProcessDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        // Must come before the stored name is selected below, since ItemWithText searches the
        // items filled in here.
        FillDefinitions(panel);
        if (fWorking) {
            // Taken afresh from the live preferences at each opening, so edits left in the copy by
            // a cancelled dialog do not come back.
            fWorking.CopyFrom(&GetMergePrefs());
            const MergePrefsRecord& working = *fWorking;
            SetCheckBoxFlag(panel, kBatchReportWidgetID, working.secondBatchReportSwitch != 0);
            SetCheckBoxFlag(panel, kBatchReportOptionWidgetID, working.mergePasses.batchReportOption.Get() != 0);
            // Despite its name, this switch holds the merge-data box; RunBatchProcessDialog hands
            // it to the job as applyPageRules. The report box is the second switch.
            SetCheckBoxFlag(panel, kBatchMergeDataWidgetID, working.firstBatchReportSwitch != 0);
            SetCheckBoxFlag(panel, kBatchSuffixOnWidgetID, working.batch.addNameSuffix != 0);
            SetCheckBoxFlag(panel, kBatchRunOptionWidgetID, working.batchRunOption != 0);
            SetCheckBoxFlag(panel, kBatchMergeOptionWidgetID,
                            working.mergePasses.batchAlertMissingDefinition.Get() != 0);
            SetFieldText(panel, kBatchSuffixWidgetID, PStringSlotText(working.batchSuffix));
            // The range reaches past the end of any suffix the slot can hold, so the whole text is
            // selected and typing replaces it.
            if (working.batch.addNameSuffix != 0) SelectWidgetText(panel, kBatchSuffixWidgetID, 0, 32767);
            SelectItemOrFirst(panel, kBatchDefinitionWidgetID, ItemWithText(panel, PStringSlotText(working.batchDefinitionName)));
        }
        ApplyEnabling(panel);
    }

    // The first check that fails shows its alert and answers its widget, and later checks are not
    // reached. An empty WidgetID means that every check passed.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const bool report = CheckBoxFlag(panel, kBatchReportWidgetID) != 0;
        // An empty list is refused only when there is work for it: with both the report and the
        // merge-data box off, this check passes.
        if (ListedDocuments() == 0 && (report || CheckBoxFlag(panel, kBatchMergeDataWidgetID) != 0))
            return Fail(kBatchDocumentCountWidgetID, [] { (void)ShowErrorAlert(nullptr, kBatchEmptyListError); });
        // Checked even when the suffix box is off, because Store writes the suffix either way.
        if (GetFieldText(panel, kBatchSuffixWidgetID).CharCount() > kBatchSuffixMaxLength)
            return Fail(kBatchSuffixWidgetID, [] { (void)ShowErrorAlert(nullptr, kBatchSuffixTooLongError); });
        // The unassigned-keys setting has no box in this dialog, so it is read from the working
        // copy, where the dialogs opened from here may have changed it.
        if (report && CheckBoxFlag(panel, kBatchReportOptionWidgetID) == 0 && fWorking && fWorking->reportUnassignedKeys != 0)
            return Fail(kBatchReportOptionWidgetID, [] { (void)ShowErrorAlert(nullptr, kBatchReportOptionError); });
        // A document's own record definition cannot drive a batch.
        if (SelectedItem(panel, kBatchDefinitionWidgetID) == 0)
            return Fail(kBatchDefinitionWidgetID, [] { ShowErrorAlertByKey(kBatchDocumentDefinitionErrorKey); });
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        if (fWorking) {
            // The order matters: the widgets go into the copy, the copy into the live preferences,
            // and only then are those saved.
            Store(*fWorking);
            fWorking.CopyTo(&GetMergePrefs());
            (void)SaveMergePrefs();
        }
        // Tells RunBatchProcessDialog to go on; it is cleared even when there is no working copy
        // to store.
        GetDialogGlobals().batchProcessCancelled = false;
    }

    void UserCancelled() override { GetDialogGlobals().batchProcessCancelled = true; }

    // The report options dialog on the working copy, which receives its report settings; the merge-data box
    // goes into the copy first, so that the report dialog shows it.
    void OpenReportSettings()
    {
        if (!fWorking) return;
        fWorking->firstBatchReportSwitch = CheckBoxFlag(GetPanel(), kBatchMergeDataWidgetID);
        DialogGlobals& globals = GetDialogGlobals();
        globals.reportOptionsTargetRecord = fWorking.Get();
        (void)RunLumenfieldDialog(kReportOptionsDialogRsrc);
        // The record is lent for the nested dialog only; a pointer left behind would direct a
        // later opening of the report options to this dialog's copy.
        globals.reportOptionsTargetRecord = nullptr;
    }

    // The main preferences dialog on the working copy.
    void OpenPreferences() { RunMainPrefsDialogOn(fWorking.Get()); }

private:
    // Takes the alert as a callable so that each check can show its own kind, then puts the user
    // in the widget to correct.
    template <class Alert>
    WidgetID Fail(WidgetID widget, Alert alert)
    {
        alert();
        SelectDialogWidget(widget);
        return widget;
    }

    void Store(MergePrefsRecord& working)
    {
        IPanelControlData* panel = GetPanel();
        // Written as 2 or 0, and the report option below likewise, while the merge-data switch
        // takes the box's flag directly. Readers here test for non-zero, which suits both forms.
        working.secondBatchReportSwitch = CheckBoxFlag(panel, kBatchReportWidgetID) ? kReportOn : 0;
        working.mergePasses.batchReportOption.Set(CheckBoxFlag(panel, kBatchReportOptionWidgetID) ? kReportOn : 0);
        working.firstBatchReportSwitch = CheckBoxFlag(panel, kBatchMergeDataWidgetID);
        const int32_t definition = SelectedItem(panel, kBatchDefinitionWidgetID);
        // Item 0 sets the flag to 1. Item 3 sets it to 0, and the text of item 3 goes into the
        // name slot, by which the next opening finds the item again.
        working.batchUsesDocumentDefinition = definition == 0 ? 1 : 0;
        SetPStringSlot(working.batchDefinitionName, sizeof working.batchDefinitionName, SelectedDefinitionText(panel));
        working.batch.addNameSuffix = CheckBoxFlag(panel, kBatchSuffixOnWidgetID);
        SetPStringSlot(working.batchSuffix, sizeof working.batchSuffix, GetFieldText(panel, kBatchSuffixWidgetID));
        working.batchRunOption = CheckBoxFlag(panel, kBatchRunOptionWidgetID);
        working.mergePasses.batchAlertMissingDefinition.Set(CheckBoxFlag(panel, kBatchMergeOptionWidgetID));
    }

    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSBatchProcessDialogController, kBatchProcessDialogControllerImpl.Get())

class ORVSBatchProcessDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSBatchProcessDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        IPanelControlData* panel = GetPanel();
        // The protocol separates the push buttons from the boxes and the definition list. Buttons
        // act on the change to the true state; their other changes return before the refresh.
        if (protocol == IID_IBOOLEANCONTROLDATA) {
            if (change != kTrueStateMessage) return;
            auto* controller = ControllerAs<ORVSBatchProcessDialogController>();
            if (widget == kBatchEditListWidgetID) {
                if (InterfacePtr<IZOTBatchProcessor> batch = SessionBatchProcessor())
                    (void)batch->EditBatchList(kBatchListOwner);
            } else if (widget == kBatchReportSettingsWidgetID) {
                if (controller) controller->OpenReportSettings();
            } else if (widget == kBatchPreferencesWidgetID) {
                if (controller) controller->OpenPreferences();
            }
        } else if (widget == kBatchMergeDataWidgetID) {
            // Merging brings the name suffix with it; no merging, no suffix.
            SetCheckBoxFlag(panel, kBatchSuffixOnWidgetID, CheckBoxFlag(panel, kBatchMergeDataWidgetID));
        }
        // Also needed after the list editor, which may have changed the number of documents shown.
        ApplyEnabling(panel);
    }

private:
    // The suffix field is not attached: its text affects no other widget and is read when the
    // dialog is validated and stored.
    static std::vector<Attachment> Attachments()
    {
        std::vector<Attachment> attached = Each({kBatchReportWidgetID, kBatchReportOptionWidgetID, kBatchMergeDataWidgetID,
                                                 kBatchSuffixOnWidgetID, kBatchRunOptionWidgetID, kBatchMergeOptionWidgetID},
                                                IID_ITRISTATECONTROLDATA);
        for (WidgetID button : {kBatchEditListWidgetID, kBatchReportSettingsWidgetID, kBatchPreferencesWidgetID})
            attached.push_back({button, IID_IBOOLEANCONTROLDATA});
        attached.push_back({kBatchDefinitionWidgetID, IID_ISTRINGLISTCONTROLDATA});
        return attached;
    }
};
CREATE_PMINTERFACE(ORVSBatchProcessDialogObserver, kBatchProcessDialogObserverImpl.Get())

}  // namespace BatchProcessDialogFile

bool RunBatchProcessDialog()
{
    DialogGlobals& globals = GetDialogGlobals();
    // Cancelled is assumed beforehand, so a dialog that ends without reaching ApplyDialogFields
    // starts no job.
    globals.batchProcessCancelled = true;
    if (!RunLumenfieldDialog(kBatchProcessDialogRsrc) || globals.batchProcessCancelled) return false;
    // Read after the dialog, when OK has already written the working copy to the live preferences.
    // A report switch of 2 becomes true through the test for non-zero.
    const MergePrefsRecord& prefs = GetMergePrefs();
    Start(ProcessJobSpec{.batch = true,
                         .applyPageRules = prefs.firstBatchReportSwitch != 0,
                         .writeReport = prefs.secondBatchReportSwitch != 0});
    // True says that the job was handed to Start, not how the run went.
    return true;
}
