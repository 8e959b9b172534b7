// A script assigns the record definition a document uses (assignDocumentDDF, which Ombrel sends to Lumenfield as
// request 1207); asked to store it, the definition then finds its records' line ends in the data file (record
// delimiter "detect"), so that a data file whose lines end otherwise than the definition says still reads as
// its lines. Not asked, the definition keeps its own line end (CR LF here), and an LF file is one record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace DocumentDefinitionAssignIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

TEST(DocumentDefinitionAssignIntegrationTest, AStoredAssignmentDetectsTheDataFilesLineEnds)
{
    ProgramHome home("document-definition-assign");
    const fs::path data = home.Path() / "lf.csv";
    std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\nAnn,Marsh,1 Quay,Leeds,LS1\n"
                                             "Ben,Holt,2 Mill,York,YO1\n";
    struct Case {
        const char* store;
        const char* answers;  // the assignment, the data file's line count and record 3's first name
    };
    const Case kCases[] = {
        {"true", "0\n0 3\nBen\n"},
        {"false", "0\n0 1\n\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.store);
        const fs::path script = home.Path() / "assign.jsx";
        std::ofstream(script) << "var doc = app.open(File('" << Source("examples/documents/greeting.indd") << "'));\n"
                              << "app.importDDF('" << Source("examples/ddf/mailing.ddf") << "');\n"
                              << "var answers = [app.assignDocumentDDF('Mailing', " << c.store << ", doc)[0]];\n"
                              << "var set = app.setDataFile('" << data.string() << "');\n"
                              << "answers.push(set[0] + ' ' + set[1]);\n"
                              << "answers.push(app.getLinkData(3, 'FirstName')[1]);\n"
                              << "answers;\n";
        const ProgramRun run = RunProgramKeepingErrorsApart(
            {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run", script.string()}, home.Environment());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.output, c.answers);
    }
}

}  // namespace

}  // namespace DocumentDefinitionAssignIntegrationTestFile
