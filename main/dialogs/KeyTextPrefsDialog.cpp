#include "main/dialogs/KeyTextPrefsDialog.h"

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

struct Field {
    WidgetID widget;
    size_t offset;
};
constexpr Field kChecks[] = {
    {kKeepDigitsWidgetID, 20881}, {kKeepLettersWidgetID, 20882}, {kKeyOptionsForSelectionWidgetID, 20883},
    {kIgnoreDollarWidgetID, 21400}, {kSequencingSwitchWidgetID, 21414},
};
constexpr Field kPopups[] = {
    {kKeyPrefixModeWidgetID, 20884}, {kKeySuffixModeWidgetID, 21142}, {kPriceTrimModeWidgetID, 21402},
    {kSequencingModeWidgetID, 21408},
};
constexpr Field kTexts[] = {{kKeyPrefixWidgetID, kKeyPrefixOffset}, {kKeySuffixWidgetID, kKeySuffixOffset}};

class ORVSTableTaggerPrefsDialogController : public CDialogController {
public:
    explicit ORVSTableTaggerPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        ShowWidget(panel, kKeyTextHiddenWidgetID, 0);
        if (!fWorking) return;
        fWorking.CopyFrom(&GetMergePrefs());
        for (const Field& f : kChecks) SetCheckBoxFlag(panel, f.widget, GetPrefsByte(*fWorking, f.offset));
        for (const Field& f : kPopups) SelectItemOrFirst(panel, f.widget, GetPrefsInt16(*fWorking, f.offset) - 1);
        for (const Field& f : kTexts) SetFieldText(panel, f.widget, PStringSlotText(PrefsBytes(*fWorking, f.offset)));
        SetFieldText(panel, kColumnCountWidgetID, NumberText(GetPrefsInt32(*fWorking, kLinkPanelColumnCountOffset)));
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            for (const Field& f : kTexts)
                SetPStringSlot(PrefsBytes(*fWorking, f.offset, 256), 256, GetFieldText(panel, f.widget));
            int32_t columns = 0;
            if (!ParseWholeNumber(GetFieldText(panel, kColumnCountWidgetID), 0, kMaxLinkPanelColumns, &columns))
                columns = 0;
            for (const Field& f : kChecks) SetPrefsByte(*fWorking, f.offset, CheckBoxFlag(panel, f.widget));
            for (const Field& f : kPopups)
                SetPrefsInt16(*fWorking, f.offset, static_cast<int16_t>(SelectedItem(panel, f.widget) + 1));
            // The panel rebuilds its column lists only when their length changed.
            globals.varLinkPanelRefreshFlag =
                columns != GetPrefsInt32(*fWorking, kLinkPanelColumnCountOffset) ? 1 : 0;
            SetPrefsInt32(*fWorking, kLinkPanelColumnCountOffset, columns);
            fWorking.CopyTo(globals.keyTextPrefsSourceRecord);
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
        }
        globals.keyTextPrefsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSTableTaggerPrefsDialogController, kKeyTextPrefsDialogControllerImpl.Get())

}  // namespace
