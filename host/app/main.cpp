// veldspinner: the headless host on the command line.
//
//   veldspinner [--plugins DIR] [--answer TEXT]... list
//   veldspinner --help | --version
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
                 "usage: veldspinner [--plugins DIR] [--answer TEXT]... COMMAND\n"
                 "commands:\n"
                 "  list    print each loaded plug-in and its registered implementations\n"
                 "options:\n"
                 "  --plugins DIR   load the plug-ins of DIR (default: %s)\n"
                 "  --answer TEXT   queue an answer for the next alert or chooser\n"
                 "  --help          print this text\n"
                 "  --version       print the program's version\n",
                 VELDSPINNER_PLUGIN_DIR);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::vector<std::string> answers;
    std::string command;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--plugins" || arg == "--answer") && i + 1 < argc) {
            (arg == "--plugins" ? pluginFolder : answers.emplace_back()) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("veldspinner %s\n", VELDSPINNER_VERSION);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && command.empty()) {
            command = arg;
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
    if (command != "list") {
        std::fprintf(stderr, "veldspinner: unknown command '%s'\n", command.c_str());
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
    const int status = ListPlugIns(host, stdout);
    // The host keeps every error of the run in one list: each is printed once, those of shutdown after it.
    size_t printed = 0;
    auto printNewErrors = [&] {
        for (; printed < host.Errors().size(); ++printed)
            std::fprintf(stderr, "veldspinner: %s\n", host.Errors()[printed].c_str());
    };
    printNewErrors();
    host.Shutdown();
    printNewErrors();
    const bool hadErrors = !host.Errors().empty();
    SetUIDriver(previous);
    return status != 0 ? status : (hadErrors ? 1 : 0);
}
