// The memory service's resources: its two interfaces added to the session.
#include "platform/memory/SessionMemoryPlugIn.h"

#include "host/om/HostIDs.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_ISESSIONMEMORYSERVICE, kSessionMemoryServiceImpl},
    {IID_ISESSIONMEMORYFAULTS, kSessionMemoryFaultsImpl},
};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};
}  // namespace

const PlugInResources kSessionMemoryResources{kSessionMemoryPluginID, "SessionMemory", "1.0", {}, kAddIns, {}};
