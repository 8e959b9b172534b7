// Lumenfield's start-up and shutdown as the real library runs them in the host: a fresh roaming folder ends
// with a valid preferences file and a valid record-definitions file, from the test kit's host and from the
// veldspinner program.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"
#include "host/testing/ProgramRun.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "common/foundation/FileLayer.h"

namespace LumenfieldStartupIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The header of a preferences record: "Lumenfield" as a length-prefixed name, version 225 little-endian.
void ExpectLumenfieldPrefs(const fs::path& file)
{
    const std::string bytes = ReadWholeFile(file);
    ASSERT_EQ(bytes.size(), 31848u) << file;
    EXPECT_EQ(bytes.substr(0, 11), std::string("\x0A" "Lumenfield"));
    EXPECT_EQ(bytes.substr(32, 4), std::string("\xE1\x00\x00\x00", 4));
}

// Parses the file with the engine's parser in this process; answers the names of its definitions.
std::vector<std::string> ParseDefinitions(const fs::path& file, int16_t* status)
{
    std::vector<std::string> names;
    int descriptor = -1;
    OpenFileAtPath(file.c_str(), 1, &descriptor, nullptr, 0);
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    const uint8_t setName[] = "\x04test";
    *status = ParseRecordDefinitionSetFromSource({.setName = setName, .descriptor = descriptor, .list = &list}, &set,
                                                 0);
    if (set && set->definitions) {
        const RecordDefinitionNode* node = set->definitions;
        do {
            names.emplace_back(reinterpret_cast<const char*>(node->definition->name + 1), node->definition->name[0]);
            node = node->next;
        } while (node != set->definitions);
    }
    FreeRecordDefinitionSets(&list);
    return names;
}

class LumenfieldStartupTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
};

TEST_F(LumenfieldStartupTest, TheLibraryStartsOnAFreshRoamingFolderAndLeavesValidFiles)
{
    const fs::path maker = RoamingFolder() / "Talvern";
    ExpectLumenfieldPrefs(maker / "Config" / "Lumenfield.prf");
    EXPECT_TRUE(fs::is_directory(maker / "Lumenfield"));
    EXPECT_TRUE(fs::exists(maker / "Lumenfield" / "Record Definitions"));
    // The idle task's first tick writes the new set.
    GetHost().RunIdleTasks(0);
    int16_t status = -1;
    EXPECT_EQ(ParseDefinitions(maker / "Lumenfield" / "Record Definitions", &status), std::vector<std::string>{"Default"});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

// The program, run twice on the same fresh folders: the first run creates the files, the second reads them.
TEST(VeldspinnerStartupTest, AListRunLeavesValidPreferencesAndRecordDefinitions)
{
    const ScratchFolder temp("veldspinner-startup");
    const fs::path maker = fs::path(temp.Path()) / "roaming" / "Talvern";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const ProgramRun result =
            RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "list"},
                       {{"XDG_CONFIG_HOME", temp / "roaming"}, {"VELDSPINNER_APP_DIR", temp / "app"}});
        const std::string& output = result.output;
        EXPECT_EQ(result.exitCode, 0) << output;
        ExpectLumenfieldPrefs(maker / "Config" / "Lumenfield.prf");
        const std::string definitions = ReadWholeFile(maker / "Lumenfield" / "Record Definitions");
        EXPECT_NE(definitions.find("\"Default\" recordDefinition;"), std::string::npos) << definitions;
        EXPECT_NE(definitions.find("TALVERNJNT signature;"), std::string::npos) << definitions;
        EXPECT_EQ(TemporaryNamesIn(maker / "Lumenfield"), std::vector<std::string>{});
        // The first start made the TransTable folder and put the template table into it.
        EXPECT_TRUE(fs::exists(maker / "Lumenfield" / "TransTable" / "Standard Template.txt"));
    }
}

// The same file read back by the engine's parser in a host of this process.
class RecordDefinitionsFileTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
};

TEST_F(RecordDefinitionsFileTest, TheFileWrittenAtShutdownParses)
{
    const fs::path file = RoamingFolder() / "Talvern" / "Lumenfield" / "Record Definitions";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u) << "no tick yet";
    ShutdownHost();
    // Shutdown wrote the changed set; read it with a host of this process that has the memory service only.
    Host reader;
    HostOptions options;
    options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
    ASSERT_TRUE(reader.Start(options));
    int16_t status = -1;
    EXPECT_EQ(ParseDefinitions(file, &status), std::vector<std::string>{"Default"});
    EXPECT_EQ(status, 0);
    reader.Shutdown();
}

}  // namespace

}  // namespace LumenfieldStartupIntegrationTestFile
