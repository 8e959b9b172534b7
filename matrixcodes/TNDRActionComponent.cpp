#include "matrixcodes/TNDRActionComponent.h"

#include <vector>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/IActionComponent.h"
#include "matrixcodes/TNDRPrefsDialog.h"
#include "common/foundation/PluginDialogs.h"

int16_t PerformTindrelAction(ActionID actionID)
{
    if (actionID == kTNDRPrefsDialogActionID)
        return OpenPluginDialog(kTNDRPrefsDialogRsrc, kPluginDialogModal, false, kTindrelPluginID);
    return 0;
}

namespace {

class TNDRActionComponent : public CActionComponent {
public:
    explicit TNDRActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void DoAction(ActionID actionID, IPMUnknown*) override { PerformTindrelAction(actionID); }

    // The preferences action keeps the host's default state: always available.
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        for (ActionState& state : states)
            if (state.actionID == kTNDRPrefsDialogActionID) state.enabled = true;
    }
};
CREATE_PMINTERFACE(TNDRActionComponent, kTNDRActionComponentImpl.Get())

}  // namespace
