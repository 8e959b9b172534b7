// Applying a master to the pages with parent-page rules, deleting flagged pages, emptying work folders, and the
// document views: which documents have a window, and every window showing what changed.
#include "main/document/SmallDocumentOps.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/doc/IPageList.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/doc/IDocument.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IWindowMgr.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace SmallDocumentOpsTestFile {

namespace {

class SmallDocumentOpsTest : public DocumentOpsTest {
protected:
    static int32_t PageCount(const DocumentBuilder& b)
    {
        // The count is read from the document at each call, so it can be compared before and after
        // pages are deleted.
        return InterfacePtr<IPageList>(b.Document(), IID_IPAGELIST)->GetPageCount();
    }
};

TEST_F(SmallDocumentOpsTest, MasterSpreadsGoOneByOneToThePagesWithRules)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    const UIDRef second = NewMaster(b, "B-Master", "B");
    // The rules name pages by numbers from 1, while b.Page counts from 0: the rules for 2 and 3
    // concern b.Page(1) and b.Page(2). The first page is left without a rule as the control.
    sPageRules = {{2, {kRuleApplyAndResizeParentPage}}, {3, {kRuleApplyParentPage}}};
    const UID first = b.Master(0).GetUID();
    struct Case {
        int32_t index;
        ErrorCode result;
        UID want;  // the master of the pages with rules afterwards
    };
    // The order matters, since each case starts from what the one before left. Index 1 comes first
    // because the pages begin with master 0 and the change must be visible; index 0 then brings
    // them back. With two masters, 2 is one past the end; both it and -1 answer 1 and leave the
    // pages alone.
    const Case cases[] = {{1, kSuccess, second.GetUID()}, {0, kSuccess, first}, {2, 1, first}, {-1, 1, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ApplyMasterSpreadToRulePages(b.Document(), &c.index), c.result);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(1)), c.want);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(2)), c.want);
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(0)), first) << "no rule";
    }
    // The index is passed by pointer, and a null one is an error like an index out of range, not a
    // request for the first master.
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
    // The UIDs are taken before deleting, because the remaining pages move up and an index then
    // means another page.
    const UID keep0 = b.Page(0).GetUID(), keep2 = b.Page(2).GetUID();
    // Three flags for four pages do not fit. The call still answers success, but it deletes
    // nothing and leaves the table as it was, so the caller cannot tell from the result that no
    // page went.
    std::vector<int16_t> stale{1, 0, 1};
    EXPECT_EQ(DeleteFlaggedPages(b.Document(), stale), kSuccess);
    EXPECT_EQ(PageCount(b), 4);
    EXPECT_EQ(stale.size(), 3u);

    // Pages 1 and 3 go, and the former page 2 becomes page 1. The entries of the deleted pages are
    // removed from the table as well, so its two remaining flags stay in step with the two
    // remaining pages.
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
    // A file two folders down shows that emptying reaches through nested folders and does not stop
    // at the files on top.
    std::filesystem::create_directories(folder / "nested" / "deeper");
    WriteWholeFile(folder / "nested" / "deeper" / "b.txt", "b");
    // A sibling folder that a crafted name would reach.
    const std::filesystem::path sibling = folder.parent_path() / "Index Files";
    std::filesystem::create_directories(sibling);
    WriteWholeFile(sibling / "keep.idx", "k");

    // A name must be a single folder name. Dots, an empty name, either kind of slash and null are
    // answered with 1, even where the path would lead back to an existing work folder.
    const char* refused[] = {"..", ".", "", "../Index Files", "TempFiles/../Index Files", "a\\b", nullptr};
    for (const char* name : refused) {
        SCOPED_TRACE(name ? name : "null");
        EXPECT_EQ(EmptyWorkSubfolder(name), 1);
    }
    // Both files are looked at after the refusals, because a result of 1 alone would not show that
    // nothing had been deleted first.
    EXPECT_TRUE(std::filesystem::exists(sibling / "keep.idx"));
    EXPECT_TRUE(std::filesystem::exists(folder / "a.txt"));

    EXPECT_EQ(EmptyWorkSubfolder("TempFiles"), 0);
    // The folder itself must outlive its contents, since other code may expect to write into it.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::exists(sibling / "keep.idx"));
    // A missing subfolder is made and answered empty.
    EXPECT_EQ(EmptyWorkSubfolder("Fresh"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.parent_path() / "Fresh"));
}

TEST_F(SmallDocumentOpsTest, RecomposingBringsEveryStoryUpToDate)
{
    DocumentBuilder b;
    // Two text frames with a story each let the test tell a single stale story from all of them;
    // the third frame has no story and must not count as stale.
    const UIDRef first = b.Frame(b.Page(0), PMRect{36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), PMRect{36, 300, 300, 500}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), PMRect{320, 36, 500, 200});
    UIDRef storyA, storyB;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Dear reader"), &storyA), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Second story"), &storyB), kSuccess);
    // A frame belongs to a story only once it is threaded, so this has to come before the frames
    // are asked whether they need recomposing.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(storyA, {first.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(storyB, {second.GetUID()}), kSuccess);
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    ASSERT_TRUE(document);

    EXPECT_EQ(TextFrameNeedsRecompose(first), 1) << "never composed";
    EXPECT_EQ(TextFrameNeedsRecompose(second), 1);
    EXPECT_EQ(TextFrameNeedsRecompose(picture), 0) << "no story";
    EXPECT_EQ(TextFrameNeedsRecompose(UIDRef()), 0);
    EXPECT_EQ(RecomposeDocumentText(document.get(), 0), 0);
    EXPECT_EQ(TextFrameNeedsRecompose(first), 0);
    EXPECT_EQ(TextFrameNeedsRecompose(second), 0);

    // An edit of one story makes only its frame stale; recomposing by reference mends it.
    ASSERT_EQ(TextCmdUtils::InsertText(storyA, 4, PMString(u" dear")), kSuccess);
    // The insertion at position 4 turns "Dear reader" into "Dear dear reader". The other story was
    // not touched and keeps its composition.
    EXPECT_EQ(TextFrameNeedsRecompose(first), 1);
    EXPECT_EQ(TextFrameNeedsRecompose(second), 0);
    EXPECT_EQ(RecomposeDocumentTextByRef(b.Document(), 0), 0);
    EXPECT_EQ(TextFrameNeedsRecompose(first), 0);

    // The reset drops what was kept: the stories are composed anew and come out the same.
    const StoryComposition* before = TextComposer::GetComposition(storyA);
    ASSERT_NE(before, nullptr);
    // The number of lines is copied out now, because the composition that the pointer refers to is
    // dropped by the next call.
    const size_t lines = before->frames.at(0).lines.size();
    TextComposer::ForgetComposition(storyA);
    EXPECT_EQ(TextFrameNeedsRecompose(first), 1);
    // The second argument 1 asks for the reset, where the calls above pass 0. The text has not
    // changed in between, so the number of lines must come out the same.
    EXPECT_EQ(RecomposeDocumentText(document.get(), 1), 0);
    EXPECT_EQ(TextFrameNeedsRecompose(first), 0);
    EXPECT_EQ(TextComposer::GetComposition(storyA)->frames.at(0).lines.size(), lines);
    // A null document and an empty reference are answered with 0, the same answer as a successful
    // recompose.
    EXPECT_EQ(RecomposeDocumentText(nullptr, 1), 0);
    EXPECT_EQ(RecomposeDocumentTextByRef(UIDRef(), 1), 0);
}

TEST_F(SmallDocumentOpsTest, ApplyingAMasterRecomposesTheText)
{
    DocumentBuilder b;
    NewMaster(b, "B-Master", "B");
    sPageRules = {{1, {kRuleApplyParentPage}}};
    const UIDRef frame = b.Frame(b.Page(0), PMRect{36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Text"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    // The frame must be stale at this point, or the check after applying the master would prove
    // nothing.
    EXPECT_EQ(TextFrameNeedsRecompose(frame), 1);
    const int32_t index = 1;
    // The test makes no recompose call of its own, so a frame that is up to date afterwards was
    // composed as part of applying the master.
    EXPECT_EQ(ApplyMasterSpreadToRulePages(b.Document(), &index), kSuccess);
    EXPECT_EQ(TextFrameNeedsRecompose(frame), 0);
}

// How often the document's window has drawn; -1 without a window.
int32_t ViewDraws(const UIDRef& document)
{
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IWindowMgr> windows(application, IID_IWINDOWMGR);
    InterfacePtr<IWindowUpdateHold> window(InterfacePtr<IPMUnknown>(windows->QueryDocumentWindow(opened.get())),
                                           IID_IWINDOWUPDATEHOLD);
    // A window that has not drawn yet gives 0, so the missing window needs a value of its own.
    return window ? window->GetViewDrawCount() : -1;
}

TEST_F(SmallDocumentOpsTest, EveryDocumentWithAWindowShowsWhatChanged)
{
    UIDRef shown, other, hidden;
    // The last argument decides whether the document is opened with a window; the third document
    // is open without one.
    ASSERT_EQ(Files()->NewDocument(DocumentSetup{}, shown, true), kSuccess);
    ASSERT_EQ(Files()->NewDocument(DocumentSetup{}, other, true), kSuccess);
    ASSERT_EQ(Files()->NewDocument(DocumentSetup{}, hidden, false), kSuccess);
    EXPECT_TRUE(IsDocumentShownInWindow(shown));
    EXPECT_TRUE(IsDocumentShownInWindow(other));
    EXPECT_FALSE(IsDocumentShownInWindow(hidden));
    EXPECT_FALSE(IsDocumentShownInWindow(UIDRef()));

    // This refresh uses up whatever opening the documents left to draw, so the counts taken next
    // rise only through the edits below.
    RefreshAllDocumentViews();
    const int32_t shownBefore = ViewDraws(shown), otherBefore = ViewDraws(other);
    ASSERT_GE(shownBefore, 0);
    ASSERT_GE(otherBefore, 0);
    EXPECT_EQ(ViewDraws(hidden), -1);
    // Both documents change; every window draws once, and not again while nothing changes.
    for (const UIDRef& document : {shown, other})
        (void)DocumentBuilder(document).Frame(DocumentBuilder(document).Page(0), PMRect{36, 36, 100, 100});
    RefreshAllDocumentViews();
    EXPECT_EQ(ViewDraws(shown), shownBefore + 1);
    EXPECT_EQ(ViewDraws(other), otherBefore + 1);
    // Nothing changed since the last refresh, so a window that draws here would do so on each
    // call, whether needed or not.
    RefreshAllDocumentViews();
    EXPECT_EQ(ViewDraws(shown), shownBefore + 1);
    for (const UIDRef& document : {shown, other, hidden}) Files()->Close(document);
    RefreshAllDocumentViews();  // none open: nothing to do
}

}  // namespace

}  // namespace SmallDocumentOpsTestFile
