// The tools of the layout view. Without a screen nothing is clicked with them, but which tool is current still
// matters: a text selection is made with the text tool, a layout selection with the pointer. The session's tool
// manager keeps the current tool of each tool kind; the layout kind starts with the pointer.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IToolManager : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITOOLMANAGER;
    // The current tool of the kind; an invalid class for a kind that has none.
    virtual ClassID GetCurrentTool(ClassID toolKind) const = 0;
    virtual void SetCurrentTool(ClassID toolKind, ClassID tool) = 0;
};

namespace ToolUtils {

// The current tool of the layout view (invalid without a running host).
ClassID GetCurrentLayoutTool();
// Makes the tool current for the layout view; false without a running host.
bool SetCurrentLayoutTool(ClassID tool);
// Makes the text tool current unless it is: 1 when it already was, 0 when it was made current, -1 without a
// running host.
int32_t MakeTextToolCurrent();

}  // namespace ToolUtils

void RegisterToolImplementations(class ObjectModel& model);
