// Chart tags as a user works with them: the chart tagger panel following the selection, tagging, replacing and
// removing tags with their adornments, the display switch and the labels drawn in the layout view; and the chart
// job set-up with its page number warning, as the charted report's sort asks them.
#include "main/dialogs/ChartTaggerPanel.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/HostClock.h"
#include "host/base/HostSystem.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/output/LayoutAdornments.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/UserActions.h"
#include "main/dialogs/ChartJobDialogs.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/document/DocumentMarks.h"
#include "main/document/MainFrameTagData.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/TarrowChartTags.h"
#include "main/suites/ChartTagAdornments.h"

namespace ChartTagDialogsTestFile {

namespace {

// The name goes into the record with its length in front: name[0] holds the count and the
// characters start at name[1], so "Q7" is stored as 2, 'Q', '7'. The count is one byte, so callers
// must pass a name that fits both that byte and the record's array.
ChartTagRecord Record(const std::string& name, int32_t position)
{
    ChartTagRecord record;
    record.presence = 0;
    record.name[0] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), record.name + 1);
    record.position = position;
    return record;
}

// The fixture holds one document and reaches the selection and the tagger panel through the host
// session, so the tests share those with the host and not through fields. A test builds its
// document, tags or selects frames, and then checks a result at three separate levels: StoredName
// reads the tag data, HasAdornments the attached adornments and Drawn what those adornments put on
// a port. A tag can be right at one level and wrong at another, so the tests ask more than one.
class ChartTagDialogsTest : public LumenfieldDialogTest {
protected:
    // The panel is hidden first, while the document it reads from is still open. The document is
    // closed through its builder, so the builder can be released only afterwards. Tests that never
    // call NewDocument leave fDocument null, hence the check.
    void TearDown() override
    {
        ShowHostPanel(kChartTaggerPanelWidgetID, false);
        if (fDocument) CloseDocument(fDocument->Document());
        fDocument.reset();
        LumenfieldDialogTest::TearDown();
    }
    // Pages are counted from 0, so Page(1) needs a document of at least two pages. The reference
    // stays good until fDocument is replaced or reset; a second call in one test would replace the
    // builder without closing its document, so a test calls this once at most.
    DocumentBuilder& NewDocument(int32_t pages = 1)
    {
        fDocument = std::make_unique<DocumentBuilder>(DocumentSetup{.pageCount = pages});
        return *fDocument;
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    // Tags the frame as the panel does, through the selection's frame suite.
    static void Tag(const UIDRef& frame, const ChartTagRecord& record)
    {
        // The frame stays selected afterwards, so a test that needs an empty or a different
        // selection has to set it after tagging.
        Selection()->SelectItems(UIDList(frame));
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(AddChartTag(UIDList(frame), record), 0);
    }
    static void Select(std::initializer_list<UIDRef> items)
    {
        // The list takes its database from the first item, so the items must not be empty and must
        // all belong to one document.
        UIDList list(items.begin()->GetDataBase());
        for (const UIDRef& item : items) list.Append(item.GetUID());
        Selection()->SelectItems(list);
    }
    // Null means that the panel manager or the panel is not there. Enabled uses the result without
    // a check, so tests show the panel and assert that it is visible before they read widgets.
    static IPanelControlData* Panel()
    {
        InterfacePtr<IPanelMgr> manager(QueryPanelMgr());
        if (!manager) return nullptr;
        IControlView* view = manager->GetPanelFromWidgetID(kChartTaggerPanelWidgetID);
        if (!view) return nullptr;
        InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
        return panel.get();
    }
    static std::string Text(WidgetID widget)
    {
        PMString text;
        GetWidgetText(Panel(), widget, text);
        // Button captions may be translatable keys; translating them here lets the tests compare
        // with the words on the screen, such as "Replace".
        if (text.IsTranslatable()) text.Translate();
        return text.GetUTF8String();
    }
    static bool Enabled(WidgetID widget)
    {
        // A widget that the panel lacks reads as disabled, so an expectation of false does not
        // prove that the widget exists.
        IControlView* view = Panel()->FindWidget(widget);
        return view && view->IsEnabled();
    }
    // The item's tag as stored, "-" without one.
    static std::string StoredName(const UIDRef& item, ProductMode mode = ProductMode::kMerge)
    {
        Ptr copy = nullptr;
        int32_t length = 0;
        // An answer of 1 means that the entry was found. The mode is part of the lookup, so a tag
        // stored for another product mode gives "-" here.
        if (GetFrameTagDataEntry(item, kMainPageItemKind, kChartTagEntry, &copy, &length, mode) != 1) return "-";
        const ChartTagRecord record = DecodeChartTagRecord(reinterpret_cast<const uint8_t*>(copy), length);
        // The lookup hands over a copy that the caller must free; the decoded record is a value of
        // its own and outlives it.
        MemDisposePtr(copy);
        // The length byte bounds the string, and the position follows the name: "Q7" at position 2
        // reads "Q7@2".
        return std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]) + "@" +
               std::to_string(record.position);
    }
    static bool HasAdornments(const UIDRef& item)
    {
        InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
        // Both adornments must be there for true, so false means that at least one is missing, not
        // that both are.
        return list && list->HasAdornment(kTarrowChartTagAdornmentBoss) &&
               list->HasAdornment(kTarrowChartTagTextAdornmentBoss);
    }
    // What the layout view draws of the item's adornments.
    static std::vector<std::string> Drawn(const UIDRef& item, uint32_t flags = kDrawFlagLayoutView)
    {
        // The port records drawing operations as lines of text, and the tests search those lines
        // instead of comparing pixels. The draw call's own answer is dropped on purpose, since the
        // lines are what counts.
        RecordingGraphicsPort port;
        LayoutViewDrawing view;
        view.flags = flags;
        (void)DrawPageItemAdornments(item, port, view);
        // Each saved graphics state must have been restored by the end of the drawing; a state
        // left open would carry over into whatever is drawn next.
        EXPECT_EQ(port.OpenSaves(), 0);
        return port.Lines();
    }
    static std::string LastUndoName()
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        // No processor and no undo step both give an empty name; otherwise the last name in the
        // list is the latest step.
        if (!processor || processor->GetUndoNames().empty()) return "";
        return processor->GetUndoNames().back().GetUTF8String();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        // The search is for a part of a line, so a short part such as "text" matches wherever it
        // occurs in the line.
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Null until NewDocument is called; TearDown closes the document it stands for.
    std::unique_ptr<DocumentBuilder> fDocument;
};

// The panel shows the tag of the first tagged frame of the selection; Assign replaces the tags of all of them.
TEST_F(ChartTagDialogsTest, ThePanelShowsTheFirstTagAndAssignReplacesEveryFramesTag)
{
    // The frames lie on the second page, so the page number shown can be told from a default of 1.
    DocumentBuilder& b = NewDocument(2);
    const UIDRef first = b.Frame(b.Page(1), {36, 36, 200, 150});
    const UIDRef second = b.Frame(b.Page(1), {36, 200, 200, 300});
    const UIDRef elsewhere = b.Frame(b.Page(1), {300, 36, 400, 150});
    // The two Q7 tags differ in position, 2 and 0, so the position shown later tells which frame
    // the panel read. The frame called first stays untagged.
    Tag(second, Record("Q7", 2));
    Tag(elsewhere, Record("Q7", 0));
    // Tag left the last frame selected; without this the panel would open with a tagged frame and
    // not with an empty selection.
    Selection()->DeselectAll();
    ShowHostPanel(kChartTaggerPanelWidgetID, true);
    ASSERT_EQ(IsHostPanelVisible(kChartTaggerPanelWidgetID), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Enabled(kChartTaggerAssignWidgetID)) << "nothing selected";
    EXPECT_FALSE(Enabled(kChartTaggerRemoveWidgetID));

    // The untagged frame comes first in the selection, so the panel has to pass over it to find Q7
    // at position 2. One tagged frame among the selected ones is enough to turn the button into
    // "Replace" and enable Remove.
    Select({first, second});
    EXPECT_EQ(Text(kChartTaggerNameWidgetID), "Q7");
    EXPECT_EQ(GetSelectedListIndex(Panel(), kChartTaggerPositionWidgetID), 2);
    EXPECT_EQ(Text(kChartTaggerAssignWidgetID), "Replace");
    EXPECT_TRUE(Enabled(kChartTaggerRemoveWidgetID));
    // The count covers the document and not the selection: the frame called elsewhere is counted
    // though it is not selected.
    EXPECT_EQ(Text(kChartTaggerPageCountWidgetID), "Page: 2, Count: 2") << "second and elsewhere carry Q7";

    UserActions::TypeText(Panel(), kChartTaggerNameWidgetID, PMString("Sales 2026"));
    UserActions::ChooseItemAt(Panel(), kChartTaggerPositionWidgetID, 3);
    UserActions::Click(Panel(), kChartTaggerAssignWidgetID);
    EXPECT_EQ(StoredName(first), "Sales 2026@3");
    EXPECT_EQ(StoredName(second), "Sales 2026@3");
    // This frame had the same old name but was not selected, so replacing must not reach it; tags
    // are changed by selection, not by name.
    EXPECT_EQ(StoredName(elsewhere), "Q7@0");
    EXPECT_TRUE(HasAdornments(first));
    EXPECT_TRUE(HasAdornments(second));
    // Again 2, but of other frames: the two selected ones now carry the new name, and elsewhere
    // with its Q7 no longer counts.
    EXPECT_EQ(Text(kChartTaggerPageCountWidgetID), "Page: 2, Count: 2");
    EXPECT_EQ(LastUndoName(), "Assign Chart Tag") << "one undo step";

    // Remove takes both adornments and the tags off: the frames draw nothing any more.
    ASSERT_EQ(SetChartTagDisplay(1), kSuccess);
    // Checked before the removal, so that the empty drawings afterwards are a real change and not
    // a display that showed nothing from the start.
    EXPECT_FALSE(Drawn(first).empty());
    UserActions::Click(Panel(), kChartTaggerRemoveWidgetID);
    EXPECT_EQ(LastUndoName(), "Remove Chart Tag");
    for (const UIDRef& item : {first, second}) {
        EXPECT_EQ(StoredName(item), "-");
        EXPECT_FALSE(HasAdornments(item));
        EXPECT_TRUE(Drawn(item).empty());
    }
    // No selected frame has a tag any more, so the panel has to go back to its untagged state
    // without a new selection.
    EXPECT_EQ(Text(kChartTaggerAssignWidgetID), "Assign");
    EXPECT_FALSE(Enabled(kChartTaggerRemoveWidgetID));
}

TEST_F(ChartTagDialogsTest, AnEmptyNameFlashesTheHintAndTagsNothing)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 200, 150});
    ShowHostPanel(kChartTaggerPanelWidgetID, true);
    ASSERT_EQ(IsHostPanelVisible(kChartTaggerPanelWidgetID), 1);
    Select({frame});
    // Taken before the click, so that the difference below covers the time the hint stays up. The
    // subtraction is unsigned and holds even if the tick counter wraps in between.
    const uint32_t before = GetHostClock().Ticks();
    UserActions::TypeText(Panel(), kChartTaggerNameWidgetID, PMString(""));
    UserActions::Click(Panel(), kChartTaggerAssignWidgetID);
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), 1);
    EXPECT_GE(GetHostClock().Ticks() - before, kChartTaggerHintTicks);
    // The hint must not stay behind in the field, where the next click on Assign could take it for
    // a name.
    EXPECT_EQ(Text(kChartTaggerNameWidgetID), "");
    EXPECT_EQ(StoredName(frame), "-");
    EXPECT_FALSE(HasAdornments(frame));
}

// The display check box switches the front document's labels; the icons stay either way, and a tag of the other
// product mode shows no label.
TEST_F(ChartTagDialogsTest, TheDisplaySwitchShowsAndHidesTheLabelsOnly)
{
    DocumentBuilder& b = NewDocument();
    const UIDRef frame = b.Frame(b.Page(0), {100, 100, 200, 150});
    // Tagging attaches the adornments while the display switch is still off; the switch decides
    // about the label at drawing time.
    Tag(frame, Record("42", 0));
    ShowHostPanel(kChartTaggerPanelWidgetID, true);
    ASSERT_EQ(IsHostPanelVisible(kChartTaggerPanelWidgetID), 1);
    Select({frame});
    EXPECT_TRUE(Enabled(kChartTaggerDisplayWidgetID));
    EXPECT_EQ(GetCheckBoxState(Panel(), kChartTaggerDisplayWidgetID), 0);
    // The recorded lines tell the two adornments apart: the icon shows up as a "fill" line, the
    // label as a "text" line.
    std::vector<std::string> off = Drawn(frame);
    EXPECT_TRUE(Has(off, "fill")) << "the icon";
    EXPECT_FALSE(Has(off, "text")) << "no label while the switch is off";

    UserActions::SetCheckBox(Panel(), kChartTaggerDisplayWidgetID, ITriStateControlData::kSelected);
    EXPECT_EQ(AreChartTagsDisplayed(), 1);
    const std::vector<std::string> on = Drawn(frame);
    EXPECT_TRUE(Has(on, "text ")) << "the label";
    EXPECT_TRUE(Has(on, "\" 42 \"")) << "the name between blanks";
    // 0.99609375 is 255/256, a value that a binary fraction holds exactly, so it can be compared
    // as text. Nearly full red and green without blue make yellow.
    EXPECT_TRUE(Has(on, "rgb 0.99609375 0.99609375 0"));
    // The output flag is added to the layout view flag, not put in its place, so it has to win
    // over it, for the icon as well as the label.
    EXPECT_TRUE(Drawn(frame, kDrawFlagLayoutView | kDrawFlagOutput).empty()) << "never in output";

    // Tagged in pricing mode only: the merge mode draws the icon but no label.
    const UIDRef pricing = b.Frame(b.Page(0), {300, 100, 400, 150});
    Ptr block = nullptr;
    // The entry is written directly so that the product mode can be given. The text adornment is
    // attached separately, so that an adornment is there to be asked and has to find no tag for
    // its own mode.
    ASSERT_EQ(CopyChartTagRecord(Record("9", 0), &block, 0), 0);
    ASSERT_EQ(SetFrameTagDataEntry(pricing, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                   ProductMode::kPricing), 1);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(pricing), kTarrowChartTagTextAdornmentBoss), kSuccess);
    const std::vector<std::string> other = Drawn(pricing);
    EXPECT_FALSE(Has(other, "text") || Has(other, "fill")) << "the other mode's tag is not this mode's";

    UserActions::SetCheckBox(Panel(), kChartTaggerDisplayWidgetID, ITriStateControlData::kUnselected);
    EXPECT_EQ(AreChartTagsDisplayed(), 0);
    off = Drawn(frame);
    EXPECT_TRUE(Has(off, "fill"));
    EXPECT_FALSE(Has(off, "text"));
}

// The label box lies beside the frame on the side its position names, as wide as the text measures.
TEST_F(ChartTagDialogsTest, TheLabelBoxFollowsThePosition)
{
    // The rectangle is left 100, top 200, right 300, bottom 400, and the label is 50 wide and 20
    // high. Position 0 lies above, with its top at 200 - 20 = 180; position 1 to the left, from
    // 100 - 50 = 50; position 2 below, from 400 to 420; position 3 to the right, from 300 to 350,
    // with its top at 400 - 20 = 380. The unknown position 7 gives the same box as 0.
    const PMRect frame{100, 200, 300, 400};
    struct Case {
        int32_t position;
        PMRect box;
    };
    const Case cases[] = {
        {0, {100, 180, 150, 200}}, {1, {50, 200, 100, 220}}, {2, {100, 400, 150, 420}}, {3, {300, 380, 350, 400}},
        {7, {100, 180, 150, 200}},
    };
    for (const Case& c : cases) {
        const PMRect box = ChartTagLabelBox(frame, 50, 20, c.position);
        EXPECT_EQ(box.left, c.box.left) << c.position;
        EXPECT_EQ(box.top, c.box.top) << c.position;
        EXPECT_EQ(box.right, c.box.right) << c.position;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.position;
    }

    // Drawn: the box is the text's advance wide and the face's ascent plus descent high, its right-hand label
    // ending at the frame's bottom edge.
    DocumentBuilder& b = NewDocument();
    const UIDRef frameItem = b.Frame(b.Page(0), {100, 200, 300, 400});
    Tag(frameItem, Record("Costs", 3));
    ASSERT_EQ(SetChartTagDisplay(1), kSuccess);
    // The text is measured with a blank on either side, because the label is drawn that way;
    // without them the width would not match the box.
    const GraphicsPortTextExtent extent =
        MeasureGraphicsPortText(PMString("Helvetica"), kChartTagLabelSize, PMString(" Costs "));
    ASSERT_GT(extent.width, 0);
    int labels = 0;
    for (const std::string& line : Drawn(frameItem)) {
        double l = 0, t = 0, r = 0, bottom = 0;
        if (std::sscanf(line.c_str(), "fill %lf %lf %lf %lf", &l, &t, &r, &bottom) != 4) continue;
        // The icon may draw fills too; the label box is picked out by its width. The small
        // tolerance allows for rounding in the sums and in the printed numbers.
        if (std::abs((r - l) - extent.width) > 1e-9) continue;
        ++labels;
        EXPECT_NEAR(bottom - t, extent.ascent + extent.descent, 1e-9);
    }
    // Without this count the loop would also pass when no line matched at all.
    EXPECT_EQ(labels, 1) << "one label box";
}

// ---- Chart job set-up (285) and page number warning (286)

TEST_F(ChartTagDialogsTest, TheEffortCodeNeedsFiveCharactersOnceStripped)
{
    DialogGlobals& globals = GetDialogGlobals();
    // 9 is neither of the values the dialogs leave here, 0 for OK and 1 for cancel, so a 0 at the
    // end must have been written by the dialog.
    int16_t result = 9;
    globals.chartJobSetupResult = &result;
    globals.chartJobEffortCode = PMString("");
    globals.chartJobPageList = PMString("1,2");
    const uint32_t before = GetHostClock().Ticks();
    // One run of the dialog goes through three presses of OK. "  abcd  " has eight characters but
    // four once stripped and is refused; " abcde " passes with five, but the page list of blanks
    // is then refused; " 1,3 " lets the third press confirm. The script can go on after a refusal
    // only because the dialog stays open.
    Run(kChartJobSetupDialogRsrc, DialogScript()
                                      .SetText(kChartJobEffortCodeWidgetID, "  abcd  ")
                                      .PressOK()
                                      .Inspect([&](IDialog& d) {
                                          EXPECT_EQ(HostSystem::Get().GetBeepCount(), 1);
                                          EXPECT_GE(GetHostClock().Ticks() - before, kChartJobHintTicks);
                                          EXPECT_EQ(LumenfieldDialogTest::Text(d, kChartJobEffortCodeWidgetID), "  abcd  ")
                                              << "the user's text is put back";
                                      })
                                      .SetText(kChartJobEffortCodeWidgetID, " abcde ")
                                      .SetText(kChartJobPageListWidgetID, "   ")
                                      .PressOK()
                                      .Inspect([&](IDialog& d) {
                                          EXPECT_EQ(HostSystem::Get().GetBeepCount(), 2);
                                          // Unlike the effort code, a page list of blanks comes
                                          // back empty.
                                          EXPECT_EQ(LumenfieldDialogTest::Text(d, kChartJobPageListWidgetID), "");
                                      })
                                      .SetText(kChartJobPageListWidgetID, " 1,3 ")
                                      .PressOK());
    EXPECT_EQ(LastOutcome(kChartJobSetupDialogRsrc), IDialog::kConfirmed);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(globals.chartJobEffortCode.GetUTF8String(), "abcde");
    EXPECT_EQ(globals.chartJobPageList.GetUTF8String(), "1,3");
    // The global points at a local variable of this test, so it must be cleared before the
    // variable goes.
    globals.chartJobSetupResult = nullptr;
}

TEST_F(ChartTagDialogsTest, CancelInEitherDialogSetsTheResultWord)
{
    DialogGlobals& globals = GetDialogGlobals();
    int16_t result = 0;
    globals.chartJobSetupResult = &result;
    Run(kChartJobSetupDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(result, 1) << "cancel stops the run though the word was 0";
    globals.chartJobSetupResult = nullptr;

    result = 0;
    globals.chartPageWarningResult = &result;
    // Filled beforehand, so that the empty list after the cancel shows that the dialog cleared it.
    globals.chartJobChosenPages = PMString("1");
    Run(kChartPageWarningDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(globals.chartJobChosenPages.IsEmpty());
    globals.chartPageWarningResult = nullptr;
}

TEST_F(ChartTagDialogsTest, TheWarningTakesTheListItsChoiceNamesAsEdited)
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.chartJobEnteredPages = PMString("1,3");
    globals.chartJobDocumentPages = PMString("1,2,3");
    Run(kChartPageWarningDialogRsrc, DialogScript().Inspect([](IDialog& d) {
        // The choice widget holds 2 for the entered list and 0 for the document's list, as the
        // second run below sets it.
        EXPECT_EQ(GetCheckBoxState(d.GetDialogPanel(), kChartPageChoiceWidgetID), 2) << "the entered list first";
    }).SetText(kChartEnteredPagesWidgetID, "1,3,5").PressOK());
    EXPECT_EQ(globals.chartJobChosenPages.GetUTF8String(), "1,3,5");
    Run(kChartPageWarningDialogRsrc, DialogScript()
                                         .SetCheckBox(kChartPageChoiceWidgetID, 0)
                                         .SetText(kChartDocumentPagesWidgetID, "2,3")
                                         .PressOK());
    EXPECT_EQ(globals.chartJobChosenPages.GetUTF8String(), "2,3");
}

// A plain test without the fixture, since reading a name needs neither a dialog nor a document.
TEST(ChartJobProposalTest, TheDocumentNameProposesTheEffortCodeAndPages)
{
    struct Case {
        const char* name;
        const char* code;
        const char* pages;
    };
    // In the first name blanks are dropped from the code, the pages are split at the underscores
    // and lose their leading zeros, and the hyphen ends the list. In "effort.pg1" the dot ends
    // everything, so no pages follow. "codeP G7" shows that capitals and a blank between the two
    // letters make no difference. "nopages" is cut in the same way: the code ends before the p and
    // the list starts after the g, which leaves "es".
    const Case cases[] = {
        {"AB 123 pg01_002_10-spring.indd", "AB123", "1,2,10"},
        {"effort.pg1", "effort", ""},
        {"codeP G7", "code", "7"},
        {"nopages", "no", "es"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string code, pages;
        ReadTarrowSortOrder(c.name, code, pages);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
    }
}

// The check proposes from the document name, asks for confirmation, and asks which list to use only when the
// pages differ from the document's. A list longer than 255 characters is compared whole.
TEST_F(ChartTagDialogsTest, TheChartJobCheckAsksOnceAndComparesWholeLists)
{
    DocumentBuilder& b = NewDocument(150);
    std::string allPages;
    // Pages 1 to 150 take 9 + 180 + 153 = 342 digits and 149 commas, 491 characters in all, well
    // past 255.
    for (int i = 1; i <= 150; ++i) allPages += (i > 1 ? "," : "") + std::to_string(i);
    ASSERT_GT(allPages.size(), 255u);
    // The sort state outlives a single check, so anything left in it would keep the set-up dialog
    // from being asked.
    ClearTarrowSortSpec(GetTarrowSortState());

    // Dialogs are announced before the call that opens them. The name proposes pages 1,2, which
    // the script replaces by the full list; that equals the document's pages, so no warning is
    // announced.
    UI().ExpectDialog(kChartJobSetupDialogRsrc, DialogScript()
                                                     .Inspect([](IDialog& d) {
                                                         EXPECT_EQ(LumenfieldDialogTest::Text(d, kChartJobEffortCodeWidgetID), "Q4R77");
                                                         EXPECT_EQ(LumenfieldDialogTest::Text(d, kChartJobPageListWidgetID), "1,2");
                                                     })
                                                     .SetText(kChartJobPageListWidgetID, allPages)
                                                     .PressOK());
    EXPECT_EQ(RunChartJobCheck(b.Document(), "Q4R77 pg01_02-final"), 0);
    EXPECT_EQ(GetTarrowSortState().chartJobEffortCode, "Q4R77");
    EXPECT_EQ(GetTarrowSortState().chartJobPageList, allPages) << "no warning: the lists match";
    // The code and list from the first check are still in the sort state, so the new name is not
    // even read for a proposal.
    EXPECT_EQ(RunChartJobCheck(b.Document(), "other pg9"), 0) << "known for the run: nothing asked";

    ClearTarrowSortSpec(GetTarrowSortState());
    // OK without an edit keeps the proposed 1,2, which differs from the 150 pages and so brings up
    // the warning; choice 0 takes the document's list instead.
    UI().ExpectDialog(kChartJobSetupDialogRsrc, DialogScript().PressOK());
    UI().ExpectDialog(kChartPageWarningDialogRsrc, DialogScript().SetCheckBox(kChartPageChoiceWidgetID, 0).PressOK());
    EXPECT_EQ(RunChartJobCheck(b.Document(), "Q4R77 pg01_02"), 0);
    EXPECT_EQ(GetTarrowSortState().chartJobPageList, allPages) << "the document's pages chosen";

    ClearTarrowSortSpec(GetTarrowSortState());
    UI().ExpectDialog(kChartJobSetupDialogRsrc, DialogScript().PressOK());
    UI().ExpectDialog(kChartPageWarningDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(RunChartJobCheck(b.Document(), "Q4R77 pg01_02"), 1);
    // The list that the set-up had accepted must not survive the cancel, or the next check would
    // find it and ask nothing.
    EXPECT_TRUE(GetTarrowSortState().chartJobPageList.empty());
}

}  // namespace

}  // namespace ChartTagDialogsTestFile
