#include "main/plugin/DocumentCommands.h"

#include "main/document/OrphanedStories.h"

namespace {

DocumentCommandOutcome DeleteOrphans(const UIDRef& document, const std::vector<std::string>&)
{
    const OrphanedStoryDeletion deletion = DeleteOrphanedStories(document);
    DocumentCommandOutcome outcome;
    outcome.changed = deletion.deleted > 0;
    outcome.failed = deletion.failed != 0 || deletion.confirmed != deletion.asked;
    outcome.summary = std::to_string(deletion.deleted) + " orphaned stories deleted";
    if (deletion.failed != 0) outcome.summary += ", " + std::to_string(deletion.failed) + " could not be deleted";
    return outcome;
}

}  // namespace

const std::vector<DocumentCommand>& DocumentCommands()
{
    static const std::vector<DocumentCommand> commands{
        {"delete-orphans", "", 0,
         "the stories of DOCUMENT that no frame shows (not the text of table cells or on paths) are deleted",
         true, DeleteOrphans},
    };
    return commands;
}

const DocumentCommand* FindDocumentCommand(const std::string& name)
{
    for (const DocumentCommand& command : DocumentCommands())
        if (name == command.name) return &command;
    return nullptr;
}
