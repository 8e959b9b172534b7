// The Preflight Report menu action performed from the veldspinner program on the showcase job: the preflight runs
// over the front document's records on the idle task and ends in the preflight report dialog, whose buttons are
// pressed as a person presses them (answered from the command line): the assets packaged with their log, the
// report saved in the encoding the chooser offers for the data, and the results kept with the saved document. Without
// a document the action is disabled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/testing/ProgramRun.h"
#include "main/document/DocumentMarks.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace PreflightReportActionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header and the first members of the showcase, their portraits replaced one by one.
std::string MembersWithPortraits(const std::vector<std::string>& portraits)
{
    std::istringstream in(ReadFile(fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase/members.csv"));
    std::string text, line;
    std::getline(in, line);
    text += line + "\n";
    for (const std::string& portrait : portraits) {
        std::getline(in, line);
        const size_t at = line.find("./pictures/portrait-");
        const size_t end = line.find(',', at);
        line.replace(at, end - at, portrait);
        text += line + "\n";
    }
    return text;
}

struct LogLine {
    std::string name, src, dest, status;
};

// The asset lines of a package log.
std::vector<LogLine> LogLines(const std::string& log)
{
    static const std::regex kLine(R"re(\t<asset name="([^"]*)" src="([^"]*)" dest="([^"]*)" status="([A-Z]+)"></asset>)re");
    std::vector<LogLine> lines;
    for (std::sregex_iterator at(log.begin(), log.end(), kLine), end; at != end; ++at)
        lines.push_back({(*at)[1], (*at)[2], (*at)[3], (*at)[4]});
    return lines;
}

class PreflightReportActionTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        const fs::path showcase = fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase";
        fJob = fHome.Path() / "job";
        fs::create_directories(fJob);
        // The showcase letter that keeps the showcase's record definition, as a person saved it for others: the
        // fresh home has never read the definition, and the document brings it (its data file is chosen when the
        // action starts).
        fs::copy(showcase / "members-stored.indd", fJob / "members.indd");
        fs::copy(showcase / "pictures", fJob / "pictures", fs::copy_options::recursive);
        // A picture whose file is named like the package's log.
        fs::copy(fJob / "pictures/portrait-gull.png", fJob / "pictures/Assets.xml");
    }

    // The action on the job's document, the answers in the order they are asked for; the document is saved as
    // preflighted.indd.
    ProgramRun PreflightReport(const std::vector<std::string>& portraits, const std::vector<std::string>& answers)
    {
        const fs::path data = fJob / "members.csv";
        std::ofstream(data, std::ios::binary) << MembersWithPortraits(portraits);
        std::vector<std::string> arguments = {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR,
                                              "--answer", data.string()};
        for (const std::string& answer : answers) arguments.insert(arguments.end(), {"--answer", answer});
        arguments.insert(arguments.end(), {"action", "0x1B9D3B", (fJob / "members.indd").string(),
                                           (fHome.Path() / "preflighted.indd").string()});
        return RunProgram(arguments, fHome.Environment());
    }

    const ProgramHome fHome{"preflight-report-action"};
    fs::path fJob;
};

// The dialog's "save asset log" button: every found asset is copied beside the log, and each line of the log
// names a copy that holds its asset's bytes, also for an asset named like the log itself.
TEST_F(PreflightReportActionTest, PackagingKeepsEveryAssetBesideItsLog)
{
    const fs::path package = fHome.Path() / "package";
    const fs::path log = package / "Assets.xml";
    const ProgramRun run =
        PreflightReport({"./pictures/Assets.xml", "./pictures/portrait-gull.png", "./pictures/no-such-portrait.png"},
                        {"click:0x1B9EED;ok", log.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("performed 0x1B9D3B (Preflight Report)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("save file: "), std::string::npos) << "the log's chooser was not shown: " << run.output;

    const std::string text = ReadFile(log);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n", 0), 0u) << text;
    const std::vector<LogLine> lines = LogLines(text);
    std::vector<std::string> assets;
    for (const LogLine& line : lines) {
        SCOPED_TRACE(line.name);
        assets.push_back(line.name + " " + line.status);
        if (line.status == "MISSING") {
            EXPECT_EQ(line.src, "");
            EXPECT_EQ(line.dest, "");
            continue;
        }
        ASSERT_EQ(line.status, "OK");
        EXPECT_EQ(fs::path(line.dest).parent_path(), package);
        EXPECT_NE(fs::path(line.dest), log) << "the log took the asset's place";
        EXPECT_EQ(ReadFile(line.dest), ReadFile(line.src)) << line.dest << " does not hold " << line.src;
    }
    // The three portraits, then the third member's statement.
    const std::vector<std::string> kAssets = {"./pictures/Assets.xml OK", "./pictures/portrait-gull.png OK",
                                              "./pictures/no-such-portrait.png MISSING",
                                              "./pictures/statement-autumn.pdf OK"};
    EXPECT_EQ(assets, kAssets) << text;

    // The dialog's OK kept the preflight's results with the document that was saved.
    UIDRef saved;
    ASSERT_EQ(Files()->OpenDocument(IDFile((fHome.Path() / "preflighted.indd").string()), saved, false), kSuccess);
    PMString results;
    EXPECT_EQ(GetPreflightInfoText(&saved, results), 0);
    EXPECT_NE(results.GetUTF8String().find("no-such-portrait.png"), std::string::npos) << results.GetUTF8String();
    Files()->Close(saved);
}

// The showcase letter as it comes, without a record definition of its own, in a home that has none of its
// links: the preflight stops at once, and the program says so and fails instead of ending as a success.
TEST_F(PreflightReportActionTest, ARunThatStopsIsNoSuccess)
{
    const ProgramHome fresh{"preflight-report-fresh"};
    const fs::path letter = fJob / "bare.indd";
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase/members.indd", letter);
    const fs::path data = fJob / "members.csv";
    std::ofstream(data, std::ios::binary) << MembersWithPortraits({"./pictures/portrait-gull.png"});
    const ProgramRun run = RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "--answer",
                                       data.string(), "action", "0x1B9D3B", letter.string(),
                                       (fresh.Path() / "stopped.indd").string()},
                                      fresh.Environment());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("The merge stops."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("veldspinner: the work the action 0x1B9D3B (Preflight Report) started stopped: "),
              std::string::npos)
        << run.output;
}

// As its menu entry, the action is offered only with a document open.
TEST_F(PreflightReportActionTest, WithoutADocumentTheActionIsDisabled)
{
    const ProgramRun run =
        RunProgram({VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "action", "0x1B9D3B"}, fHome.Environment());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the action 0x1B9D3B"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("is disabled"), std::string::npos) << run.output;
}

// The dialog's "save report" button: the showcase's data is UTF-8, so the chooser offers the UTF-8 form and a
// name outside ASCII is written in it.
TEST_F(PreflightReportActionTest, TheReportOfUTF8DataIsSavedAsUTF8)
{
    const fs::path report = fHome.Path() / "report.txt";
    const ProgramRun run =
        PreflightReport({"./pictures/portrait-gull.png", "./pictures/Zo\xC3\xAB.png"}, {"click:0x1B9EDC;ok", report.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = ReadFile(report);
    EXPECT_NE(text.find("./pictures/Zo\xC3\xAB.png\t"), std::string::npos) << text;
    EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 without a byte order mark";
}

}  // namespace

}  // namespace PreflightReportActionIntegrationTestFile
