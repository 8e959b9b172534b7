#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/HostSystem.h"
#include "host/doc/ErrorStringService.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/IWindowMgr.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelDetail.h"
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
    // The user's choice of a list item: the panel's observer hears of it.
    void Choose(WidgetID list, int32_t index)
    {
        IControlView* view = FindPanelWidgetByID(fPanel.get(), list);
        ASSERT_NE(view, nullptr);
        InterfacePtr<IDropDownListController> controller(view, IID_IDROPDOWNLISTCONTROLLER);
        ASSERT_TRUE(controller);
        controller->Select(index, true, true);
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
    EXPECT_FALSE(Enabled(kDravelFitButton)) << "nothing is selected";
    InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
    EXPECT_TRUE(Enabled(kDravelFitButton)) << "the panel follows the selection";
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

// The buttons follow the selection, the selected text and the undo history without any action of the panel's:
// an undo or a redo made elsewhere, a story edited so that it needs a fit, a tag written to the frame that
// shows the selected text.
TEST_F(DravelPanelTest, TheButtonsFollowTheSelectionTheSelectedTextAndTheUndoHistory)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    auto selection = InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER);
    selection->SelectItems(UIDList(frame));
    Press(kDravelFitButton);
    ASSERT_TRUE(Enabled(kDravelUndoButton));
    struct Step {
        const char* why;
        std::function<void()> run;
        bool undo, fit, loadTag;
    };
    const Step kSteps[] = {
        {"the fit undone elsewhere", [&] { Processor()->Undo(); }, false, true, false},
        {"and redone", [&] { Processor()->Redo(); }, true, true, false},
        {"another step after the fit", [&] { TextCmdUtils::InsertText(story, 0, PMString("x")); }, false, true, false},
        // Shrink: a text that fits needs no fit, one made overset does.
        {"an insertion point in a text that fits", [&] { TextCmdUtils::DeleteText(story, 0, 16); selection->SelectText(story, 0, 0); },
         false, false, false},
        {"the selected text edited until it is overset", [&] { TextCmdUtils::InsertText(story, 0, PMString(kTwentyOne)); },
         false, true, false},
        {"the frame that shows the selected text tagged", [&] {
             const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 0);
             DravelFit::WriteTags(UIDList(frame), &slug);
         },
         false, true, true},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        s.run();
        EXPECT_EQ(Enabled(kDravelUndoButton), s.undo);
        EXPECT_EQ(Enabled(kDravelFitButton), s.fit);
        EXPECT_EQ(Enabled(kDravelLoadTagButton), s.loadTag);
    }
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


// The store button stores the fields; with Alt it resets the current preset, with Alt and Shift all ten, names
// included, and the fields and the list then show the defaults. Every way writes the file.
TEST_F(DravelPanelTest, TheStoreButtonStoresOrResetsPresetsByTheKeysHeld)
{
    DravelState& state = GetDravelState();
    const prm defaults = DefaultFitParameters();
    struct Case {
        const char* name;
        bool alt;
        bool shift;
        bool currentReset;  // preset 2 (the current one) back to its defaults
        bool otherReset;    // preset 5 back to its defaults
    };
    const Case cases[] = {
        {"no key stores the fields", false, false, false, false},
        {"Shift alone stores the fields", false, true, false, false},
        {"Alt resets the current preset", true, false, true, false},
        {"Alt and Shift reset all ten", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int preset : {2, 5}) {
            state.prefs.presetNames[preset] = "Mine " + std::to_string(preset);
            state.prefs.presets[preset] = defaults;
            state.prefs.presets[preset].blocks[2].maximum = 30;
        }
        Choose(kDravelPresetListWidgetID, 2);
        ASSERT_EQ(state.prefs.currentPreset, 2);
        // An edit of the fields: the size row's step.
        SetWidgetFixedValue(fPanel.get(), DravelRowStepWidget(2), 2 * 65536);
        HostSystem::Get().SetKeyDown(HostKey::kAlt, c.alt);
        HostSystem::Get().SetKeyDown(HostKey::kShift, c.shift);
        Press(kDravelStoreButton);
        HostSystem::Get().ReleaseAllKeys();

        const prm& current = state.prefs.presets[2];
        if (c.currentReset) {
            EXPECT_EQ(std::memcmp(&current, &defaults, sizeof(prm)), 0);
            EXPECT_EQ(state.prefs.presetNames[2], "Copy Fit Set 3");
            prm fields;
            ASSERT_EQ(ReadPanelPrm(fields), 1);
            EXPECT_NEAR(fields.blocks[2].step, defaults.blocks[2].step, 1e-9) << "the fields show the defaults";
            EXPECT_NEAR(fields.blocks[2].maximum, defaults.blocks[2].maximum, 1e-9);
            PMString shown;
            int32_t index = 2;
            GetListItemText(fPanel.get(), kDravelPresetListWidgetID, shown, index);
            EXPECT_EQ(shown.GetUTF8String(), "Copy Fit Set 3") << "the list shows the name again";
            EXPECT_EQ(GetSelectedListIndex(fPanel.get(), kDravelPresetListWidgetID), 2);
        } else {
            EXPECT_NEAR(current.blocks[2].step, 2, 1e-9) << "the fields were stored";
            EXPECT_NEAR(current.blocks[2].maximum, 30, 1e-9);
            EXPECT_EQ(state.prefs.presetNames[2], "Mine 2");
        }
        if (c.otherReset) {
            EXPECT_EQ(std::memcmp(&state.prefs.presets[5], &defaults, sizeof(prm)), 0);
            EXPECT_EQ(state.prefs.presetNames[5], "Copy Fit Set 6");
        } else {
            EXPECT_NEAR(state.prefs.presets[5].blocks[2].maximum, 30, 1e-9);
            EXPECT_EQ(state.prefs.presetNames[5], "Mine 5");
        }
        // The file holds what the record holds.
        std::ifstream in(GetDravelPrefsFile().GetPath(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), kDravelPrefsRecordSize);
        EXPECT_EQ(DecodeDravelPrefs(bytes.data()).presetNames[2], state.prefs.presetNames[2]);
        EXPECT_EQ(DecodeDravelPrefs(bytes.data()).presetNames[5], state.prefs.presetNames[5]);
    }
}

// A search for an overset frame that finds none beeps and changes nothing.
TEST_F(DravelPanelTest, AnOversetSearchThatFindsNothingBeeps)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 300, 16);
    Story(b, "ABC", {frame});
    InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
    const int32_t before = HostSystem::Get().GetBeepCount();
    Press(kDravelFirstOversetButton);
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), before + 1);

    // A document with an overset frame is found without a beep.
    const UIDRef narrow = TextFrame(b, 30, 16, 0, 60);
    Story(b, kTwentyOne, {narrow});
    Press(kDravelFirstOversetButton);
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), before + 1);
}

// Before all frames are fitted, a document with unsaved changes is offered to be saved: Cancel, and a save whose
// file chooser is cancelled, fit nothing; No fits; Yes saves under the chosen file and fits.
TEST_F(DravelPanelTest, FittingAllFramesOffersToSaveAChangedDocument)
{
    GetDravelState().prefs.confirm = 0;
    Choose(kDravelScopeListWidgetID, 1);
    ASSERT_EQ(GetDravelState().prefs.fitScope, kFitScopeAll);
    PMString label;
    GetWidgetText(fPanel.get(), kDravelFitButton, label);
    EXPECT_EQ(label.GetUTF8String(), "Fit All") << "the user's choice of scope relabels the Fit button";
    struct Case {
        const char* name;
        int button;           // of the save offer
        bool chooseFile;      // on Yes: a file is chosen (else the chooser is cancelled)
        bool fitted;
    };
    const Case cases[] = {
        {"Cancel fits nothing", 3, false, false},
        {"Yes with the chooser cancelled fits nothing", 1, false, false},
        {"No fits without saving", 2, false, true},
        {"Yes saves and fits", 1, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, 125, 16);
        const UIDRef story = Story(b, kTwentyOne, {frame});
        IDataBase* db = story.GetDataBase();
        db->SetModified(true);
        const std::string file = (TempFolder() / ("saved" + std::to_string(n++) + ".vsd")).string();
        UI().ExpectAlert("unsaved changes", c.button);
        if (c.button == 1) {
            if (c.chooseFile)
                UI().ExpectFileChosen(file);
            else
                UI().ExpectChooserCancelled();
        }
        Press(kDravelFitButton);
        UI().ExpectAllAnswered();
        EXPECT_EQ(!IsThreadOverset(story, false), c.fitted);
        EXPECT_EQ(IDFile(file).Exists(), c.chooseFile);
    }

    // With the confirm flag the offer uses its own wording, after the confirmation.
    GetDravelState().prefs.confirm = 1;
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    story.GetDataBase()->SetModified(true);
    UI().ExpectAlert("Fit every frame", 1);
    UI().ExpectAlert("Save it before fitting?", 2);
    Press(kDravelFitButton);
    UI().ExpectAllAnswered();
    EXPECT_FALSE(IsThreadOverset(story, false));

    // A document without unsaved changes is fitted without an offer.
    GetDravelState().prefs.confirm = 0;
    DocumentBuilder clean;
    const UIDRef cleanFrame = TextFrame(clean, 125, 16);
    const UIDRef cleanStory = Story(clean, kTwentyOne, {cleanFrame});
    cleanStory.GetDataBase()->SetModified(false);
    const size_t alerts = UI().Alerts().size();
    Press(kDravelFitButton);
    EXPECT_EQ(UI().Alerts().size(), alerts);
    EXPECT_FALSE(IsThreadOverset(cleanStory, false));
}

// Notes the front window's hold depth at every command processed while it is installed.
class HoldWatch : public ICommandInterceptor {
public:
    HoldWatch() { Install(); }
    ~HoldWatch() override { Deinstall(); }
    IPMUnknown* QueryInterface(InterfaceID id) const override
    {
        return id == IID_ICOMMANDINTERCEPTOR ? const_cast<HoldWatch*>(this) : nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    int32_t InterceptProcessCommand(ICommand*) override
    {
        InterfacePtr<IPMUnknown> window(QueryFrontWindow());
        InterfacePtr<IWindowUpdateHold> hold(window, IID_IWINDOWUPDATEHOLD);
        depths.push_back(hold ? hold->GetHoldDepth() : -1);
        return kLetCommandRun;
    }
    int32_t InterceptScheduleCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRunScheduledCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRedoCommand(ICommand*) override { return kLetCommandRun; }
    void Install() override
    {
        InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR)->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR)->DeinstallInterceptor(this);
    }
    std::vector<int32_t> depths;
};

// A fit from the panel runs while the front window holds its draws: every command of the fit finds the hold
// taken, and the end of the fit, also of one that did not fit and is undone, ends the hold and lets the window
// draw the result once.
TEST_F(DravelPanelTest, AFitFromThePanelRunsWhileTheFrontWindowHoldsItsDraws)
{
    GetDravelState().prefs.confirm = 0;
    struct Case {
        const char* name;
        int32_t scopeItem;
        double height;  // of the frame: 16 holds one line of the text shrunk, 3 not even that
        bool fits;
    };
    const Case cases[] = {
        {"the selected frame", 0, 16, true},
        {"all frames", 1, 16, true},
        {"a frame that cannot be fitted, its fit undone", 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(kDravelScopeListWidgetID, c.scopeItem);
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, 125, c.height);
        const UIDRef story = Story(b, kTwentyOne, {frame});
        story.GetDataBase()->SetModified(false);
        ASSERT_TRUE(IsThreadOverset(story, false));
        InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
        InterfacePtr<IPMUnknown> window(QueryFrontWindow());
        InterfacePtr<IWindowUpdateHold> hold(window, IID_IWINDOWUPDATEHOLD);
        ASSERT_TRUE(hold);
        const int32_t draws = hold->GetViewDrawCount();
        if (!c.fits) {
            UI().ExpectAlert("Undo the copy fit?", 1);
            UI().ExpectAlert("", 1);  // the fit's status, shown once the hold has ended
        }
        std::vector<int32_t> depths;
        {
            HoldWatch watch;
            Press(kDravelFitButton);
            depths = watch.depths;
        }
        UI().ExpectAllAnswered();
        EXPECT_EQ(!IsThreadOverset(story, false), c.fits);
        ASSERT_FALSE(depths.empty()) << "the fit changed the text";
        for (const int32_t depth : depths) EXPECT_EQ(depth, 1) << "a command of the fit ran with the window drawing";
        EXPECT_EQ(hold->GetHoldDepth(), 0) << "the end followed the begin";
        EXPECT_EQ(hold->GetViewDrawCount(), draws + 1) << "the window drew the fit's result once";
    }
}

// The detail button steps to the previous level, from level 0 round to the last: the panel takes the size of the
// level's widgets and the button its icon.
TEST_F(DravelPanelTest, TheDetailButtonStepsThroughTheLevels)
{
    InterfacePtr<IControlView> view(fPanel.get(), IID_ICONTROLVIEW);
    ASSERT_TRUE(view);
    IControlView* button = FindPanelWidgetByID(fPanel.get(), kDravelDetailButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(view->GetFrame().Height(), 315) << "level 0 shows every widget";
    EXPECT_EQ(button->GetRsrcID(), kDravelDetailIconFull);
    Press(kDravelDetailButton);
    EXPECT_EQ(view->GetFrame().Width(), 340);
    EXPECT_EQ(view->GetFrame().Height(), 115) << "the short level ends below the buttons above the rows";
    EXPECT_EQ(button->GetRsrcID(), kDravelDetailIconShort);
    Press(kDravelDetailButton);
    EXPECT_EQ(view->GetFrame().Height(), 315);
    EXPECT_EQ(button->GetRsrcID(), kDravelDetailIconFull);
}

// The detail level is kept with the panel: the next session makes the panel at the level the user left it in, at
// that level's size. A kept state the panel cannot read leaves it at level 0.
TEST_F(DravelPanelTest, TheDetailLevelComesBackWithThePanelInTheNextSession)
{
    Press(kDravelDetailButton);
    InterfacePtr<IPanelDetailController> detail(fPanel, IID_IPANELDETAILCONTROLLER);
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->GetCurrentLevel(), 1);
    detail = InterfacePtr<IPanelDetailController>();
    fPanel = InterfacePtr<IPanelControlData>();
    const auto workspaceFile = GetHost().WorkspaceFile();
    ShutdownHost();

    // Each session: whether the kept state is damaged first, and the level the panel is made at.
    struct Session {
        const char* name;
        bool damage;
        int16_t level;
        double height;
    };
    const Session sessions[] = {
        {"the level left in the last session", false, 1, 115},
        {"a damaged kept state", true, 0, 315},
    };
    for (const Session& c : sessions) {
        SCOPED_TRACE(c.name);
        GetDravelState().Reset();
        Host next;
        HostOptions options;
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&DravelPlugIn());
        options.workspaceFile = workspaceFile;
        ASSERT_TRUE(next.Start(options));
        if (c.damage) {
            InterfacePtr<IWorkspace> workspace(next.GetSession()->QueryWorkspace());
            InterfacePtr<IPanelStates> states(workspace, IID_IPANELSTATES);
            ASSERT_TRUE(states);
            const std::vector<uint8_t>* kept = states->GetPanelState(kDravelPanelWidgetID);
            ASSERT_NE(kept, nullptr);
            std::vector<uint8_t> damaged = *kept;
            damaged.resize(damaged.size() - 3);  // the detail record cut short
            states->SetPanelState(kDravelPanelWidgetID, damaged);
        }
        SetDravelPanelShown(true);
        InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
        ASSERT_TRUE(panel);
        InterfacePtr<IPanelDetailController> shown(panel, IID_IPANELDETAILCONTROLLER);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->GetCurrentLevel(), c.level);
        EXPECT_EQ(shown->CountLevels(), 2);
        InterfacePtr<IControlView> view(panel, IID_ICONTROLVIEW);
        EXPECT_EQ(view->GetFrame().Height(), c.height);
        IControlView* button = FindPanelWidgetByID(panel.get(), kDravelDetailButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetRsrcID(), c.level == 0 ? kDravelDetailIconFull : kDravelDetailIconShort);
        shown = InterfacePtr<IPanelDetailController>();
        view = InterfacePtr<IControlView>();
        panel = InterfacePtr<IPanelControlData>();
        next.Shutdown();
    }
}

TEST(DravelCPDetailController, StepsShowsOnlyValidLevelsAndKeepsItsStoredForm)
{
    DravelCPDetailController detail({{WidgetID(1)}, {WidgetID(2), WidgetID(3)}, {}});
    ASSERT_EQ(detail.CountLevels(), 3);
    detail.ShowPreviousLevel(nullptr);
    EXPECT_EQ(detail.GetCurrentLevel(), 2) << "from level 0 round to the last";
    detail.ShowPreviousLevel(nullptr);
    EXPECT_EQ(detail.GetCurrentLevel(), 1);
    EXPECT_FALSE(detail.ShowLevelIfValid(3, nullptr));
    EXPECT_FALSE(detail.ShowLevelIfValid(-1, nullptr));
    EXPECT_EQ(detail.GetCurrentLevel(), 1);
    EXPECT_TRUE(detail.ShowLevelIfValid(0, nullptr));
    detail.ShowLastLevel(nullptr);
    EXPECT_EQ(detail.GetCurrentLevel(), 2);

    const std::vector<uint8_t> bytes = detail.Encode();
    const std::vector<uint8_t> expected = {2, 0,  3, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  2, 0, 0, 0,  2, 0, 0, 0,
                                           3, 0, 0, 0,  0, 0, 0, 0,  0, 0};
    EXPECT_EQ(bytes, expected);
    std::vector<uint8_t> withSecond = bytes;
    withSecond[withSecond.size() - 2] = 7;
    DravelCPDetailController read;
    ASSERT_TRUE(read.Decode(withSecond));
    EXPECT_EQ(read.GetCurrentLevel(), 2);
    EXPECT_EQ(read.CountLevels(), 3);
    EXPECT_EQ(read.GetSecondValue(), 7);
    EXPECT_EQ(read.Encode(), withSecond);

    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    std::vector<uint8_t> levelOutside = bytes;
    levelOutside[0] = 3;
    std::vector<uint8_t> hugeCount = bytes;
    hugeCount[5] = 0x7F;
    const Bad bad[] = {
        {"empty", {}},
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"trailing bytes", longer},
        {"current level outside the levels", levelOutside},
        {"a count larger than the bytes", hugeCount},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        DravelCPDetailController kept({{WidgetID(9)}});
        EXPECT_FALSE(kept.Decode(b.bytes));
        EXPECT_EQ(kept.CountLevels(), 1);
    }
}

// Fitting a frame whose tag holds other settings than the fields asks first: Cancel fits nothing, No fits with
// the fields, Yes shows the tag's settings and fits with them. A tag equal to the fields asks nothing.
TEST_F(DravelPanelTest, FittingAFrameTaggedWithOtherSettingsAsksWhichToUse)
{
    prm fields;
    ASSERT_EQ(ReadPanelPrm(fields), 1);
    // The tag varies only the size, by 1 point down to 5; the fields vary tracking first.
    prm tagged = DefaultFitParameters();
    for (FitParameterBlock& block : tagged.blocks) block.enabled = 0;
    tagged.blocks[2].enabled = 1;
    tagged.blocks[2].minimum = 5;
    tagged.blocks[2].step = 1;
    ASSERT_TRUE(AreFitParametersUsable(tagged));
    struct Case {
        const char* name;
        int button;
        bool fitted;
        bool sizeMoved;  // the tag's settings were used
    };
    const Case cases[] = {
        {"Cancel fits nothing", 3, false, false},
        {"No fits with the fields", 2, true, false},
        {"Yes fits with the tag", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPanelPrm(fields);
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, 125, 16);
        const UIDRef story = Story(b, kTwentyOne, {frame});
        const dravelslug slug = MakeDravelSlug(tagged, 0);
        ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
        InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
        UI().ExpectAlert("tagged with other copy fit settings", c.button);
        Press(kDravelFitButton);
        UI().ExpectAllAnswered();
        EXPECT_EQ(!IsThreadOverset(story, false), c.fitted);
        EXPECT_EQ(ValueOf(story, kFitPointSize) < 10, c.sizeMoved);
        prm shown;
        ASSERT_EQ(ReadPanelPrm(shown), 1);
        EXPECT_EQ(shown.blocks[0].enabled, c.sizeMoved ? 0 : fields.blocks[0].enabled) << "Yes shows the tag";
    }

    // The same settings in tag and fields: no question.
    LoadPanelPrm(tagged);
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 125, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    const dravelslug slug = MakeDravelSlug(tagged, 0);
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    InterfacePtr<ISelectionManager>(Session(), IID_ISELECTIONMANAGER)->SelectItems(UIDList(frame));
    const size_t alerts = UI().Alerts().size();
    Press(kDravelFitButton);
    EXPECT_EQ(UI().Alerts().size(), alerts);
    EXPECT_FALSE(IsThreadOverset(story, false));
}

// The plug-in's status codes reach the user through the host's error-string service, which the plug-in's
// resources install.
TEST_F(DravelPanelTest, StatusCodesAreShownThroughTheHostsErrorStrings)
{
    struct Case {
        FitStatus code;
        const char* text;
    };
    const Case cases[] = {
        {kNoFitTarget, "There is no text to fit in the selection."},
        {kFitCancelled, "Copy fitting was cancelled."},
        {kInvalidFitSettings, "The copy fit settings are not valid"},
        {kStillOverset, "The text is still overset."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_NE(ErrorUtils::PMGetErrorString(c.code).GetUTF8String().find(c.text), std::string::npos);
    }
}

}  // namespace

}  // namespace DravelPanelTestFile
