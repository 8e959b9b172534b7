// Lumenfield's texts of the deletion of orphaned stories.
#include "host/om/shell/PlugInShell.h"
#include "main/document/OrphanedStories.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// These texts cover the question before orphaned stories are deleted and the possible reports. The
// placeholders differ by message: with 2 failures and 3 deletions, the error text needs ^0 = 2 and
// ^1 = 3, while the plain report takes the deleted count as ^0.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kNoOrphansFoundKey, "The document has no orphaned stories."},
    {"enUS", "0x1B9B00kORVSMsgStr227Key", "^1 stories are not shown by any frame. Delete them?"},
    {"enUS", kDeletedOrphansReportKey, "^0 orphaned stories were deleted."},
    {"enUS", kErrorDeletingOrphansKey, "^0 orphaned stories could not be deleted; ^1 were deleted."},
};

const PlugInResources kOrphanedStoryResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(OrphanedStory, kOrphanedStoryResources)
