// The host a fuzz target runs in: the build's memory-service plug-in, an application folder and a roaming folder
// in a scratch folder of its own under the system's temporary folder, and the host's silent UI driver (every alert
// takes its default button, every dialog and chooser is cancelled). It starts at the first input and lives as long as the
// process (never shut down, so it writes no workspace); the scratch folder, with whatever the target wrote there,
// is removed when the process ends, so a fuzz run leaves nothing in the temporary folder.
//
//   FuzzHost& host = FuzzHost::Get();                  // VELDSPINNER_PLUGIN_DIR names the build's plug-ins
//   std::filesystem::path file = host.Folder() / "input";
//   auto faults = host.Query<ISessionMemoryFaults>();  // an interface on the session
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/om/IPlugIn.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ISession.h"
#include "host/root/Host.h"

class FuzzHost {
public:
    // The plug-ins linked into the target (their resources and start-up) may be given on the first call.
    static FuzzHost& Get(std::vector<IPlugIn*> linked = {})
    {
        // Made once and never destroyed: the host runs until the process ends.
        if (!sHost) sHost = new FuzzHost(std::move(linked));
        return *sHost;
    }
    Host& GetHost() { return fHost; }
    const std::filesystem::path& Folder() const { return Scratch(); }
    std::filesystem::path RoamingFolder() const { return Scratch() / "roaming"; }
    // An interface on the session (the memory service's fault interface, for a leak check); null when absent.
    template <typename Interface>
    InterfacePtr<Interface> Query()
    {
        return InterfacePtr<Interface>(fHost.GetSession(), Interface::kDefaultIID);
    }

    // Stops the target with a message when a property it checks does not hold.
    static void Require(bool condition, const char* what)
    {
        if (condition) return;
        std::fprintf(stderr, "fuzz target: %s\n", what);
        std::abort();
    }

private:
    explicit FuzzHost(std::vector<IPlugIn*> linked)
    {
        std::string made = (std::filesystem::temp_directory_path() / "veldspinner-fuzz-XXXXXX").string();
        Require(mkdtemp(made.data()) != nullptr, "a scratch folder for the host");
        Scratch() = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        setenv("XDG_CONFIG_HOME", RoamingFolder().c_str(), 1);
        setenv("VELDSPINNER_APP_DIR", (Scratch() / "app").c_str(), 1);
        HostOptions options;
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        options.linkedPlugIns = std::move(linked);
        options.workspaceFile = Scratch() / "Workspace";
        Require(fHost.Start(options), "the host starts");
    }
    static std::filesystem::path& Scratch() { return sScratch; }

    static inline FuzzHost* sHost = nullptr;
    static inline std::filesystem::path sScratch;
    Host fHost;
};
