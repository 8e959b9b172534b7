// The data-tag manager on the session, and the English texts of its alerts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/merge/DataTagManager.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Puts the data-tag manager on the host's session class as an add-in, with no class of its own,
// and supplies the texts for two failed data-tag steps. The interface entry goes into the add-in
// declaration, and that into the registered resources.
constexpr InterfaceEntry kSessionAddIns[] = {{IID_IORVSDATATAGMANAGER, kORVSDataTagManagerImpl}};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSErrorRemoveSequenceFailed", "The data tags of the text could not be removed."},
    {"enUS", "0x1B9B00kORVSErrorMergeSequenceFailed", "The data tag could not be changed: no undo step could be begun."},
};

// Named members must keep the order in which PlugInResources declares them; those left out take
// their defaults.
const PlugInResources kDataTagResources{.pluginID = kLumenfieldPluginID, .addIns = kAddIns, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DataTags, kDataTagResources)
