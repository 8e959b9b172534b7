// Lumenfield's texts for the control boxes a run looks for before it starts, and for the numbering utility's file.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSErrStr334Key",
     "The document holds more than one file-name control box or more than one copies control box. Keep one of "
     "each."},
    {"enUS", "0x1B9B00kORVSMsgStr118Key", "A control box lies on the pasteboard, where it is not merged. Go on?"},
    {"enUS", "0x1B9B00kORVSMsgStr226Key", "Writing the numbering file..."},
    {"enUS", "0x1B9B00kORVSNumberingUtilitySaveFileDialogTitleKey", "Save Numbering File"},
    {"enUS", "0x1B9B00kORVSNumberingUtilitySaveFileNameStringKey", "Numbers.txt"},
    {"enUS", "0x1B9B00kORVSNumberingUtilityDataFileHeaderStringKey", "Number"},
};

const PlugInResources kControlBoxResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ControlBoxes, kControlBoxResources)
