/*
 * Turns the plug-in's two menu actions into the alert or dialog they open. The component on the
 * action boss passes the host's call on to PerformScriptingAction, which can also be called
 * directly and tells by its answer whether the action was one of its own.
 */
#include "scripting/ScriptingActions.h"

#include <vector>

#include "common/foundation/PluginDialogs.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/ui/IActionComponent.h"
#include "scripting/OmbrelPlugIn.h"

int16_t PerformScriptingAction(ActionID action)
{
    if (action == kQVRScriptingAboutActionID) {
        CAlert::ModalAlert(TranslateKey(kScriptingAboutBoxStringKey), PMString("OK"), PMString(), PMString(), 1, 0,
                           CAlert::kInformationIcon);
        return 0;
    }
    if (action == kQVRScriptingDialogActionID) {
        OpenPluginDialog(kScriptingSettingsDialogRsrc, kPluginDialogModeless, false, kOmbrelPluginID);
        return 0;
    }
    return 1;
}

namespace {

class QVRScriptingActionComponent : public CActionComponent {
public:
    explicit QVRScriptingActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    // The answer is dropped: an action of another plug-in simply does nothing here.
    void DoAction(ActionID action, IPMUnknown*) override { PerformScriptingAction(action); }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        // Each state handed in is enabled, whatever its action.
        for (ActionState& state : states) state.enabled = true;
    }
};

}  // namespace

CREATE_PMINTERFACE(QVRScriptingActionComponent, kQVRScriptingActionComponentImpl.Get())
