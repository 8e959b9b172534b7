#include "main/dialogs/ChangeKeysDialog.h"

#include <memory>

#include "common/foundation/SystemServices.h"
#include "common/foundation/TimeUtils.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/ProofVisitors.h"

namespace {

InterfacePtr<ISelectionManager> Selection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

const char* ScopeTextKey(int16_t scope)
{
    if (scope == kChangeKeysScopeText) return kChangeKeysScopeTextKey;
    if (scope == kChangeKeysScopeCells) return kChangeKeysScopeTableKey;
    return kChangeKeysScopeFrameKey;
}

void ShowScope(IPanelControlData* panel)
{
    SetFieldTextByKey(panel, kChangeKeysScopeWidgetID, ScopeTextKey(GetDialogGlobals().changeKeysScope));
}

// Changes the keys of the selection of the scope and, when asked, proofs it; answers the status of its steps.
int16_t ChangeKeysOfSelection(int16_t scope, ChangeKeysParams& params, bool proof)
{
    const InterfacePtr<ISelectionManager> selection = Selection();
    // The user's change starts afresh: a status an earlier step left behind would stop it before it began.
    int16_t status = 0;
    switch (scope) {
    case kChangeKeysScopeText: {
        int32_t start = -1;
        int32_t length = -1;
        UIDRef story;
        status = GetSelectedTextRange(selection, start, length, story, status);
        status = ChangeKeysInTextRange(selection, start, length, 1, &params, status, nullptr);
        if (proof) status = ProofSelectedTextRange(selection, start, length, 1, status);
        break;
    }
    case kChangeKeysScopeCells: {
        CellArea area = kNoCellArea;
        status = GetSelectedCellArea(selection, area, status);
        status = ChangeKeysInCells(selection, area, 1, &params, status, nullptr);
        if (proof) status = ProofSelectedCells(selection, area, 1, status);
        break;
    }
    case kChangeKeysScopeItemsOlder:
    case kChangeKeysScopeItems: {
        UIDList items;
        status = GetSelectedFrames(selection, items, 1, status);
        status = ChangeKeysInFrames(selection, std::make_unique<UIDList>(items), 1, &params, status, nullptr);
        if (proof) status = ProofSelectedFrames(selection, std::make_unique<UIDList>(items), 1, status);
        break;
    }
    default:
        break;
    }
    return status;
}

class ORVSChangeKeysDialogController : public CDialogController {
public:
    explicit ORVSChangeKeysDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.changeKeysChanged = 0;
        globals.changeKeysChangedLinks = 0;
        globals.changeKeysScope = static_cast<int16_t>(GetLinkSelectionKind(Selection()));

        IPanelControlData* panel = GetPanel();
        const ProductMode mode = GetMergePrefsState().productMode;
        if (InterfacePtr<IWindow> window(this, IID_IWINDOW); window)
            window->SetTitle(TranslateKey(mode == ProductMode::kPricing ? kChangeKeysPricingTitleKey : kChangeKeysTitleKey));
        if (mode == ProductMode::kPricing)
            SetFieldTextByKey(panel, kChangeKeysKeyTitleWidgetID, kChangeKeysPricingKeyFieldTitleKey);
        else if (mode == ProductMode::kMerge)
            SetFieldTextByKey(panel, kChangeKeysKeyTitleWidgetID, kChangeKeysKeyFieldTitleKey);
        ShowScope(panel);
        SetFieldText(panel, kChangeKeysKeyWidgetID, PMString());

        const bool merge = mode == ProductMode::kMerge;
        ShowWidget(panel, kChangeKeysProofWidgetID, merge ? 1 : 0);
        EnableWidget(panel, kChangeKeysProofWidgetID, merge ? 1 : 0);
        SetCheckBoxFlag(panel, kChangeKeysProofWidgetID, GetMergePrefs().keyChange.proofAfterChange != 0);
    }

    // A key of 1 to 64 characters. A longer one is error 89; an empty one flashes the hint in the box, with a
    // beep, for half a second.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const PMString key = GetFieldText(panel, kChangeKeysKeyWidgetID);
        const int32_t length = key.CharCount();
        if (length > kChangeKeysMaxKeyLength) {
            ShowErrorAlert(nullptr, kChangeKeysKeyTooLongError);
            SelectDialogWidget(kChangeKeysKeyWidgetID);
            return kChangeKeysKeyWidgetID;
        }
        if (length == 0) {
            SetFieldTextByKey(panel, kChangeKeysKeyWidgetID, kChangeKeysSelectAKeyKey);
            SelectDialogWidget(kChangeKeysKeyWidgetID);
            Beep();
            DelayTicks(kChangeKeysHintTicks, nullptr);
            SetFieldText(panel, kChangeKeysKeyWidgetID, PMString());
            SelectDialogWidget(kChangeKeysKeyWidgetID);
            return kChangeKeysKeyWidgetID;
        }
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        ChangeKeysParams params;
        SetPStringSlot(params.key, kChangeKeysMaxKeyLength + 1, GetFieldText(panel, kChangeKeysKeyWidgetID));
        params.changed = &globals.changeKeysChangedLinks;

        const int16_t scope = globals.changeKeysScope;
        MergePrefsRecord& prefs = GetMergePrefs();
        // The box is there only in merge mode; otherwise the stored option stays as it is.
        if (GetMergePrefsState().productMode == ProductMode::kMerge)
            prefs.keyChange.proofAfterChange = CheckBoxFlag(panel, kChangeKeysProofWidgetID);
        const bool proof = prefs.keyChange.proofAfterChange != 0;
        // The links now carry keys of a sequence: until the next merge from the link panel a proof shows every
        // key, "1" too.
        GetProofState().sequenceAppliedFlag = 1;
        // The dialog's OK is the frame of the change: its status replaces whatever was pending.
        RunUserAction([&](int16_t) { return ChangeKeysOfSelection(scope, params, proof); });
        SaveMergePrefs();

        globals.changeKeysChanged = 1;
        OrIntoOpenerFlag(globals.changeKeysOpenerFlag, globals.changeKeysChanged);
    }
};
CREATE_PMINTERFACE(ORVSChangeKeysDialogController, kChangeKeysDialogControllerImpl.Get())

// Shows the scope text again on every notification (the scope itself stays as it was decided).
class ORVSChangeKeysDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSChangeKeysDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kChangeKeysKeyWidgetID, IID_ITEXTCONTROLDATA},
                                        {kChangeKeysProofWidgetID, IID_ITRISTATECONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID, WidgetID, InterfaceID) override { ShowScope(GetPanel()); }
};
CREATE_PMINTERFACE(ORVSChangeKeysDialogObserver, kChangeKeysDialogObserverImpl.Get())

}  // namespace
