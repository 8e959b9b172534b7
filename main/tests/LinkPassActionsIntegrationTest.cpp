// Lumenfield's link passes performed as menu actions from the veldspinner program on the example letter (six data
// tags: FirstName, LastName, Street, City, Zip and FirstName again): the proof-links run writes each link's name
// between chevrons and the saved letter keeps it (its passes showing progress as the preferences say), the trace
// shows one alert a tag until it is answered No, and
// Display Sequence shows the links' names in place of their text and, performed again, gives the text back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace LinkPassActionsIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class LinkPassActionsTest : public ::testing::Test {
protected:
    // The program with the preferences of its own folder under the scratch folder ("roaming" unless named).
    ProgramRun Veldspinner(std::vector<std::string> arguments, const std::string& preferences = "roaming")
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", fTemp / preferences}, {"VELDSPINNER_APP_DIR", fTemp / "app"}});
    }
    std::string Out(const std::string& name) const { return (fs::path(fTemp.Path()) / name).string(); }
    const ScratchFolder fTemp{"veldspinner-link-passes"};
    const std::string fLetter = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/letter.indd";
    const std::string fData = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/data/addresses.csv";
};

// The run asks for the definition's data file first, as every run of the letter does while the preferences know
// none; a chooser cancelled starts no run and the letter is saved as it was.
TEST_F(LinkPassActionsTest, ProofLinksWritesEveryLinksNameBetweenChevrons)
{
    const std::string out = Out("proofed.indd");
    const ProgramRun run = Veldspinner({"--answer", fData, "action", "0x1B9D37", fLetter, out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("performed 0x1B9D37 (Proof Links)"), std::string::npos) << run.output;
    const ProgramRun dump = Veldspinner({"dump", out});
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    // The dump writes the chevrons as <00AB> and <00BB>.
    for (const char* line : {"line 0+23 column 0 baseline 10.69 x 0.00 \"<00AB>FirstName<00BB> <00AB>LastName<00BB>\\r\"",
                             "\"<00AB>Street<00BB>\\r\"", "\"<00AB>City<00BB> <00AB>Zip<00BB>\\r\"",
                             "\"Dear <00AB>FirstName<00BB>,\\r\""})
        EXPECT_NE(dump.output.find(line), std::string::npos) << line << "\n" << dump.output;
    EXPECT_EQ(dump.output.find("<<FirstName>>"), std::string::npos) << dump.output;

    const std::string kept = Out("kept.indd");
    const ProgramRun cancelled = Veldspinner({"--answer", "cancel", "action", "0x1B9D37", fLetter, kept}, "unanswered");
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.output;
    EXPECT_NE(Veldspinner({"dump", kept}).output.find("line 0+27 column 0 baseline 10.69 x 0.00 \"<<FirstName>> <<LastName>>\\r\""),
              std::string::npos);
}

// The proof's passes show their progress by the show-progress preference (byte 3142 of the preferences file), not
// by the blank-records switch beside the merge's other switches (byte 19857).
TEST_F(LinkPassActionsTest, TheProofShowsItsProgressByTheProgressPreference)
{
    struct Case {
        uint8_t showProgress;
        uint8_t blankRecords;
        bool shown;
    };
    const Case kCases[] = {{1, 0, true}, {0, 1, false}};
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown ? "progress on" : "progress off");
        const std::string name = "progress" + std::to_string(n++);
        // The first start writes the preferences file; the session's choices are then stored in it.
        ASSERT_EQ(Veldspinner({"list"}, name).exitCode, 0);
        const fs::path prefs = fs::path(fTemp.Path()) / name / "Talvern" / "Config" / "Lumenfield.prf";
        std::string bytes;
        {
            std::ifstream in(prefs, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 19857u);
        bytes[3142] = static_cast<char>(c.showProgress);
        bytes[19857] = static_cast<char>(c.blankRecords);
        {
            std::ofstream out(prefs, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        const ProgramRun run = Veldspinner({"--answer", fData, "action", "0x1B9D37", fLetter, Out(name + ".indd")}, name);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("progress: Lumenfield: Looking at the document's frames... 0/100") != std::string::npos,
                  c.shown)
            << run.output;
        EXPECT_NE(Veldspinner({"dump", Out(name + ".indd")}).output.find("\"<00AB>Street<00BB>\\r\""), std::string::npos);
    }
}

// The alert of each tag is answered from the queue; with nothing queued it takes its default, Yes, and the trace
// goes on to the last tag. The letter is not changed.
TEST_F(LinkPassActionsTest, TraceShowsEachTagUntilTheAnswerIsNo)
{
    struct Case {
        std::vector<std::string> answers;
        size_t alerts;
    };
    const Case kCases[] = {{{}, 6}, {{"--answer", "No"}, 1}, {{"--answer", "Yes", "--answer", "No"}, 2}};
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.alerts);
        std::vector<std::string> arguments = c.answers;
        const std::string out = Out("traced" + std::to_string(n++) + ".indd");
        arguments.insert(arguments.end(), {"action", "0x1B9B09", fLetter, out});
        const ProgramRun run = Veldspinner(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(CountOf(run.output, "characters long. Show the next tag?"), c.alerts) << run.output;
        EXPECT_NE(run.output.find("Data tag \u00abFirstName\u00bb starts at 0 and is 13 characters long"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("Data tag \u00abFirstName\u00bb starts at 79 and is 13") != std::string::npos,
                  c.alerts == 6)
            << run.output;
        EXPECT_NE(Veldspinner({"dump", out}).output.find("\"<<FirstName>> <<LastName>>\\r\""), std::string::npos);
    }
}

TEST_F(LinkPassActionsTest, DisplaySequenceShowsTheLinksNamesAndBackAgain)
{
    const std::string shown = Out("shown.indd"), back = Out("back.indd");
    const ProgramRun first = Veldspinner({"action", "0x1B9B0B", fLetter, shown});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string once = Veldspinner({"dump", shown}).output;
    EXPECT_EQ(once.find("\"<<FirstName>> <<LastName>>\\r\""), std::string::npos) << once;
    EXPECT_NE(once.find("line 0+23 column 0 baseline 10.69 x 0.00 \"<00AB>FirstName<00BB> <00AB>LastName<00BB>\\r\""),
              std::string::npos)
        << once;
    const ProgramRun second = Veldspinner({"action", "0x1B9B0B", shown, back});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(Veldspinner({"dump", back}).output.find("\"<<FirstName>> <<LastName>>\\r\""), std::string::npos);
}

}  // namespace

}  // namespace LinkPassActionsIntegrationTestFile
