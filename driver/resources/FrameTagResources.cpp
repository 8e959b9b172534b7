// The driver's frame-tag data, registered as its own table: the set-data command's class, the persistent data on
// page items and documents, and the command's name.
#include "driver/QuorrelPlugIn.h"

#include "driver/DriverBuild.h"
#include "driver/VSPDFrameTagData.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kCommandInterfaces[] = {{IID_ICOMMAND, kVSPDFrameTagSetDataCmdImpl},
                                                 {IID_IVSPDFRAMETAGDATA, kVSPDFrameTagDataImpl}};
constexpr ClassDeclaration kClasses[] = {{kVSPDFrameTagSetDataCmdBoss, ClassID(), kCommandInterfaces}};

constexpr InterfaceEntry kDataAddIns[] = {{IID_IVSPDFRAMETAGDATA, kVSPDFrameTagDataPersistImpl}};
constexpr AddInDeclaration kAddIns[] = {{kPageItemBoss, kDataAddIns}, {kDocBoss, kDataAddIns}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDFrameTagSetDataCmdKey", "Set Driver Frame Data"},
};

const PlugInResources kFrameTagResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .addIns = kAddIns,
                                         .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelFrameTag, kFrameTagResources)
