/*
 * Checks which text threads DravelFit picks out of frames, tables and whole documents, and how it
 * steps from one overset frame to the next. Each test builds its own small document and judges a
 * fit by the tracking left on the stories, because the default set tries tracking first and one
 * step of it is enough here. The document fit runs several times on the same document, so the
 * order of those calls matters: the cancelled run must leave every story at 0 before the ranged
 * run is measured.
 */
#include <gtest/gtest.h>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/ISelectionManager.h"
#include "host/text/ITableModel.h"
#include "textfit/DravelFacade.h"
#include "textfit/tests/DravelFixture.h"

namespace FitTargetsTestFile {

namespace {

class FitTargetsTest : public DravelFixture {
protected:
    // Passed by address to the fits; FitDocument reads a null pointer in its place as "tagged
    // frames only".
    const prm fDefaults = DefaultFitParameters();
};

// A threaded story whose frames are all listed is fitted once: its later frames name the same thread.
TEST_F(FitTargetsTest, AThreadedStoryIsFittedOnce)
{
    DocumentBuilder b;
    const UIDRef first = TextFrame(b, 125, 16, 0, 10);
    const UIDRef second = TextFrame(b, 125, 16, 0, 50);
    // Each paragraph of 21 letters is about 126.4 points wide at 10 points, just over the 125 of a
    // frame. One step of -0.01 em takes off 21 x 0.1 = 2.1 points, giving about 124.3, which fits.
    const UIDRef story = Story(b, std::string(kTwentyOne) + "\r" + kTwentyOne, {first, second});
    UIDList both(b.DB());
    both.Append(first.GetUID());
    both.Append(second.GetUID());
    EXPECT_EQ(DravelFit::FitBoxes(both, &fDefaults, false), 0);
    EXPECT_NEAR(ValueOf(story, kFitTracking), -0.01, 1e-9) << "one fit: one tracking step, not two";
    // The list keeps one entry per frame, repeats included, so a caller that needs distinct
    // threads can't rely on it for that.
    EXPECT_EQ(DravelFit::ThreadsOfItems(both), (std::vector<UID>{story.GetUID(), story.GetUID()}));
}

// The story's thread first, then each cell's in the table's cell order.
TEST_F(FitTargetsTest, AStoryWithATableGivesItsThreadThenEveryCell)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 300, 200);
    const UIDRef story = Story(b, "Before after", {frame});
    UIDRef table;
    // Position 7 lies just after "Before ", so the table sits inside the text; its 2 x 2 cells
    // make five threads with the story's own.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    std::vector<UID> expected{story.GetUID()};
    for (const TableCell& cell : model->GetGrid().cells) expected.push_back(cell.story);
    EXPECT_EQ(DravelFit::ThreadsOfItems(UIDList(frame)), expected);
}

TEST_F(FitTargetsTest, TheDocumentFitCollectsTheFramesOfItsPageRangeOnEligibleLayers)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    std::vector<UIDRef> frames;
    for (int32_t page = 0; page < 4; ++page) {
        frames.push_back(TextFrame(b, 125, 16, page));
        Story(b, kTwentyOne, {frames.back()});
    }
    const UIDRef hidden = b.AddLayer("Hidden");
    // Placed on the second page, within the range 2 to 3 asked for below, so only the hidden layer
    // can keep it out.
    const UIDRef onHidden = b.Frame(b.Page(1), {10, 100, 135, 116}, IGraphicFrameData::FrameType::kTextFrame, "Hidden");
    Story(b, kTwentyOne, {onHidden});
    InterfacePtr<IDocumentLayer>(hidden, IID_IDOCUMENTLAYER)->SetVisible(false);
    const auto uids = [&](std::initializer_list<int> pages) {
        std::vector<UID> out;
        for (int page : pages) out.push_back(frames[static_cast<size_t>(page)].GetUID());
        return out;
    };
    const auto collected = [&](int32_t first, int32_t last) {
        const UIDList list = DravelFit::CollectDocumentTextFrames(b.Document(), first, last);
        std::vector<UID> out(list.begin(), list.end());
        // Sorted so that the order of collection doesn't matter; the expected lists rely on UIDs
        // rising in the order the frames were made.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Page numbers count from 1 and 0 leaves that end open, while uids() takes indexes from 0:
    // pages 2 to 3 are frames 1 and 2, and 3 to 0 runs from the third page to the last.
    EXPECT_EQ(collected(2, 3), uids({1, 2}));
    EXPECT_EQ(collected(0, 0), uids({0, 1, 2, 3})) << "the hidden layer's frame is left out";
    EXPECT_EQ(collected(3, 0), uids({2, 3}));

    // A cancel before the first thread undoes the whole batch; the progress was told.
    UI().CancelTaskAtProgress(0);
    EXPECT_EQ(DravelFit::FitDocument(b.Document(), &fDefaults, false, 0, 0), kFitCancelled);
    for (const UIDRef& frame : frames) EXPECT_NEAR(ValueOf(UIDRef(b.DB(), TextUtils::StoryOfFrame(b.DB(), frame.GetUID())), kFitTracking), 0, 1e-9);
    // -1 lifts the cancel, which would otherwise be able to stop the next fit too.
    UI().CancelTaskAtProgress(-1);
    EXPECT_EQ(DravelFit::FitDocument(b.Document(), &fDefaults, false, 2, 3), 0);
    EXPECT_FALSE(UI().ProgressUpdates().empty());
    EXPECT_EQ(UI().ProgressUpdates().back().title, "Copy Fitting");
    std::vector<double> tracking;
    for (const UIDRef& frame : frames)
        tracking.push_back(ValueOf(UIDRef(b.DB(), TextUtils::StoryOfFrame(b.DB(), frame.GetUID())), kFitTracking));
    // Pages 1 and 4 lie outside the range and keep their tracking, though their text is overset as
    // well.
    EXPECT_NEAR(tracking[0], 0, 1e-9);
    EXPECT_NEAR(tracking[1], -0.01, 1e-9);
    EXPECT_NEAR(tracking[2], -0.01, 1e-9);
    EXPECT_NEAR(tracking[3], 0, 1e-9);
    EXPECT_TRUE(DravelFit::IsLastUndoAFit());

    // Without a parameter set only tagged frames are fitted: none here.
    EXPECT_EQ(DravelFit::FitDocument(b.Document(), nullptr, false, 0, 0), kNothingFitted);
    // The count reads 0 although the frames of pages 1 and 4 are still overset: frames that were
    // not fitted don't enter it.
    EXPECT_EQ(GetDravelState().counters.overset, 0);
}

TEST_F(FitTargetsTest, OversetFramesAreFoundFirstPreviousAndNext)
{
    DocumentBuilder b;
    std::vector<UIDRef> frames;
    // Frames 0 and 2 fit, 1 and 3 are overset.
    for (int i = 0; i < 4; ++i) {
        // The text needs about 126.4 points, so it fits a width of 200 and not one of 60.
        frames.push_back(TextFrame(b, i % 2 ? 60 : 200, 16, 0, 10 + 30 * i));
        Story(b, kTwentyOne, {frames.back()});
    }
    EXPECT_EQ(DravelFit::FindFirstOversetFrame(b.Document(), false), frames[1]);
    // The search starts beyond the given frame and passes over frame 2, which fits; at either end
    // it gives an invalid reference instead of wrapping round.
    EXPECT_EQ(DravelFit::FindNextOversetFrame(frames[1], false), frames[3]);
    EXPECT_FALSE(DravelFit::FindNextOversetFrame(frames[3], false).IsValid()) << "the last overset frame";
    EXPECT_EQ(DravelFit::FindPreviousOversetFrame(frames[3], false), frames[1]);
    EXPECT_FALSE(DravelFit::FindPreviousOversetFrame(frames[1], false).IsValid()) << "the first overset frame";
    EXPECT_TRUE(DravelFit::SelectFitItem(frames[3]));
    UIDRef selected;
    // Starting at -1 shows that the zeros expected below, an insertion point before the first
    // character, were really written by the call.
    int32_t start = -1, length = -1;
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection->GetTextSelection(selected, start, length));
    EXPECT_EQ(selected.GetUID(), TextUtils::StoryOfFrame(b.DB(), frames[3].GetUID()));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

}  // namespace

}  // namespace FitTargetsTestFile
