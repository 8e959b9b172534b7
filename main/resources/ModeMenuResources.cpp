// The texts of the product modes' variable-link panel layouts and of the menus the modes build.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// English texts looked up by key are gathered here and registered as one fragment that brings
// neither classes nor views. Two panel labels come in a short and a long wording under separate
// keys, "Key:" beside "Search key:" and "Def:" beside "Definition:", so editing one wording leaves
// its counterpart as it was.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSVeldspinnerDialogTitleKey", "Veldspinner"},
    {"enUS", "0x1B9B00kVSVarLinkSearchKeyTitleText", "Key:"},
    {"enUS", "0x1B9B00kORVarLinkSearchKeyTitleText", "Search key:"},
    {"enUS", "0x1B9B00kVSVarLinkErPopupTitleText", "Def:"},
    {"enUS", "0x1B9B00kORVarLinkErPopupTitleText", "Definition:"},
    {"enUS", "0x1B9B00kORVSMainMenuKey", "Veldspinner"},
    {"enUS", "0x1B9B00kORVSInternalPopupMenuNameKey", "Variable Links"},
    {"enUS", "0x1B9B00kORVSSetupMenuKey", "Setup"},
    {"enUS", "0x1B9B00kORVSOptionsMenuKey", "Options"},
    {"enUS", "0x1B9B00kORVSUtilsMenuKey", "Utilities"},
    {"enUS", "0x1B9B00kORVSHaskorOptionsMenuKey", "Haskor"},
    {"enUS", "0x1B9B00kORVSLayoutAndImpositionOptionsMenuKey", "Layout and Imposition"},
    {"enUS", "0x1B9B00kORVSLinkUtilsMenuKey", "Link"},
    {"enUS", "0x1B9B00kORVSDatabaseUtilsMenuKey", "Database"},
    {"enUS", "0x1B9B00kORVSPrintDriverUtilsMenuKey", "Print Driver"},
    {"enUS", "0x1B9B00kORVSControlBoxMenuKey", "Control Box"},
};

// Only the strings are set; members left out of a designated initialiser keep their defaults.
const PlugInResources kModeMenuResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ModeMenus, kModeMenuResources)
