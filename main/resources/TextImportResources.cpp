// Lumenfield's texts of the Tagged Text and XPress Tags imports, and the tag names of its data-tag attributes in
// Tagged Text.
#include "host/om/shell/PlugInShell.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsFileImport.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kTaggedTextFilterCannotImportKey,
     "The Tagged Text filter cannot read this text. It is placed as plain text."},
    {"enUS", kChooseXPressTagsFileTitleKey, "Choose an XPress Tags file"},
    {"enUS", kXPressTagsNotConvertedKey,
     "The XPress Tags file could not be converted: its converted text grows too long, or a style sheet name is "
     "longer than 254 characters."},
    {"enUS", "0xC3900kORVS_M_DataTagBossTagNameKey", "VeldspinnerDataTag"},
    {"enUS", "0xC3900kORVS_M_DataTagBossTagNameAbbrKey", "vsdt"},
    {"enUS", "0xC3900kOR_M_DataTagBossTagNameKey", "CartavelDataTag"},
    {"enUS", "0xC3900kOR_M_DataTagBossTagNameAbbrKey", "cvdt"},
};

const PlugInResources kTextImportResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TextImport, kTextImportResources)
