#include "linearcodes/WXMActionComponent.h"

#include <vector>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IActionComponent.h"
#include "linearcodes/WXMPrefsDialog.h"
#include "linearcodes/WXMUtilityDialog.h"
#include "common/foundation/PluginDialogs.h"

int16_t PerformWexmoorAction(ActionID actionID)
{
    if (actionID == kWXMPrefsDialogActionID)
        return OpenPluginDialog(kWXMPrefsDialogRsrc, kWXMPrefsDialogKind, false, kWexmoorPluginID);
    if (actionID == kWXMUtilityDialogActionID)
        return OpenPluginDialog(kWXMUtilityDialogRsrc, kWXMUtilityDialogKind, false, kWexmoorPluginID);
    return 0;
}

namespace {

// The two menu actions. Both are always available: the host asks the component for the states of the actions
// it declares, and neither depends on a document or a selection.
class WXMActionComponent : public CActionComponent {
public:
    explicit WXMActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void DoAction(ActionID actionID, IPMUnknown*) override { PerformWexmoorAction(actionID); }

    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        for (ActionState& state : states)
            state.enabled = state.actionID == kWXMPrefsDialogActionID || state.actionID == kWXMUtilityDialogActionID;
    }
};
CREATE_PMINTERFACE(WXMActionComponent, kWXMActionComponentImpl.Get())

}  // namespace
