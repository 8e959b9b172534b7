// Lumenfield's texts of the document commands that rewrite links: taking the link information out of a document
// and the search and replace of placeholder names.
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/merge/ItemVisitorCommands.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kRemoveInfoSequenceKey, "Remove Link Information"},
    {"enUS", kRemovingInfoMessageKey, "Removing the link information of the document's text..."},
    {"enUS", kRemoveInfoFailedKey, "The link information could not be removed from all of the document."},
    {"enUS", kSearchReplaceSequenceKey, "Search and Replace Placeholders"},
    {"enUS", kSearchReplaceFailedKey, "The placeholders could not all be rewritten."},
    {"enUS", kProcessingFrameSelectionMessageKey, "Merging the selected frames..."},
};

const PlugInResources kDocumentRewriteResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DocumentRewrite, kDocumentRewriteResources)
