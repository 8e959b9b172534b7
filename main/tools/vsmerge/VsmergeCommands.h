// vsmerge's commands: one row each of {name, parse, run}, one source file each (BuildCommand.cpp, ...). A row's
// parse reads the command's operands from the scanned command line (VsmergeArguments.h) without a host; its run
// does the work over the started host and answers the exit status (0 done, 1 failed, 2 wrong arguments).
#pragma once

#include <string>

#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeArguments.h"

class IDocFileHandler;

namespace vsmerge {

// What a command's run works with.
struct CommandRun {
    IDocFileHandler& files;
    const Invocation& invocation;
    // The wait the command's jobs run with (Run of main/jobs/JobRun.h): the engine's idle task and the host's idle
    // loop, in the engine's session for the command.
    const IdleWait& wait;
};

using RunCommandFn = int (*)(CommandRun& run);

struct VsmergeCommand {
    const char* name;
    ParseCommandFn parse;
    RunCommandFn run;
};

// The row of a command word: a command of the table, a document command (main/plugin/DocumentCommands.h), or
// null. The merging of records (six operands without a command word) is MergeRecordsRow.
const VsmergeCommand* FindVsmergeCommand(const std::string& word);
const VsmergeCommand& MergeRecordsRow();

// The rows' functions, by command.
std::string ParseBuild(const CommandLine& line, Invocation& into);
int RunBuild(CommandRun& run);
std::string ParseOutput(const CommandLine& line, Invocation& into);
int RunOutput(CommandRun& run);
std::string ParsePreview(const CommandLine& line, Invocation& into);
int RunPreview(CommandRun& run);
std::string ParseReport(const CommandLine& line, Invocation& into);
int RunReport(CommandRun& run);
std::string ParseCountLinks(const CommandLine& line, Invocation& into);
int RunCountLinks(CommandRun& run);
std::string ParsePrice(const CommandLine& line, Invocation& into);
int RunPrice(CommandRun& run);
std::string ParseLineTest(const CommandLine& line, Invocation& into);
int RunLineTest(CommandRun& run);
std::string ParsePreflight(const CommandLine& line, Invocation& into);
int RunPreflight(CommandRun& run);
std::string ParseDocumentOperation(const CommandLine& line, Invocation& into);
int RunDocumentOperation(CommandRun& run);
std::string ParseMergeRecords(const CommandLine& line, Invocation& into);
int RunMergeRecords(CommandRun& run);

}  // namespace vsmerge
