// vsmerge preflight on the showcase job as a person runs it: four members whose portraits are a picture that is
// there, one that is missing, one whose file is damaged and one named by a URL that does not answer. The program
// prints a row per use of an asset with its status and the counts, writes the preflight report, saves the document
// with its preflight results, and leaves the document's pages as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IPageList.h"
#include "host/testing/ProgramRun.h"
#include "main/document/DocumentMarks.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace VsmergePreflightTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header and the first four members of the showcase, their portraits replaced one by one.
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

class VsmergePreflightTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        const fs::path showcase = fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase";
        fJob = TempFolder() / "job";
        fs::create_directories(fJob);
        fs::copy(showcase / "members.indd", fJob / "members.indd");
        fs::copy(showcase / "members.ddf", fJob / "members.ddf");
        fs::copy(showcase / "pictures", fJob / "pictures", fs::copy_options::recursive);
        std::ofstream(fJob / "pictures/damaged.png", std::ios::binary) << "\x89PNG\r\n\x1a\n this is no picture";
    }
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    int32_t PageCount(const std::string& path)
    {
        UIDRef document;
        if (Files()->OpenDocument(IDFile(path), document, false) != kSuccess) return -1;
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        const int32_t count = pages ? pages->GetPageCount() : -1;
        Files()->Close(document);
        return count;
    }

    fs::path fJob;
};

TEST_F(VsmergePreflightTest, TheShowcaseWithAMissingADamagedAndAURLPicture)
{
    const std::string url = "http://127.0.0.1:9/portrait.png";
    std::ofstream(fJob / "members.csv", std::ios::binary)
        << MembersWithPortraits({"./pictures/portrait-gull.png", "./pictures/no-such-portrait.png",
                                 "./pictures/damaged.png", url});
    const std::string document = (fJob / "members.indd").string();
    const std::string documentBytes = ReadFile(document);
    const std::string report = (TempFolder() / "preflight.txt").string();
    const std::string stored = (TempFolder() / "preflighted.indd").string();
    const ProgramRun run = Run({"preflight", "--verify", "--report", report, document, (fJob / "members.ddf").string(),
                                "Members", (fJob / "members.csv").string(), stored});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    // The table: asset, link, kind, status (a URL's transfer text after its status).
    struct Expected {
        std::string asset;
        std::string status;
    };
    const std::vector<Expected> kRows = {
        {"./pictures/portrait-gull.png", "Verified"},
        {"./pictures/no-such-portrait.png", "Missing"},
        {"./pictures/damaged.png", "Damaged"},
        {url, "Missing (cURL ERROR"},
    };
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("asset", 0), 0u) << "the table's header first: " << line;
    std::vector<std::string> portraitRows;
    std::string counts;
    while (std::getline(lines, line)) {
        if (line.find("Portrait") != std::string::npos) portraitRows.push_back(line);
        if (line.find("asset uses") != std::string::npos) counts = line;
    }
    ASSERT_EQ(portraitRows.size(), kRows.size()) << run.output;
    for (size_t i = 0; i < kRows.size(); ++i) {
        SCOPED_TRACE(kRows[i].asset);
        EXPECT_EQ(portraitRows[i].rfind(kRows[i].asset, 0), 0u) << portraitRows[i];
        EXPECT_NE(portraitRows[i].find(" Picture "), std::string::npos) << portraitRows[i];
        EXPECT_NE(portraitRows[i].find(kRows[i].status), std::string::npos) << portraitRows[i];
    }
    // The missing, the damaged and the URL picture are the problems; the statement PDF of the four is found.
    EXPECT_NE(counts.find("3 problems"), std::string::npos) << counts;
    EXPECT_NE(counts.find("(2 found, 3 missing)"), std::string::npos) << "a damaged file counts as missing: " << counts;

    // The report, the document untouched, its copy with the results.
    const std::string reportText = ReadFile(report);
    EXPECT_NE(reportText.find("no-such-portrait.png"), std::string::npos) << reportText;
    EXPECT_EQ(ReadFile(document), documentBytes) << "a preflight does not change the document";
    EXPECT_EQ(PageCount(stored), PageCount(document)) << "the merged pages were rolled back";
    UIDRef reopened;
    ASSERT_EQ(Files()->OpenDocument(IDFile(stored), reopened, false), kSuccess);
    PMString results;
    EXPECT_EQ(GetPreflightInfoText(&reopened, results), 0) << "the results are kept with the saved document";
    EXPECT_NE(results.GetUTF8String().find("no-such-portrait.png"), std::string::npos);
    Files()->Close(reopened);
}

// The preflight of a range, saved with the document, then PDF output runs that ask for the results: the stored
// results name the range that was preflighted and every linked frame with the placements it received (the portrait
// frame got the same picture three times), so an output run of those records uses them; a run of a record that was
// not preflighted goes on without them, and both runs' reports say which it was and why.
TEST_F(VsmergePreflightTest, AnOutputRunUsesTheResultsOfThePreflightOfItsRecords)
{
    const std::string gull = "./pictures/portrait-gull.png";
    std::ofstream(fJob / "members.csv", std::ios::binary) << MembersWithPortraits({gull, gull, gull, gull});
    const std::string ddf = (fJob / "members.ddf").string(), csv = (fJob / "members.csv").string();
    const std::string stored = (fJob / "preflighted.indd").string();
    const ProgramRun preflight =
        Run({"preflight", "--quiet", "--range", "1-3", (fJob / "members.indd").string(), ddf, "Members", csv, stored});
    ASSERT_EQ(preflight.exitCode, 0) << preflight.output << preflight.errors;

    UIDRef reopened;
    ASSERT_EQ(Files()->OpenDocument(IDFile(stored), reopened, false), kSuccess);
    PMString results;
    ASSERT_EQ(GetPreflightInfoText(&reopened, results), 0);
    Files()->Close(reopened);
    const std::string json = results.GetUTF8String();
    EXPECT_NE(json.find("\"recordRange\":\"1-3\""), std::string::npos) << "the range given, not the file's: " << json;
    EXPECT_EQ(json.find("\"objects\":[]"), std::string::npos) << "the linked frames are listed: " << json;
    EXPECT_NE(json.find("\"useCount\":3"), std::string::npos) << "the portrait frame, once a record: " << json;

    struct Case {
        const char* why;
        std::string range;
        std::string said;     // the report's line on the results
        std::string notSaid;  // and what it must not say
    };
    const Case kCases[] = {
        {"the preflighted records", "1-3", "Preflight results used\r\n", "not used"},
        {"a record beyond the preflight", "1-4", "Preflight results not used: Records of the output were not "
                                                 "preflighted. (-6097)", "Preflight results used"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const fs::path jobs = TempFolder() / ("jobs-" + c.range);
        fs::create_directories(jobs);
        const ProgramRun output = Run({"output", "--quiet", "--preflighted", "--split", "0", "--range", c.range, stored,
                                       ddf, "Members", csv, "-o", jobs.string()});
        EXPECT_EQ(output.exitCode, 0) << output.output << output.errors;
        EXPECT_TRUE(fs::exists(jobs / ("preflighted_" + c.range + ".pdf"))) << output.errors;
        const std::string report = ReadFile(jobs / "preflighted-report.txt");
        EXPECT_NE(report.find(c.said), std::string::npos) << report;
        EXPECT_EQ(report.find(c.notSaid), std::string::npos) << report;
    }

    // The copy that took the portrait frame's place draws as the frame would: the pages of the run that used the
    // results are those of a run without them (nothing of the parked frame shows at a page's edge).
    if (ToolPath("pdftoppm").empty()) return;
    const fs::path plain = TempFolder() / "jobs-plain";
    fs::create_directories(plain);
    const ProgramRun output =
        Run({"output", "--quiet", "--split", "0", "--range", "1-3", stored, ddf, "Members", csv, "-o", plain.string()});
    ASSERT_EQ(output.exitCode, 0) << output.errors;
    for (const fs::path& job : {plain / "preflighted_1-3.pdf", TempFolder() / "jobs-1-3" / "preflighted_1-3.pdf"})
        ASSERT_EQ(RunTool({"pdftoppm", "-r", "50", job.string(), (job.parent_path() / "page").string()}).exitCode, 0);
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const std::string name = "page-" + std::to_string(page) + ".ppm";
        const std::string drawn = ReadFile(TempFolder() / "jobs-1-3" / name);
        EXPECT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn == ReadFile(plain / name)) << "the page is drawn otherwise with the results";
    }
}

// The preflight of a list of records runs those records only, as a build of the list merges them: the stored
// results keep the list as given, and an output run's check accepts the records of the list and refuses one the
// list left out, though it lies between the list's first and last record.
TEST_F(VsmergePreflightTest, APreflightOfAListOfRecordsRunsThoseRecords)
{
    std::ofstream(fJob / "members.csv", std::ios::binary)
        << MembersWithPortraits({"./pictures/portrait-gull.png", "./pictures/portrait-anchor.png",
                                 "./pictures/portrait-buoy.jpg", "./pictures/portrait-sail.jpg"});
    const std::string ddf = (fJob / "members.ddf").string(), csv = (fJob / "members.csv").string();
    const std::string stored = (fJob / "preflighted.indd").string();
    const ProgramRun preflight =
        Run({"preflight", "--quiet", "--range", "1-2,4", (fJob / "members.indd").string(), ddf, "Members", csv, stored});
    ASSERT_EQ(preflight.exitCode, 0) << preflight.output << preflight.errors;
    EXPECT_NE(preflight.output.find("portrait-gull.png"), std::string::npos) << preflight.output;
    EXPECT_NE(preflight.output.find("portrait-anchor.png"), std::string::npos) << preflight.output;
    EXPECT_NE(preflight.output.find("portrait-sail.jpg"), std::string::npos) << preflight.output;
    EXPECT_EQ(preflight.output.find("portrait-buoy.jpg"), std::string::npos) << "record 3 is not in the list: "
                                                                              << preflight.output;

    UIDRef reopened;
    ASSERT_EQ(Files()->OpenDocument(IDFile(stored), reopened, false), kSuccess);
    PMString results;
    ASSERT_EQ(GetPreflightInfoText(&reopened, results), 0);
    Files()->Close(reopened);
    const std::string json = results.GetUTF8String();
    EXPECT_NE(json.find("\"recordRange\":\"1-2,4\""), std::string::npos) << "the list as given: " << json;

    struct Case {
        const char* why;
        std::string range;
        std::string said;
    };
    const Case kCases[] = {
        {"records of the list", "1-2", "Preflight results used\r\n"},
        {"the list itself", "1-2,4", "Preflight results used\r\n"},
        {"a record the list left out", "2-4", "Preflight results not used: Records of the output were not preflighted."},
        {"a list holding a record left out", "1,3", "Preflight results not used: Records of the output were not "
                                                    "preflighted."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const fs::path jobs = TempFolder() / ("list-jobs-" + std::to_string(&c - kCases));
        fs::create_directories(jobs);
        const ProgramRun output = Run({"output", "--quiet", "--preflighted", "--split", "0", "--range", c.range, stored,
                                       ddf, "Members", csv, "-o", jobs.string()});
        EXPECT_EQ(output.exitCode, 0) << output.output << output.errors;
        const std::string report = ReadFile(jobs / "preflighted-report.txt");
        EXPECT_NE(report.find(c.said), std::string::npos) << report;
    }
}

// The spread-layer table lists, during a preflight, only the items that take assets; the statement frame, which a
// page rule marks (its page is left out without a statement), takes a PDF: its asset is found with the table on as
// with it off.
TEST_F(VsmergePreflightTest, TheRuleMarkedStatementFrameIsPreflightedWithTheSpreadLayerTableOnOrOff)
{
    constexpr size_t kLayerTableSwitch = 20452;  // the preferences record's byte, held as it is in the file
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase/members.csv", fJob / "members.csv");
    const fs::path prefsFile = TempFolder() / "roaming" / "Talvern" / "Config" / "Lumenfield.prf";
    for (const char tableSwitch : {'\0', '\1'}) {
        SCOPED_TRACE(tableSwitch == '\1' ? "the table on" : "the table off");
        if (fs::exists(prefsFile)) {
            std::string prefs = ReadFile(prefsFile);
            ASSERT_GT(prefs.size(), kLayerTableSwitch);
            prefs[kLayerTableSwitch] = tableSwitch;
            std::ofstream(prefsFile, std::ios::binary) << prefs;
        }
        const ProgramRun run = Run({"preflight", "--range", "1-3", (fJob / "members.indd").string(),
                                    (fJob / "members.ddf").string(), "Members", (fJob / "members.csv").string()});
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(ReadFile(prefsFile)[kLayerTableSwitch], tableSwitch);
        EXPECT_NE(run.output.find("./pictures/statement-autumn.pdf"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("4 asset uses of 4 assets (4 found, 0 missing), 0 problems"), std::string::npos)
            << run.output;
    }
}

TEST_F(VsmergePreflightTest, MistakesAreSaidWithAnExitStatus)
{
    std::ofstream(fJob / "members.csv", std::ios::binary) << MembersWithPortraits({"./pictures/portrait-gull.png"});
    const std::string document = (fJob / "members.indd").string();
    const std::string ddf = (fJob / "members.ddf").string(), csv = (fJob / "members.csv").string();
    EXPECT_EQ(Run({"preflight", document, ddf, "Members"}).exitCode, 2) << "no data file";
    EXPECT_EQ(Run({"preflight", "-o", "x.indd", document, ddf, "Members", csv}).exitCode, 2) << "-o is build's";
    EXPECT_EQ(Run({"build", "--verify", document, csv, "-o", (TempFolder() / "x.pdf").string()}).exitCode, 2);
    const ProgramRun missing = Run({"preflight", document, ddf, "Nobody", csv});
    EXPECT_EQ(missing.exitCode, 1) << missing.output << missing.errors;
    const ProgramRun beyond = Run({"preflight", "--range", "7-9", document, ddf, "Members", csv});
    EXPECT_EQ(beyond.exitCode, 2) << beyond.output << beyond.errors;
    const ProgramRun ppml = Run({"output", "--preflighted", "--ppml", document, ddf, "Members", csv, "-o",
                                 (TempFolder() / "jobs").string()});
    EXPECT_EQ(ppml.exitCode, 2) << "only the PDF driver checks the results: " << ppml.errors;
}

}  // namespace

}  // namespace VsmergePreflightTestFile
