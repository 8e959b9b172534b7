/*
 * Fills a popup of copy sources, checks the number typed for a fixed count, and turns the selected
 * item into the values a merge run reads. The controller loads a working copy of the preferences
 * on opening, selects the stored source from it, and on OK writes the result to the dialog globals
 * and then to the preferences. The selected item drives the rest: it decides whether the number
 * field is enabled, whether validation looks at it and which globals are set. The observer repeats
 * the enabling when the popup changes.
 */
#include "main/dialogs/RecordDuplicationDialog.h"

#include <climits>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// These values are positions in the popup, so they hold only while FillSources appends its items
// in this order.
constexpr int32_t kNoCopiesItem = 0;
constexpr int32_t kFixedCopiesItem = 1;
constexpr int32_t kSeparatorItem = 2;

void ApplyEnabling(IPanelControlData* panel)
{
    EnableWidget(panel, kCopiesWidgetID, SelectedItem(panel, kCopiesSourceWidgetID) == kFixedCopiesItem ? 1 : 0);
}

class ORVSRecordDuplicationDialogController : public CDialogController {
public:
    explicit ORVSRecordDuplicationDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Cleared on each opening because OK does not touch the flag; a cancel from an earlier
        // opening would otherwise still count.
        GetDialogGlobals().duplicationCancelled = false;
        IPanelControlData* panel = GetPanel();
        FillSources(panel);
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            const int32_t source = fWorking->duplicationSource.Get();
            // A link is found again by its name, not by the stored index, since its position
            // shifts with the definition's links: one stored as item 4 may now be item 5. A result
            // at or below the separator means that no link matched, and the choice falls back to
            // no copies.
            if (source >= kSeparatorItem) {
                const char* name = fWorking->duplicationLinkName;
                const int32_t found = SelectPopupItemByText(panel, kCopiesSourceWidgetID,
                                                            UTF8SlotText(name, kDuplicationLinkSize), true);
                if (found <= kSeparatorItem) SelectListIndex(panel, kCopiesSourceWidgetID, kNoCopiesItem);
            } else {
                SelectItemOrFirst(panel, kCopiesSourceWidgetID, source);
                if (source == kFixedCopiesItem)
                    SetFieldText(panel, kCopiesWidgetID, NumberText(fWorking->duplicationCopies.Get()));
            }
            SetCheckBoxFlag(panel, kDuplicationOnWidgetID, fWorking->recordDuplicationOn);
        }
        ApplyEnabling(panel);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        // The number matters only for the fixed item, so text left in the disabled field cannot
        // block OK.
        if (SelectedItem(panel, kCopiesSourceWidgetID) != kFixedCopiesItem) return WidgetID();
        // Two is the least accepted number, because one copy is what the first item already gives.
        // The null result pointer asks for the check alone.
        if (ParseWholeNumber(GetFieldText(panel, kCopiesWidgetID), 2, INT32_MAX, nullptr)) return WidgetID();
        ShowErrorAlertByKey(kInvalidCopiesKey);
        SelectDialogWidget(kCopiesWidgetID);
        return kCopiesWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        const int32_t source = SelectedItem(panel, kCopiesSourceWidgetID);
        if (fWorking) fWorking->duplicationSource.Set(source);
        if (source == kNoCopiesItem) {
            globals.duplicationCopies = 1;
        } else if (source == kFixedCopiesItem) {
            int32_t copies = 2;
            ParseWholeNumber(GetFieldText(panel, kCopiesWidgetID), 2, INT32_MAX, &copies);
            globals.duplicationCopies = copies;
            if (fWorking) fWorking->duplicationCopies.Set(copies);
        } else {
            PMString name;
            int32_t index = source;
            GetListItemText(panel, kCopiesSourceWidgetID, name, index);
            name.SetTranslatable(false);
            // Zero sends the run to the link's name. The other branches leave an earlier name in
            // the globals, so the name counts only while duplicationCopies is 0.
            globals.duplicationCopies = 0;
            globals.duplicationLinkName = name;
            if (fWorking)
                SetUTF8Slot(fWorking->duplicationLinkName, kDuplicationLinkSize, name);
        }
        // The globals are complete by now, so the run gets its choice even without a working copy;
        // only the saving is skipped.
        if (!fWorking) return;
        fWorking->recordDuplicationOn = CheckBoxFlag(panel, kDuplicationOnWidgetID);
        fWorking.CopyTo(&GetMergePrefs());
        SaveMergePrefs();
    }

    void UserCancelled() override { GetDialogGlobals().duplicationCancelled = true; }

private:
    // The two fixed items, then the separator and the links of the current definition that are not keyword
    // links. The separator cannot be chosen: it names no link.
    static void FillSources(IPanelControlData* panel)
    {
        ClearPopup(panel, kCopiesSourceWidgetID);
        AddPopupItemByKey(panel, kCopiesSourceWidgetID, "0x1DB400kORVSDuplicationNoneKey", kPopupAppend, true);
        AddPopupItemByKey(panel, kCopiesSourceWidgetID, "0x1DB400kORVSDuplicationFixedKey", kPopupAppend, true);
        RecordDefinition* definition = nullptr;
        // Without a definition, or with one that has no links, the popup ends after the two fixed
        // items and holds no index of 2 or more.
        if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return;
        if (CountExtractionRecords(definition) == 0) return;
        PMString separator("-");
        separator.SetTranslatable(false);
        AddPopupItem(panel, kCopiesSourceWidgetID, separator, kPopupAppend);
        EnableListItem(panel, kCopiesSourceWidgetID, kSeparatorItem, false, false);
        for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
            ExtractionRecord* link = nullptr;
            if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) break;
            // Skipped links leave no gap, so popup index and link index differ: with link A, a
            // keyword link and link B, A is item 3 and B is item 4.
            if (IsKeywordVariableLink(definition, link)) continue;
            AddPopupItemFromPString(panel, kCopiesSourceWidgetID, link->name, kPopupAppend, false);
        }
    }

    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSRecordDuplicationDialogController, kRecordDuplicationDialogControllerImpl.Get())

class ORVSRecordDuplicationDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSRecordDuplicationDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kCopiesSourceWidgetID, IID_ISTRINGLISTCONTROLDATA}})
    {
    }

protected:
    // The popup is the one attached widget, so the message needs no test.
    void Changed(ClassID, WidgetID, InterfaceID) override { ApplyEnabling(GetPanel()); }
};
CREATE_PMINTERFACE(ORVSRecordDuplicationDialogObserver, kRecordDuplicationDialogObserverImpl.Get())

}  // namespace
