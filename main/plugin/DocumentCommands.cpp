#include "main/plugin/DocumentCommands.h"

#include "main/document/DocumentMarks.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/OrphanedStories.h"
#include "main/merge/DataTagDisplay.h"
#include "main/merge/ProofPasses.h"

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

DocumentCommandOutcome Proof(const UIDRef& document, const std::vector<std::string>&)
{
    const ProofPassResult proofed = ProofDocument(document);
    DocumentCommandOutcome outcome;
    outcome.changed = proofed.frames + proofed.runs > 0;
    outcome.failed = proofed.status != 0;
    outcome.summary = std::to_string(proofed.runs) + " linked text runs and " + std::to_string(proofed.frames) +
                      " linked frames proofed";
    if (proofed.status != 0) outcome.summary += ", the proof failed (status " + std::to_string(proofed.status) + ")";
    return outcome;
}

DocumentCommandOutcome Optimize(const UIDRef& document, const std::vector<std::string>&)
{
    DocumentCommandOutcome outcome;
    // The links are weighed against the record definition the document carries.
    (void)ActivateDocumentRecordDefinition(document);
    const ProofPassResult optimized = OptimizeDocument(document);
    outcome.changed = optimized.frames + optimized.runs > 0;
    outcome.failed = optimized.status != 0;
    if (optimized.status == 1) {
        outcome.summary = "nothing optimized: the document's record definition was not found";
        return outcome;
    }
    outcome.summary = std::to_string(optimized.runs) + " linked text runs and " + std::to_string(optimized.frames) +
                      " linked text frames shortened";
    if (optimized.status != 0) outcome.summary += ", the pass failed (status " + std::to_string(optimized.status) + ")";
    return outcome;
}

DocumentCommandOutcome DisplaySequence(const UIDRef& document, const std::vector<std::string>&)
{
    DocumentCommandOutcome outcome;
    const int16_t before = IsSequenceDisplayOnOf(document);
    ToggleDisplaySequenceOf(document);
    const int16_t after = IsSequenceDisplayOnOf(document);
    outcome.changed = after != before;
    outcome.failed = after == before;
    outcome.summary = after == before ? std::string("Display Sequence was not switched")
                                      : std::string("Display Sequence ") + (after ? "on: link names shown" : "off: values shown");
    return outcome;
}

}  // namespace

const std::vector<DocumentCommand>& DocumentCommands()
{
    static const std::vector<DocumentCommand> commands{
        {"delete-orphans", "", 0,
         "the stories of DOCUMENT that no frame shows (not the text of table cells or on paths) are deleted",
         true, DeleteOrphans},
        {"proof", "", 0,
         "every linked text run and frame of DOCUMENT shows its link's name (and key) in place of its value, as a proof "
         "links run does",
         false, Proof},
        {"optimize", "", 0,
         "the linked text of DOCUMENT is shortened to its first characters (locked links and links that keep their "
         "text when there is no data are left), so that merges replace short placeholders",
         false, Optimize},
        {"display-sequence", "", 0,
         "Display Sequence of DOCUMENT is switched over: its linked runs show their links' names, or again the "
         "values they held",
         false, DisplaySequence},
    };
    return commands;
}

const DocumentCommand* FindDocumentCommand(const std::string& name)
{
    for (const DocumentCommand& command : DocumentCommands())
        if (name == command.name) return &command;
    return nullptr;
}
