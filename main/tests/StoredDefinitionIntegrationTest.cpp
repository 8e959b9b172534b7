// A document that keeps its record definition merges where that definition was never read. The showcase letter
// with the showcase's definition kept in it (examples/showcase/members-stored.indd, saved by
// examples/scripts/store-definition.jsx) is the first document a session opens, in a home that has never seen the
// definition, and a host script builds it without naming a definition: the definition the document keeps is the
// one the build merges with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/testing/ProgramRun.h"

namespace StoredDefinitionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line of field names and the first count records of the showcase's data.
std::string FirstMembers(int count)
{
    std::istringstream in(ReadFile(Source("examples/showcase/members.csv")));
    std::string text, line;
    for (int i = 0; i <= count && std::getline(in, line); ++i) text += line + "\n";
    return text;
}

ProgramRun Veldspinner(const ProgramHome& home, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
    return RunProgram(arguments, home.Environment());
}

// The checked-in example is what the storing script makes of the showcase letter: its definition chosen for the
// document, and the document saved.
TEST(StoredDefinitionIntegrationTest, TheExampleIsWhatTheStoringScriptSaves)
{
    const ProgramHome home("stored-definition-make");
    const fs::path saved = home.Path() / "members-stored.indd";
    const ProgramRun run = Veldspinner(home, {"run", Source("examples/scripts/store-definition.jsx"),
                                              "document=" + Source("examples/showcase/members.indd"),
                                              "ddf=" + Source("examples/showcase/members.ddf"), "definition=Members",
                                              "indd=" + saved.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string made = ReadFile(saved);
    EXPECT_NE(run.output.find("the document keeps the definition Members"), std::string::npos) << run.output;
    EXPECT_TRUE(made == ReadFile(Source("examples/showcase/members-stored.indd")))
        << "examples/showcase/members-stored.indd is not what examples/scripts/store-definition.jsx saves";
}

// The first document of the session keeps the showcase's definition: the build merges the members' records with
// it, although the script names none and the home holds no definition but the empty default one.
TEST(StoredDefinitionIntegrationTest, TheFirstDocumentOpenedMergesWithTheDefinitionItKeeps)
{
    const ProgramHome home("stored-definition-merge");
    const fs::path job = home.Path() / "job";
    fs::create_directories(job);
    fs::copy(Source("examples/showcase/members-stored.indd"), job / "members.indd");
    fs::copy(Source("examples/showcase/pictures"), job / "pictures", fs::copy_options::recursive);
    std::ofstream(job / "members.csv", std::ios::binary) << FirstMembers(2);
    const fs::path built = home.Path() / "built.indd";
    const ProgramRun run = Veldspinner(home, {"run", Source("examples/scripts/merge-showcase.jsx"),
                                              "document=" + (job / "members.indd").string(),
                                              "data=" + (job / "members.csv").string(), "indd=" + built.string(),
                                              "pdf=" + (home.Path() / "built.pdf").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("4 pages exported"), std::string::npos) << run.output;

    const ProgramRun dump = Veldspinner(home, {"dump", built.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    // The first member's name and the second one's number, merged from the fields the kept definition names.
    for (const char* name : {"\"Kowalczyk\"", "VS209458"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dump.output.find(name), std::string::npos) << dump.output.substr(0, 4000);
    }
    EXPECT_EQ(dump.output.find("<<LastName>>"), std::string::npos) << "a link was left unmerged";
}

}  // namespace

}  // namespace StoredDefinitionIntegrationTestFile
