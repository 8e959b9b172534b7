// Lumenfield's texts for the table-cell sequences, the aux-key taggers and the numbering of page items in grid
// order.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// The errors come in pairs, one pair for the column tagger and one for the row tagger. Each tagger
// needs a cell that already has a variable link, as the source of the keys, and a cell without
// one, to receive them; each text names the side that was lacking.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSErrorAuxKeyColTaggerNoPlaceholders",
     "No cell of the column carries a variable link to take the keys from."},
    {"enUS", "0x1B9E00kORVSErrorAuxKeyColTaggerNoUnassignedCells",
     "Every cell of the column already carries a variable link."},
    {"enUS", "0x1B9E00kORVSErrorAuxKeyRowTaggerNoPlaceholders",
     "No row has a cell that carries a variable link to take the keys from."},
    {"enUS", "0x1B9E00kORVSErrorAuxKeyRowTaggerNoUnassignedCells",
     "The link cell of every row already carries a variable link."},
    {"enUS", "0x1B9B00kORVSAssignVariableLinksSequenceStringKey", "Assign Variable Links"},
    {"enUS", "0x1B9B00kORVSMsgStr228Key", "Numbering page items..."},
};

// Texts are all this fragment brings, so classes, add-ins and views stay unset.
const PlugInResources kTableSequenceResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TableSequences, kTableSequenceResources)
