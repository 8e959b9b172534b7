// A duplicated spread's text frames show copies of their stories: the copy has the text and its attributes,
// edits of one story leave the other alone, a thread inside the spread stays a thread of the copies, a story
// that also runs through frames outside the spread is not copied, and undo takes the copies back with the spread.
#include <gtest/gtest.h>

#include "host/doc/Database.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/ISpread.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextFlowIndex.h"
#include "host/text/TextUtils.h"

namespace CopiedFrameStoriesTestFile {

namespace {

class CopiedFrameStoriesTest : public DocumentFixture {
protected:
    static std::string TextOf(IDataBase* db, UID story)
    {
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        return model ? model->GetText(0, model->TotalLength() - 1).GetUTF8String() : "-";
    }
    // The frames of the duplicated spread that show text, in the spread's order of items.
    static std::vector<UID> TextFramesOf(const UIDRef& spread)
    {
        InterfacePtr<ISpread> data(spread, IID_ISPREAD);
        UIDList items(spread.GetDataBase());
        data->GetItemsOnPage(0, items);
        std::vector<UID> frames;
        for (const UID item : items)
            if (TextUtils::StoryOfFrame(spread.GetDataBase(), item) != kInvalidUID) frames.push_back(item);
        return frames;
    }
};

TEST_F(CopiedFrameStoriesTest, ADuplicatedSpreadsFramesShowCopiesOfTheirStories)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef alone = b.Frame(b.Page(0), {10, 10, 200, 40}, text);
    const UIDRef head = b.Frame(b.Page(0), {10, 60, 200, 90}, text);
    const UIDRef tail = b.Frame(b.Page(0), {10, 100, 200, 130}, text);
    UIDRef single, threaded;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear reader"), &single), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(single, {alone.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("One thread"), &threaded), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(threaded, {head.GetUID(), tail.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(single, 0, 4, {{kTextAttrPointSize, PMString("20")}}), kSuccess);
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();

    UIDRef copy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(b.Spread(0), -1, &copy), kSuccess);
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore + 2);
    const UID copiedSingle = TextUtils::StoryOfFrame(b.DB(), TextFramesOf(copy).at(0));
    ASSERT_NE(copiedSingle, kInvalidUID);
    EXPECT_NE(copiedSingle, single.GetUID());
    EXPECT_EQ(TextOf(b.DB(), copiedSingle), "Dear reader");
    InterfacePtr<ITextModel> copiedModel(b.DB(), copiedSingle, IID_ITEXTMODEL);
    ASSERT_TRUE(copiedModel);
    EXPECT_EQ(copiedModel->GetCharacterRuns(), InterfacePtr<ITextModel>(single, IID_ITEXTMODEL)->GetCharacterRuns())
        << "the attributes come along";
    // The two frames of the thread show one copied story, in the same order.
    const std::vector<UID> copiedFrames = TextFramesOf(copy);
    ASSERT_EQ(copiedFrames.size(), 3u);
    int32_t headIndex = -1, tailIndex = -1;
    const UID copiedThread = TextUtils::StoryOfFrame(b.DB(), copiedFrames[1], &headIndex);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), copiedFrames[2], &tailIndex), copiedThread);
    EXPECT_EQ(TextOf(b.DB(), copiedThread), "One thread");
    EXPECT_LT(headIndex, tailIndex);

    // The copy is a story of its own.
    ASSERT_EQ(TextCmdUtils::ReplaceText(UIDRef(b.DB(), copiedSingle), 0, 4, PMString("Hello")), kSuccess);
    EXPECT_EQ(TextOf(b.DB(), copiedSingle), "Hello reader");
    EXPECT_EQ(TextOf(b.DB(), single.GetUID()), "Dear reader");

    // Undo of the edit and of the duplication takes the copies back.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
}

// Master items overridden on a page: a story threaded through two master frames comes along with both copies,
// one copied story shown by the two copied frames in the thread's order.
TEST_F(CopiedFrameStoriesTest, OverriddenMasterFramesOfOneThreadShowOneCopiedStory)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef head = b.Frame(b.MasterPage(0, 0), {10, 10, 200, 40}, text);
    const UIDRef tail = b.Frame(b.MasterPage(0, 0), {10, 60, 200, 90}, text);
    UIDRef banner;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Harbour banner"), &banner), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(banner, {head.GetUID(), tail.GetUID()}), kSuccess);

    UIDList made(b.DB());
    ASSERT_EQ(LayoutCmdUtils::OverrideMasterItems(UIDList(b.Page(0)), &made), kSuccess);
    const std::vector<UID> frames = TextFramesOf(b.Spread(0));
    ASSERT_EQ(frames.size(), 2u) << "both copied frames show text";
    int32_t headIndex = -1, tailIndex = -1;
    const UID copied = TextUtils::StoryOfFrame(b.DB(), frames[0], &headIndex);
    EXPECT_NE(copied, banner.GetUID());
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), frames[1], &tailIndex), copied);
    EXPECT_EQ(TextOf(b.DB(), copied), "Harbour banner");
    EXPECT_LT(headIndex, tailIndex);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), head.GetUID()), banner.GetUID()) << "the master keeps its own story";
}

// A story that holds a table is copied with the table and every cell's story, so the copied frame shows the
// table with its text and edits of one cell leave the other table's alone.
TEST_F(CopiedFrameStoriesTest, AStoryWithATableIsCopiedWithTheTableAndItsCells)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Before  after"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    const std::vector<std::string> cellTexts{"Name", "Zoë", "Code", "A, B"};
    for (size_t i = 0; i < cellTexts.size(); ++i)
        ASSERT_EQ(TextCmdUtils::ReplaceText(UIDRef(b.DB(), model->GetGrid().cells[i].story), 0, 0,
                                            PMString(cellTexts[i].c_str())),
                  kSuccess);
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();
    const size_t tablesBefore = TextUtils::GetTables(b.DB()).size();

    UIDRef copy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(b.Spread(0), -1, &copy), kSuccess);
    const std::vector<UID> frames = TextFramesOf(copy);
    ASSERT_EQ(frames.size(), 1u) << "the copied frame shows text";
    const UID copiedStory = TextUtils::StoryOfFrame(b.DB(), frames[0]);
    ASSERT_NE(copiedStory, story.GetUID());
    EXPECT_EQ(TextOf(b.DB(), copiedStory), TextOf(b.DB(), story.GetUID()));
    EXPECT_EQ(TextUtils::GetTables(b.DB()).size(), tablesBefore + 1);
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore + 1 + cellTexts.size());

    const std::vector<TextUtils::AnchoredItem> anchored = TextUtils::GetAnchoredItems(UIDRef(b.DB(), copiedStory));
    ASSERT_EQ(anchored.size(), 1u);
    EXPECT_EQ(anchored[0].position, 7);
    ASSERT_NE(anchored[0].item, table.GetUID()) << "the copy anchors a table of its own";
    InterfacePtr<ITableModel> copiedModel(b.DB(), anchored[0].item, IID_ITABLEMODEL);
    ASSERT_TRUE(copiedModel);
    ASSERT_EQ(copiedModel->GetGrid().cells.size(), cellTexts.size());
    for (size_t i = 0; i < cellTexts.size(); ++i) {
        const TableCell& cell = copiedModel->GetGrid().cells[i];
        EXPECT_NE(cell.story, model->GetGrid().cells[i].story) << "cell " << i;
        EXPECT_EQ(TextOf(b.DB(), cell.story), cellTexts[i]) << "cell " << i;
        EXPECT_EQ(TextUtils::TableOfCellStory(b.DB(), cell.story), anchored[0].item) << "cell " << i;
    }
    // The original table still anchors where it did.
    UID anchorStory = kInvalidUID;
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), table.GetUID(), &anchorStory, nullptr));
    EXPECT_EQ(anchorStory, story.GetUID());

    const UID copiedCell = copiedModel->GetGrid().cells[1].story;
    ASSERT_EQ(TextCmdUtils::ReplaceText(UIDRef(b.DB(), copiedCell), 0, 3, PMString("Ann")), kSuccess);
    EXPECT_EQ(TextOf(b.DB(), copiedCell), "Ann");
    EXPECT_EQ(TextOf(b.DB(), model->GetGrid().cells[1].story), "Zoë");

    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
    EXPECT_EQ(TextUtils::GetTables(b.DB()).size(), tablesBefore);
}

TEST_F(CopiedFrameStoriesTest, AStoryThatRunsOutsideTheSpreadIsNotCopied)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 200, 40}, text);
    const UIDRef second = b.Frame(b.Page(1), {10, 10, 200, 40}, text);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Across spreads"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID(), second.GetUID()}), kSuccess);
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();
    UIDRef copy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(b.Spread(0), -1, &copy), kSuccess);
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
    EXPECT_TRUE(TextFramesOf(copy).empty()) << "the copied frame is left without text";
}

}  // namespace

namespace {

// The story of a frame is looked up in an index of the database's stories that is made again only when the flow
// of text through frames may have changed: every way of changing it must be seen.
TEST_F(CopiedFrameStoriesTest, TheStoryOfAFrameFollowsEveryChangeOfTheStoriesFrames)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 200, 40}, text);
    const UIDRef second = b.Frame(b.Page(0), {10, 60, 200, 90}, text);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear reader"), &story), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID()), kInvalidUID) << "asked before any frame shows it";

    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID()}), kSuccess);
    int32_t index = -1;
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID(), &index), story.GetUID()) << "threaded";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), kInvalidUID);

    // Edits of the text keep the index; a longer thread is seen.
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 0, 4, PMString("Hello")), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID(), second.GetUID()}), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), story.GetUID()) << "added to the thread";
    EXPECT_EQ(index, 1);

    // Undo takes the second frame out of the thread again.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), kInvalidUID) << "after undo";
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), story.GetUID()) << "after redo";

    // A deleted story shows in no frame.
    ASSERT_EQ(TextCmdUtils::DeleteStory(story), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID()), kInvalidUID) << "after the story was deleted";
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID()), story.GetUID()) << "the deletion undone";
}

// The index of frames to stories lives in its database: answers made before the flow of text moved are used
// only while the story still shows the frame at the same place, so a frame moved to another story or to another
// place of its story is found where it is now.
TEST_F(CopiedFrameStoriesTest, AFrameMovedToAnotherStoryOrPlaceIsFoundWhereItIsNow)
{
    DocumentBuilder b;
    const auto text = IGraphicFrameData::FrameType::kTextFrame;
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 200, 40}, text);
    const UIDRef second = b.Frame(b.Page(0), {10, 60, 200, 90}, text);
    UIDRef one, other;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("One"), &one), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Other"), &other), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(one, {first.GetUID(), second.GetUID()}), kSuccess);
    const auto* database = static_cast<const Database*>(b.DB());
    int32_t index = -1;
    ASSERT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), one.GetUID());
    EXPECT_EQ(index, 1);
    EXPECT_NE(dynamic_cast<TextFlowIndex*>(database->GetDerivedIndex()), nullptr) << "kept in the database";

    // The thread's order turned round: the second frame is now the story's first.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(one, {second.GetUID(), first.GetUID()}), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), one.GetUID());
    EXPECT_EQ(index, 0) << "the place in the thread";
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID(), &index), one.GetUID());
    EXPECT_EQ(index, 1);

    // The second frame moves to the other story.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(one, {first.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(other, {second.GetUID()}), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), other.GetUID()) << "moved to the other story";
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), first.GetUID()), one.GetUID());

    // Another document has an index of its own.
    DocumentBuilder elsewhere;
    const UIDRef frame = elsewhere.Frame(elsewhere.Page(0), {10, 10, 200, 40}, text);
    EXPECT_EQ(TextUtils::StoryOfFrame(elsewhere.DB(), frame.GetUID()), kInvalidUID);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), other.GetUID());
}

}  // namespace

}  // namespace CopiedFrameStoriesTestFile
