// veldspinner: the headless host on the command line.
//
//   veldspinner [--plugins DIR] [--answer TEXT]... list
//   veldspinner [--plugins DIR] [--answer TEXT]... dump DOCUMENT
//   veldspinner [--plugins DIR] [--answer TEXT]... save DOCUMENT [NEW-DOCUMENT]
//
// Starts the host with the plug-ins of a folder (default: the build's plug-in folder), runs their start-up,
// does what the command asks and shuts down cleanly. Alerts are printed and answered from the --answer queue,
// or with their default button, so a run never waits for a person.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/app/ConsoleUIDriver.h"
#include "host/app/HostCommands.h"
#include "host/base/UIDriver.h"
#include "host/root/Host.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: veldspinner [--plugins DIR] [--answer TEXT]... COMMAND [ARGUMENT]...\n"
                 "commands:\n"
                 "  list                  print each loaded plug-in and its registered implementations\n"
                 "  dump DOCUMENT         open a document (.indd) and print its pages, layers and items\n"
                 "  save DOCUMENT [NEW]   open a document and save it again, in place or as NEW\n"
                 "options:\n"
                 "  --plugins DIR   load the plug-ins of DIR (default: %s)\n"
                 "  --answer TEXT   queue an answer for the next alert or chooser\n",
                 VELDSPINNER_PLUGIN_DIR);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::vector<std::string> answers;
    std::string command;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--plugins" || arg == "--answer") && i + 1 < argc) {
            (arg == "--plugins" ? pluginFolder : answers.emplace_back()) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && command.empty()) {
            command = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            operands.push_back(arg);
        } else {
            std::fprintf(stderr, "veldspinner: unexpected argument '%s'\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    if (command.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    const bool known = (command == "list" && operands.empty()) || (command == "dump" && operands.size() == 1) ||
                       (command == "save" && (operands.size() == 1 || operands.size() == 2));
    if (!known) {
        std::fprintf(stderr, "veldspinner: unknown command or wrong arguments: '%s'\n", command.c_str());
        PrintUsage(stderr);
        return 2;
    }

    ConsoleUIDriver driver;
    for (const auto& answer : answers) driver.QueueAnswer(answer);
    IUIDriver* previous = SetUIDriver(&driver);

    Host host;
    HostOptions options;
    options.pluginFolder = pluginFolder;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "veldspinner: %s\n", error.c_str());
        SetUIDriver(previous);
        return 1;
    }
    int status = 0;
    if (command == "list") status = ListPlugIns(host, stdout);
    else if (command == "dump") status = DumpDocumentFile(host, operands[0], stdout, stderr);
    else status = SaveDocumentFile(host, operands[0], operands.size() > 1 ? operands[1] : std::string(), stdout, stderr);
    for (const auto& error : host.Errors()) std::fprintf(stderr, "veldspinner: %s\n", error.c_str());
    const bool hadErrors = !host.Errors().empty();
    host.Shutdown();
    for (const auto& error : host.Errors()) std::fprintf(stderr, "veldspinner: %s\n", error.c_str());
    SetUIDriver(previous);
    return status != 0 ? status : (hadErrors ? 1 : 0);
}
