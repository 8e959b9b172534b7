// veldspinner: the headless host on the command line.
//
//   veldspinner [--plugins DIR] [--answer TEXT]... list | dialogs
//   veldspinner [--plugins DIR] [--answer TEXT]... dialog NAME [DOCUMENT [ITEM]... OUTPUT]
//   veldspinner [--plugins DIR] [--answer TEXT]... preferences [PANEL]
//   veldspinner [--plugins DIR] [--answer TEXT]... dump DOCUMENT
//   veldspinner [--plugins DIR] [--answer TEXT]... save DOCUMENT [NEW-DOCUMENT]
//   veldspinner [--plugins DIR] [--answer TEXT]... export [--show-adornments] DOCUMENT OUTPUT [PAGE]
//   veldspinner [--plugins DIR] [--answer TEXT]... import-text [DOCUMENT FRAME] FILE OUTPUT
//   veldspinner [--plugins DIR] [--answer TEXT]... run SCRIPT [NAME=VALUE]...
//   veldspinner [--plugins DIR] [--answer TEXT]... place DOCUMENT FILE [ITEM] OUTPUT
//   veldspinner --help | --version
//
// Starts the host with the plug-ins of a folder (default: the build's plug-in folder), runs their start-up,
// does what the command asks and shuts down cleanly. Alerts, choosers and dialogs are printed and answered
// from the --answer queue (a dialog's answer is the list of steps a person takes in it, see ConsoleUIDriver.h),
// or with their default button or cancel, so a run never waits for a person.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/app/ConsoleUIDriver.h"
#include "host/app/HostCommands.h"
#include "host/app/OutputFiles.h"
#include "host/app/ScriptCommand.h"
#include "host/base/PMString.h"
#include "host/base/ProgramMain.h"
#include "host/base/UIDriver.h"
#include "host/root/Host.h"
#include "host/base/ValidUTF8.h"

namespace {

// Goes to stdout when --help asked for it and to stderr after a mistake on the command line. The
// text is a printf format whose one %s takes the default plug-in folder, so a percent sign meant
// literally has to be doubled. It is kept by hand and has to follow the checks in Main.
void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: veldspinner [--plugins DIR] [--answer TEXT]... COMMAND [ARGUMENT]...\n"
                 "commands:\n"
                 "  list                print each loaded plug-in and how many implementations it registered\n"
                 "                      (--verbose: their IDs)\n"
                 "  dialogs             print each dialog and panel of the loaded plug-ins: plug-in:number and\n"
                 "                      title\n"
                 "  dialog NAME [DOCUMENT [ITEM]... OUTPUT]\n"
                 "                      open a dialog (or show a panel) by number, plug-in:number or title, and\n"
                 "                      answer it; with a document: open it, select the page items ITEM, open\n"
                 "                      the dialog and save the document as OUTPUT\n"
                 "  preferences [PANEL] open the Preferences dialog at a panel (its widget ID, as 0x1DB101;\n"
                 "                      default: the first) and answer it; the status is 0 after ok, 1 after cancel\n"
                 "  dump DOCUMENT       open a document (.indd) and print its pages, layers and items\n"
                 "  save DOCUMENT [NEW] open a document and save it again, in place or as NEW\n"
                 "  export DOCUMENT OUTPUT [PAGE]\n"
                 "                      draw a document into OUTPUT, by its extension: .pdf and .ps take every\n"
                 "                      page, .eps and .png one page (PAGE, from 1; default 1)\n"
                 "                      (--show-adornments: with the marks the layout view draws for the\n"
                 "                      designer, such as the lines under data tags: a proof, not for print)\n"
                 "  import-text DOCUMENT FRAME FILE OUTPUT\n"
                 "                      read a text file (Tagged Text, RTF or plain text) into the text frame\n"
                 "                      FRAME (its number in the dump) in place of its story, save as OUTPUT\n"
                 "  import-text FILE OUTPUT\n"
                 "                      the same into a new one-page document with one text frame\n"
                 "  action ACTION [DOCUMENT [ITEM]... OUTPUT]\n"
                 "                      perform an action (its ID, as 0x1B9D1E) as its menu entry would; with\n"
                 "                      a document: open it, select the page items ITEM (their numbers in the\n"
                 "                      dump), perform the action and save the document as OUTPUT\n"
                 "  place DOCUMENT FILE [ITEM] OUTPUT\n"
                 "                      place FILE with the place tool: into the graphic frame ITEM (its\n"
                 "                      number in the dump) or at the first page's top-left corner, then\n"
                 "                      save the document as OUTPUT\n"
                 "  run SCRIPT [NAME=VALUE]...\n"
                 "                      run a script file (.jsx, .js) with the arguments it reads through\n"
                 "                      app.scriptArgs, then the idle work it queued; print the values it\n"
                 "                      returned, one a line. Status 0; 1 when the script fails (file:line:\n"
                 "                      message on standard error); 2 when the file is missing or cannot run\n"
                 "options:\n"
                 "  --plugins DIR   load the plug-ins of DIR (default: %s)\n"
                 "  --answer TEXT   queue an answer for the next alert, chooser or dialog; a dialog's answer\n"
                 "                  is steps separated by ';': text:ID=VALUE, select:ID=S-E, check:ID=on|off,\n"
                 "                  item:ID=TEXT, item:ID=#N, row:ID=N, addrow:ID=N, click:ID, show, ok, cancel\n"
                 "  --verbose       list: the IDs of the plug-ins and of their implementations\n"
                 "  --show-adornments  export: draw the layout view's adornments too\n"
                 "  --help          print this text\n"
                 "  --version       print the program's version\n",
                 VELDSPINNER_PLUGIN_DIR);
}

}  // namespace

// Works in three stages: it reads the options and operands, refuses what can be judged from them
// alone, then starts the host, runs one command and shuts the host down. Mistakes found in the
// first two stages answer 2 before the host starts, so a mistyped call loads no plug-in.
static int Main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::vector<std::string> answers;
    std::string command;
    std::vector<std::string> operands;
    bool verbose = false;
    bool showAdornments = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value is taken as it stands, so an answer may begin with '-'. A repeated --plugins
        // replaces the folder, while --answer appends a new string, which emplace_back returns for
        // the assignment. As the last argument either option has no value: this test fails and the
        // final branch reports it.
        if ((arg == "--plugins" || arg == "--answer") && i + 1 < argc) {
            (arg == "--plugins" ? pluginFolder : answers.emplace_back()) = argv[++i];
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--show-adornments") {
            showAdornments = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("veldspinner %s\n", VELDSPINNER_VERSION);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && command.empty()) {
            // The first word without a leading '-' is the command and later ones are its operands.
            // Options may stand between them, as in "export --show-adornments a.indd b.pdf".
            command = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            operands.push_back(arg);
        } else {
            // An empty argument ends up here as well, and so does an operand that begins with '-';
            // a file of such a name has to be given as "./-name".
            if (arg == "--plugins" || arg == "--answer")
                std::fprintf(stderr, "veldspinner: the option %s needs a value\n", arg.c_str());
            else
                std::fprintf(stderr, "veldspinner: unknown option '%s'\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    if (command.empty()) {
        std::fprintf(stderr, "veldspinner: no command given\n");
        PrintUsage(stderr);
        return 2;
    }
    const size_t count = operands.size();
    // The calls further down index operands without checking, so the counts accepted here keep
    // those accesses in range. dialog and action take one operand, or three and more: NAME
    // DOCUMENT OUTPUT is the shortest form with a document, and two operands would lack the
    // output. import-text takes two or four, which also tells its two forms apart.
    const bool known = ((command == "list" || command == "dialogs") && count == 0) ||
                       (command == "dump" && count == 1) || (command == "dialog" && (count == 1 || count >= 3)) ||
                       ((command == "preferences") && count <= 1) || (command == "save" && (count == 1 || count == 2)) ||
                       (command == "export" && (count == 2 || count == 3)) || (command == "import-text" && (count == 4 || count == 2)) ||
                       (command == "run" && count >= 1) || (command == "action" && (count == 1 || count >= 3)) ||
                       (command == "place" && (count == 3 || count == 4));
    if (!known) {
        // Tells a known command with the wrong number of operands from a name that is no command.
        // The list has to hold the same names as the condition above, or a real command is called
        // unknown.
        const bool named = command == "list" || command == "dialogs" || command == "dialog" || command == "dump" ||
                           command == "preferences" || command == "save" || command == "export" ||
                           command == "import-text" || command == "run" || command == "action" || command == "place";
        if (named) std::fprintf(stderr, "veldspinner: wrong arguments for '%s'\n", command.c_str());
        else std::fprintf(stderr, "veldspinner: unknown command '%s'\n", command.c_str());
        PrintUsage(stderr);
        return 2;
    }
    if (verbose && command != "list") {
        std::fprintf(stderr, "veldspinner: --verbose belongs to the list command\n");
        PrintUsage(stderr);
        return 2;
    }
    if (showAdornments && command != "export") {
        std::fprintf(stderr, "veldspinner: --show-adornments belongs to the export command\n");
        PrintUsage(stderr);
        return 2;
    }
    // An output that is one of the command's inputs (the same file, however it is spelled or linked) is refused
    // before anything is read: the input would be lost.
    if (command == "import-text" && SameFile(operands[count - 1], operands[count - 2])) {
        // Both forms end in FILE OUTPUT, so the last two operands are the text file and the output
        // whether there are two or four.
        std::fprintf(stderr, "veldspinner: %s: the output would replace the text file %s; choose another file\n",
                     operands[count - 1].c_str(), operands[count - 2].c_str());
        return 2;
    }
    // The arguments are split before the host starts, so a malformed one costs no start-up.
    // operands[0] is the script; the rest are cut at their first '=', so "rows=3" gives rows and
    // 3, and "a=b=c" gives a and b=c. For other commands the list stays empty.
    ScriptArgumentList scriptArguments;
    if (command == "run") {
        std::string bad;
        if (!ParseScriptArguments(std::vector<std::string>(operands.begin() + 1, operands.end()), scriptArguments, bad)) {
            std::fprintf(stderr, "veldspinner: the script argument '%s' is not NAME=VALUE\n", ToValidUTF8(bad).c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    // The operands are NAME DOCUMENT [ITEM]... OUTPUT here, so index 1 is the document. The count
    // is tested first because with a single operand there is no index 1.
    if ((command == "action" || command == "dialog") && count >= 3 && SameFile(operands[count - 1], operands[1])) {
        std::fprintf(stderr, "veldspinner: %s: the output would replace the document %s; choose another file\n",
                     operands[count - 1].c_str(), operands[1].c_str());
        return 2;
    }
    if (command == "place" && (SameFile(operands[count - 1], operands[0]) || SameFile(operands[count - 1], operands[1]))) {
        std::fprintf(stderr, "veldspinner: %s: the output would replace an input; choose another file\n",
                     operands[count - 1].c_str());
        return 2;
    }
    if (command == "export" && SameFile(operands[1], operands[0])) {
        std::fprintf(stderr, "veldspinner: %s: the output would replace the document %s; choose another file\n",
                     operands[1].c_str(), operands[0].c_str());
        return 2;
    }

    // dump only reads: the host and its plug-ins keep their roaming folder (workspace, preferences, maker folder)
    // in a scratch folder that goes at the end, so that a dump leaves nothing behind.
    std::string scratch;
    if (command == "dump") {
        // The handlers go in before the folder exists. Once it is registered, SIGINT or SIGTERM
        // removes it, which the destructor below cannot do because a signal ends the program
        // without unwinding.
        InstallSignalCleanup();
        scratch = (std::filesystem::temp_directory_path() / "veldspinner-XXXXXX").string();
        if (!mkdtemp(scratch.data())) {
            std::fprintf(stderr, "veldspinner: no temporary folder in %s (%s): set TMPDIR to a folder you may write "
                         "to\n", std::filesystem::temp_directory_path().c_str(), std::strerror(errno));
            return 1;
        }
        RegisterCleanupFolder(scratch);
        // Replaces a value the user's environment may have, for this process and what it starts,
        // and comes before the host is created so that its start-up already sees the scratch
        // folder.
        setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    }
    // Declared before the driver and the host, so it is destroyed after them and the folder
    // outlives whatever they still do with it. It also covers the return after a failed start. For
    // commands other than dump the path is empty and nothing is removed. Unregistering comes last,
    // so a signal during the removal still finds the folder in the table.
    struct ScratchRemoval {
        const std::string& folder;
        ~ScratchRemoval()
        {
            if (folder.empty()) return;
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            UnregisterCleanupFolder(folder);
        }
    } removal{scratch};

    // Stands before the host, so that it still exists while the host is destroyed. Answers are
    // queued in the order they were given, and the driver is installed before host.Start so that
    // an alert raised during start-up already finds them.
    ConsoleUIDriver driver;
    for (const auto& answer : answers) driver.QueueAnswer(answer);
    IUIDriver* previous = SetUIDriver(&driver);

    Host host;
    HostOptions options;
    options.pluginFolder = pluginFolder;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "veldspinner: %s\n", ToValidUTF8(error).c_str());
        SetUIDriver(previous);
        return 1;
    }
    int status = 0;
    // The chain rests on the checks above. Its last branch is save without naming it, so a new
    // command needs a branch here as well as a place in both lists above, or it would run as save.
    // The two-operand import-text has to be tested before the plain one, which reads four
    // operands. Items run from index 2 up to, but not including, the last operand: in "action ID
    // a.indd 12 15 b.indd" they are 12 and 15.
    if (command == "list") status = ListPlugIns(host, stdout, verbose);
    else if (command == "dialogs") status = ListDialogs(host, stdout);
    else if (command == "dialog")
        status = OpenDialogByName(
            host, operands[0], stderr,
            count >= 3 ? DocumentSelection{operands[1], std::vector<std::string>(operands.begin() + 2, operands.end() - 1),
                                           operands[count - 1]}
                       : DocumentSelection{},
            stdout, [&driver](IPanelControlData* panel, const std::string& title) {
                // Called while OpenDialogByName is still running, so a reference to the local
                // driver is enough.
                return driver.RunPanelAnswer(panel, title);
            });
    else if (command == "preferences") status = OpenPreferences(host, count ? operands[0] : std::string(), stdout, stderr);
    else if (command == "dump") status = DumpDocumentFile(host, operands[0], stdout, stderr);
    else if (command == "export")
        status = ExportDocumentFile(host, operands[0], operands[1], count > 2 ? operands[2] : std::string(), stdout, stderr,
                                    showAdornments);
    else if (command == "import-text" && count == 2)
        status = ImportTextIntoNewDocument(host, operands[0], operands[1], stdout, stderr);
    else if (command == "run") status = RunScriptCommand(host, operands[0], scriptArguments, stdout, stderr);
    else if (command == "action")
        status = PerformActionCommand(host, operands[0], count >= 3 ? operands[1] : std::string(),
                                      count >= 3 ? std::vector<std::string>(operands.begin() + 2, operands.end() - 1)
                                                 : std::vector<std::string>(),
                                      count >= 3 ? operands[count - 1] : std::string(), stdout, stderr);
    else if (command == "place")
        status = PlaceFileCommand(host, operands[0], operands[1], count == 4 ? operands[2] : std::string(),
                                  operands[count - 1], stdout, stderr);
    else if (command == "import-text")
        status = ImportTextIntoFrame(host, operands[0], operands[1], operands[2], operands[3], stdout, stderr);
    else status = SaveDocumentFile(host, operands[0], count > 1 ? operands[1] : std::string(), stdout, stderr);
    // The host keeps every error of the run in one list: each is printed once, those of shutdown after it.
    size_t printed = 0;
    // printed is a position in the host's list and is kept between the two calls: with two errors
    // before the shutdown and one from it, the second call prints index 2 alone. The size is read
    // anew at each step.
    auto printNewErrors = [&] {
        for (; printed < host.Errors().size(); ++printed)
            std::fprintf(stderr, "veldspinner: %s\n", ToValidUTF8(host.Errors()[printed]).c_str());
    };
    printNewErrors();
    // Called explicitly while the driver is still installed, so that errors from the shutdown can
    // be printed and counted in the status.
    host.Shutdown();
    printNewErrors();
    const bool hadErrors = !host.Errors().empty();
    SetUIDriver(previous);
    // The command's own status wins: 2 stays 2 even with errors in the list. A command that
    // answered 0 becomes 1 when the host recorded an error, be it from start-up, the command or
    // the shutdown.
    return status != 0 ? status : (hadErrors ? 1 : 0);
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("veldspinner", Main, argc, argv); }
