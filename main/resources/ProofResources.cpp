// The texts of proofing and tracing links: the chevrons around a link's name, the mark of a proofed text frame,
// the trace alert, and the undo name of optimizing a document's links; the two actions of the data tags that the
// resources place (the trace of every tag and Display Sequence).
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/ActionComponent.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/ui/ModeMenus.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSLeftChevronStringKey", "\u00ab"},
    {"enUS", "0x1B9B00kORVSRightChevronStringKey", "\u00bb"},
    {"enUS", "0x1B9B00kORVSBoxTagProofStringKey", " [frame]"},
    {"enUS", "0x1B9B00kORVSTagAlertStringKey", "Data tag ^0 starts at ^1 and is ^2 characters long. Show the next tag?"},
    {"enUS", "0x1B9B00kORVSOptimizeLinksSequenceStringKey", "Optimize Links"},
    {"enUS", "0x1B9B00kORVSTraceTagsMenuKey", "Trace Data Tags"},
    {"enUS", "0x1B9B00kORVSProofLinksMenuItemKey", "Proof Links"},
};

constexpr ActionDefinition kActions[] = {
    {ActionID(kTraceTagsAction), kORVSActionComponentBoss, "0x1B9B00kORVSTraceTagsMenuKey"},
    {ActionID(kDisplaySequenceAction), kORVSActionComponentBoss, "0x1B9B00kORVSDisplaySequenceStringKey"},
};

const PlugInResources kProofResources{.pluginID = kLumenfieldPluginID, .strings = kStrings, .actions = kActions};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(Proof, kProofResources)
