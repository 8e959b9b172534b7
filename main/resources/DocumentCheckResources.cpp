// Lumenfield's texts of the document checks: the progress of the passes and the question before an output
// whose document has problems.
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/DocumentChecks.h"

namespace {

// Supplies the texts of the document checks and of collecting output files, with no dialog or
// class. The question about problems is put together from pieces: an opening that ends in a colon,
// one piece for each kind of problem, and the closing question. The problem pieces begin with a
// space, which parts them from a count before them, and end in a semicolon, so both must survive
// any rewording.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kUpdatingLinkedFilesMessageKey, "Updating linked files..."},
    {"enUS", kCheckingResourcesMessageKey, "Checking the document's resources..."},
    {"enUS", "0x1B9B00kORVSMsgStr212Key", "The document has problems that may spoil the output:"},
    {"enUS", "0x1B9B00kORVSMsgStr213Key", " linked files are missing or changed;"},
    {"enUS", "0x1B9B00kORVSMsgStr214Key", " text frames without links are overset;"},
    {"enUS", "0x1B9B00kORVSMsgStr215Key", " placed graphics use fonts that are not installed;"},
    {"enUS", "0x1B9B00kORVSMsgStr216Key", " Go on with the output?"},
    {"enUS", "0x1B9B00kORVSMsgStr217Key", "Collecting the output files..."},
    {"enUS", "0x1B9B00kORVSMsgStr218Key", "Collecting the font ^1..."},
    {"enUS", "0x1B9B00kORVSMsgStr234Key", " text frames with variable content are overset;"},
    {"enUS", "0x1B9B00kORVSMsgStr235Key", " text frames are overset;"},
};

// Only strings are set; the other members keep their defaults.
const PlugInResources kDocumentCheckResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DocumentCheck, kDocumentCheckResources)
