// Scripts that drive Lumenfield through Ombrel's methods, run by `veldspinner run` with every plug-in of the
// build loaded: record definitions and data files, link data and record searches, links and keys on page items,
// rule tags, search folders and preferences, and a merge session followed with idle passes. Each script returns
// one line per call, the call's answer joined with "|".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace MergeAutomationScriptTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

class MergeAutomationScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Home() / "app");
        fs::create_directories(Home() / "roaming");
        std::ofstream(Data(), std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                   "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                                   "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n"
                                                   "Cara,Neill,9 Bridge Rd,York,T12\r\n";
    }
    fs::path Home() const { return fs::path(fScratch.Path()); }
    fs::path Data() const { return Home() / "three.csv"; }

    // Runs the body after a prologue that opens the greeting letter as `doc` and gives it the mailing
    // definition and the data file; `add(answer)` keeps one line. Answers the lines, or the run's errors.
    std::vector<std::string> RunLines(const std::string& body)
    {
        const fs::path script = Home() / "calls.jsx";
        std::ofstream(script) << "var out = [];\n"
                                 "function add(answer) { out.push(answer.join('|')); }\n"
                                 "var doc = app.open(File('" + Source("examples/documents/greeting.indd") + "'));\n"
                                 "app.importDDF('" + Source("examples/ddf/mailing.ddf") + "');\n"
                                 "app.assignDocumentDDF('Mailing', false, doc);\n"
                                 "app.setDataFile('" + Data().string() + "');\n"
                              << body << "\nout;\n";
        const ProgramRun run = RunProgramKeepingErrorsApart(
            {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run", script.string()},
            {{"XDG_CONFIG_HOME", (Home() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (Home() / "app").string()}});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (run.exitCode != 0) lines.push_back("errors: " + run.errors);
        return lines;
    }

    ScratchFolder fScratch{"merge-automation"};
};

TEST_F(MergeAutomationScriptTest, DefinitionsDataAndLinkData)
{
    const std::vector<std::string> lines = RunLines(
        "add(app.setDataFile('" + Data().string() + "'));\n"
        "var info = app.getDDFInfo(); add([info[0], info[1], info[2], info[4], info[6], info[7], info[8]]);\n"
        "add(app.getDDFInfo(-1, 'Nowhere').slice(0, 4));\n"
        "add(app.getFieldInfo(-1, 'City'));\n"
        "add(app.getFieldInfo());\n"
        "add(app.getFieldInfo(-1, 'Country'));\n"
        "add(app.getLinkData(3, 'Greeting'));\n"
        "add(app.getLinkData(5, 'Greeting'));\n"
        "add(app.getLinkData(1, 'Nothing'));\n"
        "add(app.searchRecords('City'));\n"
        "add(app.searchRecords('City', '', 'City', false, true));\n"
        "add(app.searchRecords('City', '', 'City', false, true, true));\n"
        "add(app.searchRecords('City', 'YORK', 'FirstName', false, true));\n"
        "add(app.searchRecords('City', 'YORK', 'FirstName', true, true));\n"
        "add(app.searchRecords('Country'));\n"
        "var count = app.getVariableLinkInfo(); add([count[0], count[5]]);\n"
        "var town = app.getVariableLinkInfo(-1, 'Town'); add([town[0], town[1], town[2], town[3], town[7], town[8]]);\n"
        "add(app.getVariableLinkInfo(-1, 'Nothing').slice(0, 2));\n");
    const std::vector<std::string> want = {
        "0|4",                                       // the data file's lines, its field names among them
        "0|Mailing|2|LastName|2|,|\"",              // name, position after the default entries, keyField,
                                                     // fileType 1 + 1, delimiter, qualifier
        "1||0|1",                                    // an unknown name: nothing found, the mode answered plus one
        "0|City|4",
        "-6048||0",                                  // neither number nor name
        "-6049||0",
        "0|Ben|3|",                                  // record 1 of the data source is the line of field names
        "-6042||0|",                                 // one beyond the four lines
        "-6006||0|",
        "0|4|City|1|Leeds|2|York|3|York|4",          // without skipping, the first line is a record
        "0|3|Leeds|1|York|2|York|3",                 // skipping it, the data records count from 1
        "0|2|Leeds|1|York|2",                        // each distinct value once, with its first record
        "0|2|Ben|2|Cara|3",                          // without case, 'YORK' finds York
        "0|0",                                       // with case it does not
        "-6073|0",
        "0|7",                                       // the number of links of the definition
        "0|Town|5|4|4|(no town)",                    // index in the name-ordered list, field number, nodata + 1,
                                                     // its text
        "1|",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(MergeAutomationScriptTest, LinksKeysAndRuleTagsOnPageItems)
{
    const std::vector<std::string> lines = RunLines(
        "var item = doc.allPageItems[0];\n"
        "add(app.assignObjectVariableLink(item, '12', 'FirstName', '', '', true));\n"
        "var link = app.getObjectVariableLink(item); add([link[0], link[1], link[2], link[12]]);\n"
        "add(app.assignPricingObjectVariableLink(item, '123', 'City', 'ByKey', '', '', false, false, 'note',"
        " 'A1, B2,, C3 '));\n"
        "var priced = app.getPricingObjectVariableLink(item); add([priced[0], priced[1], priced[2], priced[4],"
        " priced[6], priced[9]]);\n"
        "add(app.changeLinkKeys(item, '123'));\n"
        "add(app.collectLinkKeys());\n"
        "add(app.setObjectSequenceNumber(item, 7));\n"
        "add(app.collectLinkKeys(false, ';'));\n"
        "add(app.getRuleSetInfo());\n"
        "add(app.convertTextTags(doc, true));\n");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "0|FirstName|12|true");
    EXPECT_EQ(lines[2], "0");
    EXPECT_EQ(lines[3], "0|City|123|ByKey|note|A1, B2, C3") << "empty aux keys dropped, each trimmed";
    EXPECT_EQ(lines[4], "0|3") << "the frame's own link and the two links in its text";
    // The keys of the greeting's text links and the item's key, each once: 12 is not taken for part of 123.
    EXPECT_NE(lines[5].find("123"), std::string::npos) << lines[5];
    EXPECT_EQ(lines[6], "0");
    EXPECT_NE(lines[7].find("7"), std::string::npos) << lines[7];
    EXPECT_EQ(lines[7].find(", "), std::string::npos) << "the separator is the script's alone: " << lines[7];
    EXPECT_EQ(lines[8], "1||-1|-1") << "neither name nor index: nothing looked up";
    EXPECT_EQ(lines[9], "0");
}

TEST_F(MergeAutomationScriptTest, WholeKeysAreCollectedOnceEach)
{
    // The letter's links made tags, then three text links keyed 123, 12 and 12: the key 12 is not taken for a
    // part of 123, and each whole key is kept once unless duplicates are asked for.
    const std::vector<std::string> lines = RunLines(
        "app.convertTextTags(doc, true);\n"
        "var story = doc.stories[0];\n"
        "add(app.assignTextVariableLink(story, 0, 2, '123', 'FirstName'));\n"
        "add(app.assignTextVariableLink(story, 3, 5, '12', 'City'));\n"
        "add(app.assignTextVariableLink(story, 6, 8, '12', 'Zip'));\n"
        "try { app.assignTextVariableLink(story, 9, 9, '9', 'Zip'); add(['answered']); }"
        " catch (e) { add(['failed']); }\n"
        "function count(keys, key) { var n = 0; var all = keys.split('/');"
        " for (var i = 0; i < all.length; i++) if (all[i] == key) n++; return n; }\n"
        "var once = app.collectLinkKeys(false, '/'), all = app.collectLinkKeys(true, '/');\n"
        "add([once[0], count(once[1], '123'), count(once[1], '12'), all[0], count(all[1], '12')]);\n");
    ASSERT_EQ(lines.size(), 5u) << (lines.empty() ? std::string() : lines.back());
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "0");
    EXPECT_EQ(lines[2], "0");
    EXPECT_EQ(lines[3], "failed") << "an empty range fails the method with -1";
    EXPECT_EQ(lines[4], "0|1|1|0|2");
}

TEST_F(MergeAutomationScriptTest, SearchFoldersAndPreferences)
{
    const fs::path a = Home() / "pictures A", b = Home() / "pictures B";
    fs::create_directories(a);
    fs::create_directories(b);
    std::ofstream(Home() / "file.txt") << "x";
    // An existing folder whose path does not fit the list's 1024-byte entry.
    fs::path deepFolder = Home();
    for (int level = 0; level < 6; ++level) deepFolder /= std::string(200, static_cast<char>('a' + level));
    fs::create_directories(deepFolder);
    const std::string deep = deepFolder.string();
    const std::vector<std::string> lines = RunLines(
        "add(app.clearSearchFolders());\n"
        "add(app.getSearchFolders());\n"
        "add(app.addSearchFolder('" + a.string() + "', false, true, false, true));\n"
        "add(app.addPricingSearchFolder('" + b.string() + "'));\n"
        "add(app.addSearchFolder('" + (Home() / "file.txt").string() + "', true, true, true, true));\n"
        "add(app.addSearchFolder('" + deep + "', true, true, true, true));\n"
        "add(app.getSearchFolders());\n"
        "add(app.setMarkerTexts('Nothing!'));\n"
        "add(app.getMarkerTexts());\n"
        "add(app.setErrorHandlingPrefs(false, false, false, false, 'ABCD'));\n"
        "add(app.setErrorHandlingPrefs(false, false, false, false, '#'));\n"
        "add(app.getErrorHandlingPrefs());\n"
        "add(app.setOutputParamsPrefs(0, 'x', false, '--'));\n"
        "add(app.setOutputParamsPrefs(3, 'abcdef'));\n"
        "add(app.setOutputParamsPrefs(3, ''));\n"
        "add(app.setOutputParamsPrefs(3, 'pdfx', true, '~', 251));\n"
        "add(app.setOutputParamsPrefs(3, 'pdfx', true, '~', 0, true, true, true, true, false, 4));\n"
        "add(app.getOutputParamsPrefs(3));\n"
        "add(app.getOutputParamsPrefs(6).slice(0, 3));\n"
        "add(app.getOutputParamsPrefs(6).slice(3));\n"
        "add(app.setGeneralPrefs());\n"
        "add(app.getGeneralPrefs());\n");
    const std::vector<std::string> want = {
        "0",
        "0|false|false|false|false|0",
        "0",
        "0",          // the pricing twin adds to the same list; absent flags are sent off
        "-6025",      // a file is no folder
        "-6026",      // a path longer than its entry is refused, not cut to another folder
        "0|false|false|false|false|2|" + a.string() + "|" + b.string(),
        "0",
        "0|Nothing!|Missing Picture!|Missing Article!|EOF|Stack Pad",
        "-6037",
        "0",
        "0|false|false|false|false|#|true",          // pubj left out: its default, true
        "-6033",
        "-6035",
        "-6034",
        "-6032",
        "0",
        "0|3|pdfx|true|~|0|true|true|true|true|false|4",  // the none flag reads 0; pddp false; 4 retries
        "-6036|6|",
        "true|~|0|true|true|true|true|false|4",  // the other values of a file type not in the table, all the same
        "0",
        "0|true|true|false|true|true|true|false|true|false|false|true|true",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(MergeAutomationScriptTest, ASessionIsFollowedWithIdlePassesUntilItsRunEnds)
{
    const std::vector<std::string> lines = RunLines(
        "add(app.getMergeStatistics().slice(0, 4));\n"
        "add(app.getMergeState().slice(0, 2));\n"
        "add(app.startBuildDocument());\n"
        "add(app.setRecordRange(3, 2));\n"
        "add(app.setMergeParams(0, 0, false, 0, 0, -1, 5));\n"
        "var session = app.initializeMergeSession(doc); add([session[0], session[1] > 0, session[2]]);\n"
        "add(app.initializeMergeSession(doc).slice(0, 1));\n"
        "add(app.setRecordRange(2, 3));\n"
        "add(app.startBuildDocument());\n"
        "add(app.startBuildDocument());\n"
        "var passes = 0, s = app.getMergeStatistics(false, true);\n"
        "while (s[1] != 0 && passes < 1000) { passes++; s = app.getMergeStatistics(false, true); }\n"
        "add([s[0], s[1], s[2]]);\n"
        "add(app.getMergeState().slice(0, 1));\n"
        "add(app.getMergeError(0));\n"
        "add(app.getPreflightAsset(0).slice(0, 1));\n"
        "add(app.getSessionDocumentPath().slice(0, 1));\n"
        "add(app.deleteBuiltPage(doc, 0));\n"
        "add(app.startBuildDocument());\n");
    const std::vector<std::string> want = {
        "0|0|0|0",          // no session: state 0, percent 0
        "-6022|0",          // no merge run
        "-6022",            // a start without a session
        "-6026",            // last below first
        "-6038",            // items beyond 0 to 2
        "0|true|1",
        "0",                // a second initialisation before the run is accepted
        "0",
        "0",
        "-6022",            // the first start took the session
        "0|0|100",          // the run ended: state 0, 100 percent
        "-6022",            // and no run is active
        "-6052|0|0||",      // no error entries
        "1",                // no preflight ran: no asset row 0
        "0",
        "1",                // page 0 lies outside the built pages
        "-6022",            // each run needs its own session
    };
    EXPECT_EQ(lines, want);
}

TEST_F(MergeAutomationScriptTest, OutputParametersReachTheDriversAndAPreparedSessionStartsAnOutputRun)
{
    const fs::path out = Home() / "out";
    fs::create_directories(out);
    const std::vector<std::string> lines = RunLines(
        "add(app.setPDFParams('Scripted', 0, false, false, 0, '', false, '', '" + out.string() + "/'));\n"
        "add(app.setOptimizedPSParams('Scripted'));\n"
        "add(app.startPDFRun());\n"
        "add(app.initializeMergeSession(doc).slice(0, 1));\n"
        "add(app.startOptimizedPSRun());\n"
        "add(app.initializeMergeSession(doc).slice(0, 1));\n"
        "add(app.startPDFRun());\n"
        "add(app.startPDFRun());\n");
    const std::vector<std::string> want = {
        "0",      // the PDF build takes its settings
        "0",      // and the optimized PostScript build its own
        "-6022",  // no session prepared
        "0",
        "0",      // the optimized PostScript driver registered on the host's first idle tick: its run starts
        "0",
        "-6022",  // while that run goes on, the session cannot start another
        "-6022",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace

}  // namespace MergeAutomationScriptTestFile
