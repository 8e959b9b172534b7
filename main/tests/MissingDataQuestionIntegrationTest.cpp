// A merge into the open document (a script's startMerge, which Ombrel sends to Lumenfield) whose link deletes
// its text when the field is empty asks the missing-data question (dialog 280) first, as the plug-in installs it
// at start-up; the answer queued with --answer decides: leave the placeholder, delete it, or put the note in
// its place. Without an answer the dialog is cancelled and the note is written: nothing is deleted unasked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace MissingDataQuestionIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// The merge of the script, with the story texts of the merged document as its answer.
constexpr const char* kScript = R"(var args = app.scriptArgs;
var doc = app.open(File(args.getValue("document")));
app.importDDF(args.getValue("ddf"));
app.assignDocumentDDF('Mailing', false, doc);
app.setDataFile(args.getValue("data"));
app.initializeMergeSession(doc);
app.setRecordRange(1, 1, true);
app.startMerge();
var passes = 0;
var statistics = app.getMergeStatistics(false, true);
while (statistics[1] != 0 && passes < 1000) { passes++; statistics = app.getMergeStatistics(false, true); }
var texts = [statistics[0]];
for (var i = 0; i < doc.stories.length; i++) texts.push(doc.stories[i].contents);
texts;
)";

TEST(MissingDataQuestionIntegrationTest, TheAnswerToTheQuestionDecidesWhatAnEmptyFieldsLinkBecomes)
{
    ProgramHome home("missing-data-question");
    // The example definition with the link Town deleting its text when the field is empty (no-data mode 2).
    std::ifstream in(Source("examples/ddf/mailing.ddf"), std::ios::binary);
    std::string ddf((std::istreambuf_iterator<char>(in)), {});
    const size_t at = ddf.find("\t\t3 nodata;\n\t\t\"(no town)\" nodatastring;");
    ASSERT_NE(at, std::string::npos);
    ddf.replace(at, std::string("\t\t3 nodata;").size(), "\t\t2 nodata;");
    std::ofstream(home.Path() / "mailing.ddf", std::ios::binary) << ddf;
    std::ofstream(home.Path() / "people.csv", std::ios::binary)
        << "FirstName,LastName,Street,City,Zip\r\nAnn,Marsh,1 Quay,,LS1\r\n";
    std::ofstream(home.Path() / "merge.jsx") << kScript;

    struct Case {
        const char* why;
        std::vector<std::string> answers;
        const char* town;  // what stands where the town goes
    };
    const Case kCases[] = {
        {"Leave keeps the placeholder", {"--answer", "click:0x1B9DC7"}, "in <<Town>>."},
        {"Delete deletes it", {"--answer", "click:0x1B9DC8"}, "in ."},
        {"Note puts the note in its place", {"--answer", "check:0x1B9DCC=on;click:0x1B9DC9"}, "in [link removed: no data]."},
        {"no answer cancels the dialog: the note, nothing deleted", {}, "in [link removed: no data]."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> arguments = {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR};
        arguments.insert(arguments.end(), c.answers.begin(), c.answers.end());
        arguments.insert(arguments.end(),
                         {"run", (home.Path() / "merge.jsx").string(),
                          "document=" + Source("examples/documents/greeting.indd"),
                          "ddf=" + (home.Path() / "mailing.ddf").string(), "data=" + (home.Path() / "people.csv").string()});
        const ProgramRun run = RunProgramKeepingErrorsApart(arguments, home.Environment());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find("dialog: Missing Data (280) [There is no data for \"Town\"."), std::string::npos)
            << run.errors;
        EXPECT_EQ(run.output.rfind("0\n", 0), 0u) << "the merge ended without a failure: " << run.output;
        EXPECT_NE(run.output.find(std::string("We have news for you ") + c.town), std::string::npos)
            << run.output;
    }
}

}  // namespace

}  // namespace MissingDataQuestionIntegrationTestFile
