// Resources of the foundation's small data and chooser pieces: the boss that holds the action-ID string
// table, and the texts the save chooser shows.
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/ui/QVRActionIDToPMStringData.h"

namespace {

constexpr InterfaceEntry kActionDataInterfaces[] = {
    {IID_IQVRACTIONIDTOPMSTRINGDATA, kQVRActionIDToPMStringDataImpl}};
constexpr ClassDeclaration kActionDataClasses[] = {
    {kQVRActionIDToPMStringDataBoss, ClassID(), kActionDataInterfaces}};

// "Save As" and "Untitled" are their own English texts; the host's document filter needs a name.
constexpr StringTableEntry kActionDataStrings[] = {
    {"enUS", "PubFileFamily", "InDesign Document"},
};

const PlugInResources kActionDataResources{kLumenfieldPluginID, "", "", kActionDataClasses, {}, kActionDataStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ActionData, kActionDataResources)
