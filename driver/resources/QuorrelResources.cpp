// Quorrel's resources: the bosses and add-ins of the driver's implementations, and the English texts of the
// plug-in's string keys.
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x178C00kVSPDQuorrelNameStringKey", "Quorrel PDF"},
    {"enUS", "0x178C00kVSPDIdleTaskKey", "Quorrel"},
};

}  // namespace

const PlugInResources kQuorrelResources{.pluginID = kQuorrelPluginID, .name = kQuorrelPlugInName, .version = "1.0",
                                        .strings = kStrings};
