// Orphaned stories: stories of a document that no frame shows any more (their text model has no frames), that
// are no table cell's text and carry no text on a path. Deleting them asks first and removes each in an undoable
// step of its own; what was deleted and what failed is told to the user and answered to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/foundation/Confirmation.h"

// Texts of the deletion.
constexpr const char* kNoOrphansFoundKey = "0x1B9E00kORVSErrorNoOrphansFound";
constexpr const char* kDeletedOrphansReportKey = "0x1B9E00kORVSDeletedOrphansReport";
constexpr const char* kErrorDeletingOrphansKey = "0x1B9E00kORVSErrorDeletingOrphans";
constexpr int32_t kDeleteOrphansQuestion = 227;  // message text: the count, then "delete them?"
constexpr const char* kDeleteOrphansSequenceName = "DeleteOrphanedStories";

// The orphaned stories of the document's database, in UID order.
std::vector<UID> FindOrphanedStories(const UIDRef& document);

struct OrphanedStoryDeletion {
    int32_t found = 0;     // orphaned stories met
    bool asked = false;    // the question was put (there were some, and the caller had not said Yes)
    bool confirmed = false;  // the person's Yes, or the caller's given in advance
    int32_t deleted = 0;   // deletions that succeeded
    int32_t failed = 0;    // deletions that failed (each rolled back)
};

// Deletes the document's orphaned stories after asking (yes/no) with their count, or at once when the caller's
// Yes was given; none: the no-orphans message and no question. The stories are deleted from the last to the first, each in a command sequence of its own; a
// failed deletion does not stop the others. Then the report names the number deleted, or the error names how
// many could not be deleted (and how many were).
OrphanedStoryDeletion DeleteOrphanedStories(const UIDRef& document, Confirmation confirmation);
