// Builds with the spread-layer table switched on (preference byte 20452), as a script drives them: three builds one
// after the other in one `veldspinner run` (the showcase, the example letter, the showcase again), every plug-in of
// the build loaded, each saved and exported to PDF. pdftotext then reads each PDF back: every build merges its own
// record, a later build as the first, the text links in the cells of the showcase's statement table among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace LayerTableBuildOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The offset of the layer-table switch in the preferences record, which the preferences file holds as it is.
constexpr size_t kLayerTableSwitch = 20452;

// One build per call of build(): the document opened afresh, its definition read from its file, one record.
constexpr const char* kThreeBuilds = R"js(
function step(name, answer) {
    if (answer[0] != 0) throw new Error(name + " answered " + answer[0]);
    return answer;
}
function argument(name) { return app.scriptArgs.getValue(name); }
function build(job, record, out) {
    var document = app.open(File(argument(job + "Document")));
    step("importDDF", app.importDDF(argument(job + "Ddf")));
    step("assignDocumentDDF", app.assignDocumentDDF(argument(job + "Definition"), false, document));
    step("setDataFile", app.setDataFile(argument(job + "Data")));
    step("initializeMergeSession", app.initializeMergeSession(document));
    step("setRecordRange", app.setRecordRange(record, record, true));
    step("startBuildDocument", app.startBuildDocument());
    var passes = 0;
    var statistics = app.getMergeStatistics(false, true);
    while (statistics[1] != 0 && passes < 1000) {
        passes++;
        statistics = app.getMergeStatistics(false, true);
    }
    step("the build", statistics);
    document.save(File(argument("folder") + "/" + out + ".indd"));
    document.exportFile(File(argument("folder") + "/" + out + ".pdf"));
    document.close();
}
build("showcase", 1, "first");
build("letter", 2, "second");
build("showcase", 2, "third");
"built three times";
)js";

class LayerTableBuildOracleTest : public ::testing::Test {
protected:
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgramKeepingErrorsApart(arguments, fHome.Environment());
    }
    fs::path Home() const { return fHome.Path(); }

    ProgramHome fHome{"layer-table-build-oracle"};
};

TEST_F(LayerTableBuildOracleTest, EachOfThreeBuildsInOneSessionMergesItsRecordTableCellsIncluded)
{
    REQUIRE_TOOL("pdftotext");
    // A first start writes the preferences file; the switch is then set in it, as a person's setting would be.
    ASSERT_EQ(Veldspinner({"list"}).exitCode, 0);
    const fs::path prefsFile = Home() / "roaming" / "Talvern" / "Config" / "Lumenfield.prf";
    std::string prefs = ReadFile(prefsFile);
    ASSERT_GT(prefs.size(), kLayerTableSwitch);
    ASSERT_EQ(prefs[kLayerTableSwitch], '\0') << "off by default";
    prefs[kLayerTableSwitch] = '\1';
    std::ofstream(prefsFile, std::ios::binary) << prefs;

    const fs::path script = Home() / "three-builds.jsx";
    std::ofstream(script) << kThreeBuilds;
    const ProgramRun run = Veldspinner(
        {"run", script.string(), "folder=" + Home().string(),
         "showcaseDocument=" + Source("examples/showcase/members.indd"),
         "showcaseDdf=" + Source("examples/showcase/members.ddf"), "showcaseDefinition=Members",
         "showcaseData=" + Source("examples/showcase/members.csv"),
         "letterDocument=" + Source("examples/documents/letter.indd"), "letterDdf=" + Source("examples/ddf/mailing.ddf"),
         "letterDefinition=Mailing", "letterData=" + Source("examples/data/addresses.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(ReadFile(prefsFile)[kLayerTableSwitch], '\1') << "the runs kept the switch on";

    // Expected values: records 1 and 2 of examples/showcase/members.csv and record 2 of examples/data/addresses.csv
    // (each counted from the line after the field names).
    struct Case {
        const char* pdf;
        std::vector<std::string> texts;
    };
    const Case kCases[] = {
        {"first.pdf", {"Dear François,", "Statement for François Kowalczyk", "Standard member", "Since 1991",
                       "Member VS104729"}},
        {"second.pdf", {"Ben Holt", "3 Mill Lane", "Dear Ben,"}},
        {"third.pdf", {"Dear Dóra,", "Statement for Dóra Guðmundsdóttir", "Standard member", "Since 1992",
                       "Member VS209458"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pdf);
        const ProgramRun text = RunTool({"pdftotext", "-enc", "UTF-8", (Home() / c.pdf).string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.output;
        for (const std::string& expected : c.texts)
            EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;
        EXPECT_EQ(text.output.find("<<"), std::string::npos) << "no link left unmerged\n" << text.output;
    }
}

}  // namespace

}  // namespace LayerTableBuildOracleTestFile
