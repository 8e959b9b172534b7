// Tindrel's selection suites asked through their abstract sides, as the user-interface code asks them, for each
// kind of selection; and the single selected text frame that the menu actions and the dialog work on.
#include "matrixcodes/TNDRSuites.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/testing/ChangedSuitesLog.h"
#include "host/text/ITableModel.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/tests/SymbolTestParams.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace SymbolSuitesTestFile {

namespace {

// Puts selections on the session's selection manager and checks what the frame, text and table
// suites answer through their abstract interfaces. A test fetches a suite once and keeps asking
// the same object while the selection changes under it, so the answers have to follow the current
// selection. One test listens with an observer for data changes on selected frames, and the last
// one checks GetSelectedSymbolFrame, which reduces a frame, text or cell selection to one text
// frame.
class SymbolSuitesTest : public TindrelDocumentFixture {
protected:
    ISelectionManager* Selection() const
    {
        InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
        return selection.get();
    }
    // The suite type names its own interface through kDefaultIID, so the cast matches the
    // identifier that was asked for.
    template <typename Suite>
    InterfacePtr<Suite> Abstract() const
    {
        return InterfacePtr<Suite>(static_cast<Suite*>(Selection()->QueryAbstractSuite(Suite::kDefaultIID)));
    }
    // Turns the names into plain UTF-8 strings, which compare directly with an expected vector and
    // keep the suite's order.
    static std::vector<std::string> Names(ITNDRSuiteFrame& suite)
    {
        std::vector<PMString> names;
        suite.GetFrameTagDataNames(names);
        std::vector<std::string> out;
        for (const PMString& name : names) out.push_back(name.GetUTF8String());
        return out;
    }
};

TEST_F(SymbolSuitesTest, FrameSuiteWorksOnTheSelectedFrames)
{
    DocumentBuilder b;
    const UIDRef plain = TextFrame(b, "plain");
    const UIDRef symbolA = TextFrame(b, "a");
    const UIDRef symbolB = TextFrame(b, "b");
    ASSERT_EQ(WriteSymbolParams(symbolA, TestSymbolParams(kSymbologyQRCode, "A")), 0);
    ASSERT_EQ(WriteSymbolParams(symbolB, TestSymbolParams(kSymbologyPDF417, "B")), 0);
    InterfacePtr<ITNDRSuiteFrame> suite = Abstract<ITNDRSuiteFrame>();
    ASSERT_TRUE(suite);

    // Nothing selected: no concrete suite, nothing to answer.
    UIDList frames(b.DB(), {plain.GetUID()});
    EXPECT_EQ(suite->HasFrameTagData(), 0);
    // The list goes in holding the plain frame and must come back empty, so a failed call may not
    // leave old content behind.
    EXPECT_NE(suite->GetSelectedFrames(frames, 0), 0);
    EXPECT_TRUE(frames.IsEmpty());

    Selection()->SelectItems(UIDList(plain));
    EXPECT_EQ(suite->HasFrameTagData(), 0);
    EXPECT_EQ(suite->CanSetFrameTagDataName(), 0);
    // With only a frame without data selected there is nothing to change, and the call answers 1
    // instead of 0.
    EXPECT_EQ(suite->SetFrameTagDataName(PMString("nothing to name")), 1);

    // B comes before A here, against the order of creation, so the last check can tell selection
    // order from creation order.
    Selection()->SelectItems(UIDList(b.DB(), {plain.GetUID(), symbolB.GetUID(), symbolA.GetUID()}));
    EXPECT_EQ(suite->HasFrameTagData(), 1);
    EXPECT_EQ(suite->CanSetFrameTagDataName(), 1);
    // Two symbol frames with the same empty name give a single entry.
    EXPECT_EQ(Names(*suite), std::vector<std::string>{""}) << "each distinct name once";
    EXPECT_EQ(suite->SetFrameTagDataName(PMString("Symbols")), 0);
    // The plain frame adds no empty entry beside the shared name.
    EXPECT_EQ(Names(*suite), std::vector<std::string>{"Symbols"});
    InterfacePtr<IFrameTagData> plainData(plain, IID_ITNDRFRAMETAGDATA);
    ASSERT_TRUE(plainData);
    EXPECT_EQ(plainData->GetName().GetUTF8String(), "") << "a frame without data is not named";
    EXPECT_EQ(suite->GetSelectedFrames(frames, 0), 0);
    EXPECT_EQ(frames.UIDs(), (std::vector<UID>{plain.GetUID(), symbolB.GetUID(), symbolA.GetUID()}));
}

TEST_F(SymbolSuitesTest, AChangeOfSelectedFramesDataMakesTheFrameSuiteAChangedSuite)
{
    DocumentBuilder b;
    const UIDRef first = TextFrame(b, "first");
    const UIDRef second = TextFrame(b, "second");
    const UIDRef other = TextFrame(b, "other");
    ChangedSuitesLog log;
    Selection()->AttachSelectionObserver(&log);
    const std::vector<uint32_t> kFrameSuite{IID_ITNDRSUITEFRAME.Get()};

    struct Step {
        const char* why;
        std::function<void()> act;
        size_t heard;  // sets heard so far
    };
    // The steps build on one another and cannot be reordered: the record stored on first in step
    // one is removed in step four, restored by Undo and removed again in step six. The running
    // totals are 0, 1, 1, 2, 3, 3, 4, 4, 4.
    const Step kSteps[] = {
        {"nothing selected: a symbol record stored on a frame concerns no suite",
         [&] { ASSERT_EQ(WriteSymbolParams(first, TestSymbolParams(kSymbologyQRCode, "1")), 0); }, 0},
        {"two frames selected: a record stored on one of them",
         [&] {
             Selection()->SelectItems(UIDList(b.DB(), {first.GetUID(), second.GetUID()}));
             ASSERT_EQ(WriteSymbolParams(second, TestSymbolParams(kSymbologyDataMatrix, "2")), 0);
         },
         1},
        {"a record stored on a frame that is not selected", [&] {
             // Silent here, but this record is what the later removal from the selected frame
             // needs.
             ASSERT_EQ(WriteSymbolParams(other, TestSymbolParams(kSymbologyPDF417, "3")), 0);
         }, 1},
        {"the record removed from a selected frame", [&] { ASSERT_EQ(RemoveSymbolData(first), 0); }, 2},
        {"undoing the removal changes the data again", [&] { ASSERT_EQ(Processor()->Undo(), kSuccess); }, 3},
        {"the selection moved on: the frame left behind is not followed",
         [&] {
             // This step selects another frame and the total stays at 3, so a change of selection
             // alone is not reported as a changed suite.
             Selection()->SelectItems(UIDList(other));
             ASSERT_EQ(RemoveSymbolData(first), 0);
         },
         3},
        {"the selected frame is", [&] { ASSERT_EQ(RemoveSymbolData(other), 0); }, 4},
        {"nothing selected any more",
         [&] {
             Selection()->DeselectAll();
             ASSERT_EQ(WriteSymbolParams(other, TestSymbolParams(kSymbologyQRCode, "4")), 0);
         },
         4},
        {"an observer that detached hears nothing",
         [&] {
             // The frame is selected again first, so the silence comes from detaching and not from
             // an empty selection.
             Selection()->SelectItems(UIDList(other));
             Selection()->DetachSelectionObserver(&log);
             ASSERT_EQ(RemoveSymbolData(other), 0);
         },
         4},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        s.act();
        // A failed ASSERT inside a step leaves only its lambda, so this count is still checked;
        // here a wrong total ends the test, because later totals start from it.
        ASSERT_EQ(log.heard.size(), s.heard);
        for (const std::vector<uint32_t>& heard : log.heard) EXPECT_EQ(heard, kFrameSuite) << "the frame suite, once";
    }
}

TEST_F(SymbolSuitesTest, SelectedItemsBecomeFrames)
{
    DocumentBuilder b;
    const UIDRef inner = TextFrame(b, "inner");
    const UIDRef other = b.Frame(b.Page(0), {200, 0, 300, 100});
    // The first case selects inner by its own UID although it sits in this group, and still gets
    // it back.
    const UIDRef group = b.Group({inner, other});
    const UIDRef loose = TextFrame(b, "loose");
    InterfacePtr<ITNDRSuiteFrame> suite = Abstract<ITNDRSuiteFrame>();
    ASSERT_TRUE(suite);
    // keep goes in as the second argument of GetSelectedFrames: 0 drops an item that has no frame,
    // 1 leaves it in the list.
    struct Case { const char* why; UIDList selection; int16_t keep; std::vector<UID> frames; };
    const Case kCases[] = {
        {"frames stay, in selection order", UIDList(b.DB(), {loose.GetUID(), inner.GetUID()}), 0,
         {loose.GetUID(), inner.GetUID()}},
        {"a group has no frame: dropped", UIDList(b.DB(), {group.GetUID(), loose.GetUID()}), 0, {loose.GetUID()}},
        {"a group is kept as a page item when asked", UIDList(b.DB(), {group.GetUID(), loose.GetUID()}), 1,
         {group.GetUID(), loose.GetUID()}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Selection()->SelectItems(c.selection);
        UIDList frames;
        EXPECT_EQ(suite->GetSelectedFrames(frames, c.keep), 0);
        EXPECT_EQ(frames.UIDs(), c.frames);
    }
}

TEST_F(SymbolSuitesTest, TextAndTableSuites)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "0123456789");
    const UIDRef story = GetFrameStory(frame);
    InterfacePtr<ITNDRSuiteText> text = Abstract<ITNDRSuiteText>();
    InterfacePtr<ITNDRSuiteTable> cells = Abstract<ITNDRSuiteTable>();
    ASSERT_TRUE(text && cells);
    EXPECT_EQ(text->HasTextFocus(), 0);
    EXPECT_EQ(cells->IsTableSelection(), 0);

    // The arguments are a start and a length, while GetTextRange gives a start and an end: 2 and 5
    // come back as 2 and 7.
    Selection()->SelectText(story, 2, 5);
    EXPECT_EQ(text->HasTextFocus(), 1);
    EXPECT_EQ(cells->IsTableSelection(), 0);
    int32_t start = -1, end = -1;
    UIDRef focused;
    ASSERT_EQ(text->GetTextRange(start, end, focused), 0);
    EXPECT_EQ(focused, story);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 7);
    // A new range of the focused story, and one past its end refused.
    EXPECT_EQ(text->SelectTextRange(4, 0, 0), 0);
    ASSERT_EQ(text->GetTextRange(start, end, focused), 0);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(text->SelectTextRange(8, 10, 0), 1);
    ASSERT_EQ(text->GetTextRange(start, end, focused), 0);
    EXPECT_EQ(start, 4) << "the selection stays";

    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 3, 2, &table), kSuccess);
    // From row 1, two rows reach the last of the table's three, and two columns cover its full
    // width.
    Selection()->SelectCells(table, 1, 0, 2, 2);
    EXPECT_EQ(text->HasTextFocus(), 0);
    EXPECT_EQ(cells->IsTableSelection(), 1);
    TNDRCellArea area;
    ASSERT_EQ(cells->GetCellArea(area), 0);
    EXPECT_EQ(area.table, table);
    EXPECT_EQ(area.row, 1);
    EXPECT_EQ(area.column, 0);
    EXPECT_EQ(area.rows, 2);
    EXPECT_EQ(area.columns, 2);
}

TEST_F(SymbolSuitesTest, SingleSelectedTextFrame)
{
    DocumentBuilder b;
    const UIDRef single = TextFrame(b, "single");
    const UIDRef second = TextFrame(b, "second");
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});
    UIDRef threaded;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("threaded"), &threaded), kSuccess);
    const UIDRef head = b.Frame(b.Page(0), {0, 200, 100, 300}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef tail = b.Frame(b.Page(0), {0, 320, 100, 420}, IGraphicFrameData::FrameType::kTextFrame);
    // Head comes first in the thread, and it is the frame expected for a cursor further along in
    // the story.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(threaded, {head.GetUID(), tail.GetUID()}), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(GetFrameStory(second), 0, 1, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    // A cell's text is a story of its own; the search has to get from it to the frame that holds
    // the table, here second.
    const UIDRef cellStory(b.DB(), model->GetGrid().cells.back().story);

    struct Case {
        const char* why;
        std::function<void()> select;
        UIDRef frame;  // invalid: none
        bool inTable;
    };
    const Case kCases[] = {
        {"one text frame", [&] { Selection()->SelectItems(UIDList(single)); }, single, false},
        {"two text frames", [&] { Selection()->SelectItems(UIDList(b.DB(), {single.GetUID(), second.GetUID()})); }, UIDRef(), false},
        {"a graphic frame", [&] { Selection()->SelectItems(UIDList(picture)); }, UIDRef(), false},
        {"nothing", [&] { Selection()->DeselectAll(); }, UIDRef(), false},
        {"the cursor in the second frame of a thread", [&] { Selection()->SelectText(threaded, 6, 0); }, head, false},
        {"text in a table cell", [&] { Selection()->SelectText(cellStory, 0, 0); }, second, true},
        {"cells of a table", [&] { Selection()->SelectCells(table, 0, 0, 1, 2); }, second, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        c.select();
        // Both outputs start wrong on purpose: where no frame is expected found holds a valid one,
        // and inTable is the opposite of the expected flag, so a call that leaves them alone
        // fails.
        UIDRef found(b.DB(), single.GetUID());
        bool inTable = !c.inTable;
        EXPECT_EQ(GetSelectedSymbolFrame(found, &inTable), c.frame.IsValid());
        EXPECT_EQ(found, c.frame);
        EXPECT_EQ(inTable, c.inTable);
    }
}

}  // namespace

}  // namespace SymbolSuitesTestFile
