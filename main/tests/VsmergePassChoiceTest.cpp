// The plain vsmerge road (one record of the example letter through the definition "Mailing") with the preferences a
// session left in Lumenfield's preferences file: the merge's pass choice decides whether the text is merged, and the
// batch dialog's report option, which lies elsewhere in the file, does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergePassChoiceTestFile {

namespace fs = std::filesystem;

namespace {

// Byte offsets of the preferences file (the record is written raw, little-endian words).
constexpr size_t kPassChoiceOffset = 20476;     // 0 text and pictures, 1 text only, 2 pictures only
constexpr size_t kBatchReportOptionOffset = 20878;  // 2 on, 0 off

class VsmergePassChoiceTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> Environment(const std::string& name) const
    {
        return {{"XDG_CONFIG_HOME", fTemp / name}, {"VELDSPINNER_APP_DIR", fTemp / "app"}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    const ScratchFolder fTemp{"vsmerge-pass-choice"};
};

TEST_F(VsmergePassChoiceTest, ThePassChoiceAloneDecidesWhetherTheTextIsMerged)
{
    struct Case {
        const char* what;
        int16_t passChoice;
        int16_t batchReportOption;
        bool textMerged;
    };
    const Case kCases[] = {
        {"text and pictures", 0, 0, true},
        {"text and pictures, the batch report option on", 0, 2, true},
        {"text only", 1, 2, true},
        {"pictures only", 2, 0, false},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "prefs" + std::to_string(n++);
        const fs::path prefs = fs::path(fTemp.Path()) / name / "Talvern" / "Config" / "Lumenfield.prf";
        // The first start writes the preferences file; the session's choices are then stored in it.
        ASSERT_EQ(RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "list"}, Environment(name)).exitCode, 0);
        std::string bytes;
        {
            std::ifstream in(prefs, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), kBatchReportOptionOffset + 1);
        bytes[kPassChoiceOffset] = static_cast<char>(c.passChoice);
        bytes[kPassChoiceOffset + 1] = 0;
        bytes[kBatchReportOptionOffset] = static_cast<char>(c.batchReportOption);
        bytes[kBatchReportOptionOffset + 1] = 0;
        {
            std::ofstream out(prefs, std::ios::binary | std::ios::trunc);
            out << bytes;
        }

        const std::string out = (fs::path(fTemp.Path()) / (name + ".indd")).string();
        const ProgramRun run = RunProgram({VELDSPINNER_VSMERGE, Source("examples/documents/letter.indd"),
                                           Source("examples/ddf/mailing.ddf"), "Mailing",
                                           Source("examples/data/addresses.csv"), "2", out},
                                          Environment(name));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const ProgramRun dump = RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "dump", out},
                                           Environment(name));
        ASSERT_EQ(dump.exitCode, 0) << dump.output;
        // Record 2 of the addresses is Ben Holt.
        EXPECT_EQ(dump.output.find("line 0+9 column 0 baseline 10.69 x 0.00 \"Ben Holt\\r\"") != std::string::npos,
                  c.textMerged)
            << dump.output;
        EXPECT_EQ(dump.output.find("\"<<FirstName>> <<LastName>>\\r\"") != std::string::npos, !c.textMerged)
            << dump.output;
    }
}

}  // namespace

}  // namespace VsmergePassChoiceTestFile
