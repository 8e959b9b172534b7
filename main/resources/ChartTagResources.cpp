// Lumenfield's chart tags: the icon and label adornment classes that tagged frames carry, the chart tagger
// panel, the chart job set-up dialog (285) and the page number warning dialog (286), and their English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ChartJobDialogs.h"
#include "main/dialogs/ChartTaggerPanel.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/suites/ChartTagAdornments.h"

namespace {

// The tables declare two adornment classes, one palette panel and two dialogs, and register them
// as one record. Each interface list feeds one class declaration; the panel and dialog classes
// then serve as the roots of the three views, whose children are the widget tables. The adornment
// classes have no view and stand in the class table alone. Widgets point to their texts by key,
// and the string table supplies the English for the keys that belong to the chart tags. The code
// holds data only, so a slip in an ID or key shows up when the host uses the table, not here.
constexpr InterfaceEntry kIconAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kORVSTarrowChartTagAdornmentImpl}};
constexpr InterfaceEntry kLabelAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kORVSTarrowChartTagTextAdornmentImpl}};
// The panel is not a dialog and gets an observer alone, whereas the two dialogs below each pair a
// dialog controller with an observer.
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IOBSERVER, kORVSTarrowChartTaggerPanelObserverImpl}};
constexpr InterfaceEntry kSetupInterfaces[] = {{IID_IDIALOGCONTROLLER, kORVSTarrowSetupDialogControllerImpl},
                                               {IID_IOBSERVER, kORVSTarrowSetupDialogObserverImpl}};
constexpr InterfaceEntry kWarningInterfaces[] = {{IID_IDIALOGCONTROLLER, kORVSTarrowPgNumWarnDialogControllerImpl},
                                                 {IID_IOBSERVER, kORVSTarrowPgNumWarnDialogObserverImpl}};
// The second entry is the parent class. The panel and the dialogs build on a host class and add
// their own interfaces to it; the adornments pass a default ClassID() in that place and list a
// single shape interface.
constexpr ClassDeclaration kClasses[] = {
    {kTarrowChartTagAdornmentBoss, ClassID(), kIconAdornmentInterfaces},
    {kTarrowChartTagTextAdornmentBoss, ClassID(), kLabelAdornmentInterfaces},
    {kChartTaggerPanelBoss, kPalettePanelWidgetBoss, kPanelInterfaces},
    {kChartJobSetupDialogBoss, kDialogBoss, kSetupInterfaces},
    {kChartPageWarningDialogBoss, kDialogBoss, kWarningInterfaces},
};

// The order fixes which index shows which text: 0 is Above, 1 Left, 2 Below and 3 Right, as the
// string table spells them out. Entry 2 of the drop-down list therefore reads "Below". A new
// position needs a key in kChartTagPositionKeys, an item here and a text in kStrings.
constexpr const char* kPositionItems[] = {kChartTagPositionKeys[0], kChartTagPositionKeys[1], kChartTagPositionKeys[2],
                                          kChartTagPositionKeys[3]};

// Labels stand at 40 to 90 and fields at 95 to 290; Assign (95 to 190) and Remove (195 to 290)
// share the width of the fields with a gap of 5. The icon starts as the one for no chart tag and
// the button starts as Assign. The page count has no text key and is marked not translatable,
// since it has no fixed wording. The labels carry literal widget IDs, which must stay distinct
// from the other IDs in the panel.
constexpr ViewWidget kPanelWidgets[] = {
    {.widgetClass = kIconWidgetBoss, .widgetID = kChartTaggerIconWidgetID, .frame = {10, 10, 30, 26},
     .rsrcID = kNoChartTagIconRsrcID},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(1809969), .frame = {40, 8, 90, 28},
     .text = "0x1B9E00kORVSTarrowChartTaggerNameLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChartTaggerNameWidgetID, .frame = {95, 8, 290, 28},
     .translatable = false, .maximum = 255},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(1809974), .frame = {40, 36, 90, 56},
     .text = "0x1B9E00kORVSTarrowChartTaggerPositionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kChartTaggerPositionWidgetID, .frame = {95, 36, 290, 56},
     .items = kPositionItems},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kChartTaggerAssignWidgetID, .frame = {95, 64, 190, 84},
     .text = kChartTaggerAssignTitleKey},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kChartTaggerRemoveWidgetID, .frame = {195, 64, 290, 84},
     .text = "0x1B9E00kORVSTarrowChartTaggerRemoveButtonTitleText"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kChartTaggerDisplayWidgetID, .frame = {10, 92, 290, 112},
     .text = "0x1B9E00kORVSTarrowChartTaggerDisplayTagsKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kChartTaggerPageCountWidgetID, .frame = {10, 120, 290, 140},
     .translatable = false},
};

// Neither edit box sets a maximum, unlike the name box of the panel. The hint for the effort code
// asks for 5 characters or more, but nothing in this table enforces that minimum.
constexpr ViewWidget kSetupWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(1809951), .frame = {10, 10, 110, 30},
     .text = "0x1B9E00kORVSTarrowSetupEffortCodeLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChartJobEffortCodeWidgetID, .frame = {120, 10, 400, 30},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(1809953), .frame = {10, 40, 110, 60},
     .text = "0x1B9E00kORVSTarrowSetupPagesLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChartJobPageListWidgetID, .frame = {120, 40, 400, 60},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 70, 400, 90},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 70, 310, 90},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The check box picks between the two page lists below it: on means the pages entered, off the
// pages of the document, as its text says. Both lists are edit boxes without a text of their own
// here, the entered pages at 70 to 90 and the document's pages at 100 to 120.
constexpr ViewWidget kWarningWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(1809963), .frame = {10, 10, 400, 30},
     .text = "0x1B9E00kORVSTarrowPgNumWarnMessageKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kChartPageChoiceWidgetID, .frame = {10, 40, 400, 60},
     .text = "0x1B9E00kORVSTarrowPgNumWarnUseEnteredKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChartEnteredPagesWidgetID, .frame = {10, 70, 400, 90},
     .translatable = false},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChartDocumentPagesWidgetID, .frame = {10, 100, 400, 120},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 130, 400, 150},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 130, 310, 150},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Each number is the one by which its view is known, and the kind must suit the parent of the root
// class: kPalettePanel goes with kPalettePanelWidgetBoss, kDialog with kDialogBoss. A new row of
// widgets needs a taller root frame too; the warning dialog's buttons end at 150 and leave 10
// below them in a height of 160.
constexpr ViewResource kViews[] = {
    {.number = kChartTaggerPanelRsrc, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kChartTaggerPanelBoss, .widgetID = kChartTaggerPanelWidgetID, .frame = {0, 0, 300, 150},
              .text = kChartTaggerPanelNameKey, .children = kPanelWidgets}},
    {.number = kChartJobSetupDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kChartJobSetupDialogBoss, .widgetID = kChartJobSetupDialogWidgetID,
              .frame = {0, 0, 410, 100}, .text = kChartJobSetupTitleKey, .children = kSetupWidgets}},
    {.number = kChartPageWarningDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kChartPageWarningDialogBoss, .widgetID = kChartPageWarningDialogWidgetID,
              .frame = {0, 0, 410, 160}, .text = kChartPageWarningTitleKey, .children = kWarningWidgets}},
};

// Keys written out as literals must match the widget tables character for character, and the
// compiler can't check that. The key of the Remove button ends in "Text" where the others end in
// "Key", and both places have to keep that spelling. The Replace title, the hints and the two
// sequence names are listed although no widget above starts with them.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kChartTaggerPanelNameKey, "Chart Tagger"},
    {"enUS", "0x1B9E00kORVSTarrowChartTaggerNameLabelKey", "Name:"},
    {"enUS", "0x1B9E00kORVSTarrowChartTaggerPositionLabelKey", "Label:"},
    {"enUS", kChartTagPositionKeys[0], "Above"},
    {"enUS", kChartTagPositionKeys[1], "Left"},
    {"enUS", kChartTagPositionKeys[2], "Below"},
    {"enUS", kChartTagPositionKeys[3], "Right"},
    {"enUS", kChartTaggerAssignTitleKey, "Assign"},
    {"enUS", kChartTaggerReplaceTitleKey, "Replace"},
    {"enUS", "0x1B9E00kORVSTarrowChartTaggerRemoveButtonTitleText", "Remove"},
    {"enUS", "0x1B9E00kORVSTarrowChartTaggerDisplayTagsKey", "Show chart tags"},
    {"enUS", kChartTaggerSelectANameKey, "Type a name"},
    {"enUS", kAssignTarrowTagSequenceKey, "Assign Chart Tag"},
    {"enUS", kRemoveTarrowTagSequenceKey, "Remove Chart Tag"},
    {"enUS", kChartJobSetupTitleKey, "Chart Job Set-up"},
    {"enUS", "0x1B9E00kORVSTarrowSetupEffortCodeLabelKey", "Effort code:"},
    {"enUS", "0x1B9E00kORVSTarrowSetupPagesLabelKey", "Pages:"},
    {"enUS", kSelectAnEffortCodeKey, "Type an effort code of 5 characters or more"},
    {"enUS", kSelectPagesKey, "Type the page numbers"},
    {"enUS", kChartPageWarningTitleKey, "Page Numbers"},
    {"enUS", "0x1B9E00kORVSTarrowPgNumWarnMessageKey", "The pages entered are not the pages of the document."},
    {"enUS", "0x1B9E00kORVSTarrowPgNumWarnUseEnteredKey", "Use the pages entered (off: the document's pages)"},
};

const PlugInResources kChartTagResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                         .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ChartTags, kChartTagResources)
