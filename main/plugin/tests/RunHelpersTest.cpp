// The variable-link report of the front document opened as the menus open it: the list starts empty, a failed
// collection is answered without showing the report, and without a front document nothing happens. The check of
// the maker folder's tree warns once for each folder that cannot be written.
#include "main/plugin/RunHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/foundation/WorkingFolders.h"

#include "host/testing/DocumentBuilder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/reports/VarLinkReport.h"

namespace RunHelpersTestFile {

namespace {

class RunHelpersTest : public MainDocumentTest {};

TEST_F(RunHelpersTest, TheLinkReportStartsFromAnEmptyListAndShowsItsDialog)
{
    GetVarLinkReportState().entries.emplace_back();
    EXPECT_EQ(RunVarLinkReport(), 0) << "no front document";
    EXPECT_EQ(CountVarLinkReportEntries(), 1) << "nothing done without a document";

    // A front document without a current record definition: the passes cannot run, the report is not shown,
    // and the list holds nothing of before.
    DocumentBuilder b;
    EXPECT_EQ(RunVarLinkReport(), 1);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
}

TEST_F(RunHelpersTest, TheMakerFolderCheckWarnsForEveryFolderThatCannotBeWritten)
{
    IDFile maker;
    GetMakerFolder(maker);
    const std::filesystem::path root(maker.GetPath());
    // A folder where the test file should go cannot take it; the tree's other folders can.
    const std::filesystem::path config = root / "Config";
    const std::filesystem::path index = root / "Lumenfield" / "Index Files";
    for (const std::filesystem::path& blocked : {config, index}) {
        std::filesystem::create_directories(blocked / kWriteTestFileName / "kept");
    }
    std::filesystem::create_directories(root / "Lumenfield" / "Options");
    UI().ExpectAlert(config.string() + "\"", 1);
    UI().ExpectAlert(index.string() + "\"", 1);
    const size_t before = UI().Alerts().size();
    CheckMakerFolderWritable();
    EXPECT_EQ(UI().Alerts().size() - before, 2u) << "one warning per folder that cannot be written";
    UI().ExpectAllAnswered();

    for (const std::filesystem::path& blocked : {config, index}) std::filesystem::remove_all(blocked / kWriteTestFileName);
    CheckMakerFolderWritable();
    EXPECT_EQ(UI().Alerts().size() - before, 2u) << "a writable tree gives no warning";
}

}  // namespace

}  // namespace RunHelpersTestFile
