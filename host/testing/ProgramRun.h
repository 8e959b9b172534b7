// Runs one of the project's programs as a person would from a shell, for tests of whole runs: the arguments go
// to the program as they are (no shell, no quoting), the environment is the test's with the given variables
// set, and standard output and standard error come back together.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/testing/ScratchFolder.h"

struct ProgramRun {
    int exitCode = -1;   // -1 when the program could not be started or did not exit normally
    std::string output;  // standard output and standard error, interleaved as written
    std::string errors;  // standard error alone, when the run keeps the two apart (output is then standard output)
};

ProgramRun RunProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});
// The same with standard output in `output` and standard error in `errors`, for tests of what goes where.
ProgramRun RunProgramKeepingErrorsApart(const std::vector<std::string>& arguments,
                                        const std::vector<std::pair<std::string, std::string>>& environment = {});

// The environment with the leak checker's options (when the test runs under it) told to trace each allocation
// through every frame, also those of libraries built without frame pointers: for programs that export EPS, whose
// block lost inside cairo is told by its stack (tools/lsan-suppressions.txt).
std::vector<std::pair<std::string, std::string>> LeakTracingEnvironment(
    std::vector<std::pair<std::string, std::string>> environment);

// Where the programs a test runs keep their files: a scratch folder with the application folder ("app") and the
// user's roaming folder ("roaming") that the environment names for them.
class ProgramHome {
public:
    explicit ProgramHome(std::string_view prefix) : fScratch(prefix)
    {
        std::filesystem::create_directories(Path() / "app");
        std::filesystem::create_directories(Path() / "roaming");
    }
    std::filesystem::path Path() const { return std::filesystem::path(fScratch.Path()); }
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", (Path() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (Path() / "app").string()}};
    }

private:
    ScratchFolder fScratch;
};

// An outside tool's path as the search path finds it; empty when it is not installed. Oracle tests skip without it:
//   REQUIRE_TOOL("qpdf");
std::string ToolPath(const std::string& tool);
#define REQUIRE_TOOL(tool) \
    if (ToolPath(tool).empty()) GTEST_SKIP() << tool " is not installed"
// Runs an outside tool found on the search path (arguments[0] is its name).
ProgramRun RunTool(std::vector<std::string> arguments);
