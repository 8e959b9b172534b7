// Dravel's resources: the module object, the idle task and the preferences data added to the session, the
// preferences data on the session workspace, the fit tag on page items, the facade on the utilities boss, the
// start-up boss, the set-tag and set-preferences commands, the fit-tag adornment and the English texts of the
// plug-in's string keys.
#include "host/doc/ErrorStringService.h"
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelDetail.h"
#include "textfit/DravelPanelWidgets.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/DravelPrefsDialog.h"
#include "textfit/DravelStartup.h"
#include "textfit/FitStatus.h"

namespace {

// The session offers kDravelPrefsDataImpl under IID_IDRAVELSESSIONPREFS, whereas the workspace and
// the set-preferences command offer their preferences data under IID_IDRAVELPREFSDATA. The ID
// asked for must therefore fit the boss it is asked on.
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IDRAVELMODULEAPI, kDravelModuleAPIImpl},
    {IID_IDRAVELIDLETASK, kDravelIdleTaskImpl},
    {IID_IDRAVELSESSIONPREFS, kDravelPrefsDataImpl},
};
// These use the persistent implementations, unlike the session's copy above. The preferences share
// their interface ID with the set-preferences command, so both ends are reached through the same
// interface although their implementations differ.
constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IDRAVELPREFSDATA, kDravelPrefsDataPersistImpl},
    {IID_IDRAVELACTIONFILTERDATA, kDravelActionFilterDataPersistImpl},
};
// Goes on the general page item boss and not on a text frame boss, so having this interface does
// not show that an item holds text. The set-tag command carries the same interface ID with the
// plain, non-persistent implementation.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IDRAVELFRAMETAGDATA, kDravelFrameTagDataPersistImpl}};
// Two separate interface IDs, each with an implementation of its own, so a caller has to ask for
// the one whose methods it needs.
constexpr InterfaceEntry kUtilsAddIns[] = {
    {IID_IDRAVELFACADE, kDravelFacadeImpl},
    {IID_IDRAVELFACADE2, kDravelFacade2Impl},
};
// The selection suite: concrete on the three selection kinds, abstract on the integrator.
constexpr InterfaceEntry kLayoutSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteLayoutCSBImpl}};
// Uses the same interface ID as the layout suite with another implementation, so callers need not
// know which kind of selection they deal with.
constexpr InterfaceEntry kTextSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteTextCSBImpl}};
constexpr InterfaceEntry kTableSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteTableCSBImpl}};
// The integrator gets the ASB implementation while the three concrete suites get CSB ones. A
// further selection kind would need its own CSB entry, a line in kAddIns and a selection extension
// of its own.
constexpr InterfaceEntry kIntegratorSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteASBImpl}};
// Ties each list above to the host boss it extends. A list that is not named here adds nothing to
// any boss, since the resources at the end of the file refer to this table and not to the single
// lists.
constexpr AddInDeclaration kAddIns[] = {
    {kLayoutSuiteBoss, kLayoutSuiteAddIns},
    {kTextSuiteBoss, kTextSuiteAddIns},
    {kTableSuiteBoss, kTableSuiteAddIns},
    {kIntegratorSuiteBoss, kIntegratorSuiteAddIns},
    {kSessionBoss, kSessionAddIns},
    {kWorkspaceBoss, kWorkspaceAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kUtilsBoss, kUtilsAddIns},
};

// The service provider interface makes the boss known as a service and the second interface does
// the work. The error strings, action filter, script provider and selection extension bosses below
// follow the same pairing.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kDravelStartupShutdownImpl},
};
// A command boss carries its own data beside IID_ICOMMAND: the tag to set travels in the command's
// IID_IDRAVELFRAMETAGDATA, under the same ID by which a page item holds its tag. Both entries are
// needed, as the command would otherwise have no place for its argument.
constexpr InterfaceEntry kSetTagCommandInterfaces[] = {
    {IID_ICOMMAND, kDravelSetFrameTagDataCmdImpl},
    {IID_IDRAVELFRAMETAGDATA, kDravelFrameTagDataImpl},
};
// Built like the set-tag command. The data uses kDravelPrefsDataImpl, not the workspace's
// persistent variant, because it lives only as long as the command.
constexpr InterfaceEntry kSetPrefsCommandInterfaces[] = {
    {IID_ICOMMAND, kDravelSetPrefsCmdImpl},
    {IID_IDRAVELPREFSDATA, kDravelPrefsDataImpl},
};
// The error-string service, found by the host through the error-string service ID.
constexpr InterfaceEntry kErrorStringServiceInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
    {IID_IERRORSTRINGSERVICE, kDravelErrorStringServiceImpl},
};
// The panel's detail levels are kept with the panel by the host (persistent on the panel's boss).
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IOBSERVER, kDravelCPObserverImpl},
                                               {IID_IDRAVELCPSELECTIONOBSERVER, kDravelCPSelectionObserverImpl},
                                               {IID_IPANELDETAILCONTROLLER, kDravelCPDetailControllerImpl}};
// Only the controller is the plug-in's own. The observer is the host's kDialogObserverImpl, shared
// with the name dialog, and the buttons of both dialogs keep the host's OK and Cancel IDs.
constexpr InterfaceEntry kPrefsDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kDravelPrefsDlgControllerImpl},
                                                     {IID_IOBSERVER, kDialogObserverImpl}};
constexpr InterfaceEntry kNameDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kDravelGetNameDlgControllerImpl},
                                                    {IID_IOBSERVER, kDialogObserverImpl}};
// A single interface without a service provider, so this boss is not registered as a service in
// the way the start-up or filter bosses are.
constexpr InterfaceEntry kAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kDravelFrameTagAdornmentImpl}};
// The filter of the host actions and the component they are routed to.
constexpr InterfaceEntry kActionFilterInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelActionFilterServiceProviderImpl},
    {IID_IACTIONFILTER, kDravelActionFilterImpl},
};
// The boss that holds this component is named as the target in kActions, so renaming or dropping
// it there or in kClasses leaves the About action without a handler.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kDravelActionComponentImpl}};
// One selection extension per concrete suite: each answers for its kind of selection.
constexpr InterfaceEntry kSelectionExtInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelSelectionExtServiceProviderImpl},
    {IID_ISELECTIONEXTENSION, kDravelSuiteLayoutSelectionExtImpl},
};
// The provider implementation is the same for all three selection extensions; only the
// IID_ISELECTIONEXTENSION entry tells them apart. Swapping two of those entries would compile and
// still be wrong.
constexpr InterfaceEntry kTextSelectionExtInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelSelectionExtServiceProviderImpl},
    {IID_ISELECTIONEXTENSION, kDravelSuiteTextSelectionExtImpl},
};
constexpr InterfaceEntry kTableSelectionExtInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelSelectionExtServiceProviderImpl},
    {IID_ISELECTIONEXTENSION, kDravelSuiteTableSelectionExtImpl},
};
// The script property 'DRsd' of page items.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelScriptServiceProviderImpl},
    {IID_ISCRIPTPROVIDER, kDravelFrameSlugScriptProviderImpl},
};
// Each entry gives the boss, its parent and its interfaces. The command and service bosses give an
// empty ClassID as parent, while the panel and the two dialogs build on host widget bosses and
// list only what they add or replace. The bosses of the three views must appear here, because
// kViews uses them as the widget class of its roots.
constexpr ClassDeclaration kClasses[] = {
    {kDravelStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kDravelErrorStringServiceBoss, ClassID(), kErrorStringServiceInterfaces},
    {kDravelSetFrameTagDataCmdBoss, ClassID(), kSetTagCommandInterfaces},
    {kDravelSetPrefsCmdBoss, ClassID(), kSetPrefsCommandInterfaces},
    {kDravelFrameTagAdornmentBoss, ClassID(), kAdornmentInterfaces},
    {kDravelScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kDravelActionFilterBoss, ClassID(), kActionFilterInterfaces},
    {kDravelActionComponentBoss, ClassID(), kActionComponentInterfaces},
    {kDravelSelectionExtBoss, ClassID(), kSelectionExtInterfaces},
    {kDravelTextSelectionExtBoss, ClassID(), kTextSelectionExtInterfaces},
    {kDravelTableSelectionExtBoss, ClassID(), kTableSelectionExtInterfaces},
    {kDravelPanelBoss, kPalettePanelWidgetBoss, kPanelInterfaces},
    {kDravelPrefsDialogBoss, kDialogBoss, kPrefsDialogInterfaces},
    {kDravelNameDialogBoss, kDialogBoss, kNameDialogInterfaces},
};

// The copy-fit panel: scope, preset, mode and policy lists, one row per attribute (enabled, minimum, maximum,
// step, order) and the buttons.
constexpr const char* kScopeItems[] = {"F4BScopeBox", "F4BScopeAll", "F4BScopeTgd"};
// The position plus one equals the FitMode value: Shrink at position 0 is 1, Truncate at position
// 4 is 5 and One Line at position 5 is 6. The fourth entry, shown as a dash, holds the place of
// the value 4, which IsFitModeValid rejects. Removing it would shift the last two modes out of
// step with their values.
constexpr const char* kModeItems[] = {"F4BModeShrink", "F4BModeGrow", "F4BModeBoth", "F4BModeNone", "F4BModeTruncate",
                                      "F4BModeOneLine"};
// In the order of SteppingPolicy, from kStepRestart = 1 at position 0 to kStepOneStepAtATime = 4
// at position 3. Keep the order when changing the texts.
constexpr const char* kPolicyItems[] = {"F4BPolicyRestart", "F4BPolicyOne", "F4BPolicyCumulative", "F4BPolicyStep"};
// In the order of FitAttributeKind, so row 0 is kind 1 and row 5 is kind 6. This is also the order
// of the blocks in DefaultFitParameters.
constexpr const char* kRowNames[] = {"F4BRowTracking", "F4BRowScale", "F4BRowSize", "F4BRowLeading", "F4BRowBefore",
                                     "F4BRowAfter"};
// Places one widget of an attribute row. The row number fixes the vertical position and the caller
// gives the horizontal extent; without a text, as for the edit boxes, the pointer stays null. It
// is constexpr because the constexpr widget table below calls it.
constexpr ViewWidget Row(int r, ClassID cls, WidgetID id, double left, double right, const char* text = nullptr)
{
    // Rows lie 24 apart and are 20 high, which leaves a gap of 4. Row 0 covers 110 to 130 and row
    // 5 covers 230 to 250, so the buttons at 260 stay clear; a seventh row would start at 254 and
    // run into them.
    const double top = 110 + 24 * r;
    return {.widgetClass = cls, .widgetID = id, .frame = {left, top, right, top + 20}, .text = text};
}
// Holds 46 widgets: four lists, six rows of five widgets and twelve buttons. The row macro exists
// because an array initializer cannot loop; it has no trailing comma, so each use supplies its
// own. The preset list is the only one of the four without items here and with a value of -1.
// Designated initializers must follow the member order of ViewWidget, so a new member has to be
// written in its place.
constexpr ViewWidget kPanelWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDravelScopeListWidgetID,
     .frame = {10, 10, 150, 30}, .items = kScopeItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDravelPresetListWidgetID,
     .frame = {160, 10, 330, 30}, .value = -1},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDravelModeListWidgetID,
     .frame = {10, 40, 150, 60}, .items = kModeItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDravelPolicyListWidgetID,
     .frame = {160, 40, 330, 60}, .items = kPolicyItems},
#define DRAVEL_ROW(r)                                                                                      \
    Row(r, kCheckBoxWidgetBoss, DravelRowEnabledWidget(r), 10, 110, kRowNames[r]),                         \
        Row(r, kRealEditBoxWidgetBoss, DravelRowMinimumWidget(r), 115, 165),                               \
        Row(r, kRealEditBoxWidgetBoss, DravelRowMaximumWidget(r), 170, 220),                               \
        Row(r, kRealEditBoxWidgetBoss, DravelRowStepWidget(r), 225, 275),                                  \
        Row(r, kIntEditBoxWidgetBoss, DravelRowOrderWidget(r), 280, 310)
    DRAVEL_ROW(0), DRAVEL_ROW(1), DRAVEL_ROW(2), DRAVEL_ROW(3), DRAVEL_ROW(4), DRAVEL_ROW(5),
#undef DRAVEL_ROW
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelFitButton, .frame = {10, 260, 110, 280}, .text = "F4BFitBox"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelUndoButton, .frame = {115, 260, 175, 280}, .text = "F4BUndoBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelPreviousButton, .frame = {180, 260, 210, 280}, .text = "<"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelNextButton, .frame = {215, 260, 245, 280}, .text = ">"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelFirstOversetButton, .frame = {250, 260, 330, 280}, .text = "F4BFirstBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelTagButton, .frame = {10, 285, 80, 305}, .text = "F4BTagBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelClearTagButton, .frame = {85, 285, 155, 305}, .text = "F4BClearBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelLoadTagButton, .frame = {160, 285, 230, 305}, .text = "F4BLoadBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelStoreButton, .frame = {235, 285, 330, 305}, .text = "F4BStoreBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelPrefsButton, .frame = {235, 60, 330, 80}, .text = "F4BPrefsBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelDetailButton, .frame = {10, 85, 40, 105}, .text = "F4BDetailBtn"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDravelRenameButton, .frame = {235, 85, 330, 105}, .text = "F4BRenameBtn"},
};
// The OK and Cancel IDs recur in the preferences dialog, so a widget ID is distinct only within
// its view. The frames leave a margin of 10 inside the dialog's 260 by 70.
constexpr ViewWidget kNameDialogWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kDravelNameField, .frame = {10, 10, 250, 30}, .maximum = 31},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {170, 40, 250, 60}, .text = "F4BOK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {80, 40, 160, 60}, .text = "F4BCancel"},
};
// The last four check boxes take their IDs from kDravelCheckBeforeActionBoxes, in the order Save,
// Save As, Save a Copy, Close. The label and the index belong together: moving a text without its
// index would show one action beside the box of another. Boxes are spaced 25 apart, and the last
// ends at 155, above the buttons at 165.
constexpr ViewWidget kPrefsDialogWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelConfirmBox, .frame = {10, 10, 330, 30}, .text = "F4BPrfConfirm"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelWhiteSpaceBox, .frame = {10, 35, 330, 55}, .text = "F4BPrfWhite"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelCheckBeforeActionBoxes[0], .frame = {10, 60, 330, 80}, .text = "F4BPrfSave"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelCheckBeforeActionBoxes[1], .frame = {10, 85, 330, 105}, .text = "F4BPrfSaveAs"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelCheckBeforeActionBoxes[2], .frame = {10, 110, 330, 130}, .text = "F4BPrfCopy"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDravelCheckBeforeActionBoxes[3], .frame = {10, 135, 330, 155}, .text = "F4BPrfClose"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 165, 330, 185}, .text = "F4BOK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 165, 240, 185}, .text = "F4BCancel"},
};
// Joins each widget table to a root whose class is one of the plug-in's own bosses from kClasses,
// which is how the controllers and observers listed there come to serve the view. The root's frame
// has to enclose its children: the panel's 340 by 315 holds widgets that reach 330 across and 305
// down, so added rows or buttons need a larger root as well. The root's text is a string key, like
// the labels.
constexpr ViewResource kViews[] = {
    {.number = kDravelPanelRsrcID, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kDravelPanelBoss, .widgetID = kDravelPanelWidgetID, .frame = {0, 0, 340, 315},
              .text = "F4BPanelName", .children = kPanelWidgets}},
    {.number = kDravelPrefsDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDravelPrefsDialogBoss, .widgetID = kDravelPrefsDialogWidgetID, .frame = {0, 0, 340, 195},
              .text = "F4BPrfTitle", .children = kPrefsDialogWidgets}},
    {.number = kDravelNameDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDravelNameDialogBoss, .widgetID = kDravelNameDialogWidgetID, .frame = {0, 0, 260, 70},
              .text = "F4BNameTitle", .children = kNameDialogWidgets}},
};

// Routes the About action to the component boss. The third value is a key of kStrings and not the
// menu text itself.
constexpr ActionDefinition kActions[] = {
    {kDravelAboutActionID, kDravelActionComponentBoss, "F4BAboutMenuKey"},
};

// The plug-in's status codes and the keys of their texts.
constexpr ErrorStringEntry kErrorStrings[] = {
    {kNoFitTarget, "F4BErrF4B00"},       {kFitCancelled, "F4BErrF4B01"},   {kNothingFitted, "F4BErrF4B02"},
    {kNoAttributeEnabled, "F4BErrF4B03"}, {kFitLimitReached, "F4BErrF4B04"}, {kLeadingIsAuto, "F4BErrF4B08"},
    {kInvalidFitSettings, "F4BErrF4B09"}, {kStillOverset, "F4BErrF4B0A"},
};
// Covers the eight codes of FitStatus.h. A text is found in two steps: kLeadingIsAuto, 0xF4B08,
// gives the key F4BErrF4B08, and kStrings gives the sentence for that key. A new status code
// therefore needs an entry in kErrorStrings and a text in kStrings; the compiler reports neither
// omission.
constexpr ErrorStringTable kErrorStringTables[] = {{kDravelErrorStringTableRsrc, kErrorStrings}};

// Every undo name of a fit translates to the text of "F4BUndoTrig", by which the last step is known as a fit.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "F4BkDravelIdleTaskKey", "Dravel"},
    {"enUS", "F4BkDravelSetBaseNameString", "Copy Fit Set"},
    {"enUS", "F4BPrfsResetAlrt",
     "The Dravel preferences file belongs to another version or is damaged and has been replaced by the default "
     "settings."},
    {"enUS", "F4BUndoTrig", "Copy Fit"},
    {"enUS", "F4BCmdFtSt", "Copy Fit"},
    {"enUS", "F4BCmdFtBxs", "Copy Fit"},
    {"enUS", "F4BCmdFtPgs", "Copy Fit"},
    {"enUS", "F4BCmdFtSpr", "Copy Fit"},
    {"enUS", "F4BCmdFtLyr", "Copy Fit"},
    {"enUS", "F4BCmdFtDoc", "Copy Fit"},
    {"enUS", "F4BCmdFtTgd", "Copy Fit"},
    {"enUS", "F4BCmdSetTag", "Set Copy Fit Tag"},
    {"enUS", "F4BCmdClrTag", "Clear Copy Fit Tag"},
    {"enUS", "F4BCmdSetPrf", "Set Copy Fit Preferences"},
    {"enUS", "F4BPBT", "Copy Fitting"},
    {"enUS", "F4BPBFitAll", "Fitting all frames"},
    {"enUS", "F4BPBFitTgd", "Fitting tagged frames"},
    {"enUS", "F4BPBGather", "Collecting text frames..."},
    {"enUS", "F4BPBPrcess", "Fitting text..."},
    {"enUS", "F4BDfltsAlrt", "The text could not be fitted with these settings. Undo the copy fit?"},
    {"enUS", "F4BAbTxt", "Dravel 1.0: copy fitting of overset text."},
    {"enUS", "F4BAboutMenuKey", "About Dravel..."},
    // The panel.
    {"enUS", "F4BPanelName", "Copy Fit"},
    {"enUS", "F4BScopeBox", "Selected Frame"},
    {"enUS", "F4BScopeAll", "All Frames"},
    {"enUS", "F4BScopeTgd", "Tagged Frames"},
    {"enUS", "F4BModeShrink", "Shrink"},
    {"enUS", "F4BModeGrow", "Grow"},
    {"enUS", "F4BModeBoth", "Shrink or Grow"},
    {"enUS", "F4BModeNone", "-"},
    {"enUS", "F4BModeTruncate", "Truncate"},
    {"enUS", "F4BModeOneLine", "One Line per Paragraph"},
    {"enUS", "F4BPolicyRestart", "Restart"},
    {"enUS", "F4BPolicyOne", "One Attribute at a Time"},
    {"enUS", "F4BPolicyCumulative", "Cumulative"},
    {"enUS", "F4BPolicyStep", "One Step at a Time"},
    {"enUS", "F4BRowTracking", "Tracking"},
    {"enUS", "F4BRowScale", "Horizontal Scale"},
    {"enUS", "F4BRowSize", "Size"},
    {"enUS", "F4BRowLeading", "Leading"},
    {"enUS", "F4BRowBefore", "Space Before"},
    {"enUS", "F4BRowAfter", "Space After"},
    {"enUS", "F4BFitBox", "Fit Frame"},
    {"enUS", "F4BFitAll", "Fit All"},
    {"enUS", "F4BFitTgd", "Fit Tagged"},
    {"enUS", "F4BUndoBtn", "Undo"},
    {"enUS", "F4BFirstBtn", "First Overset"},
    {"enUS", "F4BTagBtn", "Tag"},
    {"enUS", "F4BClearBtn", "Untag"},
    {"enUS", "F4BLoadBtn", "Load Tag"},
    {"enUS", "F4BStoreBtn", "Store Preset"},
    {"enUS", "F4BPrefsBtn", "Preferences..."},
    {"enUS", "F4BRenameBtn", "Rename..."},
    {"enUS", "F4BDetailBtn", "Detail"},
    {"enUS", "F4BNameTitle", "Preset Name"},
    {"enUS", "F4BPrfTitle", "Copy Fit Preferences"},
    {"enUS", "F4BPrfConfirm", "Confirm before fitting all or tagged frames"},
    {"enUS", "F4BPrfWhite", "Overflowing white space fits"},
    {"enUS", "F4BPrfSave", "Look for overset text before Save"},
    {"enUS", "F4BPrfSaveAs", "Look for overset text before Save As"},
    {"enUS", "F4BPrfCopy", "Look for overset text before Save a Copy"},
    {"enUS", "F4BPrfClose", "Look for overset text before Close"},
    {"enUS", "F4BOK", "OK"},
    {"enUS", "F4BCancel", "Cancel"},
    {"enUS", "F4BFtAllAlrt", "Fit every frame of the spread or document?"},
    {"enUS", "F4BFtTgdAlrt", "Fit the tagged frames of the spread or document?"},
    {"enUS", "F4BCnfltAlrt", "The frame is tagged with other copy fit settings. Fit it with the settings of its tag?"},
    {"enUS", "F4BSvDocAlrt", "The document has unsaved changes. Save it before fitting?"},
    {"enUS", "F4BSDFAAlrt", "The document has unsaved changes. Save it before fitting every frame?"},
    {"enUS", "F4BSDFTAlrt", "The document has unsaved changes. Save it before fitting the tagged frames?"},
    {"enUS", "F4BSaveTitle", "Save Document As"},
    {"enUS", "F4BSaveFailed", "The document could not be saved; nothing was fitted."},
    {"enUS", "F4BDHOBAlrt", "The document holds overset text. Go to the first overset frame instead?"},
    // The texts of the plug-in's status codes.
    {"enUS", "F4BErrF4B00", "There is no text to fit in the selection."},
    {"enUS", "F4BErrF4B01", "Copy fitting was cancelled."},
    {"enUS", "F4BErrF4B02", "No text was fitted."},
    {"enUS", "F4BErrF4B03", "The copy fit settings vary no attribute: enable at least one."},
    {"enUS", "F4BErrF4B04", "An attribute reached its limit."},
    {"enUS", "F4BErrF4B08", "Leading cannot be stepped while it is automatic."},
    {"enUS", "F4BErrF4B09",
     "The copy fit settings are not valid: every order must be below 7, every step above 0 and every minimum not "
     "above its maximum."},
    {"enUS", "F4BErrF4B0A", "The text is still overset."},
};

}  // namespace

// The only definition outside the unnamed namespace, and the way to all the tables above. A const
// object at namespace scope has internal linkage unless it was declared extern before, so an
// included header has to declare it for other files to use it. The tables have static storage, so
// references to them stay valid for as long as the plug-in is loaded. The widget tables are
// reached through kViews, and the interface lists through kClasses and kAddIns.
const PlugInResources kDravelResources{.pluginID = kDravelPluginID, .name = kDravelPlugInName, .version = "1.0",
                                       .classes = kClasses, .addIns = kAddIns, .strings = kStrings, .views = kViews, .actions = kActions,
                                       .errorStrings = kErrorStringTables};
