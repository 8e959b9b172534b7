// Lumenfield's texts for merge jobs: starting a job, building the pages of a run, its working copies and the
// scripts it runs.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Gives the English texts for the steps around a run, and one resource object hands them to the
// registration. The steps have separate errors, so a user can tell where a run stopped: 322, 323
// and 324 are for saving, opening and closing the working copy, while 320 and 321 concern the
// document itself before and after the output run. The text about the fonts folder uses ^1 and ^2
// but no ^0, so the code that fills it must supply its values at those two positions.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSNoOpenDocumentMessageKey", "Open a document to merge first."},
    {"enUS", "0x1B9B00kORVSDocumentNotSavedMsgKey", "Save the document once before you start this run."},
    {"enUS", "0x1B9B00kORVSBuildingDocumentMessageStringKey", "Building the document..."},
    {"enUS", "0x1B9E00kORVSErrorCopyingDocumentFontsFolderKey",
     "The folder \"Document fonts\" could not be copied with the working copy (^1: ^2)."},
    {"enUS", "0x1B9E00kORVSRuleErrorLaunchingExternalScript", "A script could not be run."},
    {"enUS", "0x1B9B00kORVSErrStr305Key", "There is not enough memory for the pages of the built document."},
    {"enUS", "0x1B9B00kORVSErrStr306Key", "There is not enough memory for the page sets of the built document."},
    {"enUS", "0x1B9B00kORVSErrStr320Key", "The document could not be saved before the output run."},
    {"enUS", "0x1B9B00kORVSErrStr321Key", "The document could not be opened again after the output run."},
    {"enUS", "0x1B9B00kORVSErrStr322Key", "The working copy of the document could not be saved."},
    {"enUS", "0x1B9B00kORVSErrStr323Key", "The working copy of the document could not be opened."},
    {"enUS", "0x1B9B00kORVSErrStr324Key", "The working copy of the document could not be closed."},
    {"enUS", "0x1B9B00kORVSErrStr326Key", "The empty pages of the built document could not be deleted."},
    {"enUS", "0x1B9B00kORVSErrStr357Key", "An error occurred while the document was processed."},
    {"enUS", "0x1B9B00kORVSErrStr358Key", "An error occurred while the batch was processed."},
};

// Carries texts and nothing else, under the same plug-in ID as the other resources of the plug-in.
const PlugInResources kMergeJobResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

// Without this line the table would still compile, but no other file could reach it.
REGISTER_RESOURCE_FRAGMENT(MergeJob, kMergeJobResources)
