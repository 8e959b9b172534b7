// Frame, story and position operations: the story of a frame and the first frame of a story, threading two
// frames (joining their stories in one undo step), turning an item, the pasteboard side of an item, and an
// item's rectangle in other coordinates.
#include <gtest/gtest.h>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/FrameStoryOps.h"

namespace FrameStoryOpsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

using FrameStoryOpsTest = StoryDocumentTest;

// Runs the frame and story operations on small documents and compares the results with what the
// host's own text, transform and selection services report. Each test builds its own document, so
// frames and stories are not shared between them. Many results come back through reference or
// pointer arguments; these are often loaded with a stale value first, to show that a miss really
// clears them. Refused calls are recognised by a return of 1, an invalid reference or an unchanged
// selection.
TEST_F(FrameStoryOpsTest, AFramesStoryAndAStorysFirstFrame)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    const UIDRef loose = b.Frame(b.Page(0), {320, 320, 500, 600}, FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {320, 36, 500, 300});
    const UIDRef story = StoryIn(b, u"Text", {first, second});

    // Starts with a made-up UID, so a call that wrote nothing could not pass as a match.
    UIDRef found(b.DB(), 12345), column;
    GetStoryRefOfFrame(found, second, 0, &column);
    EXPECT_EQ(found, story);
    // The column returned is the item inside the frame that holds its text columns, not the frame
    // itself. IsFrameContent below tells the same two apart.
    EXPECT_EQ(column.GetUID(), TextUtils::ColumnHolderOf(b.DB(), second.GetUID()));
    // With the path-text flag, for a graphic frame and for a text frame that runs no story: nothing.
    for (const auto& [frame, flag] : {std::pair{second, int16_t{1}}, {picture, int16_t{0}}, {loose, int16_t{0}}}) {
        // Set back to a valid story each time, so an invalid result can only come from the call
        // clearing it.
        found = story;
        GetStoryRefOfFrame(found, frame, flag, nullptr);
        EXPECT_FALSE(found.IsValid()) << frame.GetUID();
    }

    GetFirstTextFrameOfStory(found, story);
    EXPECT_EQ(found, first);
    // A story without frames exists but has no first frame. The variable still holds the frame
    // found above, so it must be cleared.
    const UIDRef alone = StoryIn(b, u"Alone", {});
    GetFirstTextFrameOfStory(found, alone);
    EXPECT_FALSE(found.IsValid());

    EXPECT_EQ(IsFrameContent(column), 1);
    EXPECT_EQ(IsFrameContent(first), 0);
    EXPECT_EQ(IsFrameContent(b.Page(0)), 0);
}

TEST_F(FrameStoryOpsTest, TheStoryOnAPathIsFoundWithThePathTextFlagOnly)
{
    DocumentBuilder b;
    const UIDRef line = b.Frame(b.Page(0), {36, 36, 300, 36}, FrameType::kPath);
    const UIDRef textFrame = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    const UIDRef frameStory = StoryIn(b, u"In the frame", {textFrame});
    UIDRef pathStory;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &pathStory), kSuccess);
    // The text frame carries text on its path too: each flag finds its own story.
    UIDRef framePathStory;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(textFrame, &framePathStory), kSuccess);

    struct Case {
        const char* why;
        UIDRef item;
        int16_t flag;
        UIDRef story;
        UID column;
    };
    // The text frame appears twice with different flags and must give two different stories and
    // columns, so neither kind of text may stand in for the other.
    const Case cases[] = {
        {"the line's path text", line, 1, pathStory, TextOnPathUtils::GetPathTextFrame(line)},
        {"the line has no text frame", line, 0, UIDRef(), kInvalidUID},
        {"the text frame's own story", textFrame, 0, frameStory, TextUtils::ColumnHolderOf(b.DB(), textFrame.GetUID())},
        {"the text frame's path text", textFrame, 1, framePathStory, TextOnPathUtils::GetPathTextFrame(textFrame)},
        {"a page carries no text on a path", b.Page(0), 1, UIDRef(), kInvalidUID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UIDRef found(b.DB(), 12345), column;
        GetStoryRefOfFrame(found, c.item, c.flag, &column);
        // A miss is judged by validity alone, which leaves open whether the cleared reference
        // keeps its database. The column is compared by UID for the same reason.
        EXPECT_EQ(found.IsValid(), c.story.IsValid());
        if (c.story.IsValid()) {
            EXPECT_EQ(found, c.story);
        }
        EXPECT_EQ(column.GetUID(), c.column);
    }
    // Once the text is off the path, nothing is found.
    ASSERT_EQ(TextOnPathUtils::DeleteTextOnPath(line), kSuccess);
    // Loaded with a story that still exists, so the check below fails if the call leaves it alone.
    UIDRef found = frameStory;
    GetStoryRefOfFrame(found, line, 1, nullptr);
    EXPECT_FALSE(found.IsValid());
}

TEST_F(FrameStoryOpsTest, ThreadingJoinsTheSecondStoryInOneUndoStep)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    const UIDRef third = b.Frame(b.Page(0), {320, 320, 500, 600}, FrameType::kTextFrame);
    const UIDRef fourth = b.Frame(b.Page(0), {320, 36, 500, 300}, FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {520, 36, 600, 300});
    const UIDRef one = StoryIn(b, u"One", {first});
    const UIDRef two = StoryIn(b, u"Two", {second});
    const UIDRef empty = StoryIn(b, u"", {third});
    // Taken after the stories are set up, so it marks the state before the first link and the undo
    // loop at the end stops there.
    const size_t undoSteps = Processor()->GetUndoNames().size();

    EXPECT_EQ(LinkTextFrames(b.DB(), first.GetUID(), second.GetUID()), kSuccess);
    // Each story ends with a return. The joined text keeps the one after "One" as a paragraph
    // break and ends with a single return, with no empty paragraph added.
    EXPECT_EQ(Text(one), u"One\rTwo\r");
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), one.GetUID());
    // The second story is deleted after its text has moved, and the text move, the frame link and
    // the deletion must all fit in the one undo step counted next.
    EXPECT_FALSE(b.DB()->IsValidUID(two.GetUID()));
    EXPECT_EQ(Processor()->GetUndoNames().size(), undoSteps + 1);

    // An empty second story adds no text; a frame without a story just follows.
    EXPECT_EQ(LinkTextFrames(b.DB(), second.GetUID(), third.GetUID()), kSuccess);
    EXPECT_EQ(LinkTextFrames(b.DB(), third.GetUID(), fourth.GetUID()), kSuccess);
    EXPECT_EQ(Text(one), u"One\rTwo\r");
    EXPECT_FALSE(b.DB()->IsValidUID(empty.GetUID()));
    int32_t index = -1;
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), fourth.GetUID(), &index), one.GetUID());
    // Frame indexes count from 0: first, second, third and fourth are 0 to 3.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // Not text frames, a frame without a story first, and a frame of the same story.
    EXPECT_EQ(LinkTextFrames(b.DB(), first.GetUID(), picture.GetUID()), 1);
    EXPECT_EQ(LinkTextFrames(b.DB(), first.GetUID(), fourth.GetUID()), 1);
    const UIDRef loose = b.Frame(b.Page(0), {520, 320, 600, 600}, FrameType::kTextFrame);
    EXPECT_EQ(LinkTextFrames(b.DB(), loose.GetUID(), first.GetUID()), 1);
    EXPECT_EQ(LinkTextFrames(nullptr, first.GetUID(), second.GetUID()), 1);

    while (Processor()->GetUndoNames().size() > undoSteps) ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(one), u"One\r");
    EXPECT_EQ(Text(two), u"Two\r");
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), two.GetUID());
}

TEST_F(FrameStoryOpsTest, AnItemTurnsAboutTheCentreOfItsBounds)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {100, 100, 300, 200});
    const PMRect before = TransformUtils::GetSpreadBounds(frame);
    EXPECT_EQ(RotateItem(frame, 90), kSuccess);
    const PMRect after = TransformUtils::GetSpreadBounds(frame);
    // A quarter turn swaps the sides: the 200 by 100 frame becomes 100 by 200.
    EXPECT_NEAR(after.Width(), before.Height(), 1e-9);
    EXPECT_NEAR(after.Height(), before.Width(), 1e-9);
    // Left plus right is twice the centre, so equal sums mean the centre stayed put. In page
    // coordinates the sides go from 100 and 300 to 150 and 250, and both pairs add up to 400.
    EXPECT_NEAR(after.left + after.right, before.left + before.right, 1e-9);
    EXPECT_NEAR(after.top + after.bottom, before.top + before.bottom, 1e-9);
    EXPECT_EQ(RotateItem(UIDRef(b.DB(), 9999), 90), 1);
}

TEST_F(FrameStoryOpsTest, ThePasteboardSideOfAnItem)
{
    DocumentSetup setup;
    // Three pages at two per spread give pages 0 and 1 together and page 2 on its own.
    setup.pageCount = 3;
    setup.pagesPerSpread = 2;
    DocumentBuilder b(setup);
    // The second spread holds page 2 alone.
    const UIDRef left = b.Frame(b.Page(0), {-200, 100, -50, 200});
    const UIDRef right = b.Frame(b.Page(1), {setup.pageWidth + 20, 100, setup.pageWidth + 80, 200});
    const UIDRef onPage = b.Frame(b.Page(1), {100, 100, 200, 200});
    // No page follows page 2 on its spread, so the area to its right is already pasteboard.
    const UIDRef besideThird = b.Frame(b.Page(2), {setup.pageWidth + 20, 100, setup.pageWidth + 80, 200});
    struct Case {
        UIDRef item;
        int32_t page;
        const char* name;
    };
    // The page is an index from 0. An item on a page and an item that doesn't exist both give -1
    // and an empty name.
    const Case cases[] = {{left, 0, "Left Pasteboard"},
                          {right, 1, "Right Pasteboard"},
                          {onPage, -1, ""},
                          {besideThird, 2, "Right Pasteboard"},
                          {UIDRef(b.DB(), 9999), -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old text must be replaced even when there is no side to report. The name is
        // optional, and passing null must not change the page returned.
        PMString name("stale");
        EXPECT_EQ(GetPasteboardSideName(c.item, &name), c.page);
        EXPECT_EQ(name.GetUTF8String(), c.name);
        EXPECT_EQ(GetPasteboardSideName(c.item, nullptr), c.page);
    }
}

TEST_F(FrameStoryOpsTest, AnItemsRectangleInOtherCoordinates)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 2;
    DocumentBuilder b(setup);
    const UIDRef frame = b.Frame(b.Page(1), {100, 50, 300, 150});
    const PMRect inner = TransformUtils::GetInnerBounds(frame);
    struct Case {
        int32_t kind;
        ErrorCode result;
        PMRect expected;
    };
    // Kinds 1 to 4 convert, with kind 2 giving the numbers the frame was built with on its page.
    // Kind 5 is refused with 1, while kind 0 succeeds and writes nothing. An expected rectangle of
    // -1 marks the rows where the outputs stay as they were.
    const Case cases[] = {{1, kSuccess, inner},
                          {2, kSuccess, {100, 50, 300, 150}},
                          {3, kSuccess, TransformUtils::GetSpreadBounds(frame)},
                          {4, kSuccess, TransformUtils::GetPasteboardBounds(frame)},
                          {5, 1, {-1, -1, -1, -1}},
                          {0, kSuccess, {-1, -1, -1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The rectangle is both input and output: it goes in with inner coordinates and is
        // overwritten with the converted ones, so it must be set again for each kind.
        PMRect rect = inner, out{-1, -1, -1, -1};
        double left = -1, right = -1, top = -1, bottom = -1;
        EXPECT_EQ(ConvertItemRectCoordinates(c.kind, frame, rect, &out, &left, &right, &top, &bottom), c.result);
        EXPECT_EQ(out, c.expected);
        if (c.expected.left != -1) {
            EXPECT_EQ(rect, c.expected);
            // The call takes its edges as left, right, top, bottom, but PMRect wants left, top,
            // right, bottom, so they are put in order here.
            EXPECT_EQ((PMRect{left, top, right, bottom}), c.expected);
        } else {
            EXPECT_EQ(rect, inner);
            EXPECT_EQ(left, -1);
        }
    }
    PMRect rect = inner;
    EXPECT_EQ(ConvertItemRectCoordinates(3, UIDRef(b.DB(), 9999), rect, nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
}

TEST_F(FrameStoryOpsTest, SelectingAnItemReplacesTheSelection)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 100, 100});
    const UIDRef second = b.Frame(b.Page(0), {136, 36, 200, 100});
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    // Something else is selected beforehand, so finding just the second frame afterwards shows
    // that the selection was replaced and not extended.
    selection->SelectItems(UIDList(first));
    SelectItemAndRunAction(second);
    EXPECT_EQ(selection->GetLayoutSelection(), UIDList(second));
    // An item that doesn't exist must leave the current selection alone, not empty it.
    SelectItemAndRunAction(UIDRef(b.DB(), 9999));
    EXPECT_EQ(selection->GetLayoutSelection(), UIDList(second));
}

}  // namespace

}  // namespace FrameStoryOpsTestFile
