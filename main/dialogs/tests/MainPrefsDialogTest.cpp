// The main preferences dialog driven as a user drives it: its two faces, the substitute texts and their sets,
// the checks of its fields, OK writing the working copy into the session's record, the opener's record and the
// preferences file with its follow-ups, the opener's changed flag, restore defaults, and the sub-dialogs opened
// on its working copy.
#include "main/dialogs/MainPrefsDialog.h"

#include "host/testing/BusDouble.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/GlobalSearchPathsDialog.h"
#include "main/dialogs/OutputPrefsDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace MainPrefsDialogTestFile {

namespace {

// Each test puts the session's preferences record into a known state with UseMode, changes the
// fields it cares about, and hands Run a script that plays while the dialog is open. Checks inside
// Inspect see the live widgets; checks after Run see what the dialog left in the record, the
// preferences file and the dialog globals. Switch connects the two sides, turning a field of the
// record into the check box that edits it. Record and globals carry over from one Run to the next
// within a test, so the order of runs and resets matters.
constexpr InterfaceID kRulesCompanionInterface = kRulesModuleInterface;

class MainPrefsDialogTest : public LumenfieldDialogTest {
protected:
    // Sets the mode in the state as well as passing it to the reset, because the defaults depend
    // on the mode. The reset covers the whole record, so a test must set its own field values
    // after this call or lose them.
    void UseMode(ProductMode mode)
    {
        GetMergePrefsState().productMode = mode;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, mode);
    }
    // Set 1 reads the picture markers and any other number the text markers. The text is
    // length-prefixed: byte 0 holds the length and the characters start at byte 1. Inside the
    // tests this member hides the global TextOf, which therefore has to be called as ::TextOf.
    static std::string TextOf(const MergePrefsRecord& record, int set, int entry)
    {
        const MarkerStringEntry& e = set == 1 ? record.pictureMarkers[entry] : record.textMarkers[entry];
        return std::string(reinterpret_cast<const char*>(e.text + 1), e.text[0]);
    }
    static uint8_t FlagOf(const MergePrefsRecord& record, int set, int entry)
    {
        return (set == 1 ? record.pictureMarkers[entry] : record.textMarkers[entry]).enabled;
    }
    // The check box of a field of the session's preferences.
    static WidgetID Switch(const void* field) { return MainPrefsSwitchWidgetIDOf(GetMergePrefs(), field); }
};

TEST_F(MainPrefsDialogTest, EachFaceShowsItsWidgetsAndSizesTheDialog)
{
    struct Widget {
        WidgetID id;
        bool merge, pricing;
    };
    // The two flags say on which face a widget is visible. The no-data row shows the difference:
    // the merge face has a plain label where the pricing face has a check box, while the text box
    // beside them belongs to both.
    const Widget kWidgets[] = {
        {kNoDataLabelWidgetID, true, false},         {kNoDataFlagWidgetID, false, true},
        {kNoDataTextWidgetID, true, true},           {kNoMatchTextWidgetID, false, true},
        {kBadTagTextWidgetID, false, true},          {kMissingItemFlagWidgetID, true, true},
        {kMissingItemTextWidgetID, true, true},      {kEndOfFileTextWidgetID, true, false},
        {kStackPadTextWidgetID, true, false},        {kTextSetWidgetID, false, true},
        {kNotesFieldCountWidgetID, true, true},      {kProductModeWidgetID, true, true},
        {kKeyTextButtonWidgetID, false, true},       {kReportExportButtonWidgetID, false, true},
        {kErrorHandlingButtonWidgetID, true, false}, {kOutputButtonWidgetID, true, false},
        {kSearchPathsButtonWidgetID, true, true},    {kPDFPlacingButtonWidgetID, true, true},
    };
    for (const ProductMode mode : {ProductMode::kMerge, ProductMode::kPricing}) {
        SCOPED_TRACE(mode == ProductMode::kMerge ? "merge face" : "pricing face");
        UseMode(mode);
        const bool pricing = mode == ProductMode::kPricing;
        // The start-up sets both bytes that show the key-text button; the pricing set-up offers the export.
        GetMergePrefs().companions.trimDollarFirst = 1;
        GetMergePrefs().companions.trimDollarSecond = 1;
        GetMergePrefs().companions.fieldMatchCompanionPresent = 1;
        // The script's lambda captures the loop's locals by reference. That holds because the
        // dialog runs modally, so the script has finished before Run returns and the locals go out
        // of scope.
        Run(kMainPrefsDialogRsrc,
            DialogScript()
                .Inspect([&](IDialog& d) {
                    InterfacePtr<IControlView> view(&d, IID_ICONTROLVIEW);
                    EXPECT_EQ(view->GetFrame().Width(), 668);
                    EXPECT_EQ(view->GetFrame().Height(), pricing ? 459 : 439);
                    EXPECT_EQ(Text(d, kSubstituteGroupTitleWidgetID),
                              pricing ? "Placeholder errors" : "Texts in place of data");
                    EXPECT_EQ(Text(d, kLinkGroupTitleWidgetID), pricing ? "Placeholders" : "Variable links");
                    for (const Widget& w : kWidgets) {
                        SCOPED_TRACE(w.id.Get());
                        const bool shown = pricing ? w.pricing : w.merge;
                        EXPECT_EQ(Shown(d, w.id), shown);
                        // Only the hidden widgets are checked for being disabled. A visible one
                        // may be either: the mode menu is shown on both faces and yet disabled
                        // here, as the last check of this script expects.
                        if (!shown) {
                            EXPECT_FALSE(Enabled(d, w.id));
                        }
                    }
                    for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
                        const MainPrefsSwitch& s = kMainPrefsSwitches[i];
                        SCOPED_TRACE(s.labelKey);
                        // The faces value is tested as a bit mask, so a switch that carries both
                        // bits counts as shown on either face. A switch marked alwaysDisabled is
                        // still expected to be visible on its faces, just not enabled.
                        const bool shown = (s.faces & (pricing ? kPricingFaceOnly : kMergeFaceOnly)) != 0;
                        EXPECT_EQ(Shown(d, MainPrefsSwitchWidgetID(i)), shown);
                        EXPECT_EQ(Enabled(d, MainPrefsSwitchWidgetID(i)), shown && !s.alwaysDisabled);
                    }
                    // A switch of both faces stands where its face's layout puts it.
                    const int i3133 = 5;
                    // Ties the fixed index 5 to the field it is meant to be, by comparing
                    // addresses within the record. If the table is reordered, this stops the
                    // lambda before a frame is compared for the wrong switch; being inside a
                    // lambda, the ASSERT leaves only the lambda and not the test.
                    ASSERT_EQ(&kMainPrefsSwitches[i3133].byte(GetMergePrefs()), &GetMergePrefs().trimPlaceholderKeys);
                    PMRect frame;
                    GetWidgetFrame(d.GetDialogPanel(), MainPrefsSwitchWidgetID(i3133), frame);
                    const MainPrefsFrame want = MainPrefsSwitchFrame(i3133, pricing ? kPricingFace : kMergeFace);
                    EXPECT_EQ(frame, (PMRect{want.left, want.top, want.right, want.bottom}));
                    // The OK button follows the dialog's bottom.
                    GetWidgetFrame(d.GetDialogPanel(), kOKButtonWidgetID, frame);
                    // The distance to the bottom edge is the same on both faces: 459 - 425 = 34
                    // for pricing and 439 - 405 = 34 for merge. A change of either dialog height
                    // has to move the button's expected top by the same amount.
                    EXPECT_EQ(frame.top, pricing ? 425 : 405);
                    EXPECT_FALSE(Enabled(d, kProductModeWidgetID)) << "only the menu offers the mode";
                })
                .PressCancel());
    }
}

TEST_F(MainPrefsDialogTest, TheMergeFaceWritesTheNoDataTextIntoBothSetsAndKeepsThePricingFields)
{
    UseMode(ProductMode::kMerge);
    // These two fields stand for settings the merge face does not let the user change. After OK
    // they must come back unchanged, which shows that the dialog carries the whole record through
    // and does not rebuild it from its visible widgets.
    GetMergePrefs().prefixSuffixWithStyleRecord = 1;  // pricing only, not the default
    GetMergePrefs().pricingKeptOption = 1;            // shown nowhere it could change
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Text(d, kNoDataTextWidgetID), "<no data>");
                                      EXPECT_EQ(Text(d, kMissingItemTextWidgetID), "<missing article>");
                                  })
                                  .SetText(kNoDataTextWidgetID, "(none)")
                                  .SetText(kEndOfFileTextWidgetID, "(end)")
                                  .SetCheckBox(kMissingItemFlagWidgetID, 0)
                                  .SetCheckBox(Switch(&GetMergePrefs().verifyDataFile), 0)
                                  .PressOK());
    const MergePrefsRecord& r = GetMergePrefs();
    // The merge face has no menu for choosing a set, so its single no-data text has to reach both.
    // The end-of-data text and the missing-item flag were edited in the same run but go to set 0
    // alone, and set 1 keeps its defaults.
    EXPECT_EQ(TextOf(r, 0, kMarkerNoData), "(none)");
    EXPECT_EQ(TextOf(r, 1, kMarkerNoData), "(none)");
    EXPECT_EQ(TextOf(r, 0, kMarkerEndOfFile), "(end)");
    EXPECT_EQ(TextOf(r, 1, kMarkerEndOfFile), "<end of data>") << "only the set shown";
    EXPECT_EQ(FlagOf(r, 0, kMarkerMissingItem), 0);
    EXPECT_EQ(FlagOf(r, 1, kMarkerMissingItem), 1);
    EXPECT_EQ(r.verifyDataFile, 0);
    EXPECT_EQ(r.prefixSuffixWithStyleRecord, 1);
    EXPECT_EQ(r.pricingKeptOption, 1);
    // The file is compared byte for byte with the record in memory, so it must hold exactly the
    // record's bytes with nothing before or after them.
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(r));
    EXPECT_EQ(GetDialogGlobals().prefsChangedNotice, 1);
}

TEST_F(MainPrefsDialogTest, PricingSetsKeepTheirEditsWhenSwitchedBackAndForth)
{
    UseMode(ProductMode::kPricing);
    // The same widgets serve both sets, so choosing another set has to store the shown values in
    // the set being left before loading the new one. The script goes 0, 1, 0, 1 and edits at each
    // later stop; the last picture text is typed without leaving the set again, so OK itself must
    // store it.
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .ChooseItemAt(kTextSetWidgetID, 1)
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Text(d, kMissingItemTextWidgetID), "<missing picture>");
                                  })
                                  .SetText(kNoMatchTextWidgetID, "pic: no match")
                                  .SetCheckBox(kBadTagFlagWidgetID, 0)
                                  .Inspect([](IDialog& d) { EXPECT_FALSE(Enabled(d, kBadTagTextWidgetID)); })
                                  .ChooseItemAt(kTextSetWidgetID, 0)
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Text(d, kNoMatchTextWidgetID), "<no match>");
                                      EXPECT_TRUE(Enabled(d, kBadTagTextWidgetID));
                                  })
                                  .SetText(kNoDataTextWidgetID, "text: no data")
                                  .ChooseItemAt(kTextSetWidgetID, 1)
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Text(d, kNoMatchTextWidgetID), "pic: no match");
                                      EXPECT_EQ(CheckBox(d, kBadTagFlagWidgetID), kCheckBoxOff);
                                  })
                                  .SetText(kMissingItemTextWidgetID, "pic: missing")
                                  .PressOK());
    const MergePrefsRecord& r = GetMergePrefs();
    EXPECT_EQ(TextOf(r, 1, kMarkerNoMatch), "pic: no match");
    EXPECT_EQ(TextOf(r, 1, kMarkerMissingItem), "pic: missing");
    EXPECT_EQ(FlagOf(r, 1, kMarkerBadTag), 0);
    EXPECT_EQ(TextOf(r, 0, kMarkerNoData), "text: no data") << "stored in the other set when it was left";
    // On the pricing face the no-data text belongs to the set it was typed in. Set 1 therefore
    // keeps its default here, whereas an OK on the merge face writes that text to both sets.
    EXPECT_EQ(TextOf(r, 1, kMarkerNoData), "<no data>");
    EXPECT_EQ(GetDialogGlobals().mainPrefsTextSet, 1) << "the set shown is kept for the next opening";
}

TEST_F(MainPrefsDialogTest, TheNoDataTextAndTheNotesCountAreChecked)
{
    // An invalid failing widget means that OK is expected to be accepted. Otherwise it names the
    // widget that must have the focus after the refused OK, and alert tells whether a message is
    // shown as well.
    struct Case {
        const char* why;
        ProductMode mode;
        const char* notes;
        const char* noData;
        bool alert;
        WidgetID failing;
    };
    // The accepted counts are 1 to 3, with 0 and 4 as the nearest refused values. 65537 is 65536 +
    // 1 and would wrap to 1 in 16 bits, so it is refused only if the range is checked on the full
    // number before it is narrowed.
    const Case kCases[] = {
        {"1 note", ProductMode::kPricing, "1", "x", false, WidgetID()},
        {"3 notes", ProductMode::kPricing, "3", "x", false, WidgetID()},
        {"4 notes", ProductMode::kPricing, "4", "x", false, kNotesFieldCountWidgetID},
        {"0 notes", ProductMode::kPricing, "0", "x", false, kNotesFieldCountWidgetID},
        {"a sign", ProductMode::kPricing, "-2", "x", false, kNotesFieldCountWidgetID},
        {"a letter", ProductMode::kPricing, "two", "x", false, kNotesFieldCountWidgetID},
        {"an overflow in merge mode is not stored either", ProductMode::kMerge, "65537", "x", false,
         kNotesFieldCountWidgetID},
        {"an empty no-data text", ProductMode::kMerge, "1", "", true, kNoDataTextWidgetID},
        {"an empty no-data text in pricing mode", ProductMode::kPricing, "2", "", true, kNoDataTextWidgetID},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        UseMode(c.mode);
        // Starts the beep count afresh for every case, since the check below expects exactly 0 or
        // 1 and would otherwise include the beeps of earlier cases.
        HostSystem::Get().Reset();
        DialogScript script;
        script.SetText(kNotesFieldCountWidgetID, c.notes).SetText(kNoDataTextWidgetID, c.noData).PressOK();
        // A refused OK leaves the dialog open, so the script needs a further step to look at the
        // focus and a Cancel to end the modal run. After an accepted OK there is no open dialog
        // left to act on, so these steps are added for failing cases only.
        if (c.failing.IsValid()) script.Inspect([&](IDialog& d) { EXPECT_EQ(d.GetFocus(), c.failing); }).PressCancel();
        Run(kMainPrefsDialogRsrc, script, [&] {
            if (c.alert) UI().ExpectAlert("cannot be empty", 1);
        });
        // Fails the case if the queued alert was not shown, so an empty no-data text that is
        // refused silently does not pass.
        UI().ExpectAllAnswered();
        EXPECT_EQ(HostSystem::Get().GetBeepCount(), c.failing.IsValid() ? 1 : 0);
        if (!c.failing.IsValid()) {
            EXPECT_EQ(NumberText(GetMergePrefs().notesFieldCount.Get()).GetUTF8String(), c.notes);
        }
    }
}

TEST_F(MainPrefsDialogTest, TheMenuOffersTheModeAndOKSwitchesIt)
{
    UseMode(ProductMode::kMerge);
    // Without this flag the mode menu is visible but disabled, as the test of the two faces
    // expects. It has to be set before the dialog is opened.
    GetDialogGlobals().mainPrefsModeChoiceEnabled = true;
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_TRUE(Enabled(d, kProductModeWidgetID));
                                      EXPECT_EQ(Selected(d, kProductModeWidgetID), 0);
                                  })
                                  .ChooseItem(kProductModeWidgetID, "Pricing")
                                  .PressOK());
    // The mode is kept in two places, the running state and a number inside the preferences
    // record. OK must change both, or the record would disagree with the mode in force.
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    EXPECT_EQ(GetMergePrefs().savedProductMode.Get(), ProductModeNumber(ProductMode::kPricing));
    // The pricing set of the four per-mode switches is in force: 3129 off, 3133 on.
    EXPECT_EQ(GetMergePrefs().useDocumentDefinition, 0);
    EXPECT_EQ(GetMergePrefs().trimPlaceholderKeys, 1);
    // The next opening shows the pricing face.
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) { EXPECT_TRUE(Shown(d, kTextSetWidgetID)); })
                                  .PressCancel());
}

TEST_F(MainPrefsDialogTest, TheOpenersFlagHearsOnlyAnOKAndThePointersAreCleared)
{
    UseMode(ProductMode::kMerge);
    auto opener = std::make_unique<MergePrefsRecord>();
    ResetMergePrefsToDefaults(*opener, PrefsReset::kAll, ProductMode::kMerge);
    // The session's record still has this switch on, its default, so an unchecked box can only
    // come from the opener's record. The same difference later shows that OK copied the whole
    // working copy into the session's record, including a field the user did not touch.
    opener->dataTagAdornments = 0;
    int16_t flag = 0;
    DialogGlobals& globals = GetDialogGlobals();
    globals.mainPrefsSourceRecord = opener.get();
    globals.mainPrefsChangeFlag = &flag;
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(CheckBox(d, Switch(&GetMergePrefs().dataTagAdornments)), kCheckBoxOff)
                                          << "filled from the opener's record";
                                  })
                                  .SetCheckBox(Switch(&GetMergePrefs().display.fieldListsByNumber), 2)
                                  .PressOK());
    EXPECT_EQ(flag, 1);
    // The check box is set to state 2 for on, while the record stores 1. The widget state has to
    // be converted and must not be copied into the byte as it is.
    EXPECT_EQ(opener->display.fieldListsByNumber, 1);
    EXPECT_EQ(GetMergePrefs().dataTagAdornments, 0) << "the whole working copy went to the session's record";
    EXPECT_EQ(PrefsBytesOf(*opener), PrefsBytesOf(GetMergePrefs()));
    EXPECT_EQ(globals.mainPrefsSourceRecord, nullptr);
    EXPECT_EQ(globals.mainPrefsChangeFlag, nullptr);

    // 4 is a value an OK would not leave, since the first run set the flag to 1. The flag pointer
    // must be set again because the dialog cleared it on closing; the source record stays null for
    // this run.
    flag = 4;
    globals.mainPrefsChangeFlag = &flag;
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    // The earlier OK left this switch at 1 in the session's record, so setting it to 0 is a real
    // edit. The comparison of the bytes afterwards therefore shows that Cancel discarded it.
    Run(kMainPrefsDialogRsrc,
        DialogScript().SetCheckBox(Switch(&GetMergePrefs().display.fieldListsByNumber), 0).PressCancel());
    EXPECT_EQ(flag, 4) << "a cancel after an earlier OK leaves the flag as it was";
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    EXPECT_EQ(globals.mainPrefsChangeFlag, nullptr);
}

TEST_F(MainPrefsDialogTest, RestoredDefaultsStayAfterACancel)
{
    UseMode(ProductMode::kMerge);
    BusDouble rules(kRulesCompanionInterface);
    // Restoring the defaults also sends this request to the rules companion. The double must be in
    // place before the run, and its recorded requests are counted after each answer to the alert.
    rules.AnswerSelector(SelectorNumber(RulesSelector::kResetRulesPreferences), 0);
    GetMergePrefs().dataTagAdornments = 0;
    GetMergePrefs().notesFieldCount.Set(3);
    // The index is 3400 - 3362 = 38. The value 9 is put there to show that restoring writes the
    // defaults field by field and does not clear the record first.
    GetMergePrefs().reserved3362[3400 - 3362] = 9;  // a reserved byte without a default keeps its value
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Click(kRestoreDefaultsButtonWidgetID)
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(CheckBox(d, Switch(&GetMergePrefs().dataTagAdornments)), kCheckBoxOn);
                                      EXPECT_EQ(Text(d, kNotesFieldCountWidgetID), "1");
                                  })
                                  .PressCancel(),
        [&] { UI().ExpectAlert("Set every preference back to its default", 1); });
    // The script ended with Cancel, yet the defaults are in the session's record and in the file.
    // Restoring therefore takes effect as soon as the alert is confirmed and does not wait for OK.
    EXPECT_EQ(GetMergePrefs().dataTagAdornments, 1);
    EXPECT_EQ(GetMergePrefs().notesFieldCount.Get(), 1);
    EXPECT_EQ(GetMergePrefs().reserved3362[3400 - 3362], 9);
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    ASSERT_EQ(rules.Requests().size(), 1u);
    EXPECT_EQ(rules.Requests()[0].selector, SelectorNumber(RulesSelector::kResetRulesPreferences));

    // Answering No keeps everything.
    GetMergePrefs().dataTagAdornments = 0;
    Run(kMainPrefsDialogRsrc, DialogScript().Click(kRestoreDefaultsButtonWidgetID).PressCancel(),
        [&] { UI().ExpectAlert("Set every preference back to its default", 2); });
    EXPECT_EQ(GetMergePrefs().dataTagAdornments, 0);
    // The count covers both runs, so it is still 1 when the second button of the alert sent no
    // request.
    EXPECT_EQ(rules.Requests().size(), 1u);
}

TEST_F(MainPrefsDialogTest, FollowUpsOfOKTellThePanelsAndTheRulesCompanion)
{
    UseMode(ProductMode::kMerge);
    BusDouble rules(kRulesCompanionInterface);
    rules.AnswerSelector(SelectorNumber(RulesSelector::kRefreshRulesPalette), 0);
    // An OK without edits comes first as the baseline: neither the companion nor the panel may be
    // told of anything. The requests and the refresh flag checked afterwards are then due to the
    // switch changed in each later run.
    Run(kMainPrefsDialogRsrc, DialogScript().PressOK());
    EXPECT_TRUE(rules.Requests().empty()) << "nothing changed";
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 0);

    Run(kMainPrefsDialogRsrc,
        DialogScript().SetCheckBox(Switch(&GetMergePrefs().searchKey.askForSearchKey), 0).PressOK());
    ASSERT_EQ(rules.Requests().size(), 1u);
    EXPECT_EQ(rules.Requests()[0].selector, SelectorNumber(RulesSelector::kRefreshRulesPalette));

    // Resets the record for the other face, so the next run starts from the pricing defaults and
    // not from the edited merge settings. The rules double stays in place, but its requests are
    // not checked again.
    UseMode(ProductMode::kPricing);
    Run(kMainPrefsDialogRsrc, DialogScript().SetCheckBox(Switch(&GetMergePrefs().linkPanelButtonLayout), 2).PressOK());
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 1);
}

TEST_F(MainPrefsDialogTest, UsingTheDocumentsDefinitionWithoutADocumentMakesTheDefaultOneCurrent)
{
    UseMode(ProductMode::kMerge);
    // The switch must be off beforehand so that checking it in the dialog is a change. The current
    // definition and the settings name are then both set to "Other", so neither can already have
    // the value expected at the end.
    GetMergePrefs().useDocumentDefinition = 0;
    ASSERT_EQ(EnsureDefaultRecordDefinition(fSet, 0), 0);
    MakeCurrent("Other");
    SetDocumentSettingsDefinitionName(P("Other").data());
    Run(kMainPrefsDialogRsrc, DialogScript().SetCheckBox(Switch(&GetMergePrefs().useDocumentDefinition), 2).PressOK());
    uint8_t defaultName[64] = {};
    GetMessageName(kDefaultDefinitionNameKey, defaultName);
    // The names are length-prefixed, and the global TextOf turns them into strings for the
    // comparison. The fixture's member of the same name takes a record and would be found first
    // without the leading colons.
    EXPECT_EQ(::TextOf(GetCurrentRecordDefinitionName()), ::TextOf(defaultName));
    ASSERT_NE(GetEngineGlobals().currentDefinition, nullptr);
    EXPECT_EQ(GetDocumentSettingsDefinitionName()[0], 0) << "no document: the settings name is emptied";
}

TEST_F(MainPrefsDialogTest, TheContentChoiceOffersTheMissingPictureWarningOnlyWithPictures)
{
    UseMode(ProductMode::kMerge);
    const WidgetID warn = Switch(&GetMergePrefs().pictureMergeSwitch);
    // Text only is chosen twice: first to see the warning disabled, then, after pictures have
    // enabled it again, to have it disabled at the moment of OK. Only then does the last check
    // show that a disabled box is not stored as off.
    Run(kMainPrefsDialogRsrc, DialogScript()
                                  .Click(kContentTextOnlyWidgetID)
                                  .Inspect([&](IDialog& d) { EXPECT_FALSE(Enabled(d, warn)); })
                                  .Click(kContentPicturesOnlyWidgetID)
                                  .Inspect([&](IDialog& d) { EXPECT_TRUE(Enabled(d, warn)); })
                                  .Click(kContentTextOnlyWidgetID)
                                  .PressOK());
    EXPECT_EQ(GetMergePrefs().variableLinkReportScope.Get(), 1);
    EXPECT_EQ(GetMergePrefs().pictureMergeSwitch, 1) << "a disabled switch keeps its value";
}

TEST_F(MainPrefsDialogTest, SubDialogsWorkOnTheWorkingCopy)
{
    UseMode(ProductMode::kMerge);
    // The output dialog edits the working copy only: the main dialog's OK keeps it, its cancel drops it.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "main dialog confirmed" : "main dialog cancelled");
        DialogScript main;
        main.Click(kOutputButtonWidgetID);
        if (confirm) main.PressOK();
        else main.PressCancel();
        // The nested dialog opens while the main one is running, so its script is queued after the
        // main dialog's own and before the run starts.
        Run(kMainPrefsDialogRsrc, main, [&] {
            UI().ExpectDialog(kOutputPrefsDialogRsrc,
                              DialogScript().SetText(kBatchPagesWidgetID, "42").PressOK());
        });
        EXPECT_EQ(GetMergePrefs().outputNamingNumber.Get(), confirm ? 42 : 5);
    }
    // The search folders are saved at once, even when the main dialog is cancelled.
    Run(kMainPrefsDialogRsrc, DialogScript().Click(kSearchPathsButtonWidgetID).PressCancel(), [&] {
        // The add button opens a folder chooser inside this nested dialog, and the queued
        // "/assets" is its answer. Only the nested dialog is confirmed, so the folder found in the
        // record and the file below was saved by that OK alone.
        UI().ExpectDialog(kGlobalSearchPathsDialogRsrc,
                          DialogScript().Click(kAddSearchFolderWidgetID).PressOK());
        UI().ExpectFolderChosen("/assets");
    });
    // A search path is zero-terminated, unlike the marker texts and definition names, so it is
    // compared from byte 0 without skipping a length.
    EXPECT_STREQ(reinterpret_cast<const char*>(GetMergePrefs().searchPaths[0]), "/assets");
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
}

TEST_F(MainPrefsDialogTest, TheAboutButtonShowsTheAboutText)
{
    UseMode(ProductMode::kPricing);
    Run(kMainPrefsDialogRsrc, DialogScript().Click(kAboutButtonWidgetID).PressCancel(),
        [&] { UI().ExpectAlert("Lumenfield, the variable-data merge", 1); });
    ASSERT_EQ(UI().Alerts().size(), 1u);
    // The text must come as a plain notice with a single button, leaving the user nothing to
    // choose.
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace

}  // namespace MainPrefsDialogTestFile
