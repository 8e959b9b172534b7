// Actions: an action component performs the actions a plug-in declares in its resources and reports their
// states before a menu shows them. The application's action manager maps each action ID to its component.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

struct ActionState {
    ActionID actionID;
    bool enabled = false;
    bool checked = false;
    PMString name;  // the menu text, translated
    // The state as menus number it: 0 disabled, 1 enabled, 3 enabled and checked (2 checked only).
    int32_t StateValue() const { return (enabled ? 1 : 0) | (checked ? 2 : 0); }
};

class IActionComponent : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IACTIONCOMPONENT;
    virtual void DoAction(ActionID actionID, IPMUnknown* widget = nullptr) = 0;
    // Sets the enabled and checked flags (and may change the name) of each entry.
    virtual void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown* widget = nullptr) = 0;
};

// Base of action components: does nothing and leaves every state disabled.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    explicit CActionComponent(IPMUnknown* boss) : CPMUnknown(boss) {}
    void DoAction(ActionID, IPMUnknown*) override {}
    void UpdateActionStates(std::vector<ActionState>&, IPMUnknown*) override {}
};

class IActionManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IACTIONMANAGER;
    // Declares an action at run time (the loaded plug-ins' resources are known without it); false when the ID
    // is taken.
    virtual bool AddAction(ActionID actionID, ClassID componentClass, const PMString& name) = 0;
    virtual bool RemoveAction(ActionID actionID) = 0;
    virtual bool IsValidAction(ActionID actionID) const = 0;
    // The action's state from its component (disabled for an unknown action).
    virtual ActionState GetActionState(ActionID actionID) = 0;
    // Performs the action when its component reports it enabled; answers whether it was performed.
    virtual bool PerformAction(ActionID actionID) = 0;
};

IActionManager* QueryActionManager();

// An action filter: a plug-in's service provider of kActionFilterService that also serves this interface. Each
// time the action manager looks an action up (for its state or to perform it) every filter, in load order, may
// replace the component class that performs it; the action keeps its ID and name.
class IActionFilter : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IACTIONFILTER;
    virtual void FilterAction(ActionID actionID, ClassID& componentClass) = 0;
};
