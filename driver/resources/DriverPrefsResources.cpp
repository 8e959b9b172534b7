// The resources of the driver's preferences: its two persistent blocks, added to the session workspace and to the
// document workspace.
#include "driver/QuorrelPlugIn.h"
#include "driver/VSPDPrefsData.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IVSPDAPPPREFS, kVSPDAppPrefsImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IVSPDDOCPREFS, kVSPDDocPrefsImpl}};
constexpr AddInDeclaration kAddIns[] = {{kWorkspaceBoss, kWorkspaceAddIns}, {kDocWorkspaceBoss, kDocWorkspaceAddIns}};

constexpr PlugInResources kDriverPrefsResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName,
                                                .addIns = kAddIns};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DriverPrefs, kDriverPrefsResources)
