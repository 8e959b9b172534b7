// The headless host: object model, plug-ins, the session and its services, the idle loop. One host runs in a
// process at a time; GetExecutionContextSession() answers its session.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/om/ISession.h"
#include "host/om/ObjectModel.h"
#include "host/om/PlugInManager.h"

struct HostOptions {
    // Every ".so" of this folder is loaded (none when empty).
    std::filesystem::path pluginFolder;
    // File names of the folder's libraries that are not loaded from it: a program that links a plug-in's code
    // (one of linkedPlugIns) names its library here, so that the plug-in is registered once.
    std::vector<std::string> linkedInsteadOfLibraries;
    // Single plug-in libraries, loaded after the folder's.
    std::vector<std::filesystem::path> pluginLibraries;
    // Plug-in objects linked into the process, registered after the folder's plug-ins.
    std::vector<IPlugIn*> linkedPlugIns;
    // Where the session workspace is kept; empty: "Veldspinner/Workspace" in the user's roaming folder.
    std::filesystem::path workspaceFile;
    std::string uiLocale = "enUS";
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Starts: host classes, plug-ins, the session, the workspace read back, the service table and the
    // start-up services. False when another host runs or the session cannot be made; see Errors().
    bool Start(const HostOptions& options);
    // Runs the shutdown services in reverse, writes the workspace, releases the session and unloads the plug-ins.
    void Shutdown();
    bool IsRunning() const { return fRunning; }

    static Host* Current();
    ObjectModel& GetObjectModel() { return fModel; }
    PlugInManager& GetPlugInManager() { return fPlugIns; }
    ISession* GetSession() const { return fSession; }
    const std::vector<std::string>& Errors() const { return fErrors; }

    // The host loop: runs the modal dialogs that were opened and left for the application to run, then idle
    // tasks as they fall due for the given span of the host clock, sleeping on the clock between them (a
    // virtual clock just moves on). Answers the number of task runs.
    int RunIdleTasks(uint32_t milliseconds);
    // Runs idle tasks until done() holds or the span passes; answers whether done() held.
    bool RunIdleTasksUntil(const std::function<bool()>& done, uint32_t milliseconds, int* runs = nullptr);

    // The file that keeps the session workspace.
    std::filesystem::path WorkspaceFile() const { return fWorkspaceFile; }

private:
    void RegisterHostClasses();
    void RunWaitingModalDialogs();
    void BuildServiceTable();
    void ReadWorkspace();
    bool WriteWorkspace();
    // Keeps the error for Errors(); nothing when there is no memory even for that.
    void NoteError(const std::string& error) noexcept;

    ObjectModel fModel;
    PlugInManager fPlugIns{fModel};
    ISession* fSession = nullptr;
    std::vector<IPMUnknown*> fStartedServices;  // bosses whose Startup ran, in order
    std::vector<std::string> fErrors;
    std::filesystem::path fWorkspaceFile;
    bool fRunning = false;
};
