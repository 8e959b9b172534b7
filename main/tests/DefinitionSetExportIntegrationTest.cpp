// A script's exportDDF (request 1404, sent by Ombrel) writes the record definitions as the application keeps
// them in its "Record Definitions" file, not the changes of the current set that are not saved yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace DefinitionSetExportIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

TEST(DefinitionSetExportIntegrationTest, ExportWritesTheStoredSetNotTheUnsavedChanges)
{
    ProgramHome home("definition-set-export");
    const fs::path data = home.Path() / "people.csv";
    std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\nAnn,Marsh,1 Quay,Leeds,LS1\r\n";
    const fs::path exported = home.Path() / "exported.ddf";
    // importDDF makes the file's set the application's (and stores it); setDataFile then gives the current
    // definition its data file in memory only: the set is saved when the host is idle again, after the script.
    const fs::path script = home.Path() / "export.jsx";
    std::ofstream(script) << "var answers = [app.importDDF('" << Source("examples/ddf/mailing.ddf") << "')[0]];\n"
                             "answers.push(app.assignDocumentDDF('Mailing')[0]);\n"
                             "answers.push(app.setDataFile('" << data.string() << "')[0]);\n"
                             "answers.push(app.exportDDF('" << exported.string() << "')[0]);\n"
                             "answers;\n";
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run", script.string()}, home.Environment());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.output, "0\n0\n0\n0\n");

    const std::string text = ReadWholeFile(exported);
    EXPECT_NE(text.find("\"Mailing\" recordDefinition;"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Letters\" recordDefinition;"), std::string::npos) << text;
    EXPECT_EQ(text.find(data.string()), std::string::npos) << "the data file set in memory is not stored yet: " << text;
    // After the run the host saved the set: the data file is then in the application's file.
    const std::string after = ReadWholeFile(home.Path() / "roaming/Talvern/Lumenfield/Record Definitions");
    EXPECT_NE(after.find(data.string()), std::string::npos) << after;
}

}  // namespace

}  // namespace DefinitionSetExportIntegrationTestFile
