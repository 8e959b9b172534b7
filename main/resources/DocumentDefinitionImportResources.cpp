// Lumenfield's texts for importing the record definition a document file keeps.
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kImportDDFNameTitleKey, "Name of the Imported Record Definition"},
    {"enUS", "0x1B9B00kORVSErrStr346Key", "The document keeps no record definition."},
};

const PlugInResources kDocumentDefinitionImportResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DocumentDefinitionImport, kDocumentDefinitionImportResources)
