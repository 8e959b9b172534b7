// Lumenfield's texts for the merge run: the questions and warnings of a start and the numbered errors that end
// a run.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Holds the texts that a merge run shows from its start to its end, handed over by one resource
// object. Some end in a question and need an answer before the run goes on, such as "Merge without
// rules?"; others just inform. Several promise a behaviour: grouped pictures and bar codes are
// left as they are without their plug-ins, and pages of hidden spreads are merged but not printed.
// Whoever changes that behaviour must change the text too. Two keys speak of PreFlight, yet their
// texts are the plain "Merging..." and "Merge done.". In the matrix-symbol warning, ^1 stands for
// the list of links.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSErrStr191Key", "The first record of the range lies beyond the records of the data source."},
    {"enUS", "0x1B9B00kORVSErrStr198Key",
     "Some page sets were filled partly with records of the range and partly with no-data text."},
    {"enUS", "0x1B9B00kORVSErrStr262Key", "A translation table of the record definition could not be loaded."},
    {"enUS", "0x1B9B00kORVSErrStr331Key", "The document has no variable links to merge."},
    {"enUS", "0x1B9B00kORVSErrStr332Key", "The document has no variable text links to merge."},
    {"enUS", "0x1B9B00kORVSErrStr333Key", "The document has no variable frame links to merge."},
    {"enUS", "0x1B9B00kORVSRulesDisabledWarningKey", "Rules are switched off. Merge without rules?"},
    {"enUS", "0x1B9B00kORVSDravelDisabledWarningKey",
     "Frames of this document carry copy-fit settings, but copy fitting is switched off. Merge without fitting them?"},
    {"enUS", "0x1B9E00kVSBuildDocWithPageRulesWarning",
     "Pages of this document carry page rules, which a built document applies to every page set. Build it?"},
    {"enUS", "0x1B9B00kORVSNoPlexifigModuleWarningKey",
     "The document uses grouped pictures, but the grouped-picture plug-in is not installed: they are left as they are."},
    {"enUS", "0x1B9B00kORVSNoWexmoorWarningKey",
     "The document uses bar codes, but the bar-code plug-in is not installed: bar codes are left as they are."},
    {"enUS", "0x1DB400kORVSReadTindrelDataFuncAssignedToNonTindrelFrameWarningKey",
     "These links read matrix-symbol data but are not on matrix-symbol frames: ^1"},
    {"enUS", "0x1DB400kORVSHiddenSpreadsWarningKey",
     "The document has hidden spreads: their pages take part in the merge but are not printed or exported."},
    {"enUS", "0x1B9B00kORVSExecutingPreFlightMessageStringKey", "Merging..."},
    {"enUS", "0x1B9B00kORVSLoadingPreFlightRptDlgMessageStringKey", "Merge done."},
    {"enUS", "0x1B9E00kORVSNoOutputDriverForKindKey", "No output driver of the chosen kind is installed."},
    {"enUS", "0x1B9E00kORVSMergeJobTypeNotAvailableKey",
     "This kind of run is not installed: build a document or merge into the current document."},
};

// Classes, add-ins and views keep their defaults: these texts belong to no dialog view here, so
// the code that shows them looks them up by key.
const PlugInResources kMergeRunResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

// Registers under a name of its own, apart from the merge job's texts.
REGISTER_RESOURCE_FRAGMENT(MergeRun, kMergeRunResources)
