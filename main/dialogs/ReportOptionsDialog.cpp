/*
 * Loads the report settings into a dialog, enables what suits the chosen format, and stores the
 * result for the session and, if one is set, for a target record. A table ties each plain check
 * box to its preferences byte, and loading, storing and enabling all walk it. The target pointer
 * in the dialog globals decides where the merge-data box is read from and written to; OK and
 * Cancel both clear it. The observer enables the controls again after changes and opens the main
 * preferences on the controller's working copy. RunProcessDocumentDialog runs the dialog without a
 * target and starts the job from the stored preferences.
 */
#include "main/dialogs/ReportOptionsDialog.h"

#include <cstring>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/MainPrefsDialog.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/jobs/JobRun.h"
#include "main/reports/ReportSettings.h"

namespace ReportOptionsDialogFile {

// One row is enough to have a box loaded, stored and enabled, as the controller and ApplyEnabling
// loop over the table.
struct CheckField {
    WidgetID widget;
    // Gives a reference to the byte inside the record passed in, so the same accessor serves for
    // reading and for assigning.
    PrefsByteAccess flag;
    bool listOnly;  // enabled only while the format is the placeholder list
};
constexpr CheckField kChecks[] = {
    {kReportKeyColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnKey>, true},
    {kReportValueColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnValue>, true},
    {kReportPreviousValueColumnWidgetID,
     &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnPreviousValue>, true},
    {kReportLinkColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnLinkName>, true},
    {kReportRuleColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnRule>, true},
    {kReportSearchColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnSearchCriteria>,
     true},
    {kReportStyleColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnStyleRecord>, true},
    {kReportPageColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnPage>, false},
    {kReportDocumentColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnDocument>, false},
    {kReportChangeMarkColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnChangeMark>,
     true},
    {kReportStatusColumnWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnStatus>, false},
    {kReportNotesColumnsWidgetID, &PrefsByteFieldAt<&MergePrefsRecord::reportColumns, kReportColumnNotes>, false},
    {kReportUnassignedKeysWidgetID, &PrefsByteField<&MergePrefsRecord::reportUnassignedKeys>, false},
    {kReportWholeValuesWidgetID, &PrefsByteField<&MergePrefsRecord::reportWholeValueTexts>, false},
    {kReportUpperCaseKeysWidgetID, &PrefsByteField<&MergePrefsRecord::reportUpperCase>, false},
    {kReportByteOrderMarkWidgetID, &PrefsByteField<&MergePrefsRecord::reportByteOrderMark>, false},
};
// The sort orders enabled whatever the format, and those only for the placeholder list.
constexpr int32_t kAlwaysSortItems[] = {1, 4, 6, 7};
// Items 0, 2 and 5 stand in neither table, so ApplyEnabling leaves their state as it is. The
// numbers are popup indexes, one less than the stored order: item 3 is sort order 4.
constexpr int32_t kListOnlySortItems[] = {3, 8, 9, 10, 11, 12};

// Read afresh at each use, since the pointer is set by whoever opens the dialog and becomes null
// when it closes. Null means a process-document run.
MergePrefsRecord* Target() { return GetDialogGlobals().reportOptionsTargetRecord; }

void ApplyEnabling(IPanelControlData* panel)
{
    // Item 0 is the placeholder list, stored as format 1.
    const bool list = SelectedItem(panel, kReportFormatWidgetID) == 0;
    EnableWidget(panel, kReportSortOrderWidgetID, 1);
    EnableWidget(panel, kReportFormatWidgetID, 1);
    for (int32_t item : kAlwaysSortItems) EnableListItem(panel, kReportSortOrderWidgetID, item, true, false);
    for (int32_t item : kListOnlySortItems) EnableListItem(panel, kReportSortOrderWidgetID, item, list, false);
    // A list-only box is off for the other formats; the rest stay on. Being disabled does not
    // exempt a box from storing: OK reads every row of the table.
    for (const CheckField& f : kChecks) EnableWidget(panel, f.widget, !f.listOnly || list ? 1 : 0);
    EnableWidget(panel, kReportListWithoutColumnsWidgetID, 0);
    EnableWidget(panel, kReportReservedWidgetID, 0);
    // With a target record the merge-data box shows the target's value but cannot be changed, and
    // the main preferences cannot be opened.
    const int16_t ownRun = Target() == nullptr ? 1 : 0;
    EnableWidget(panel, kReportMergeDataWidgetID, ownRun);
    EnableWidget(panel, kReportPreferencesButtonWidgetID, ownRun);
}

class ORVSReportDialogController : public CDialogController {
public:
    explicit ORVSReportDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            MergePrefsRecord& working = *fWorking;
            // These two bytes have no row in the table, so OK does not read their boxes; zeroing
            // them here is what makes zeros reach the session's preferences and the target's
            // report block.
            working.reportListWithoutColumns = 0;
            working.reserved20578 = 0;
            // The preferences count from 1 and the popup from 0: a stored 4 selects item 3, and OK
            // adds the 1 again.
            SelectItemOrFirst(panel, kReportSortOrderWidgetID, working.reportSortOrder.Get() - 1);
            SelectItemOrFirst(panel, kReportFormatWidgetID, working.reportFormat.Get() - 1);
            for (const CheckField& f : kChecks) SetCheckBoxFlag(panel, f.widget, f.flag(working));
            SetCheckBoxFlag(panel, kReportListWithoutColumnsWidgetID, 0);
            SetCheckBoxFlag(panel, kReportReservedWidgetID, 0);
            // Both choices are existing records, so this binds to one of them and copies nothing.
            const MergePrefsRecord& merged = Target() ? *Target() : working;
            SetCheckBoxFlag(panel, kReportMergeDataWidgetID, merged.firstBatchReportSwitch);
        }
        ApplyEnabling(panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            MergePrefsRecord& working = *fWorking;
            working.reportSortOrder.Set(static_cast<int16_t>(SelectedItem(panel, kReportSortOrderWidgetID) + 1));
            working.reportFormat.Set(static_cast<int16_t>(SelectedItem(panel, kReportFormatWidgetID) + 1));
            for (const CheckField& f : kChecks) f.flag(working) = CheckBoxFlag(panel, f.widget);
            const uint8_t mergeData = CheckBoxFlag(panel, kReportMergeDataWidgetID);
            // With a target, the working copy keeps the switch it was loaded with, so the
            // session's own switch does not change. The target needs this separate write because
            // the switch is not part of ReportBlockFields.
            if (MergePrefsRecord* target = Target()) target->firstBatchReportSwitch = mergeData;
            else working.firstBatchReportSwitch = mergeData;
            fWorking.CopyTo(&GetMergePrefs());
            (void)SaveMergePrefs();
            // Has to follow the reading of the controls, since it hands over the finished working
            // copy; only the report block is copied, and the target's other settings stay.
            if (MergePrefsRecord* target = Target()) fWorking.CopyGroupTo<ReportBlockFields>(target);
        }
        // Cleared last, because Target() is needed up to here. The record belongs to the opener,
        // so the pointer must not outlive this dialog.
        globals.reportOptionsTargetRecord = nullptr;
        globals.reportOptionsCancelled = false;
    }

    void UserCancelled() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.reportOptionsCancelled = true;
        globals.reportOptionsTargetRecord = nullptr;
    }

    // The main preferences dialog on the working copy.
    void OpenPreferences() { RunMainPrefsDialogOn(fWorking.Get()); }

private:
    // Preferences changes made through OpenPreferences land here too, which is why they reach the
    // session only when this dialog is confirmed.
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSReportDialogController, kReportOptionsDialogControllerImpl.Get())

class ORVSReportDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSReportDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    void Changed(ClassID change, WidgetID widget, InterfaceID protocol) override
    {
        if (widget == kReportPreferencesButtonWidgetID) {
            // Other messages from the button need no work, not even a new enabling.
            if (protocol != IID_IBOOLEANCONTROLDATA || change != kTrueStateMessage) return;
            // The controls are not reloaded afterwards, and OK writes them over their fields in
            // the working copy.
            if (auto* controller = ControllerAs<ORVSReportDialogController>()) controller->OpenPreferences();
        }
        ApplyEnabling(GetPanel());
    }

private:
    // Static because the constructor calls it to build the base class's argument, before this
    // object's own part exists.
    static std::vector<Attachment> Attachments()
    {
        return {{kReportWatchedOptionWidgetID, IID_ITRISTATECONTROLDATA},
                {kReportSortOrderWidgetID, IID_ISTRINGLISTCONTROLDATA},
                {kReportFormatWidgetID, IID_ISTRINGLISTCONTROLDATA},
                {kReportMergeDataWidgetID, IID_ITRISTATECONTROLDATA},
                {kReportPreferencesButtonWidgetID, IID_IBOOLEANCONTROLDATA}};
    }
};
CREATE_PMINTERFACE(ORVSReportDialogObserver, kReportOptionsDialogObserverImpl.Get())

}  // namespace ReportOptionsDialogFile

bool RunProcessDocumentDialog()
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.reportOptionsTargetRecord = nullptr;
    // Preset to cancelled, so that only a pass through ApplyDialogFields, which clears the flag,
    // lets the run start.
    globals.reportOptionsCancelled = true;
    // After OK without a target the merge-data switch is in the session's preferences, which is
    // where the job specification below reads it.
    if (!RunLumenfieldDialog(kReportOptionsDialogRsrc) || globals.reportOptionsCancelled) return false;
    // The data is merged into the document as the merge-data box left it.
    Start(ProcessJobSpec{
        .applyPageRules = GetMergePrefs().firstBatchReportSwitch != 0, .writeReport = true, .confirmed = true});
    return true;
}
