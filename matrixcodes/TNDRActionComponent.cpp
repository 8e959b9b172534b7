/*
 * Turns the plug-in's menu choices into dialogs or changes to the selected frame, and keeps the
 * menu's text and enabling in line with the selection. The host calls TNDRActionComponent, which
 * passes straight on to the two free functions. Both judge the selection afresh on each call, so
 * nothing is remembered between a menu update and the action that follows.
 */
#include "matrixcodes/TNDRActionComponent.h"

#include "common/foundation/PluginDialogs.h"
#include "host/base/StringTables.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/shell/PlugInShell.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/TNDRMainTBDialog.h"
#include "matrixcodes/TNDRPrefsDialog.h"
#include "matrixcodes/TNDRSuites.h"
#include "matrixcodes/TindrelAlerts.h"

namespace {

// The single selected text frame when it carries a symbol record.
bool SelectedSymbolFrame(UIDRef& frame) { return GetSelectedSymbolFrame(frame) && HasSymbolParams(frame); }

}  // namespace

int16_t PerformTindrelAction(ActionID actionID)
{
    // The dialog opener's own answer is passed back here. An action ID that matches none of the
    // branches falls through to 0 without any effect.
    if (actionID == kTNDRPrefsDialogActionID)
        return OpenPluginDialog(kTNDRPrefsDialogRsrc, kPluginDialogModal, false, kTindrelPluginID);
    if (actionID == kTNDRAssignActionID) {
        UIDRef frame;
        bool inTable = false;
        if (!GetSelectedSymbolFrame(frame, &inTable)) {
            ShowAlertByKey(kTNDRTextFrameNotSelectedKey, kTNDRErrorAlert);
            return 0;
        }
        // The table case is told apart from a missing selection only to give its own message; both
        // stop before a dialog opens.
        if (inTable) {
            ShowAlertByKey(kTNDRTextFrameInTableKey, kTNDRErrorAlert);
            return 0;
        }
        // An invalid reference makes OpenSymbolDialog look up the selected frame itself.
        return OpenSymbolDialog(UIDRef());
    }
    if (actionID == kTNDRRemoveActionID) {
        UIDRef frame;
        // The front document is tested first, so the selection is not examined without one. The
        // menu state may be out of date by now, hence the same conditions as for enabling.
        if (!LayoutUtils::GetFrontDocument() || !SelectedSymbolFrame(frame)) return 0;
        RemoveSymbol(frame);
        return 1;
    }
    return 0;
}

void UpdateTindrelActionStates(std::vector<ActionState>& states)
{
    UIDRef frame;
    // The selection is examined once for the whole list; states of other actions are left
    // untouched.
    const bool symbolSelected = SelectedSymbolFrame(frame);
    for (ActionState& state : states) {
        if (state.actionID == kTNDRAssignActionID) {
            state.enabled = true;
            state.name = TranslateKey(symbolSelected ? kTNDREditMenuKey : kTNDRAssignMenuKey);
        } else if (state.actionID == kTNDRRemoveActionID) {
            state.enabled = LayoutUtils::GetFrontDocument() != nullptr && symbolSelected;
        } else if (state.actionID == kTNDRPrefsDialogActionID) {
            state.enabled = true;
        }
    }
}

namespace {

class TNDRActionComponent : public CActionComponent {
public:
    explicit TNDRActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void DoAction(ActionID actionID, IPMUnknown*) override { PerformTindrelAction(actionID); }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override { UpdateTindrelActionStates(states); }
};
CREATE_PMINTERFACE(TNDRActionComponent, kTNDRActionComponentImpl.Get())

}  // namespace
