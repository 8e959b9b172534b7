#include "main/plugin/DocumentCommands.h"

#include "main/document/OrphanedStories.h"
#include "main/jobs/TagLinkConversion.h"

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

DocumentCommandOutcome TagsToLinks(const UIDRef& document, const std::vector<std::string>&)
{
    TagLinkConversionCounts counts;
    const int32_t status = ConvertTextTagsToVariableLinks(document, &counts);
    DocumentCommandOutcome outcome;
    outcome.changed = counts.text.applied > 0 || counts.tagFramesConverted > 0;
    outcome.failed = status != 0 || counts.text.invalid > 0 || counts.tagFramesUnmatched > 0;
    outcome.summary = std::to_string(counts.text.applied) + " tags converted to variable links, " +
                      std::to_string(counts.tagFramesConverted) + " tag frames converted";
    if (counts.text.invalid > 0) outcome.summary += ", " + std::to_string(counts.text.invalid) + " invalid tags left as text";
    if (counts.text.aborted > 0) outcome.summary += ", stopped at an invalid tag";
    if (counts.tagFramesUnmatched > 0)
        outcome.summary += ", " + std::to_string(counts.tagFramesUnmatched) + " tag frames cover no frame";
    if (status != 0) outcome.summary += ", the conversion failed (" + std::to_string(status) + ")";
    return outcome;
}

DocumentCommandOutcome LinksToTags(const UIDRef& document, const std::vector<std::string>&)
{
    TagLinkConversionCounts counts;
    const int32_t status = ConvertVariableLinksToTextTags(document, &counts);
    DocumentCommandOutcome outcome;
    outcome.changed = counts.linksWritten > 0;
    outcome.failed = status != 0 || counts.linksLeftTooLong > 0;
    outcome.summary = std::to_string(counts.linksWritten) + " variable links written as text tags";
    if (counts.linksLeftTooLong > 0)
        outcome.summary += ", " + std::to_string(counts.linksLeftTooLong) +
                           " left as variable links (their tag text would be longer than " +
                           std::to_string(kTagTextOpeningLimit) + " characters)";
    if (status != 0) outcome.summary += ", the conversion failed (" + std::to_string(status) + ")";
    return outcome;
}

}  // namespace

const std::vector<DocumentCommand>& DocumentCommands()
{
    static const std::vector<DocumentCommand> commands{
        {"delete-orphans", "", 0,
         "the stories of DOCUMENT that no frame shows (not the text of table cells or on paths) are deleted",
         true, DeleteOrphans},
        {"tags-to-links", "", 0,
         "the tag markup typed into the text of DOCUMENT (<!$key;link name: text>) becomes variable links, and its "
         "tag frames links and rules of the frames they cover; an invalid tag is said and left as text",
         true, TagsToLinks},
        {"links-to-tags", "", 0,
         "every variable link in the text of DOCUMENT is written back as tag markup (<!$key; link name; rule; style; "
         ": >text<!!>)",
         false, LinksToTags},
    };
    return commands;
}

const DocumentCommand* FindDocumentCommand(const std::string& name)
{
    for (const DocumentCommand& command : DocumentCommands())
        if (name == command.name) return &command;
    return nullptr;
}
