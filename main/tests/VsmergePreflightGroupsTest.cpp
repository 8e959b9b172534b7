// vsmerge preflight on a showcase letter whose bar-code frame is grouped with the member-number line below it, a
// variable group that overlaps no other item: the collection dissolves it while it merges, finds the portrait each
// record places, and rolls everything back, so that the document it saves with its results holds the group as it
// was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ProgramRun.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace VsmergePreflightGroupsTestFile {

namespace fs = std::filesystem;

namespace {

// The showcase letter's bar-code frame and its member-number line (their UIDs in examples/showcase/members.indd).
constexpr UID kBarcodeFrame = 53;
constexpr UID kMemberNumberFrame = 57;

class VsmergePreflightGroupsTest : public MainDocumentTest {};

TEST_F(VsmergePreflightGroupsTest, AVariableGroupIsDissolvedForTheCollectionAndKeptInTheDocument)
{
    const fs::path showcase = fs::path(VELDSPINNER_SOURCE_DIR) / "examples/showcase";
    const fs::path job = TempFolder() / "job";
    fs::create_directories(job);
    fs::copy(showcase / "pictures", job / "pictures", fs::copy_options::recursive);
    fs::copy(showcase / "members.ddf", job / "members.ddf");
    fs::copy(showcase / "members.csv", job / "members.csv");

    // The letter with the two frames grouped, saved beside the job's files.
    const std::string grouped = (job / "members.indd").string();
    UIDRef document;
    ASSERT_EQ(Files()->OpenDocument(IDFile((showcase / "members.indd").string()), document, false), kSuccess);
    IDataBase* db = document.GetDataBase();
    UIDRef group;
    ASSERT_EQ(LayoutCmdUtils::GroupItems(UIDList(db, {kBarcodeFrame, kMemberNumberFrame}), &group), kSuccess);
    ASSERT_EQ(Files()->SaveAs(document, IDFile(grouped)), kSuccess);
    const UID groupUID = group.GetUID();
    Files()->Close(document);

    const std::string stored = (TempFolder() / "preflighted.indd").string();
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "preflight", "--range", "1-3", grouped, (job / "members.ddf").string(), "Members",
         (job / "members.csv").string(), stored},
        {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Records 1 to 3 of examples/showcase/members.csv place these portraits (and the sail).
    for (const char* portrait : {"./pictures/portrait-gull.png", "./pictures/portrait-buoy.jpg"})
        EXPECT_NE(run.output.find(portrait), std::string::npos) << portrait << "\n" << run.output;

    UIDRef reopened;
    ASSERT_EQ(Files()->OpenDocument(IDFile(stored), reopened, false), kSuccess);
    IDataBase* storedDB = reopened.GetDataBase();
    ASSERT_TRUE(storedDB->IsValidUID(groupUID));
    EXPECT_EQ(storedDB->GetClass(groupUID), kGroupItemBoss) << "the group is rolled back into the document";
    InterfacePtr<IHierarchy> members(UIDRef(storedDB, groupUID), IID_IHIERARCHY);
    ASSERT_TRUE(members);
    EXPECT_EQ(members->GetChildren(), (std::vector<UID>{kBarcodeFrame, kMemberNumberFrame}));
    Files()->Close(reopened);
}

}  // namespace

}  // namespace VsmergePreflightGroupsTestFile
