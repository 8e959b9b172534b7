// A build driven through the requests alone, as a script drives it: the record definitions read from their
// file, the letter's definition and the data file, a merge session on the letter (508), a build-document start
// (1212) and idle ticks until the run has ended. The document it builds must be the one `vsmerge build` makes of
// the same letter, definition and data (their dumps equal), and its PDF must be sound for qpdf.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/output/DocumentExport.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/StartupShutdown.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace ScriptedBuildOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
    std::memcpy(p.data() + 1, text.data(), p[0]);
    return p;
}

class ScriptedBuildOracleTest : public MainDocumentTest {
protected:
    // The plug-ins vsmerge loads: every library of the plug-in folder (the rules companion marks the pages it
    // builds), Lumenfield's code linked in instead of its library.
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginFolder = BuiltPlugIn("SessionMemory").parent_path();
        options.linkedInsteadOfLibraries.push_back("Lumenfield.so");
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    // The engine started as the programs start it.
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        RunEngineStartup();
        InstallLumenfieldMergeRun();
    }
    void TearDown() override
    {
        UninstallLumenfieldMergeRun();
        RunEngineShutdown();
        MainDocumentTest::TearDown();
    }

    fs::path WriteData() const
    {
        const fs::path data = TempFolder() / "three.csv";
        std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                 "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                                 "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n"
                                                 "Cara,Neill,9 Bridge Rd,Cork,T12\r\n";
        return data;
    }

    static int32_t Send(MergeModuleTestRequest& request)
    {
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        return request.Result();
    }

    ScratchFolder fScratch{"scripted-build-oracle"};
};

TEST_F(ScriptedBuildOracleTest, ABuildThroughTheRequestsEqualsTheBuildOfVsmerge)
{
    REQUIRE_TOOL("qpdf");
    const fs::path data = WriteData();
    const std::string letter = Source("examples/documents/greeting.indd");

    // vsmerge build of the same letter, definition and data, with the application and user folders of this host.
    const fs::path built = fs::path(fScratch.Path()) / "vsmerge.indd";
    const ProgramRun run = RunProgramKeepingErrorsApart({VELDSPINNER_VSMERGE, "build", "--quiet", letter,
                                                         Source("examples/ddf/mailing.ddf"), "Mailing", data.string(),
                                                         "1-3", built.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    // The same build through the requests: the definition set read from its file (1405), the definition the
    // letter uses (1207), the data file (1209), the session (508), the start and the idle ticks.
    const UIDRef document = Open(letter);
    ASSERT_TRUE(document.IsValid());
    const std::string ddf = Source("examples/ddf/mailing.ddf");
    MergeModuleTestRequest readSet(ImportRecordDefinitionsFromPathRequest{.path = ddf.c_str()});
    ASSERT_EQ(Send(readSet), 0);
    const std::vector<uint8_t> name = P("Mailing");
    MergeModuleTestRequest assign(AssignDocumentRecordDefinitionRequest{.document = &document, .name = name.data()});
    ASSERT_EQ(Send(assign), 0);
    const std::string dataPath = data.string();
    int32_t records = 0;
    MergeModuleTestRequest setData(SetDataFileForRequestRequest{.path = dataPath.c_str(), .recordCount = &records});
    ASSERT_EQ(Send(setData), 0);
    EXPECT_EQ(records, 4) << "the data file's lines, its field names among them";
    MergeModuleTestRequest session(InitializeMergeSessionRequest{.document = &document});
    ASSERT_EQ(Send(session), 0);
    MergeModuleTestRequest start(LumenfieldSelector::kStartSessionJobBuildDocument);  // no arguments
    ASSERT_EQ(Send(start), 0);
    for (int tick = 0; tick < 20 && !IsMergeIdle(); ++tick) {
        RunIdleEngineSteps();
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    }
    ASSERT_TRUE(IsMergeIdle());
    EXPECT_EQ(GetMergeRunState().mergeSessionState, 0) << "the session ended with its run";
    const std::string scripted = PathOf("scripted.indd");
    ASSERT_EQ(Files()->SaveAs(document, IDFile(scripted)), kSuccess);
    const std::string pdf = PathOf("scripted.pdf");
    ASSERT_EQ(ExportPDF(document, PDFExportSettings{}, pdf), kSuccess);

    // The dumps name their files on the first line.
    const auto withoutName = [](std::string dump) {
        const size_t start = dump.find('"');
        const size_t end = dump.find('"', start + 1);
        if (start != std::string::npos && end != std::string::npos) dump.erase(start, end - start + 1);
        return dump;
    };
    const std::string scriptedDump = withoutName(Dump(Open(scripted, false)));
    const std::string vsmergeDump = withoutName(Dump(Open(built.string(), false)));
    EXPECT_NE(scriptedDump.find("Dear Cara"), std::string::npos) << scriptedDump;
    EXPECT_EQ(scriptedDump, vsmergeDump);

    const ProgramRun check = RunTool({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace

}  // namespace ScriptedBuildOracleTestFile
