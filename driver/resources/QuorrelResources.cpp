// Quorrel's resources: the bosses and add-ins of the driver's implementations, and the English texts of the
// plug-in's string keys.
#include "driver/QuorrelPlugIn.h"

#include "driver/DriverBuild.h"
#include "host/om/HostIDs.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kDriverDisplayNameKey, VSPD_DISPLAY_NAME},
    {"enUS", VSPD_KEY_PREFIX "kVSPDIdleTaskKey", VSPD_PLUGIN_NAME},
};

}  // namespace

const PlugInResources kQuorrelResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName, .version = "1.0",
                                        .strings = kStrings};
