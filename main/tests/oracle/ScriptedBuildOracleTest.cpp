// A build driven through the requests alone, as a script drives it: a merge session on the letter (508), its
// record definition and data file, a build-document start (1212) and idle ticks until the run has ended. The
// document it builds must be the one `vsmerge build` makes of the same letter, definition and data (their dumps
// equal), and its PDF must be sound for qpdf.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/output/DocumentExport.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/StartupShutdown.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace ScriptedBuildOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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

    // The example definition "Mailing" read from its DDF file into a new set of the engine, with the data file as
    // its data, made current: what the definition and data-file requests do.
    void UseDefinitionAndData(const std::string& dataPath)
    {
        const std::string text = ReadFile(Source("examples/ddf/mailing.ddf"));
        ASSERT_FALSE(text.empty());
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        ASSERT_NE(handle, nullptr);
        std::memcpy(*handle, text.data(), text.size());
        const std::vector<uint8_t> setName = P("mailing");
        RecordDefinitionSet* set = nullptr;
        const int16_t parsed = ParseRecordDefinitionSetFromSource(
            {.setName = setName.data(), .handle = handle, .list = &GetRecordDefinitionState().sets}, &set, 0);
        MemDisposeHandle(handle);
        ASSERT_EQ(parsed, 0);
        ASSERT_NE(set, nullptr);
        GetRecordDefinitionState().sets = set;
        RecordDefinition* definition = nullptr;
        const std::vector<uint8_t> name = P("Mailing");
        FindRecordDefinitionInList(set->definitions, name.data(), &definition, 0);
        ASSERT_NE(definition, nullptr);
        definition->dataAccessMode = DataAccessMode::kDataFile;
        SetSlotPath(definition->databaseFullPath, sizeof definition->databaseFullPath, dataPath.data(), dataPath.size());
        char indexPath[kDataFileIndexPathSize] = {};
        FindIndexFileOfDataFile(dataPath.c_str(), definition->name, indexPath);
        SetSlotPath(definition->databasePath, sizeof definition->databasePath, indexPath, std::strlen(indexPath));
        const int16_t made = SetCurrentRecordDefinition(definition->name);
        ASSERT_TRUE(made == 0 || made == static_cast<int16_t>(kRulesCompanionAbsent)) << made;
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

    static int32_t Send(int32_t selector, const UIDRef* document = nullptr)
    {
        MergeModuleTestRequest request(selector);
        if (document) request.SetP(0, document);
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

    // The same build through the requests: the session, its definition and data, the start and the idle ticks.
    UseDefinitionAndData(data.string());
    const UIDRef document = Open(letter);
    ASSERT_TRUE(document.IsValid());
    ASSERT_EQ(Send(508, &document), 0);
    ASSERT_EQ(Send(1212), 0);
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
