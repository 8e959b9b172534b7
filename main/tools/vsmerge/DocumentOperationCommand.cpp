// The document commands (main/plugin/DocumentCommands.h: delete-orphans, ...): one operation over the whole of
// DOCUMENT as its menu runs it, the document saved in place or as OUTPUT through the host's save.
#include <cstdio>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "main/plugin/DocumentCommands.h"
#include "main/tools/vsmerge/VsmergeCommands.h"

namespace vsmerge {

// Returns an empty string on success, otherwise the usage text. The looked-up command is
// dereferenced at once, so operands[0] must already be the word of a document command.
std::string ParseDocumentOperation(const CommandLine& line, Invocation& into)
{
    const std::vector<std::string>& operands = line.operands;
    const DocumentCommand* command = FindDocumentCommand(operands[0]);
    into.documentCommand = command;
    // Counts the command word, DOCUMENT and the command's own parameters: with one parameter least
    // is 3, so three operands mean no OUTPUT and a fourth is OUTPUT.
    const size_t least = 2 + static_cast<size_t>(command->parameterCount);
    if (operands.size() != least && operands.size() != least + 1)
        return std::string(command->name) + " takes DOCUMENT " + command->parameters +
               (*command->parameters ? " " : "") + "[OUTPUT]";
    into.a.document = operands[1];
    into.parameters.assign(operands.begin() + 2, operands.begin() + static_cast<std::ptrdiff_t>(least));
    // Without OUTPUT, a.output is not set here; RunDocumentOperation takes an empty one as saving
    // in place.
    if (operands.size() == least + 1) into.a.output = operands.back();
    return {};
}

int RunDocumentOperation(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    const DocumentCommand& command = *run.invocation.documentCommand;
    const std::vector<std::string>& parameters = run.invocation.parameters;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    const DocumentCommandOutcome outcome = command.run(document, parameters);
    // A failed outcome only sets the exit status; whether the document is saved depends on
    // nothingToDo, changed and OUTPUT below.
    int result = outcome.failed ? 1 : 0;
    // Tested before OUTPUT, so with nothing to do no file is written even when OUTPUT was given.
    // Otherwise a given OUTPUT is written even if the document did not change.
    if (outcome.nothingToDo) {
        std::printf("%s: %s, nothing saved\n", a.document.c_str(), outcome.summary.c_str());
    } else if (outcome.changed || !a.output.empty()) {
        const ErrorCode saved = a.output.empty() ? files.Save(document) : files.SaveAs(document, IDFile(a.output));
        if (saved != kSuccess) {
            // Fetched before the document is closed below; an empty text gets a general message
            // instead.
            const std::string why = files.GetErrorString();
            std::fprintf(stderr, "vsmerge: %s\n", why.empty() ? "the document could not be saved" : why.c_str());
            result = 1;
        } else {
            std::printf("%s, saved %s\n", outcome.summary.c_str(),
                        a.output.empty() ? a.document.c_str() : a.output.c_str());
        }
    } else {
        // Reached only when nothing changed and no OUTPUT was given.
        std::printf("%s, %s left as it was\n", outcome.summary.c_str(), a.document.c_str());
    }
    files.Close(document);
    return result;
}


}  // namespace vsmerge
