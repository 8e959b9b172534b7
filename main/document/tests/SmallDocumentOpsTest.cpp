// Applying a master to the pages with parent-page rules, deleting flagged pages, emptying work folders.
#include "main/document/SmallDocumentOps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/doc/IPageList.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace {

class SmallDocumentOpsTest : public DocumentOpsTest {
protected:
    static int32_t PageCount(const DocumentBuilder& b)
    {
        return InterfacePtr<IPageList>(b.Document(), IID_IPAGELIST)->GetPageCount();
    }
};

TEST_F(SmallDocumentOpsTest, MasterSpreadsGoOneByOneToThePagesWithRules)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    const UIDRef second = NewMaster(b, "B-Master", "B");
    sPageRules = {{2, {kRuleApplyAndResizeParentPage}}, {3, {kRuleApplyParentPage}}};
    const UID first = b.Master(0).GetUID();
    struct Case {
        int32_t index;
        ErrorCode result;
        UID want;  // the master of the pages with rules afterwards
    };
    const Case cases[] = {{1, kSuccess, second.GetUID()}, {0, kSuccess, first}, {2, 1, first}, {-1, 1, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ApplyMasterSpreadToRulePages(b.Document(), &c.index), c.result);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(1)), c.want);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(2)), c.want);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(0)), first) << "no rule";
    }
    EXPECT_EQ(ApplyMasterSpreadToRulePages(b.Document(), nullptr), 1);
    EXPECT_EQ(ApplyMasterSpreadToRulePages(UIDRef(), nullptr), 1);
    sPageRules.clear();
    const int32_t index = 1;
    EXPECT_EQ(ApplyMasterSpreadToRulePages(b.Document(), &index), 1) << "no page has a rule";
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(1)), first);
}

TEST_F(SmallDocumentOpsTest, FlaggedPagesGoOnlyWhenTheTableFitsTheDocument)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    const UID keep0 = b.Page(0).GetUID(), keep2 = b.Page(2).GetUID();
    std::vector<int16_t> stale{1, 0, 1};
    EXPECT_EQ(DeleteFlaggedPages(b.Document(), stale), kSuccess);
    EXPECT_EQ(PageCount(b), 4);
    EXPECT_EQ(stale.size(), 3u);

    std::vector<int16_t> flags{0, 1, 0, 1};
    EXPECT_EQ(DeleteFlaggedPages(b.Document(), flags), kSuccess);
    EXPECT_EQ(PageCount(b), 2);
    EXPECT_EQ(b.Page(0).GetUID(), keep0);
    EXPECT_EQ(b.Page(1).GetUID(), keep2);
    EXPECT_EQ(flags, (std::vector<int16_t>{0, 0}));
}

TEST_F(SmallDocumentOpsTest, EmptyingAWorkSubfolderKeepsItAndRefusesPaths)
{
    IDFile temp;
    ASSERT_TRUE(GetProductWorkFolder(temp, "TempFiles"));
    const std::filesystem::path folder(temp.GetPath());
    WriteWholeFile(folder / "a.txt", "a");
    std::filesystem::create_directories(folder / "nested" / "deeper");
    WriteWholeFile(folder / "nested" / "deeper" / "b.txt", "b");
    // A sibling folder that a crafted name would reach.
    const std::filesystem::path sibling = folder.parent_path() / "Index Files";
    std::filesystem::create_directories(sibling);
    WriteWholeFile(sibling / "keep.idx", "k");

    const char* refused[] = {"..", ".", "", "../Index Files", "TempFiles/../Index Files", "a\\b", nullptr};
    for (const char* name : refused) {
        SCOPED_TRACE(name ? name : "null");
        EXPECT_EQ(EmptyWorkSubfolder(name), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(sibling / "keep.idx"));
    EXPECT_TRUE(std::filesystem::exists(folder / "a.txt"));

    EXPECT_EQ(EmptyWorkSubfolder("TempFiles"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::exists(sibling / "keep.idx"));
    // A missing subfolder is made and answered empty.
    EXPECT_EQ(EmptyWorkSubfolder("Fresh"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.parent_path() / "Fresh"));
}

}  // namespace
