// A UTF-8 data file under a definition that names no data type (8-bit text): each road that takes the file asks
// whether to use it as UTF-8, and the answer yes makes the merge read the values as UTF-8 ("Zoë", not the
// two Latin-1 characters its "ë" is made of). The roads: vsmerge build and the plain merge through a DDF file,
// and a script's setDataFile and merge, which Ombrel sends to Lumenfield over the bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace DataFileEncodingIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// "Zoë" in UTF-8, and as the dump shows it: one character U+00EB, against the two characters U+00C3 U+00AB that
// reading the same bytes as Latin-1 gives.
constexpr const char* kUTF8Name = "Zo\xC3\xAB";
constexpr const char* kDumpedName = "\"Zo<00EB> Marsh\\r\"";
constexpr const char* kMisreadName = "Zo<00C3><00AB>";
constexpr const char* kQuestion = "Use it as UTF-8? (answered Yes)";

class DataFileEncodingIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The example definition "Mailing" names no data type; its records end with CR LF.
        std::ofstream(Data(), std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                << kUTF8Name << ",Marsh,1 Quay,Leeds,LS1\r\n";
    }
    fs::path Data() const { return fHome.Path() / "names.csv"; }
    ProgramRun Run(const char* program, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {program, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }
    std::string Dump(const fs::path& document) const
    {
        const ProgramRun dump = Run(VELDSPINNER_PROGRAM, {"dump", document.string()});
        EXPECT_EQ(dump.exitCode, 0) << dump.errors;
        return dump.output;
    }

    ProgramHome fHome{"data-file-encoding"};
};

TEST_F(DataFileEncodingIntegrationTest, AUTF8FileTakenAsUTF8IsMergedAsUTF8OnEveryRoad)
{
    const std::string letter = Source("examples/documents/letter.indd");
    const std::string ddf = Source("examples/ddf/mailing.ddf");
    struct Case {
        const char* road;
        std::vector<std::string> arguments;
        fs::path saved;
    };
    const Case kCases[] = {
        {"vsmerge build", {"build", letter, ddf, "Mailing", Data().string(), "all", (fHome.Path() / "built.indd").string()},
         fHome.Path() / "built.indd"},
        {"the plain merge of one record", {letter, ddf, "Mailing", Data().string(), "1", (fHome.Path() / "one.indd").string()},
         fHome.Path() / "one.indd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.road);
        const ProgramRun merge = Run(VELDSPINNER_VSMERGE, c.arguments);
        ASSERT_EQ(merge.exitCode, 0) << merge.errors;
        EXPECT_NE(merge.errors.find(kQuestion), std::string::npos) << "the question is asked: " << merge.errors;
        const std::string dump = Dump(c.saved);
        EXPECT_NE(dump.find(kDumpedName), std::string::npos) << dump;
        EXPECT_EQ(dump.find(kMisreadName), std::string::npos) << "read as Latin-1";
    }
}

TEST_F(DataFileEncodingIntegrationTest, AScriptsMergeOfAUTF8FileTakenAsUTF8WritesUTF8)
{
    // A script runs without questions: the file counts as taken, and setDataFile says so (-6055). The script then
    // merges the first record into the greeting card (its link Greeting shows the first name).
    const fs::path script = fHome.Path() / "names.jsx";
    std::ofstream(script) << "var doc = app.open(File('" << Source("examples/documents/greeting.indd") << "'));\n"
                             "app.importDDF('" << Source("examples/ddf/mailing.ddf") << "');\n"
                             "app.assignDocumentDDF('Mailing', false, doc);\n"
                             "var answers = [app.setDataFile('" << Data().string() << "')[0]];\n"
                             "app.initializeMergeSession(doc);\n"
                             "app.setRecordRange(1, 1, true);\n"
                             "app.startMerge();\n"
                             "var passes = 0;\n"
                             "var statistics = app.getMergeStatistics(false, true);\n"
                             "while (statistics[1] != 0 && passes < 1000) {\n"
                             "  passes++;\n"
                             "  statistics = app.getMergeStatistics(false, true);\n"
                             "}\n"
                             "answers.push(statistics[0]);\n"
                             "answers.push(doc.stories[0].contents.split(',')[0]);\n"
                             "answers;\n";
    const ProgramRun run = Run(VELDSPINNER_PROGRAM, {"run", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, std::string("-6055\n0\nDear ") + kUTF8Name + "\n");
}

}  // namespace

}  // namespace DataFileEncodingIntegrationTestFile
