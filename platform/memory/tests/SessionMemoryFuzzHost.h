// The host of a fuzz target whose code allocates through the shared memory service: started at the first call,
// with the service's library from the build's plug-in folder and a workspace in a temporary folder named after
// the target and the process. It lives as long as the process (kept reachable, never shut down, so that it writes
// no workspace). A host that does not start ends the process with a message.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/root/Host.h"

inline Host& SessionMemoryFuzzHost(const char* target)
{
    static Host* host = [target] {
        auto* started = new Host;
        HostOptions options;
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        options.workspaceFile =
            std::filesystem::temp_directory_path() / (std::string(target) + "-" + std::to_string(getpid())) / "Workspace";
        if (!started->Start(options)) {
            std::fprintf(stderr, "%s: the host does not start\n", target);
            std::abort();
        }
        return started;
    }();
    return *host;
}
