// Request 572 as an output driver sends it to collect the fonts of its output: Lumenfield, loaded by the host,
// exports its font box as EPS with every font embedded whatever the person's EPS export preferences say, cuts the
// fonts out into the output folder, and leaves the person's preferences as they were, also when the collection fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/foundation/ModuleRequestBus.h"
#include "host/output/EPSExportPreferences.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/HostFixture.h"
#include "main/jobs/FontBox.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace OutputFontCollectionIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

class OutputFontCollectionIntegrationTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
    void TearDown() override
    {
        ResetSessionEPSExportPreferences();
        DocumentFixture::TearDown();
    }
};

// The output drivers' router knows Lumenfield's merge code.
constexpr ModuleRoute kRoutes[] = {{kMergeModuleCode, kMergeModuleInterface}};

std::vector<fs::path> FontFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pfa") files.push_back(entry.path());
    return files;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OutputFontCollectionIntegrationTest, TheFontsAreCollectedWithTheirOwnEPSPreferencesAndThePersonsComeBack)
{
    // The person's preferences: no fonts embedded, a bleed, and placed content left out.
    EPSExportSettings persons;
    persons.pageRange = "+1";
    persons.embedFonts = false;
    persons.useBleed = true;
    persons.bleedTop = persons.bleedBottom = persons.bleedLeft = persons.bleedRight = 9;
    persons.omitEPS = persons.omitPDF = persons.omitBitmapImages = true;
    persons.flattenerPreset = "[High Resolution]";

    struct Case {
        const char* why;
        const char* folder;  // under the test's folder; made when makeFolder
        bool makeFolder;
        bool collected;
    };
    const Case kCases[] = {
        {"a folder to write into: every font of the letter arrives whole", "fonts", true, true},
        {"a folder that is not there: no font file can be written", "missing/fonts", false, false},
    };
    const UIDRef letter = Open(std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd");
    ASSERT_TRUE(letter.IsValid());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const fs::path folder = TempFolder() / c.folder;
        if (c.makeFolder) fs::create_directories(folder);
        GetSessionEPSExportPreferences() = persons;
        const std::string path = folder.string() + "/";
        void* head = nullptr;
        const uint8_t progress = 0;
        MergeModuleTestRequest request(
            CollectOutputFilesRequest{.document = &letter, .folder = path.c_str(), .listHead = &head, .showProgress = &progress});
        EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &request.block), 0);
        EXPECT_EQ(request.block.status, 0) << "the request is answered";

        const std::vector<fs::path> fonts = FontFilesIn(folder);
        EXPECT_EQ(!fonts.empty(), c.collected);
        for (const fs::path& font : fonts)
            EXPECT_EQ(ReadWhole(font).rfind("%%BeginResource: font ", 0), 0u) << font;
        EXPECT_EQ(GetSessionEPSExportPreferences(), persons) << "the person's EPS export preferences are back";
        FreeFontResourceList(static_cast<FontResourceEntry*>(head));
    }
}

}  // namespace

}  // namespace OutputFontCollectionIntegrationTestFile
