#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/ISelectionManager.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelWidgets.h"
#include "textfit/DravelPrefsDialog.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelPanelTestFile {

namespace {

class DravelPanelTest : public DravelFixture {
protected:
    void SetUp() override
    {
        DravelFixture::SetUp();
        SetDravelPanelShown(true);
        fPanel = InterfacePtr<IPanelControlData>(QueryDravelPanel());
        ASSERT_TRUE(fPanel);
        ASSERT_TRUE(IsDravelPanelShown());
    }
    void TearDown() override
    {
        fPanel = InterfacePtr<IPanelControlData>();
        DravelFixture::TearDown();
    }
    void Press(WidgetID button)
    {
        IControlView* view = FindPanelWidgetByID(fPanel.get(), button);
        ASSERT_NE(view, nullptr);
        InterfacePtr<IBooleanControlData> data(view, IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(data);
        data->Select(true, true);
    }
    bool Enabled(WidgetID widget) { return IsWidgetEnabled(fPanel.get(), widget) == 1; }
    InterfacePtr<IPanelControlData> fPanel;
};

// Shown, the panel reads the preferences and shows the current preset; the Fit button fits the selected frame
// with the fields as they stand.
TEST_F(DravelPanelTest, TheFieldsShowTheCurrentPresetAndFitTheSelection)
{
    EXPECT_EQ(CountListItems(fPanel.get(), kDravelPresetListWidgetID), 10);
    EXPECT_EQ(GetSelectedListIndex(fPanel.get(), kDravelPresetListWidgetID), 0);
    PMString label;
    GetWidgetText(fPanel.get(), kDravelFitButton, label);
    EXPECT_EQ(label.GetUTF8String(), "Fit Frame");
    prm fields;
    ASSERT_EQ(ReadPanelPrm(fields), 1);
    // Tracking limits of -0.05 and 0.05 show as -50 and 50, scale 0.95 and 1.05 as 95 and 105.
    EXPECT_EQ(GetWidgetFixedValue(fPanel.get(), DravelRowMinimumWidget(0)), -50 * 65536);
    EXPECT_EQ(GetWidgetFixedValue(fPanel.get(), DravelRowMaximumWidget(1)), 105 * 65536);
    EXPECT_EQ(fields.fitMode, kFitShrink);
    EXPECT_EQ(fields.steppingPolicy, kStepCumulative);
    EXPECT_NEAR(fields.blocks[0].minimum, -0.05, 1e-9);
    EXPECT_NEAR(fields.blocks[2].step, 0.5, 1e-9);
    EXPECT_TRUE(AreFitParametersUsable(fields));

    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
    Press(kDravelStoreButton);  // the enables follow the selection after each of the panel's actions
    EXPECT_TRUE(Enabled(kDravelFitButton));
    EXPECT_TRUE(Enabled(kDravelTagButton));
    EXPECT_FALSE(Enabled(kDravelLoadTagButton)) << "the frame carries no tag";
    EXPECT_FALSE(Enabled(kDravelUndoButton)) << "the last step is no fit";
    Press(kDravelFitButton);
    EXPECT_TRUE(Enabled(kDravelUndoButton));
    EXPECT_FALSE(IsThreadOverset(story, false));
    EXPECT_NEAR(ValueOf(story, kFitTracking), -0.01, 1e-9);
    Press(kDravelUndoButton);
    EXPECT_NEAR(ValueOf(story, kFitTracking), 0, 1e-9);

    // The tag button tags the selected frame with the fields; load shows a frame's tag.
    Press(kDravelTagButton);
    dravelslug tag;
    ASSERT_TRUE(DravelFit::ReadItemTag(frame, &tag));
    EXPECT_EQ(tag.presetNumber, 1);
    EXPECT_EQ(tag.parameters.blocks[1].maximum, fields.blocks[1].maximum);
    EXPECT_TRUE(Enabled(kDravelLoadTagButton)) << "the selection's suite told that the tag changed";
    EXPECT_TRUE(Enabled(kDravelClearTagButton));
}

// The preferences dialog shows the flags and OK stores the boxes and writes the file.
TEST_F(DravelPanelTest, ThePreferencesDialogSetsTheFlags)
{
    GetDravelState().prefs.checkBeforeAction = {0, 1, 0, 0};
    UI().ExpectDialog(kDravelPrefsDialogRsrcID, DialogScript()
                                                    .Inspect([](IDialog& dialog) {
                                                        EXPECT_EQ(GetCheckBoxState(dialog.GetDialogPanel(), kDravelConfirmBox), 2);
                                                        EXPECT_EQ(GetCheckBoxState(dialog.GetDialogPanel(), kDravelCheckBeforeActionBoxes[1]), 2);
                                                        EXPECT_EQ(GetCheckBoxState(dialog.GetDialogPanel(), kDravelWhiteSpaceBox), 0);
                                                    })
                                                    .SetCheckBox(kDravelWhiteSpaceBox, 2)
                                                    .SetCheckBox(kDravelConfirmBox, 0)
                                                    .Click(kOKButtonWidgetID));
    Press(kDravelPrefsButton);
    UI().ExpectAllAnswered();
    const DravelPrefsRecord& prefs = GetDravelState().prefs;
    EXPECT_EQ(prefs.whiteSpace, 1);
    EXPECT_EQ(prefs.confirm, 0);
    EXPECT_EQ(prefs.checkBeforeAction, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    std::ifstream in(GetDravelPrefsFile().GetPath(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), kDravelPrefsRecordSize);
    EXPECT_EQ(bytes[3324], 1) << "the white-space flag reached the file";
    EXPECT_EQ(bytes[3330], 0);
}

TEST_F(DravelPanelTest, TheCurrentPresetIsRenamedAndTheListShowsTheName)
{
    UI().ExpectDialog(kDravelNameDialogRsrcID,
                      DialogScript().SetText(kDravelNameField, "Narrow columns").Click(kOKButtonWidgetID));
    Press(kDravelRenameButton);
    UI().ExpectAllAnswered();
    EXPECT_EQ(GetDravelState().prefs.presetNames[0], "Narrow columns");
    PMString shown;
    int32_t index = 0;
    GetListItemText(fPanel.get(), kDravelPresetListWidgetID, shown, index);
    EXPECT_EQ(shown.GetUTF8String(), "Narrow columns");
}

}  // namespace

}  // namespace DravelPanelTestFile
