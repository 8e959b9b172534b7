/*
 * Fills the key-text fields from a copy of the session's preferences and, on OK, writes that copy
 * to the opener's record, the session's record and the preferences file. Three tables tie widgets
 * to record members, and both opening and OK walk them, so a new field of these kinds needs just
 * one row. The column count is handled separately, because a changed count also asks the
 * variable-link panel for a refresh.
 */
#include "main/dialogs/KeyTextPrefsDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

struct CheckField {
    WidgetID widget;
    uint8_t MergePrefsRecord::*flag;
};
constexpr CheckField kChecks[] = {
    {kKeepDigitsWidgetID, &MergePrefsRecord::keyKeepDigitsOnly},
    {kKeepLettersWidgetID, &MergePrefsRecord::keyKeepLettersOnly},
    {kKeyOptionsForSelectionWidgetID, &MergePrefsRecord::keyTextOptionsOn},
    {kIgnoreDollarWidgetID, &MergePrefsRecord::trimLeadingDollar},
    {kSequencingSwitchWidgetID, &MergePrefsRecord::skipSingleCellRows},
};
// The record counts choices from 1 while list items count from 0: a stored 3 selects item 2, and
// item 2 is stored as 3 on OK.
struct PopupField {
    WidgetID widget;
    LEInt16 MergePrefsRecord::*choice;
};
constexpr PopupField kPopups[] = {
    {kKeyPrefixModeWidgetID, &MergePrefsRecord::keyPrefixMode},
    {kKeySuffixModeWidgetID, &MergePrefsRecord::keySuffixMode},
    {kPriceTrimModeWidgetID, &MergePrefsRecord::numericKeyTrimming},
    {kSequencingModeWidgetID, &MergePrefsRecord::auxKeyCollectionMode},
};
// The pointer type includes the array size of 256, so sizeof in ApplyDialogFields yields the full
// slot size and not that of a pointer.
struct TextField {
    WidgetID widget;
    uint8_t (MergePrefsRecord::*text)[256];
};
constexpr TextField kTexts[] = {{kKeyPrefixWidgetID, &MergePrefsRecord::keyPrefix},
                                {kKeySuffixWidgetID, &MergePrefsRecord::keySuffix}};

class ORVSTableTaggerPrefsDialogController : public CDialogController {
public:
    explicit ORVSTableTaggerPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        ShowWidget(panel, kKeyTextHiddenWidgetID, 0);
        if (!fWorking) return;
        fWorking.CopyFrom(&GetMergePrefs());
        const MergePrefsRecord& working = *fWorking;
        for (const CheckField& f : kChecks) SetCheckBoxFlag(panel, f.widget, working.*f.flag);
        for (const PopupField& f : kPopups) SelectItemOrFirst(panel, f.widget, (working.*f.choice).Get() - 1);
        for (const TextField& f : kTexts) SetFieldText(panel, f.widget, PStringSlotText(working.*f.text));
        SetFieldText(panel, kColumnCountWidgetID, NumberText(working.linkPanelColumnCount.Get()));
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            MergePrefsRecord& working = *fWorking;
            for (const TextField& f : kTexts)
                SetPStringSlot(working.*f.text, sizeof(working.*f.text), GetFieldText(panel, f.widget));
            int32_t columns = 0;
            if (!ParseWholeNumber(GetFieldText(panel, kColumnCountWidgetID), 0, kMaxLinkPanelColumns, &columns))
                columns = 0;
            for (const CheckField& f : kChecks) working.*f.flag = CheckBoxFlag(panel, f.widget);
            for (const PopupField& f : kPopups)
                (working.*f.choice).Set(static_cast<int16_t>(SelectedItem(panel, f.widget) + 1));
            // The panel rebuilds its column lists only when their length changed.
            globals.varLinkPanelRefreshFlag = columns != working.linkPanelColumnCount.Get() ? 1 : 0;
            // Must come after the comparison above: with 12 stored and 15 typed the flag becomes
            // 1, whereas setting the count first would compare 15 with 15.
            working.linkPanelColumnCount.Set(columns);
            // The main preferences dialog copies its whole working copy over the session's record
            // at its own OK, so without this step it would put the old key-text values back.
            fWorking.CopyTo(globals.keyTextPrefsSourceRecord);
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
        }
        // Cleared even without a working copy, since the record belongs to the opener and the
        // pointer must not outlast this dialog.
        globals.keyTextPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSTableTaggerPrefsDialogController, kKeyTextPrefsDialogControllerImpl.Get())

}  // namespace
