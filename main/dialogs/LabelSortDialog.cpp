/*
 * Lets the user set the label sort, building the shown values in layers: the session's
 * preferences, then the document's own label sort, then whatever single values the request in the
 * dialog globals carries. Validation compares columns times rows with the records per page. OK
 * leaves the values for the run in the globals before it stores them with the document and in the
 * preferences. The request must be filled in before the dialog opens and stay until OK has used
 * its document; closing clears it.
 */
#include "main/dialogs/LabelSortDialog.h"

#include <algorithm>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/DocumentLabelSort.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/WidgetAccessors.h"

LabelSortSettings GetPrefsLabelSort(const MergePrefsRecord& record)
{
    LabelSortSettings settings;
    settings.columns = record.labelSort.columns.Get();
    settings.rows = record.labelSort.rows.Get();
    settings.sequence = record.labelSort.sequence.Get();
    settings.spreadBlanks = record.labelSortSpreadBlanks.Get();
    settings.reverse = record.labelSortReverse.Get();
    settings.labelSortOn = record.labelSortFlag.Get();
    settings.kept = record.labelSortKept.Get();
    return settings;
}

// Must cover the same fields as GetPrefsLabelSort: the dialog reads, changes and writes back the
// block as a whole, so a field left out of either function would be lost on the way.
void SetPrefsLabelSort(MergePrefsRecord& record, const LabelSortSettings& settings)
{
    record.labelSort.columns.Set(settings.columns);
    record.labelSort.rows.Set(settings.rows);
    record.labelSort.sequence.Set(settings.sequence);
    record.labelSortSpreadBlanks.Set(settings.spreadBlanks);
    record.labelSortReverse.Set(settings.reverse);
    record.labelSortFlag.Set(settings.labelSortOn);
    record.labelSortKept.Set(settings.kept);
}

namespace {

// The shown values over the given settings (the on switch and the kept field stay).
LabelSortSettings ShownSettings(IPanelControlData* panel, LabelSortSettings settings)
{
    // List items count from 0 and the stored counts from 1, so item 3 means 4 columns. The
    // sequence is stored as the item number itself, without a shift.
    settings.columns = SelectedItem(panel, kLabelColumnsWidgetID) + 1;
    settings.rows = SelectedItem(panel, kLabelRowsWidgetID) + 1;
    settings.sequence = SelectedItem(panel, kLabelSequenceWidgetID);
    settings.spreadBlanks = CheckBoxFlag(panel, kLabelSpreadBlanksWidgetID);
    settings.reverse = CheckBoxFlag(panel, kLabelReverseWidgetID);
    return settings;
}

// Items 1 to the larger of the stored count and the records per page (10 when not known): "n columns".
void FillCounts(IPanelControlData* panel, WidgetID widget, int32_t stored, const char* itemKey)
{
    const int32_t step = GetDialogGlobals().mergeRecordStep;
    // A stored count above the records per page still gets an item: 12 stored with a step of 8
    // gives 12 items, and item 11 is selected below.
    const int32_t count = std::max(std::max(stored, 1), step != 0 ? step : kLabelSortDefaultItemCount);
    ClearPopup(panel, widget);
    PMString suffix(itemKey);
    suffix.Translate();
    for (int32_t i = 1; i <= count; ++i) {
        PMString item = NumberText(i);
        item.Append(std::string_view(" "));
        item.Append(suffix);
        // The text is already translated, so it must not be taken for a string key again.
        item.SetTranslatable(false);
        AddPopupItem(panel, widget, item, kPopupAppend);
    }
    SelectItemOrFirst(panel, widget, std::max(stored, 1) - 1);
}

class ORVSLabelSortDialogController : public CDialogController {
public:
    explicit ORVSLabelSortDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // UserCancelled only sets this flag, so an earlier cancel would still show if it were not
        // reset here.
        globals.labelSortCancelled = false;
        const DialogGlobals::LabelSortRequest& request = globals.labelSortRequest;
        LabelSortSettings settings = GetPrefsLabelSort(GetMergePrefs());
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            // Starts as a copy of the preferences' values and is used only when the document
            // reports an order of its own.
            LabelSortSettings stored = settings;
            if (GetDocumentLabelSortOrder(request.document, &stored)) SetPrefsLabelSort(*fWorking, stored);
            settings = GetPrefsLabelSort(*fWorking);
        }
        if (request.columns) settings.columns = *request.columns;
        if (request.rows) settings.rows = *request.rows;
        // The request counts sequences from 1 and the settings from 0, so a requested 2 becomes 1.
        // Columns and rows need no shift.
        if (request.sequence) settings.sequence = *request.sequence - 1;
        if (request.spreadBlanks) settings.spreadBlanks = *request.spreadBlanks;
        if (request.reverse) settings.reverse = *request.reverse;
        // ApplyDialogFields takes the on switch and the kept field from the working copy, as no
        // widget shows them.
        if (fWorking) SetPrefsLabelSort(*fWorking, settings);

        IPanelControlData* panel = GetPanel();
        FillCounts(panel, kLabelColumnsWidgetID, settings.columns, kColumnsItemKey);
        FillCounts(panel, kLabelRowsWidgetID, settings.rows, kRowsItemKey);
        SelectItemOrFirst(panel, kLabelSequenceWidgetID, settings.sequence);
        SetCheckBoxFlag(panel, kLabelSpreadBlanksWidgetID, settings.spreadBlanks != 0);
        SetCheckBoxFlag(panel, kLabelReverseWidgetID, settings.reverse != 0);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const int64_t step = GetDialogGlobals().mergeRecordStep;
        // Widened to 64 bits before the multiplication, so that the product of two large counts
        // cannot overflow.
        const int64_t perSheet = int64_t{SelectedItem(panel, kLabelColumnsWidgetID) + 1} *
                                 (SelectedItem(panel, kLabelRowsWidgetID) + 1);
        // A step of 0 means the records per page are not known, and any combination passes. With a
        // step of 12, 3 by 4 is accepted and 3 by 5 is refused.
        if (step == 0 || perSheet == step) return WidgetID();
        ShowErrorAlertByKey(kInvalidRowColumnComboKey);
        SelectDialogWidget(kLabelColumnsWidgetID);
        return kLabelColumnsWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        const LabelSortSettings base = fWorking ? GetPrefsLabelSort(*fWorking) : GetPrefsLabelSort(GetMergePrefs());
        const LabelSortSettings shown = ShownSettings(GetPanel(), base);
        LabelSortSettings last = shown;
        last.labelSortOn = 0;
        last.kept = 0;
        // Set before the check of the working copy, so the run gets the shown values even when
        // nothing can be stored. The on switch and the kept field are zero here, while the
        // document and the preferences receive them unchanged.
        globals.lastLabelSort = last;
        if (!fWorking) return;
        SetPrefsLabelSort(*fWorking, shown);
        // A document that cannot keep it keeps its previous label sort; the preferences are saved all the same.
        SetDocumentLabelSortOrder(globals.labelSortRequest.document, shown);
        fWorking.CopyTo(&GetMergePrefs());
        SaveMergePrefs();
    }

    void UserCancelled() override { GetDialogGlobals().labelSortCancelled = true; }

    // Without this the next opening would inherit the optional values and the document of this
    // one.
    void ClosingDialog() override { GetDialogGlobals().labelSortRequest = {}; }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSLabelSortDialogController, kLabelSortDialogControllerImpl.Get())

class ORVSLabelSortDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSLabelSortDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kLabelSortDefaultsWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    // The shown values become the preferences' label sort, saved at once.
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        if (change != kTrueStateMessage || widget != kLabelSortDefaultsWidgetID) return;
        MergePrefsRecord& prefs = GetMergePrefs();
        // The base is the session's record, not the working copy, so its on switch and kept field
        // survive. The document's own label sort is not touched.
        SetPrefsLabelSort(prefs, ShownSettings(GetPanel(), GetPrefsLabelSort(prefs)));
        SaveMergePrefs();
    }
};
CREATE_PMINTERFACE(ORVSLabelSortDialogObserver, kLabelSortDialogObserverImpl.Get())

}  // namespace
