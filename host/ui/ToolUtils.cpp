/*
 * Keeps the current tool of each tool kind in a manager that is added to the session boss, and
 * offers helpers for the layout kind. The helpers fetch the manager from the session at each call
 * and handle its absence, so they can be called when no session exists.
 * RegisterToolImplementations has to run before the session can serve the manager.
 */
#include "host/ui/ToolUtils.h"

#include <map>

#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"

namespace {

class ToolManager : public CPMUnknown<IToolManager> {
public:
    explicit ToolManager(IPMUnknown* boss) : CPMUnknown(boss) {}
    ClassID GetCurrentTool(ClassID toolKind) const override
    {
        // Looks up with find, so asking about a kind adds no entry. The pointer is only a fallback
        // for the layout kind: any tool set for it, even an invalid class, takes its place.
        const auto found = fTools.find(toolKind);
        if (found != fTools.end()) return found->second;
        return toolKind == kLayoutToolKind ? kPointerToolBoss : ClassID();
    }
    void SetCurrentTool(ClassID toolKind, ClassID tool) override { fTools[toolKind] = tool; }

private:
    std::map<ClassID, ClassID> fTools;
};

InterfacePtr<IToolManager> SessionTools()
{
    return InterfacePtr<IToolManager>(GetExecutionContextSession(), IID_ITOOLMANAGER);
}

// Ties the interface to its implementation; added to the session boss below, it is what lets
// SessionTools find the manager there.
constexpr InterfaceEntry kToolSessionAddIns[] = {{IID_ITOOLMANAGER, kToolManagerImpl}};

}  // namespace

namespace ToolUtils {

ClassID GetCurrentLayoutTool()
{
    auto tools = SessionTools();
    return tools ? tools->GetCurrentTool(kLayoutToolKind) : ClassID();
}

bool SetCurrentLayoutTool(ClassID tool)
{
    auto tools = SessionTools();
    if (!tools) return false;
    tools->SetCurrentTool(kLayoutToolKind, tool);
    return true;
}

int32_t MakeTextToolCurrent()
{
    auto tools = SessionTools();
    if (!tools) return -1;
    // Returns before setting anything, so a caller can tell from 1 that the tool was left alone
    // and from 0 that it was switched.
    if (tools->GetCurrentTool(kLayoutToolKind) == kTextToolBoss) return 1;
    tools->SetCurrentTool(kLayoutToolKind, kTextToolBoss);
    return 0;
}

}  // namespace ToolUtils

void RegisterToolImplementations(ObjectModel& model)
{
    RegisterHostImplementation<ToolManager>(model, kToolManagerImpl);
    model.AddAddIn(kHostPluginID, kSessionBoss, kToolSessionAddIns);
}
