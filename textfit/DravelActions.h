// Dravel in front of four host actions (Save 260, Save As 261, Save a Copy 2563, Close 113411): the action
// filter records, in the table on the session workspace, which component the host gives each of them and routes
// the action to Dravel's action component instead. That component, when the preferences ask for it for the
// action (and the suspend flag is clear), looks for the first overset text frame of the front document; when
// there is one the user is asked whether to go to it: Yes selects it, brings it into view and opens the copy-fit
// panel, and the host action is not carried out; otherwise the action goes on to the recorded component. Menu
// states come from the recorded component too. The component also serves the About item.
//
// The table's stored form, in the stream's byte order: int32 number of pairs, then per pair the action ID and
// the component class ID (uint32 each).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "textfit/DravelPlugIn.h"

constexpr const char* kDravelOversetBeforeActionAlertKey = "F4BDHOBAlrt";
constexpr const char* kDravelAboutTextKey = "F4BAbTxt";

class IDravelActionFilterData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELACTIONFILTERDATA;
    // Replaces the class of the action's pair, or appends a pair.
    virtual void SetActionComponent(ActionID action, ClassID component) = 0;
    virtual void RemoveActionComponent(ActionID action) = 0;
    virtual void ClearActionComponents() = 0;
    // The class of the action's pair; an invalid class when there is none.
    virtual ClassID GetActionComponent(ActionID action) const = 0;
    virtual std::vector<std::pair<ActionID, ClassID>> GetPairs() const = 0;
};

// The index (0 to 3) of a filtered action in the preferences' check flags, or -1 for another action.
int FilteredActionIndex(ActionID action);
