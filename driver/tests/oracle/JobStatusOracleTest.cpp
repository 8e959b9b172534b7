// The controller's files read by outside tools: the state file is well-formed and valid against a schema of its
// nine attributes (xmllint), and the status record is one object of ten string members that jq reads back.
#include "driver/JobStatusReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/tests/QuorrelFixture.h"
#include "host/testing/ProgramRun.h"

namespace JobStatusOracleTestFile {

namespace {

const std::string kSchema = std::string(VELDSPINNER_SOURCE_DIR) + "/driver/tests/oracle/sessionstate.xsd";

class JobStatusOracleTest : public QuorrelFixture {};

JobStatusFigures Figures()
{
    JobStatusFigures figures;
    figures.percentComplete = 37;
    figures.pageSetsOmitted = 4;
    figures.pageSetsPrinted = 120;
    figures.pagesOmittedByRule = 9;
    return figures;
}

}  // namespace

TEST_F(JobStatusOracleTest, TheStateFileIsValidAgainstItsSchema)
{
    REQUIRE_TOOL("xmllint");
    const std::filesystem::path state = TempFolder() / "state.xml";
    OutputRunRequestValues& request = GetDriverState().run.request;
    request.hasStateFile = true;
    request.stateFile = IDFile(state.string());
    request.stateFileStep = 0;
    // Without the main merge plug-in the error is negative: the schema takes it too.
    WriteSessionStateFile(Figures());
    ProgramRun run = RunTool({"xmllint", "--noout", "--schema", kSchema, state.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    // A file that misses an attribute is refused by the same schema: the check has teeth.
    const std::filesystem::path broken = TempFolder() / "broken.xml";
    std::ofstream(broken) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate error=\"0\" status=\"2\" />\n";
    run = RunTool({"xmllint", "--noout", "--schema", kSchema, broken.string()});
    EXPECT_NE(run.exitCode, 0);
}

TEST_F(JobStatusOracleTest, TheStatusRecordReadsBackThroughJq)
{
    REQUIRE_TOOL("jq");
    JobStatusCounts counts;
    counts.missingFonts = 2;
    counts.oversetBoxes = 5;
    counts.missingPictures = 1;
    const std::filesystem::path record = TempFolder() / "status.json";
    std::ofstream(record, std::ios::binary) << BuildStatusURLJSON(counts, Figures());
    const ProgramRun run = RunTool({"jq", "-r",
                                    "[keys_unsorted[]] + [.[] | type] + [.errorCode, .statusCode, .percentComplete, "
                                    ".missingFonts, .oversetBoxes, .missingPictures, .pagesetsOmitted, "
                                    ".pagesetsPrinted, .pagesOmittedByRule] | join(\",\")",
                                    record.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output,
              "errorCode,errorDescription,statusCode,percentComplete,missingFonts,oversetBoxes,missingPictures,"
              "pagesetsOmitted,pagesetsPrinted,pagesOmittedByRule,"
              "string,string,string,string,string,string,string,string,string,string,"
              "0,2,37,2,5,1,4,120,9\n");
}

}  // namespace JobStatusOracleTestFile
