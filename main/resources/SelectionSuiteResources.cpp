// Lumenfield's resources for its link suites on the selection: the concrete parts added to the host's suite
// bosses of text, table and layout selections, and the English texts of their sequence names and alerts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/merge/LinkSuites.h"
#include "main/suites/LinkSelectionSuites.h"

namespace {

constexpr InterfaceEntry kTextSuiteAddIns[] = {{IID_IORVSSUITETEXT, kORVSSuiteTextCSBImpl}};
constexpr InterfaceEntry kTableSuiteAddIns[] = {{IID_IORVSSUITETABLE, kORVSSuiteTableCSBImpl}};
constexpr InterfaceEntry kLayoutSuiteAddIns[] = {{IID_IORVSSUITEFRAME, kORVSSuiteFrameLayoutCSBImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kTextSuiteBoss, kTextSuiteAddIns},
    {kTableSuiteBoss, kTableSuiteAddIns},
    {kLayoutSuiteBoss, kLayoutSuiteAddIns},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", kChangeSeqNumSequenceKey, "Change Sequence Numbers"},
    {"enUS", kChangeKeysSequenceKey, "Change Keys"},
    {"enUS", kProcessingTableSelectionKey, "Processing the selected cells..."},
    {"enUS", "0x1B9B00kORVSErrorNoTextFocus", "Place the text cursor in a story first."},
    {"enUS", "0x1B9B00kORVSErrorInsertSequenceFailed", "The text of the selection could not be reached."},
};

const PlugInResources kSelectionSuiteResources{.pluginID = kLumenfieldPluginID, .addIns = kAddIns,
                                               .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(SelectionSuites, kSelectionSuiteResources)
