// vsmerge: merges records of a data file into a document from the command line, with Lumenfield's merge passes.
// The commands are rows of one table, {name, parse, run}, each in a file of its own (VsmergeCommands.h); this file
// holds the table, checks the files a command names before any work, and starts the host the run works in.
//
//   vsmerge [--plugins DIR] COMMAND ... (vsmerge --help lists the commands and their operands)
//
// Failures are said on standard error with the status number; the exit status is 0 when the command did its
// work, 1 when it failed, 2 for wrong arguments.
#include "main/tools/vsmerge/Vsmerge.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/app/ConsoleUIDriver.h"
#include "host/app/OutputFiles.h"
#include "host/base/UIDriver.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/ui/IDialog.h"
#include "main/foundation/Alerts.h"
#include "main/plugin/DocumentCommands.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/ToolSession.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// The commands, as `vsmerge COMMAND` names them.
const VsmergeCommand kCommands[] = {
    {"build", ParseBuild, RunBuild},
    {"count-links", ParseCountLinks, RunCountLinks},
    {"line-test", ParseLineTest, RunLineTest},
    {"output", ParseOutput, RunOutput},
    {"preflight", ParsePreflight, RunPreflight},
    {"preview", ParsePreview, RunPreview},
    {"price", ParsePrice, RunPrice},
    {"report", ParseReport, RunReport},
};
// Every document command of main/plugin/DocumentCommands.h runs through one row.
const VsmergeCommand kDocumentOperation{"", ParseDocumentOperation, RunDocumentOperation};
// Six operands without a command word merge records into copies of the document.
const VsmergeCommand kMergeRecords{"", ParseMergeRecords, RunMergeRecords};

// A usage error: said with the line that points at --help, exit status 2.
int SayUsageError(const std::string& what)
{
    std::fprintf(stderr, "vsmerge: %s\n", what.c_str());
    PrintUsageLine(stderr);
    return 2;
}

// Before any work: every input can be read, every output can be written, and no output is an input or another
// output (compared as files, so another spelling or a link of the same file is caught). -1 when all is well,
// otherwise the exit status after saying why.
int CheckFiles(const Invocation& in)
{
    for (const NamedFile& input : in.inputs) {
        const std::string problem = ReadableFileProblem(input.path);
        if (!problem.empty()) {
            std::fprintf(stderr, "vsmerge: %s: %s cannot be read: %s\n", input.path.c_str(), input.what.c_str(),
                         problem.c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < in.outputs.size(); ++i) {
        const NamedFile& out = in.outputs[i];
        const std::string problem = WritableFileProblem(out.path);
        if (!problem.empty()) {
            std::fprintf(stderr, "vsmerge: %s: %s cannot be written: %s\n", out.path.c_str(), out.what.c_str(),
                         problem.c_str());
            return 1;
        }
        for (const NamedFile& input : in.inputs)
            if (SameFile(out.path, input.path))
                return SayUsageError(out.path + ": " + out.what + " would replace " + input.what + " " + input.path +
                                  "; choose another file");
        for (size_t j = 0; j < i; ++j)
            if (SameFile(out.path, in.outputs[j].path))
                return SayUsageError(out.path + ": " + out.what + " and " + in.outputs[j].what + " name the same file");
    }
    return -1;
}

// The command's run in the started host, in the engine's session for it (ToolSession.h), which starts the engine
// and puts back afterwards what the command's jobs changed.
int RunInHost(Host& host, const Invocation& in)
{
    ToolSession session([&host](const std::function<bool()>& done, uint32_t limit) {
        return host.RunIdleTasksUntil(done, limit);
    });
    InterfacePtr<IApplication> application(host.GetSession() ? host.GetSession()->QueryApplication() : nullptr);
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return 1;
    // The run's definition before any document opens: a bad DDF file stops the run here, and a definition that a
    // document keeps goes into the run's set as the document opens, not into the user's.
    if (!ChooseRunDefinitions(in.a)) return 1;
    CommandRun run{*files, in, session.Wait()};
    return in.command->run(run);
}

// The program's UI driver: the console driver's plain lines, and the plug-in's own modal alert (a question such as
// the one a run asks about a file it cannot place) said as the other questions are, "vsmerge: question: MESSAGE"
// with the answer the run goes on with. Nobody answers a dialog here: it is cancelled, and each asker reads a
// cancel as its own answer (the file question as its abort button).
class VsmergeUIDriver final : public IUIDriver {
public:
    explicit VsmergeUIDriver(bool quiet) : fQuiet(quiet) { fConsole.SetPlainOutput("vsmerge", quiet); }

    int ShowAlert(const AlertRequest& request) override { return fConsole.ShowAlert(request); }
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override
    {
        return fConsole.ChooseFolder(title, startFolder);
    }
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override
    {
        return fConsole.ChooseFile(request);
    }
    void DialogOpened(IDialog& dialog) override { fConsole.DialogOpened(dialog); }
    void ShowProgress(const ProgressReport& report) override { fConsole.ShowProgress(report); }
    bool IsTaskCancelled(const ProgressReport& report) override { return fConsole.IsTaskCancelled(report); }
    void RunModalDialog(IDialog& dialog) override
    {
        fConsole.RunModalDialog(dialog);
        if (fQuiet || dialog.GetRsrcSpec().number != kModalAlertDialogRsrc) return;
        const ModalAlertRequest& request = GetModalAlertRequest();
        const int16_t chosen = request.chosenButton;
        const std::string answer = chosen >= 1 && chosen <= 4
                                       ? "answered " + ConsoleLine(request.buttons[chosen - 1].GetUTF8String())
                                       : std::string("cancelled");
        std::fprintf(stderr, "vsmerge: question: %s (%s)\n", ConsoleLine(request.message.GetUTF8String()).c_str(),
                     answer.c_str());
    }

private:
    ConsoleUIDriver fConsole;
    bool fQuiet;
};

// The host started as veldspinner starts it, with its scratch folder, and the command run in it.
int StartHostAndRun(const Invocation& in, const std::string& scratch)
{
    VsmergeUIDriver driver(in.build.quiet);
    IUIDriver* previous = SetUIDriver(&driver);
    Host host;
    HostOptions options;
    // The plug-ins veldspinner loads: every library of the folder (the memory service, the rules, bar-code and
    // matrix-symbol companions, ...), with Lumenfield's code linked into this program instead of its library.
    options.pluginFolder = in.pluginFolder;
    options.linkedInsteadOfLibraries.push_back("Lumenfield.so");
    options.workspaceFile = (std::filesystem::path(scratch) / "Workspace").string();
    options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    int result = 1;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "vsmerge: %s\n", error.c_str());
    } else {
        result = RunInHost(host, in);
        host.Shutdown();
    }
    SetUIDriver(previous);
    return result;
}

// The plug-in folder checked and the host's scratch folder made (it goes with the program, whichever way it ends:
// SIGINT and SIGTERM remove it and the hidden folders of unfinished outputs), then the command run.
int Run(const Invocation& in)
{
    const std::filesystem::path memoryPlugIn = std::filesystem::path(in.pluginFolder) / "SessionMemory.so";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(memoryPlugIn, missing)) {
        std::fprintf(stderr, "vsmerge: the plug-in folder %s has no SessionMemory.so: build the suite (make) or name "
                     "the build's plug-in folder with --plugins DIR\n", in.pluginFolder.c_str());
        return 1;
    }
    InstallSignalCleanup();
    std::string scratch = (std::filesystem::temp_directory_path() / "vsmerge-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "vsmerge: no temporary folder for the host in %s (%s): set TMPDIR to a folder you may "
                     "write to\n", std::filesystem::temp_directory_path().c_str(), std::strerror(errno));
        return 1;
    }
    RegisterCleanupFolder(scratch);
    // Removed on every way out, also when an exception (memory running out) unwinds the program.
    struct RemoveFolder {
        const std::string& path;
        ~RemoveFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            UnregisterCleanupFolder(path);
        }
    } removeScratch{scratch};
    return StartHostAndRun(in, scratch);
}

}  // namespace

const VsmergeCommand* FindVsmergeCommand(const std::string& word)
{
    for (const VsmergeCommand& command : kCommands)
        if (word == command.name) return &command;
    return FindDocumentCommand(word) ? &kDocumentOperation : nullptr;
}

const VsmergeCommand& MergeRecordsRow() { return kMergeRecords; }

int VsmergeMain(int argc, char** argv)
{
    const ParseOutcome parsed = ParseVsmergeArguments(std::vector<std::string>(argv + 1, argv + argc),
                                                      VELDSPINNER_PLUGIN_DIR);
    switch (parsed.kind) {
    case ParseOutcome::Kind::kHelp:
        PrintUsage(stdout, VELDSPINNER_PLUGIN_DIR);
        return 0;
    case ParseOutcome::Kind::kVersion:
        std::printf("vsmerge %s\n", VELDSPINNER_VERSION);
        return 0;
    case ParseOutcome::Kind::kUsageError:
        return SayUsageError(parsed.message);
    case ParseOutcome::Kind::kRun:
        break;
    }
    if (const int checked = CheckFiles(parsed.invocation); checked >= 0) return checked;
    return Run(parsed.invocation);
}

}  // namespace vsmerge
