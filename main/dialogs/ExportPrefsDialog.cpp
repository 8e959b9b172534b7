/*
 * Shows the export and report settings and stores them on OK, driven by two tables that pair a
 * widget with its field in the preferences record. Opening fills a working copy from the global
 * merge preferences and the widgets from that copy. OK goes the other way, then saves the
 * preferences and hands the export fields to the opener's record. The observer only keeps the
 * enabling up to date, so a change in a widget reaches no record before OK.
 */
#include "main/dialogs/ExportPrefsDialog.h"

#include <utility>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The accessor takes a record and gives access to one byte in it that can be read and assigned, so
// one entry serves both loading and storing.
struct CheckField {
    WidgetID widget;
    PrefsByteAccess flag;
};
// Loading, storing and the observer's attachments run over this table, so a new row is enough to
// bring a check box into the three of them.
constexpr CheckField kChecks[] = {
    {kExportReportOption1WidgetID, &PrefsByteFieldIn<&MergePrefsRecord::reportMatch, &ReportMatchSwitches::keptOption>},
    {kExportReportOption2WidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportExport, &ReportExportSwitches::keptOption20594>},
    {kExportReportOption3WidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportExport, &ReportExportSwitches::keptOption20595>},
    {kExportReportOption4WidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportExport, &ReportExportSwitches::keptOption20596>},
    {kExportReportOption5WidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportExport, &ReportExportSwitches::keptOption20598>},
    {kExportFieldMatchWidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportExport, &ReportExportSwitches::matchFieldData>},
    {kExportLockedLinksWidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::reportValues, &ReportValueSwitches::includeLockedLinks>},
    {kExportAuxKeysWidgetID, &PrefsByteFieldIn<&MergePrefsRecord::reportValues, &ReportValueSwitches::matchAuxKeys>},
    {kExportEmptyCellNumberWidgetID, &PrefsByteField<&MergePrefsRecord::reportFieldNumberInEmptyCells>},
};
// Like CheckField, but the accessor gives a 16-bit field that is read with Get and written with
// Set. Its values count from 1 and the popup's items from 0.
struct PopupField {
    WidgetID widget;
    PrefsInt16Access choice;
};
// The first four rows are elements 0 to 3 of one array, so the index in a row decides which
// setting its popup edits.
constexpr PopupField kPopups[] = {
    {kExportReportSetting1WidgetID, &PrefsInt16FieldAt<&MergePrefsRecord::reportSettings, 0>},
    {kExportReportSetting2WidgetID, &PrefsInt16FieldAt<&MergePrefsRecord::reportSettings, 1>},
    {kExportReportSetting3WidgetID, &PrefsInt16FieldAt<&MergePrefsRecord::reportSettings, 2>},
    {kExportReportSetting4WidgetID, &PrefsInt16FieldAt<&MergePrefsRecord::reportSettings, 3>},
    {kExportSharedValuesWidgetID, &PrefsInt16Field<&MergePrefsRecord::sharedFieldValues>},
};

// Every widget is enabled, the field-data match only while the pricing set-up offers it.
void ApplyEnabling(IPanelControlData* panel)
{
    // The state comes from the global preferences and not from the working copy. A value other
    // than 1 disables the widget.
    EnableWidget(panel, kExportFieldMatchWidgetID, GetMergePrefs().companions.fieldMatchCompanionPresent == 1 ? 1 : 0);
}

class ORVSExportPrefsDialogController : public CDialogController {
public:
    explicit ORVSExportPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        if (fWorking) {
            // The values shown come from the global preferences; the opener's record is used on OK
            // alone, as a target.
            fWorking.CopyFrom(&GetMergePrefs());
            for (const CheckField& f : kChecks) SetCheckBoxFlag(panel, f.widget, f.flag(*fWorking));
            // A stored 3 selects item 2, and ApplyDialogFields turns item 2 back into 3.
            for (const PopupField& f : kPopups) SelectItemOrFirst(panel, f.widget, f.choice(*fWorking).Get() - 1);
            SetFieldText(panel, kExportSeparatorWidgetID, PStringSlotText((*fWorking).reportJoinSeparator));
        }
        // This stands outside the test for the working copy, so the enabling is right even when no
        // values could be loaded.
        ApplyEnabling(panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            for (const CheckField& f : kChecks) f.flag(*fWorking) = CheckBoxFlag(panel, f.widget);
            for (const PopupField& f : kPopups)
                f.choice(*fWorking).Set(static_cast<int16_t>(SelectedItem(panel, f.widget) + 1));
            const PMString separator = GetFieldText(panel, kExportSeparatorWidgetID);
            MergePrefsRecord& working = *fWorking;
            SetPStringSlot(working.reportJoinSeparator, sizeof working.reportJoinSeparator, separator);
            // The flag follows the text, so the two cannot disagree: an empty separator gives 0, a
            // comma gives 1.
            working.reportSeparatorSet = separator.IsEmpty() ? 0 : 1;
            // SaveMergePrefs is given no record, so the global preferences must hold the new
            // values before it is called.
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
            // Only the export group goes to the opener's record, so that other settings the opener
            // has changed but not yet stored are not overwritten.
            fWorking.CopyGroupTo<ExportPrefsFields>(globals.exportPrefsSourceRecord);
        }
        globals.exportPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSExportPrefsDialogController, kExportPrefsDialogControllerImpl.Get())

class ORVSExportPrefsDialogObserver : public AttachedDialogObserver {
public:
    // Attachments is static because it runs before the base class is constructed, when no member
    // of the object may be used yet.
    explicit ORVSExportPrefsDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    // Which widget changed does not matter, as the enabling is worked out afresh each time.
    void Changed(ClassID, WidgetID, InterfaceID) override { ApplyEnabling(GetPanel()); }

private:
    // The interface must suit the kind of widget: tri-state data for the 9 check boxes, string
    // list data for the 5 popups and text data for the separator, 15 attachments in all.
    static std::vector<Attachment> Attachments()
    {
        std::vector<Attachment> attached;
        for (const CheckField& f : kChecks) attached.emplace_back(f.widget, IID_ITRISTATECONTROLDATA);
        for (const PopupField& f : kPopups) attached.emplace_back(f.widget, IID_ISTRINGLISTCONTROLDATA);
        attached.emplace_back(kExportSeparatorWidgetID, IID_ITEXTCONTROLDATA);
        return attached;
    }
};
CREATE_PMINTERFACE(ORVSExportPrefsDialogObserver, kExportPrefsDialogObserverImpl.Get())

}  // namespace
