// Fuzz target of the session workspace file as the host reads it at start: whatever the file holds, the host
// starts (a damaged workspace gives its error and the defaults), shuts down writing the workspace in force, and
// reads that file back at its next start without an error and with the same named setting.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/om/IWorkspaceNamedSetting.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ISession.h"
#include "host/root/Host.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "WorkspaceFileFuzz: %s\n", what);
    std::abort();
}

// A scratch folder under the system's temporary folder, removed when the process ends.
std::filesystem::path gFolder;

const std::filesystem::path& Folder()
{
    std::filesystem::path& folder = gFolder;
    if (folder.empty()) {
        std::string made = (std::filesystem::temp_directory_path() / "veldspinner-fuzz-XXXXXX").string();
        Require(mkdtemp(made.data()) != nullptr, "a scratch folder");
        folder = made;
        // Registered once the folder's path is made, so that it runs before the path goes.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
    }
    return folder;
}

// The named setting of the running host's workspace.
std::pair<std::string, int32_t> NamedSetting(Host& host)
{
    InterfacePtr<IWorkspace> workspace(host.GetSession()->QueryWorkspace());
    InterfacePtr<IWorkspaceNamedSetting> setting(workspace, IID_IWORKSPACENAMEDSETTING);
    Require(static_cast<bool>(setting), "the workspace's named setting");
    return {setting->GetName().GetUTF8String(), setting->GetNumber()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    const std::filesystem::path file = Folder() / "Workspace";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    HostOptions options;
    options.workspaceFile = file;
    std::pair<std::string, int32_t> first;
    {
        Host host;
        Require(host.Start(options), "the host starts whatever the workspace holds");
        first = NamedSetting(host);
        host.Shutdown();
    }
    Host again;
    Require(again.Start(options), "the host starts again");
    Require(again.Errors().empty(), "the workspace written reads back without an error");
    Require(NamedSetting(again) == first, "the workspace written reads back the same");
    again.Shutdown();
    return 0;
}
