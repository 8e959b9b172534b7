// The two programs as a person meets them from a shell: what goes to standard output and what to standard error,
// the words of their failures, and what a run leaves behind in the folders it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A run of a program with a roaming and an application folder of the test's own.
class ProgramsAsUsedTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    ProgramRun Ddftool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_DDFTOOL);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    std::string Example(const std::string& name) const { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/" + name; }

    ScratchFolder fScratch{"programs-as-used"};
};

TEST_F(ProgramsAsUsedTest, FormatOfADamagedFileWritesNothingToStandardOutput)
{
    // A redirected format must never leave the error text in the output file.
    const ProgramRun run = Ddftool({"format", Example("ddf/damaged-ruleset.ddf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("damaged-ruleset.ddf"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("line 9, column 21"), std::string::npos) << run.errors;
}

TEST_F(ProgramsAsUsedTest, BothProgramsTellTheirVersionAndHelp)
{
    struct Case {
        const char* program;
        const char* name;
    };
    const Case kCases[] = {{VELDSPINNER_DDFTOOL, "ddftool"}, {VELDSPINNER_PROGRAM, "veldspinner"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ProgramRun version = RunProgramKeepingErrorsApart({c.program, "--version"}, Environment());
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.output, std::string(c.name) + " " + VELDSPINNER_VERSION + "\n");
        const ProgramRun help = RunProgramKeepingErrorsApart({c.program, "--help"}, Environment());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.output.rfind("usage: " + std::string(c.name), 0), 0u) << help.output;
        EXPECT_NE(help.output.find("--version"), std::string::npos);
    }
}

TEST_F(ProgramsAsUsedTest, VeldspinnerPrintsEachErrorOnce)
{
    // A plug-in folder with a library that does not load: the host reports it, and the program says so once.
    const fs::path plugins = fScratch / "plugins";
    fs::create_directories(plugins);
    WriteFile(plugins / "Broken.so", "not a library");
    const ProgramRun run =
        RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "--plugins", plugins.string(), "list"}, Environment());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Count(run.errors, "cannot load"), 1u) << run.errors;
    EXPECT_NE(run.errors.find("Broken.so"), std::string::npos) << run.errors;
}

}  // namespace
