// Lumenfield's actions performed through the host's action manager as the menus perform them, the dialogs they
// open answered as a person would: control boxes made, edited and removed from the selection; the numbering
// utility writing its file; the rules of variable tables and action frames edited on the selected table or
// frames, each change one named undo step.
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
#include "main/document/ControlBoxes.h"
#include "main/document/NumberingFile.h"
#include "main/document/PageInfo.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/AttrRecords.h"
#include "main/plugin/MergeRunDialogHooks.h"
#include "main/ui/ModeMenus.h"

namespace ActionComponentTestFile {

namespace {

std::string Title(IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? window->GetTitle().GetUTF8String() : std::string();
}

class ActionComponentTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        RegisterMergeActions();
    }
    void TearDown() override
    {
        fBuilder.reset();
        RemoveMergeActions();
        MainDocumentTest::TearDown();
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    static bool Perform(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions && actions->PerformAction(ActionID(action));
    }
    DocumentBuilder& Builder()
    {
        if (!fBuilder) fBuilder = std::make_unique<DocumentBuilder>();
        return *fBuilder;
    }
    std::string LastUndoName() const
    {
        const std::vector<PMString> names = Processor()->GetUndoNames();
        return names.empty() ? std::string() : names.back().GetUTF8String();
    }
    static int32_t KindOf(const UIDRef& item)
    {
        int32_t kind = -1;
        return GetNumberingFrameKind(item, &kind) == 1 ? kind : -1;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(ActionComponentTest, AControlBoxIsMadeEditedAndRemovedFromTheSelection)
{
    EXPECT_FALSE(Perform(kControlBoxCreateAction)) << "without a document the action is disabled";
    const UIDRef text = Builder().Frame(Builder().Page(0), {10, 10, 200, 60}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef picture = Builder().Frame(Builder().Page(0), {10, 100, 200, 160});

    // Nothing selected, or no text frame: the alert and nothing else.
    UI().ExpectAlert("Select one text frame", 1);
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    Selection()->SelectItems(UIDList(picture));
    UI().ExpectAlert("Select one text frame", 1);
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(picture), -1);

    Selection()->SelectItems(UIDList(text));
    UI().ExpectDialog(kControlBoxTypeDialogRsrc, DialogScript()
                                                     .Inspect([](IDialog& d) { EXPECT_EQ(Title(d), "New Control Box"); })
                                                     .ChooseItemAt(kControlBoxKindWidgetID, kCopiesControlBox)
                                                     .PressOK());
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(text), kCopiesControlBox);
    EXPECT_EQ(LastUndoName(), "Create Control Box");

    // Cancel changes nothing; the edit starts from the frame's kind.
    UI().ExpectDialog(kControlBoxTypeDialogRsrc, DialogScript().ChooseItemAt(kControlBoxKindWidgetID, 3).PressCancel());
    EXPECT_TRUE(Perform(kControlBoxCreateAction));
    EXPECT_EQ(KindOf(text), kCopiesControlBox);

    // With the text selected the frame of its story is the target.
    const UIDRef story = NewStoryIn(Builder().Document(), u"x", {text});
    Selection()->SelectText(story, 0, 0);
    UI().ExpectDialog(kControlBoxTypeDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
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
    EXPECT_EQ(KindOf(text), -1);
    EXPECT_EQ(LastUndoName(), "Remove Control Box");

    // A frame that is no control box keeps its fill and stroke.
    GraphicAttributeChanges look;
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
    EXPECT_TRUE(Perform(kNumberingUtilityAction)) << "the numbering utility needs no document";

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
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Number\r\nN03\r\nN02\r\nN01\r\n");
}

TEST_F(ActionComponentTest, AVariableTableRuleIsMadeOnTheSelectedCellsTableAndRemoved)
{
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(Builder().Document(), PMString("t"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);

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
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.criteria, (std::vector<AttrListItem>{{4, PMString("SOLD"), 0}}));
    EXPECT_EQ(record.actions, (std::vector<AttrListItem>{{4, PMString(), 0}}));
    EXPECT_EQ(LastUndoName(), "New Variable Table Rule");

    // Editing shows the record; a cancel keeps it.
    UI().ExpectDialog(kVarTableEditAttrDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_EQ(Title(d), "Edit Variable Table Rule");
                              EXPECT_EQ(GetSelectedListIndex(d.GetDialogPanel(), kVarTableCriterionListWidgetID), 3);
                          })
                          .ChooseItemAt(kVarTableCriterionListWidgetID, 0)
                          .PressCancel());
    EXPECT_TRUE(Perform(kEditVarTableAttrAction));
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.criteria.front().item, 4);

    EXPECT_TRUE(Perform(kRemoveVarTableAttrAction));
    ASSERT_EQ(ReadVarTableAttrRec(table, &record), 0);
    EXPECT_EQ(record.status, -1);
    EXPECT_EQ(LastUndoName(), "Remove Variable Table Rule");
}

TEST_F(ActionComponentTest, TheConsecutiveNumberingDialogAnswersWhetherItWasApplied)
{
    UI().ExpectDialog(kConsecutiveNumberingDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "41").PressOK());
    EXPECT_EQ(ShowConsecutiveNumberingDialog(), 1);
    UI().ExpectDialog(kConsecutiveNumberingDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "99").PressCancel());
    EXPECT_EQ(ShowConsecutiveNumberingDialog(), 0);
    EXPECT_EQ(ReadNumberingFileSettings(GetMergePrefs()).first, 41) << "only the applied dialog stored its start";
}

// Only the frames this test names hold variable content.
std::vector<UIDRef>& VariableFrames()
{
    static std::vector<UIDRef> frames;
    return frames;
}

TEST_F(ActionComponentTest, AnActionFrameRuleNeedsAVariableFrameAndGoesOnEverySelectedItem)
{
    const UIDRef linked = Builder().Frame(Builder().Page(0), {10, 10, 200, 60}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef plain = Builder().Frame(Builder().Page(0), {10, 100, 200, 160}, IGraphicFrameData::FrameType::kTextFrame);
    VariableFrames() = {linked};
    const VariableItemTest saved = GetPageInfoState().variableItemTest;
    GetPageInfoState().variableItemTest = [](const UIDRef& item) {
        VariableItemResult result;
        for (const UIDRef& frame : VariableFrames()) result.variable = result.variable || frame == item;
        return result;
    };

    UI().ExpectAlert("Select the frames", 1);
    EXPECT_TRUE(Perform(kEditActionFrameAttrAction));
    Selection()->SelectItems(UIDList(plain));
    UI().ExpectAlert("must hold variable content", 1);
    EXPECT_TRUE(Perform(kEditActionFrameAttrAction));

    UIDList both(linked);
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
        EXPECT_EQ(record.criteria, (std::vector<AttrListItem>{{2, PMString("VOID"), 0}}));
        EXPECT_EQ(record.actions, (std::vector<AttrListItem>{{1, PMString(), 0}}));
    }
    EXPECT_EQ(LastUndoName(), "New Action Frame Rule");

    EXPECT_TRUE(Perform(kRemoveActionFrameAttrAction));
    for (const UIDRef& frame : {linked, plain}) {
        ActionFrameAttrRec record;
        ASSERT_EQ(ReadActionFrameAttrRec(frame, &record), 0);
        EXPECT_EQ(record.status, -1);
        EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozP"), "-");
    }
    EXPECT_EQ(LastUndoName(), "Remove Action Frame Rule");
    GetPageInfoState().variableItemTest = saved;
}

}  // namespace

}  // namespace ActionComponentTestFile
