// The application's action manager: the host's own actions on the front document, the action IDs of the
// plug-ins' resources (and those added at run time), each performed by one component per component class, which
// the installed action filters may replace.

#include "host/ui/IActionComponent.h"

#include <map>
#include <optional>

#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/PlugInManager.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/HostImplementation.h"
#include "host/ui/UIRegistration.h"

namespace {

// The host's own actions: what the user does with the front document (DocumentActions.h performs them).
struct HostAction {
    ActionID actionID;
    const char* name;
};
constexpr HostAction kHostActions[] = {
    {kSaveDocumentActionID, "Save"},
    {kSaveDocumentAsActionID, "Save As..."},
    {kSaveDocumentCopyActionID, "Save a Copy..."},
    {kCloseDocumentActionID, "Close"},
};

// Nothing found by Lookup is cached: each call searches and filters again, so changes to added or
// removed actions count from the next call. Only the components are kept.
class ActionManager : public CPMUnknown<IActionManager> {
public:
    explicit ActionManager(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool AddAction(ActionID actionID, ClassID componentClass, const PMString& name) override
    {
        // An ID that already resolves is refused, so a declared action can be replaced only after
        // RemoveAction has hidden it.
        if (!actionID.IsValid() || IsValidAction(actionID)) return false;
        fAdded[actionID] = {componentClass, name};
        // Lookup tests fRemoved first, so an ID left there would keep the new action hidden.
        fRemoved.erase(actionID);
        return true;
    }
    bool RemoveAction(ActionID actionID) override
    {
        if (!IsValidAction(actionID)) return false;
        // An action added in place of a declared one that was removed before: the declaration stays removed.
        fAdded.erase(actionID);
        // The second lookup tells whether a declaration lies beneath. Declare X, remove it, add
        // it, remove it: AddAction cleared the mark, so once the added entry is erased the
        // declaration shows again and must be marked anew. An ID that was only ever added needs no
        // mark.
        if (IsValidAction(actionID)) fRemoved[actionID] = true;
        return true;
    }
    bool IsValidAction(ActionID actionID) const override { return Lookup(actionID).has_value(); }
    ActionState GetActionState(ActionID actionID) override
    {
        // UpdateActionStates works on a list, so a single action is asked about as a list of one.
        std::vector<ActionState> states(1);
        states[0].actionID = actionID;
        const auto action = Lookup(actionID);
        if (!action) return states[0];
        states[0].name = action->name;
        if (states[0].name.IsTranslatable()) states[0].name.Translate();
        // The component is asked last, with ID and name already filled in. If none can be made,
        // the state keeps its defaults and that name.
        if (IActionComponent* component = ComponentOf(action->componentClass))
            component->UpdateActionStates(states, nullptr);
        return states[0];
    }
    bool PerformAction(ActionID actionID) override
    {
        const auto action = Lookup(actionID);
        // The state is asked for afresh here, so the component's current answer decides, not what
        // a caller saw earlier.
        if (!action || !GetActionState(actionID).enabled) return false;
        IActionComponent* component = ComponentOf(action->componentClass);
        if (!component) return false;
        component->DoAction(actionID, nullptr);
        // True means that DoAction was called; its outcome is not reported.
        return true;
    }

private:
    struct Action {
        ClassID componentClass;
        PMString name;
    };
    // The first match wins: added actions, then the host's own, then the plug-ins' in their loaded
    // order. A removed ID ends the search before any of them.
    std::optional<Action> Lookup(ActionID actionID) const
    {
        if (fRemoved.count(actionID)) return std::nullopt;
        const auto added = fAdded.find(actionID);
        if (added != fAdded.end()) return Filtered(actionID, added->second);
        for (const HostAction& host : kHostActions)
            if (host.actionID == actionID) return Filtered(actionID, Action{kDocumentActionComponentBoss, PMString(host.name)});
        PlugInManager* plugIns = CurrentHostContext().plugIns;
        if (!plugIns) return std::nullopt;
        for (const LoadedPlugIn& loaded : plugIns->PlugIns()) {
            if (!loaded.plugIn) continue;
            for (const ActionDefinition& definition : loaded.plugIn->GetResources().actions)
                if (definition.actionID == actionID)
                    return Filtered(actionID, Action{definition.componentClass, PMString(definition.name)});
        }
        return std::nullopt;
    }
    // The action as the installed action filters leave it.
    static Action Filtered(ActionID actionID, Action action)
    {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
        if (!registry) return action;
        for (int n = 0; n < registry->GetServiceProviderCount(kActionFilterService); ++n) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kActionFilterService, n));
            InterfacePtr<IActionFilter> filter(provider, IID_IACTIONFILTER);
            // The filters run in registry order, each given the class that the one before left.
            // The name is not passed to them.
            if (filter) filter->FilterAction(actionID, action.componentClass);
        }
        return action;
    }
    IActionComponent* ComponentOf(ClassID componentClass)
    {
        // A failed creation leaves an empty slot, so the next call tries again. The map holds the
        // reference; callers borrow the pointer and must not release it.
        auto& component = fComponents[componentClass];
        if (!component) component = CreateObject2<IActionComponent>(componentClass);
        return component.get();
    }

    std::map<ActionID, Action> fAdded;
    // Only the presence of a key counts.
    std::map<ActionID, bool> fRemoved;
    std::map<ClassID, InterfacePtr<IActionComponent>> fComponents;
};

constexpr InterfaceEntry kApplicationAddIns[] = {{IID_IACTIONMANAGER, kActionManagerImpl}};

}  // namespace

IActionManager* QueryActionManager()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    // The reference from QueryInterface passes to the caller, who must release it, for instance by
    // holding it in an InterfacePtr. Without a session or application the result is null.
    return application ? static_cast<IActionManager*>(application->QueryInterface(IID_IACTIONMANAGER)) : nullptr;
}

void RegisterActionImplementations(ObjectModel& model)
{
    RegisterHostImplementation<ActionManager>(model, kActionManagerImpl);
    // Adding the interface to the application boss is what lets QueryActionManager find the
    // manager there.
    model.AddAddIn(kHostPluginID, kApplicationBoss, kApplicationAddIns);
}
