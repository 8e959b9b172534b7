// Lumenfield's actions performed through the host's action manager as the menus perform them, the dialogs they
// open answered as a person would: control boxes made, edited and removed from the selection; the numbering
// utility writing its file; the rules of variable tables and action frames edited on the selected table or
// frames, each change one named undo step; Sequence Page Items numbering the selection as its dialog says; the
// longest and shortest line tests run by the job queue on the front document.
#include "main/plugin/ActionComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/doc/IGraphicAttributes.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialog.h"
#include "host/ui/IWindow.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/dialogs/ConsecutiveNumberingDialog.h"
#include "main/dialogs/ControlBoxTypeDialog.h"
#include "main/dialogs/EditAttrDialogs.h"
#include "main/dialogs/NumberingFields.h"
#include "main/dialogs/NumberingUtilityDialog.h"
#include "main/dialogs/OversetReportDialog.h"
#include "main/dialogs/SequencePageItemsDialog.h"
#include "main/document/ControlBoxes.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/NumberingFile.h"
#include "main/document/PageInfo.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/AttrRecords.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableItemChecks.h"
#include "main/merge/tests/LinkTagTestSupport.h"
#include "main/plugin/MergeRunDialogHooks.h"
#include "main/ui/ModeMenus.h"

namespace ActionComponentTestFile {

namespace {

// Gives an empty string when the dialog has no window interface, so a title comparison then fails
// as an ordinary mismatch instead of going through a null pointer.
std::string Title(IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? window->GetTitle().GetUTF8String() : std::string();
}

// Performs the action as a menu does; false when its component reports it disabled.
bool Perform(uint32_t action)
{
    // A missing action manager also gives false. True says that the action was enabled and ran,
    // not that it changed something: several tests get true from an action that ends in an alert
    // or a cancelled dialog.
    InterfacePtr<IActionManager> actions(QueryActionManager());
    return actions && actions->PerformAction(ActionID(action));
}

// The tests drive the actions through the host and script the dialog or alert they expect before
// each Perform, because the answer must be waiting when the action opens its window.
class ActionComponentTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before anything is registered on a host that did not come up.
        if (HasFatalFailure()) return;
        // Some dialogs store their settings in the preferences (the numbering start and the
        // sequence start are checked below), so each test begins from the defaults and not from
        // what an earlier one stored.
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        RegisterMergeActions();
    }
    void TearDown() override
    {
        // The document goes first, while the actions and the host are still there; the base class
        // takes the host down last.
        fBuilder.reset();
        RemoveMergeActions();
        MainDocumentTest::TearDown();
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    DocumentBuilder& Builder()
    {
        // The document is made at the first call and not in SetUp, so a test can perform an action
        // while no document is open. Checks for a disabled action must therefore stand before the
        // first use of Builder().
        if (!fBuilder) fBuilder = std::make_unique<DocumentBuilder>();
        return *fBuilder;
    }
    std::string LastUndoName() const
    {
        // The newest undo step is the last name of the list. With no steps the result is empty,
        // which matches none of the step names the tests expect.
        const std::vector<PMString> names = Processor()->GetUndoNames();
        return names.empty() ? std::string() : names.back().GetUTF8String();
    }
    static int32_t KindOf(const UIDRef& item)
    {
        // An answer other than 1 from GetNumberingFrameKind counts as no control box and becomes
        // -1, so one comparison covers both the presence of a kind and its value.
        int32_t kind = -1;
        return GetNumberingFrameKind(item, &kind) == 1 ? kind : -1;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(ActionComponentTest, AControlBoxIsMadeEditedAndRemovedFromTheSelection)
{
    // This has to run before Builder() is called for the first time, since that call opens the
    // document which enables the action.
    EXPECT_FALSE(Perform(kControlBoxCreateAction)) << "without a document the action is disabled";
    const UIDRef text = Builder().Frame(Builder().Page(0), {10, 10, 200, 60}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef picture = Builder().Frame(Builder().Page(0), {10, 100, 200, 160});

    // Nothing selected, or no text frame: the alert and nothing else.
    UI().ExpectAlert("Select one text frame", 1);
    // Perform answers true although nothing is made: the action is enabled by the open document,
    // and the selection is looked at only when it runs.
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    Selection()->SelectItems(UIDList(picture));
    UI().ExpectAlert("Select one text frame", 1);
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(picture), -1);

    Selection()->SelectItems(UIDList(text));
    // The list position chosen is the kind that gets stored, without an offset: choosing
    // kCopiesControlBox gives that kind, and choosing position 4 further down gives kind 4.
    UI().ExpectDialog(kControlBoxTypeDialogRsrc, DialogScript()
                                                     .Inspect([](IDialog& d) { EXPECT_EQ(Title(d), "New Control Box"); })
                                                     .ChooseItemAt(kControlBoxKindWidgetID, kCopiesControlBox)
                                                     .PressOK());
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(text), kCopiesControlBox);
    EXPECT_EQ(LastUndoName(), "Create Control Box");

    // Cancel changes nothing; the edit starts from the frame's kind.
    UI().ExpectDialog(kControlBoxTypeDialogRsrc, DialogScript().ChooseItemAt(kControlBoxKindWidgetID, 3).PressCancel());
    // The script picks position 3 before it cancels, so a dialog that stored its choice in spite
    // of the cancel would show as kind 3 in the next check.
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(text), kCopiesControlBox);

    // With the text selected the frame of its story is the target.
    const UIDRef story = NewStoryIn(Builder().Document(), u"x", {text});
    // An empty range at position 0 is enough, as the target is found through the story and its
    // frame and not through the characters selected.
    Selection()->SelectText(story, 0, 0);
    UI().ExpectDialog(kControlBoxTypeDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              // The frame already has a kind from the first dialog, so the same
                              // action now opens under its edit title, preselects that kind and
                              // names its undo step "Edit Control Box".
                              EXPECT_EQ(Title(d), "Edit Control Box");
                              EXPECT_EQ(GetSelectedListIndex(d.GetDialogPanel(), kControlBoxKindWidgetID), 1);
                          })
                          .ChooseItemAt(kControlBoxKindWidgetID, 4)
                          .PressOK());
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(text), 4);
    EXPECT_EQ(LastUndoName(), "Edit Control Box");

    Selection()->SelectItems(UIDList(text));
    EXPECT_TRUE(Perform(kControlBoxRemoveAction));
    // Removing takes the kind off altogether, so KindOf falls back to -1, the same answer the
    // picture gave before it was ever touched.
    EXPECT_EQ(KindOf(text), -1);
    EXPECT_EQ(LastUndoName(), "Remove Control Box");

    // A frame that is no control box keeps its fill and stroke.
    GraphicAttributeChanges look;
    // The picture gets a look of its own, Black and a 2 point stroke, and it has no kind (KindOf
    // gave -1 above). A removal that reset the look of whatever is selected would change these two
    // values.
    look.fillSwatch = Builder().Swatch("Black").GetUID();
    look.strokeWeight = 2;
    ASSERT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(picture), look), kSuccess);
    Selection()->SelectItems(UIDList(picture));
    EXPECT_TRUE(Perform(kControlBoxRemoveAction));
    InterfacePtr<IGraphicAttributes> graphic(picture, IID_IGRAPHICATTRIBUTES);
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->GetFillSwatch(), Builder().Swatch("Black").GetUID());
    EXPECT_EQ(graphic->GetStrokeWeight(), 2);
}

TEST_F(ActionComponentTest, TheNumberingUtilityWritesItsFileUnlessCancelled)
{
    ScratchFolder folder("numbering-action");
    const std::string path = folder / "numbers.txt";
    UI().ExpectDialog(kNumberingUtilityDialogRsrc, DialogScript().PressCancel());
    // No file choice is scripted for this pass: the cancel is to end the action before a file is
    // asked for.
    EXPECT_TRUE(Perform(kNumberingUtilityAction)) << "the numbering utility needs no document";

    // Start 3 and end 1 make the numbers run downwards. Width 2 with pad "0" turns 3 into "03",
    // and the prefix makes it "N03"; the suffix is emptied so that a default one cannot add to it.
    UI().ExpectDialog(kNumberingUtilityDialogRsrc, DialogScript()
                                                       .SetText(kNumberingStartWidgetID, "3")
                                                       .SetText(kNumberingEndWidgetID, "1")
                                                       .SetText(kNumberingPrefixWidgetID, "N")
                                                       .SetText(kNumberingSuffixWidgetID, "")
                                                       .SetText(kNumberingWidthWidgetID, "2")
                                                       .SetText(kNumberingPadWidgetID, "0")
                                                       .PressOK());
    UI().ExpectFileChosen(path);
    EXPECT_TRUE(Perform(kNumberingUtilityAction));
    // Binary mode keeps the carriage returns as they were written, so the comparison sees the
    // file's real line ends on a platform that would otherwise translate them.
    std::ifstream in(path, std::ios::binary);
    // A heading line comes before the numbers, and the last number is closed with CR LF as well,
    // so three numbers give four complete lines.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Number\r\nN03\r\nN02\r\nN01\r\n");
}

TEST_F(ActionComponentTest, AVariableTableRuleIsMadeOnTheSelectedCellsTableAndRemoved)
{
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(Builder().Document(), PMString("t"), &story), kSuccess);
    // The table sits at position 0 of a story that is in no frame; the rule is stored on the table
    // itself, so no layout is needed.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);

    // With no cells selected there is no table to put the rule on, so the action ends in the alert
    // and the dialog does not open.
    UI().ExpectAlert("Select cells of the table", 1);
    EXPECT_TRUE(Perform(kEditVarTableAttrAction));

    Selection()->SelectCells(table, 0, 0, 1, 1);
    UI().ExpectDialog(kVarTableEditAttrDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(Title(d), "New Variable Table Rule"); })
                          .ChooseItemAt(kVarTableCriterionListWidgetID, 3)
                          .SetText(kVarTableCompareStringWidgetID, "SOLD")
                          .ChooseItemAt(kVarTableActionListWidgetID, 3)
                          .PressOK());
    EXPECT_TRUE(Perform(kEditVarTableAttrAction));
    VarTableAttrRec record;
    // A return of 0 only says that the read worked. Whether the table has a rule is told by the
    // record's status: 0 with a rule, -1 without one, as the read after the removal shows.
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.status, 0);
    // The lists count from 0 and the record counts from 1, so position 3 is stored as item 4. The
    // compare text belongs to the criterion, and the action's text stays empty.
    EXPECT_EQ(record.criteria, (std::vector<AttrListItem>{{4, PMString("SOLD"), 0}}));
    EXPECT_EQ(record.actions, (std::vector<AttrListItem>{{4, PMString(), 0}}));
    EXPECT_EQ(LastUndoName(), "New Variable Table Rule");

    // Editing shows the record; a cancel keeps it.
    UI().ExpectDialog(kVarTableEditAttrDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_EQ(Title(d), "Edit Variable Table Rule");
                              // The way back subtracts the one again: stored item 4 preselects
                              // position 3.
                              EXPECT_EQ(GetSelectedListIndex(d.GetDialogPanel(), kVarTableCriterionListWidgetID), 3);
                          })
                          .ChooseItemAt(kVarTableCriterionListWidgetID, 0)
                          .PressCancel());
    EXPECT_TRUE(Perform(kEditVarTableAttrAction));
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    // The cancelled dialog had position 0 chosen, which would have been stored as item 1; item 4
    // shows that the record was left alone.
    EXPECT_EQ(record.criteria.front().item, 4);

    EXPECT_TRUE(Perform(kRemoveVarTableAttrAction));
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.status, -1);
    EXPECT_EQ(LastUndoName(), "Remove Variable Table Rule");
}

TEST_F(ActionComponentTest, TheConsecutiveNumberingDialogAnswersWhetherItWasApplied)
{
    UI().ExpectDialog(kConsecutiveNumberingDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "41").PressOK());
    // The return value tells the caller whether to go on numbering: 1 after OK, 0 after Cancel.
    EXPECT_EQ(ShowConsecutiveNumberingDialog(), 1);
    UI().ExpectDialog(kConsecutiveNumberingDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "99").PressCancel());
    EXPECT_EQ(ShowConsecutiveNumberingDialog(), 0);
    // The second dialog had 99 typed in before its cancel, so reading 41 here rules out that the
    // field is stored while it is being edited.
    EXPECT_EQ(ReadNumberingFileSettings(GetMergePrefs()).first, 41) << "only the applied dialog stored its start";
}

// Only the frames this test names hold variable content.
std::vector<UIDRef>& VariableFrames()
{
    // The variable item test below is a lambda that captures nothing, so it finds its frames
    // through this static list. The list outlives a test, which is why the test assigns it whole
    // instead of appending.
    static std::vector<UIDRef> frames;
    return frames;
}

TEST_F(ActionComponentTest, AnActionFrameRuleNeedsAVariableFrameAndGoesOnEverySelectedItem)
{
    const UIDRef linked = Builder().Frame(Builder().Page(0), {10, 10, 200, 60}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef plain = Builder().Frame(Builder().Page(0), {10, 100, 200, 160}, IGraphicFrameData::FrameType::kTextFrame);
    VariableFrames() = {linked};
    // The test function sits in state shared with the other tests, so the one in place is kept
    // here and put back at the end.
    const VariableItemTest saved = GetPageInfoState().variableItemTest;
    GetPageInfoState().variableItemTest = [](const UIDRef& item) {
        VariableItemResult result;
        // Being on the list is the one thing that makes a frame variable here, so the frames need
        // no real links for the action's check.
        for (const UIDRef& frame : VariableFrames()) result.variable = result.variable || frame == item;
        return result;
    };

    UI().ExpectAlert("Select the frames", 1);
    EXPECT_TRUE(Perform(kEditActionFrameAttrAction));
    // The plain frame alone is refused, which sets up the next step: the same frame gets the rule
    // when a variable one is selected with it.
    Selection()->SelectItems(UIDList(plain));
    UI().ExpectAlert("must hold variable content", 1);
    EXPECT_TRUE(Perform(kEditActionFrameAttrAction));

    UIDList both(linked);
    // One variable frame in the selection is enough to open the dialog, and the rule then goes on
    // both items, including the plain frame that was refused on its own.
    both.Append(plain.GetUID());
    Selection()->SelectItems(both);
    UI().ExpectDialog(kActionFrameEditAttrDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(Title(d), "New Action Frame Rule"); })
                          .ChooseItemAt(kActionFrameCriterionListWidgetID, 1)
                          .SetText(kActionFrameCompareStringWidgetID, "VOID")
                          .ChooseItemAt(kActionFrameActionListWidgetID, 0)
                          .PressOK());
    EXPECT_TRUE(Perform(kEditActionFrameAttrAction));
    for (const UIDRef& frame : {linked, plain}) {
        ActionFrameAttrRec record;
        ASSERT_EQ(ReadActionFrameAttrRec(frame, &record), 0);
        // As with tables, the stored items count from 1: criterion position 1 becomes item 2 and
        // action position 0 becomes item 1.
        EXPECT_EQ(record.criteria, (std::vector<AttrListItem>{{2, PMString("VOID"), 0}}));
        EXPECT_EQ(record.actions, (std::vector<AttrListItem>{{1, PMString(), 0}}));
    }
    EXPECT_EQ(LastUndoName(), "New Action Frame Rule");

    EXPECT_TRUE(Perform(kRemoveActionFrameAttrAction));
    for (const UIDRef& frame : {linked, plain}) {
        ActionFrameAttrRec record;
        ASSERT_EQ(ReadActionFrameAttrRec(frame, &record), 0);
        EXPECT_EQ(record.status, -1);
        // The stored entry is looked up directly besides the record, so the removal is checked in
        // the document's data and not only through the reader.
        EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozP"), "-");
    }
    EXPECT_EQ(LastUndoName(), "Remove Action Frame Rule");
    GetPageInfoState().variableItemTest = saved;
}

// A linked frame (link "L", key "0") of 20 x 20 points at the position of the page.
UIDRef LinkedFrame(DocumentBuilder& b, double left, double top)
{
    // Key "0" differs from the numbers the sequence test hands out (5, 15, 25), so a frame that
    // was passed over can be told from a numbered one.
    const UIDRef frame = b.Frame(b.Page(0), {left, top, left + 20, top + 20});
    const VariableLinkInfo link = MakeTextLink("L", "0");
    EXPECT_EQ(SetFrameLinkInfo(frame, &link), 0);
    return frame;
}

std::string KeyOf(const UIDRef& frame)
{
    const std::string text = FrameLinkText(frame);
    // The link text has the form name=key, so for the one-letter link "L" the first two characters
    // are cut off: "L=15" gives "15". A shorter text is returned whole and fails the comparison
    // visibly.
    return text.size() > 2 ? text.substr(2) : text;
}

// Display Sequence as a menu shows it: disabled and unchecked without a document, then checked exactly while the
// front document shows its link names, each performing switching it.
TEST_F(ActionComponentTest, DisplaySequenceIsCheckedWhileTheLinkNamesAreShown)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    // The state is read before LinkedFrame makes the first document through Builder().
    const ActionState none = actions->GetActionState(ActionID(kDisplaySequenceAction));
    EXPECT_FALSE(none.enabled);
    EXPECT_FALSE(none.checked);
    LinkedFrame(Builder(), 20, 20);
    struct Step {
        bool perform;
        bool checked;
    };
    // The steps that do not perform read the state a second time, so the table shows that asking
    // for the state does not switch it: off, on, still on, off again.
    const Step kSteps[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    int n = 0;
    for (const Step& step : kSteps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        if (step.perform) {
            ASSERT_TRUE(Perform(kDisplaySequenceAction));
        }
        const ActionState state = actions->GetActionState(ActionID(kDisplaySequenceAction));
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.checked, step.checked);
        // The menu's check mark and the document's own answer are compared with the same expected
        // value, so the two cannot drift apart unnoticed.
        EXPECT_EQ(IsSequenceDisplayOn() != 0, step.checked);
    }
}

TEST_F(ActionComponentTest, SequencePageItemsNumbersTheSelectionAsItsDialogSaysUnlessCancelled)
{
    EXPECT_FALSE(Perform(kSequencePageItemsAction)) << "without a document the action is disabled";
    const VariableItemTest saved = GetPageInfoState().variableItemTest;
    GetPageInfoState().variableItemTest = &VariablePageItemTest;
    // Two rows: the second frame of the first row stands left of the first one made.
    const UIDRef topRight = LinkedFrame(Builder(), 200, 20);
    // Its top, 30, lies inside the first frame's extent of 20 to 40, so both count as one row
    // although the tops differ by 10 points. Sorting by top alone would put the right frame first.
    const UIDRef topLeft = LinkedFrame(Builder(), 20, 30);
    const UIDRef below = LinkedFrame(Builder(), 20, 200);
    const UIDRef unselected = LinkedFrame(Builder(), 300, 300);
    // The selection is built in the order the frames were made, which is not the order expected of
    // the numbering; numbering by selection order would give topRight the 5.
    UIDList selected(topRight);
    selected.Append(topLeft.GetUID());
    selected.Append(below.GetUID());
    Selection()->SelectItems(selected);

    // Rows top to bottom, each left to right, the selected items only, from 5 by 10.
    std::string title;
    UI().ExpectDialog(kSequencePageItemsDialogRsrc, DialogScript()
                                                        .Inspect([&](IDialog& d) { title = Title(d); })
                                                        .ChooseItemAt(kSequenceOrderWidgetID, 0)
                                                        .ChooseItemAt(kSequenceScopeWidgetID, 0)
                                                        .SetText(kSequenceStartWidgetID, "5")
                                                        .SetText(kSequenceIncrementWidgetID, "10")
                                                        .PressOK());
    EXPECT_TRUE(Perform(kSequencePageItemsAction));
    EXPECT_EQ(KeyOf(topLeft), "5");
    EXPECT_EQ(KeyOf(topRight), "15");
    EXPECT_EQ(KeyOf(below), "25");
    EXPECT_EQ(KeyOf(unselected), "0") << "the item outside the selection keeps its key";
    // Without this check, an empty title and an empty undo list would compare equal in the next
    // line and pass.
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(LastUndoName(), title) << "the numbering is one undo step";
    EXPECT_EQ(GetMergePrefs().sequenceNumbers.first.Get(), 5) << "the dialog stored its settings";

    // Cancel numbers nothing and keeps the stored settings.
    UI().ExpectDialog(kSequencePageItemsDialogRsrc,
                      DialogScript().SetText(kSequenceStartWidgetID, "90").ChooseItemAt(kSequenceScopeWidgetID, 2).PressCancel());
    // Both the start and the scope were changed before the cancel, so an applied dialog would show
    // in a key or in the stored start, which must still be 5.
    EXPECT_TRUE(Perform(kSequencePageItemsAction));
    EXPECT_EQ(KeyOf(topLeft), "5");
    EXPECT_EQ(KeyOf(unselected), "0");
    EXPECT_EQ(GetMergePrefs().sequenceNumbers.first.Get(), 5);
    UI().ExpectAllAnswered();
    GetPageInfoState().variableItemTest = saved;
}

// The line tests over the records of a current definition, with the plug-in's merge run and its dialogs.
class ActionComponentLineTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterMergeActions();
        InstallMergeRunDialogs();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the dialogs of the run, the document, the
        // actions, and then the fixture they all stand on.
        UninstallMergeRunDialogs();
        fBuilder.reset();
        RemoveMergeActions();
        MergeRunFixture::TearDown();
    }
    // A text frame on page 0 whose story is one tagged link run of "Name".
    UIDRef NameStory()
    {
        fBuilder = std::make_unique<DocumentBuilder>();
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), {10, 10, 300, 50}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("<<Name>>"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        // "<<Name>>" has 8 characters, so the tag covers the whole text of the story and the run
        // replaces all of it. What TextOf returns afterwards is then just the record's name.
        TagLinkRun(story, 0, 8, "Name", "1");
        return story;
    }
    static std::string TextOf(const UIDRef& story)
    {
        InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
        std::string all = text ? text->GetAllText().GetUTF8String() : std::string();
        if (!all.empty() && all.back() == '\r') all.pop_back();  // the story's closing return
        return all;
    }
    // The idle ticks of the job queue until the run has ended, the first non-zero answer kept as the engine
    // status as the idle task keeps it.
    static void RunToTheEnd()
    {
        // Held as a reference, so the assignment in the loop sets the engine's own status, which
        // the test reads after the run.
        int16_t& engineStatus = GetEngineGlobals().engineStatus;
        // The run is over only when no job is active and none is waiting. The limit of 20 ticks
        // makes a run that gets stuck fail the checks after it instead of hanging the test.
        for (int tick = 0; tick < 20 && !(IsMergeIdle() && GetMergeJobQueueState().queue.empty()); ++tick) {
            const int16_t answered = RunMergeJobQueueStep(0);
            if (engineStatus == 0) engineStatus = answered;
        }
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(ActionComponentLineTest, TheLineTestsRunOnTheFrontDocumentOneAtATime)
{
    for (uint32_t action : {kShortestLineTestAction, kLongestLineTestAction})
        EXPECT_FALSE(Perform(action)) << "without a document the line tests are disabled";
    // The names have 4, 10 and 2 characters, so Wilhelmina is the longest and Bo the shortest.
    // Records are counted from 1, which makes these records 2 and 3 in the cases below.
    ASSERT_NE(UseRecords("Mailing", {"Key", "Name"}, {"Name"}, "K1,Anna\r\nK2,Wilhelmina\r\nK3,Bo\r\n"), nullptr);
    const UIDRef story = NameStory();

    struct Case {
        uint32_t action;
        const char* title;
        const char* shown;
        int32_t record;
    };
    const Case kCases[] = {
        {kLongestLineTestAction, "Longest Line Test", "Wilhelmina", 2},
        {kShortestLineTestAction, "Shortest Line Test", "Bo", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        std::string title;
        // The report is answered with its keep-changes button, so the story is left showing the
        // record that was found and can be read after the run.
        UI().ExpectDialog(kOversetReportDialogRsrc, DialogScript()
                                                        .Inspect([&](IDialog& d) { title = Title(d); })
                                                        .Click(kOversetReportKeepChangesWidgetID));
        ASSERT_TRUE(Perform(c.action));
        // Perform returns while the job is still waiting or running. The checks for the disabled
        // actions must come before RunToTheEnd, which supplies the ticks that finish it.
        EXPECT_FALSE(IsMergeIdle()) << "the run goes on on the idle task";
        EXPECT_FALSE(Perform(kShortestLineTestAction)) << "no second run while one is in progress";
        EXPECT_FALSE(Perform(kLongestLineTestAction));
        RunToTheEnd();
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
        EXPECT_TRUE(IsMergeIdle());
        UI().ExpectAllAnswered();
        EXPECT_EQ(title, c.title);
        // The second case starts from the "Wilhelmina" the first one left in the story, so it also
        // shows that the link tag survives a run and can be filled again.
        EXPECT_EQ(TextOf(story), c.shown);
        EXPECT_EQ(GetDialogGlobals().lineTestRecordNumbers, std::vector<int32_t>{c.record});
    }

    // A document naming a definition that is not installed runs nothing when the user declines to install the
    // copy the document keeps.
    uint8_t slug[kDocumentSlugLength] = {};
    // The document now names "Invoices" while "Mailing" is the current definition, which makes the
    // action ask before it starts anything.
    SetSlugDefinitionName(slug, P("Invoices").data());
    ASSERT_EQ(AccessDocumentSlug(fBuilder->Document(), kAccessWrite, slug, ProductMode::kMerge), 1);
    UI().ExpectAlert("is not installed", 2);
    // True again means only that the action was enabled; that nothing was run is shown by the idle
    // state, the empty queue and the "Bo" left from the case before.
    EXPECT_TRUE(Perform(kLongestLineTestAction));
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_TRUE(GetMergeJobQueueState().queue.empty());
    EXPECT_EQ(TextOf(story), "Bo");
    UI().ExpectAllAnswered();
    // The engine status is global and outlives this test, so it is set back for whatever runs
    // next.
    GetEngineGlobals().engineStatus = 0;
}

}  // namespace

}  // namespace ActionComponentTestFile
