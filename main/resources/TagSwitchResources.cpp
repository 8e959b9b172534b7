// The document's tag display switches on its workspace, the commands that set them, and their undo names.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/DocumentTagSwitches.h"
#include "main/foundation/TagSwitchCommands.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Besides its own command part, the boss carries two of the host's stock data parts, a boolean and
// a UID, which hold the command's input. The other two commands have the same make-up and differ
// in the command implementation alone.
constexpr InterfaceEntry kDisplayedCmdInterfaces[] = {
    {IID_ICOMMAND, kORVSSetTagDisplayedCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}, {IID_IUIDDATA, kUIDDataImpl}};
constexpr InterfaceEntry kHilitedCmdInterfaces[] = {
    {IID_ICOMMAND, kORVSSetTagHilitedCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}, {IID_IUIDDATA, kUIDDataImpl}};
constexpr InterfaceEntry kChartTagsCmdInterfaces[] = {
    {IID_ICOMMAND, kORVSSetTarrowChartTagsDisplayedCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}, {IID_IUIDDATA, kUIDDataImpl}};
// The empty ClassID in the parent's place means that these bosses build on no other class: the
// three interfaces listed are all they have.
constexpr ClassDeclaration kClasses[] = {
    {kORVSSetTagDisplayedCmdBoss, ClassID(), kDisplayedCmdInterfaces},
    {kORVSSetTagHilitedCmdBoss, ClassID(), kHilitedCmdInterfaces},
    {kORVSSetTarrowChartTagsDisplayedCmdBoss, ClassID(), kChartTagsCmdInterfaces},
};
// The switches are added to the document workspace, so each document keeps its own set.
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IORVSDOCUMENTTAGSWITCHES, kORVSDocumentTagSwitchesImpl}};
constexpr AddInDeclaration kAddIns[] = {{kDocWorkspaceBoss, kWorkspaceAddIns}};
// "Display Sequence" stands under two separate keys, so a new wording must be entered twice.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSSetTagDisplayedSequenceStringKey", "Display Sequence"},
    {"enUS", "0x1B9B00kORVSSetTagHilitedSequenceStringKey", "Highlight Tags"},
    {"enUS", "0x1B9B00kORVSSetTarrowChartTagsDisplayedSequenceStringKey", "Display Chart Tags"},
    {"enUS", "0x1B9B00kORVSDisplaySequenceStringKey", "Display Sequence"},
    {"enUS", "0x1B9B00kORVSErrorDisplaySequenceFailed", "Display Sequence could not be switched."},
};

const PlugInResources kTagSwitchResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .addIns = kAddIns,
                                          .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TagSwitches, kTagSwitchResources)
