/*
 * Drives the copy-fitting suite through the current selection: a group, a frame, an insertion
 * point or table cells. Each test builds a document, selects something in it and compares the
 * suite's answers with the state of the text or with the tag read back. A fit reports twice, by
 * its return value and by a FitStatus, and the two can differ. The status starts at -7 so that a
 * call that never writes it is noticed.
 */
#include <gtest/gtest.h>

#include "host/doc/ISelectionManager.h"
#include "host/testing/ChangedSuitesLog.h"
#include "host/text/ITableModel.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelSuites.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelSuitesTestFile {

namespace {

class DravelSuitesTest : public DravelFixture {
protected:
    InterfacePtr<ISelectionManager> Selection() { return InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER); }
    // Asks for the suite again on each call, so a test that changes the selection need not rely on
    // a pointer obtained before the change.
    InterfacePtr<IDravelSuite> Suite() { return InterfacePtr<IDravelSuite>(QueryDravelSuite()); }
    const prm fDefaults = DefaultFitParameters();
};

// A group of two text frames and a picture frame: both text frames are fitted, the picture is no target; with
// two frames selected there is no single frame to step from or to read a tag of.
TEST_F(DravelSuitesTest, ALayoutSelectionFitsTheTextFramesOfAGroup)
{
    DocumentBuilder b;
    // At the default settings 21 characters take 126.43 points, so each story oversets its
    // 125-point frame, which is one line high.
    const UIDRef first = TextFrame(b, 125, 16, 0, 10);
    const UIDRef second = TextFrame(b, 125, 16, 0, 50);
    const UIDRef picture = b.Frame(b.Page(0), {10, 90, 60, 140});
    const UIDRef one = Story(b, kTwentyOne, {first});
    const UIDRef two = Story(b, kTwentyOne, {second});
    const UIDRef group = b.Group({first, second, picture});
    Selection()->SelectItems(UIDList(group));
    auto suite = Suite();
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->CanFitSelection(fDefaults));
    EXPECT_TRUE(suite->IsSelectionOverset(false));
    EXPECT_FALSE(suite->CanGoToNextOversetFrame());
    EXPECT_FALSE(suite->IsSelectionTagged());
    FitStatus status = -7;
    EXPECT_EQ(suite->FitSelection(fDefaults, status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(IsThreadOverset(one, false));
    EXPECT_FALSE(IsThreadOverset(two, false));

    const dravelslug slug = MakeDravelSlug(fDefaults, 0);
    // One tagged frame of the two is enough for IsAnySelectionTagged.
    ASSERT_EQ(DravelFit::WriteTags(UIDList(second), &slug), 0);
    EXPECT_TRUE(suite->IsAnySelectionTagged());
    EXPECT_EQ(suite->UntagSelection(), 0);
    EXPECT_FALSE(suite->IsAnySelectionTagged());

    Selection()->DeselectAll();
    // With nothing selected the return value is still 0; the status alone tells that there was no
    // target.
    EXPECT_EQ(Suite()->FitSelection(fDefaults, status), 0);
    EXPECT_EQ(status, kNoFitTarget);
}

TEST_F(DravelSuitesTest, AnInsertionPointFitsItsStoryWhenItNeedsFitting)
{
    DocumentBuilder b;
    const UIDRef fits = Story(b, "AB", {TextFrame(b, 125, 16, 0, 10)});
    const UIDRef overset = Story(b, kTwentyOne, {TextFrame(b, 125, 16, 0, 50)});
    Selection()->SelectText(fits, 1, 0);
    EXPECT_FALSE(Suite()->CanFitSelection(fDefaults)) << "shrinking a text that fits";
    EXPECT_TRUE(Suite()->CanTagSelection());
    EXPECT_TRUE(Suite()->CanGoToNextOversetFrame());
    // Moves the selection as well as answering, so the suite calls below act on the second story.
    EXPECT_TRUE(Suite()->GoToNextOversetFrame());
    UIDRef story;
    int32_t start = -1, length = -1;
    ASSERT_TRUE(Selection()->GetTextSelection(story, start, length));
    EXPECT_EQ(story, overset) << "the next overset frame's story is selected";
    EXPECT_TRUE(Suite()->CanFitSelection(fDefaults));
    const dravelslug slug = MakeDravelSlug(fDefaults, 1);
    EXPECT_EQ(Suite()->TagSelection(slug), 0);
    dravelslug read;
    ASSERT_TRUE(Suite()->GetSelectionTag(read));
    // MakeDravelSlug was given index 1 and the tag holds 2: preset numbers in a tag count from 1.
    EXPECT_EQ(read.presetNumber, 2);
    FitStatus status = -7;
    Suite()->FitSelection(fDefaults, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(IsThreadOverset(overset, false));
}

TEST_F(DravelSuitesTest, SelectedCellsAreFittedButNeverTagged)
{
    DocumentBuilder b;
    const UIDRef story = Story(b, "Before after", {TextFrame(b, 300, 200)});
    UIDRef table;
    // Position 7 is just before "after". The table's 1 and 2 return in SelectCells, which covers
    // the whole table.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 1, 2, &table), kSuccess);
    Selection()->SelectCells(table, 0, 0, 1, 2);
    prm shrink = fDefaults;
    EXPECT_FALSE(Suite()->CanFitSelection(shrink)) << "no cell is overset";
    FitStatus status = -7;
    // CanFitSelection said no, yet the call is not refused: it runs, finds nothing to change and
    // reports success.
    EXPECT_EQ(Suite()->FitSelection(shrink, status), 0);
    EXPECT_EQ(status, 0) << "the fit runs: every cell already fits";
    const dravelslug slug = MakeDravelSlug(fDefaults, 0);
    // Here 1 means refused, where the tag calls on frames and text return 0.
    EXPECT_EQ(Suite()->TagSelection(slug), 1);
    EXPECT_EQ(Suite()->UntagSelection(), 1);
    EXPECT_FALSE(Suite()->IsSelectionTagged());
}

// Tagging a selected frame tells the selection's observers that the copy-fitting suite changed, once.
TEST_F(DravelSuitesTest, TaggingASelectedFrameReportsTheSuiteAsChanged)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    Story(b, "AB", {frame});
    Selection()->SelectItems(UIDList(frame));
    // Attached after SelectItems, so the selection change itself is not in the log.
    ChangedSuitesLog log;
    Selection()->AttachSelectionObserver(&log);
    const dravelslug slug = MakeDravelSlug(fDefaults, 0);
    ASSERT_EQ(Suite()->TagSelection(slug), 0);
    // The log is a local object, so the selection must let go of it before the test returns.
    Selection()->DetachSelectionObserver(&log);
    // Exactly one entry is needed before heard[0] is read; that entry names this suite and no
    // other.
    ASSERT_EQ(log.heard.size(), 1u);
    EXPECT_EQ(log.heard[0], std::vector<uint32_t>{IID_IDRAVELSUITE.Get()});
}

}  // namespace

}  // namespace DravelSuitesTestFile
