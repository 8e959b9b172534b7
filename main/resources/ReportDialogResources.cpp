// Lumenfield's resources for the report dialogs: the overset text report (309) and the variable-link report
// (281), each with its list row, the boss classes with their controller and observer, and the English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/OversetReportDialog.h"
#include "main/dialogs/VarLinkReportDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Lays out two report dialogs, each a list with column headings above it and buttons below. A
// dialog needs two views: the dialog itself and the row that its list box repeats, joined by the
// row's resource number in the list's rsrcID. Headings belong to the dialog and cells to the row,
// so the columns line up only while both sets of frames are changed together. Titles and labels
// are string keys, while the cells start without text because they show report data.
constexpr InterfaceEntry kOversetInterfaces[] = {{IID_IDIALOGCONTROLLER, kOversetReportDialogControllerImpl},
                                                 {IID_IOBSERVER, kOversetReportDialogObserverImpl}};
constexpr InterfaceEntry kVarLinkInterfaces[] = {{IID_IDIALOGCONTROLLER, kVarLinkReportDialogControllerImpl},
                                                 {IID_IOBSERVER, kVarLinkReportDialogObserverImpl}};

// The two bosses are the widget classes of the dialog roots in kViews. The rows need no class
// here, since they use the host's kListRowWidgetBoss and their cells are plain static texts.
constexpr ClassDeclaration kClasses[] = {
    {kOversetReportDialogBoss, kDialogBoss, kOversetInterfaces},
    {kVarLinkReportDialogBoss, kDialogBoss, kVarLinkInterfaces},
};

// ---- Overset text report (309)

constexpr ViewWidget kOversetRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOversetReportIconCellWidgetID, .frame = {0, 0, 16, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOversetReportExcerptCellWidgetID, .frame = {20, 0, 380, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOversetReportVariableCellWidgetID, .frame = {385, 0, 445, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOversetReportFitCellWidgetID, .frame = {450, 0, 510, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOversetReportPageCellWidgetID, .frame = {515, 0, 580, 16},
     .translatable = false},
};

// Cells are placed relative to their row and headings relative to the dialog, so a heading sits at
// its cell's position plus the list's left edge of 10. The excerpt cell runs from 20 to 380 and
// its heading from 30 to 390 at most; the page cell from 515 to 580 has its heading at 525 to 590.
// The icon cell has no heading. The headings share WidgetID(0) because their wording is fixed and
// they need not be found one by one. The preview button is 190 wide, which leaves room for the
// longer captions in kStrings.
constexpr ViewWidget kOversetWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {30, 10, 380, 26},
     .text = "0x1B9E00kORVSOversetTxtRptTextColumnKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {395, 10, 455, 26},
     .text = "0x1B9E00kORVSOversetTxtRptVariableColumnKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {460, 10, 520, 26},
     .text = "0x1B9E00kORVSOversetTxtRptCopyFitColumnKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {525, 10, 590, 26},
     .text = "0x1B9E00kORVSOversetTxtRptPageColumnKey"},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kOversetReportListWidgetID, .frame = {10, 30, 590, 240},
     .rsrcID = kOversetReportRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOversetReportGoToWidgetID, .frame = {340, 250, 420, 270},
     .text = "0x1B9E00kORVSOversetTxtRptGoToButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOversetReportKeepChangesWidgetID, .frame = {100, 250, 200, 270},
     .text = "0x1B9E00kORVSOversetTxtRptKeepChangesButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOversetReportRecordsWidgetID, .frame = {210, 250, 290, 270},
     .text = "0x1B9E00kORVSOversetTxtRptRecordsButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOversetReportPreviewWidgetID, .frame = {10, 280, 200, 300},
     .text = "0x1B9E00kORVSOversetTxtRptPreviewButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {430, 280, 505, 300},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {510, 280, 590, 300},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};

// ---- Variable-link report (281)

constexpr ViewWidget kVarLinkRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportLinkCellWidgetID, .frame = {0, 0, 140, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportRuleCellWidgetID, .frame = {145, 0, 245, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportKeyCellWidgetID, .frame = {250, 0, 300, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportTypeCellWidgetID, .frame = {305, 0, 405, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportPageCellWidgetID, .frame = {410, 0, 460, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportStatusCellWidgetID, .frame = {465, 0, 600, 16},
     .translatable = false},
};

// The same offset of 10 applies here: the status cell at 465 to 600 lies under the heading at 475
// to 610. The key heading differs from its neighbours in having an ID and no text, so code can
// find it and set its title, while the others are fixed and share WidgetID(0). The five fixed
// column titles use the keys of the written report, whose English is in ReportResources.cpp;
// rewording one there changes this dialog as well. The information text is 40 high, against 16 for
// the headings and counts, since it holds whole sentences.
constexpr ViewWidget kVarLinkWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 10, 150, 26},
     .text = "0x1B9B00kORVSVarLnkRptWriteReportLinkNameColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {155, 10, 255, 26},
     .text = "0x1B9B00kORVSVarLnkRptWriteReportRuleNameColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportKeyHeaderWidgetID, .frame = {260, 10, 310, 26}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {315, 10, 415, 26},
     .text = "0x1B9B00kORVSVarLnkRptWriteReportLinkTypeColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {420, 10, 470, 26},
     .text = "0x1B9B00kORVSVarLnkRptWriteReportPageNumberColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {475, 10, 610, 26},
     .text = "0x1B9B00kORVSVarLnkRptWriteReportLinkStatusColumnTitleKey"},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kVarLinkReportListWidgetID, .frame = {10, 30, 610, 230},
     .rsrcID = kVarLinkReportRowRsrc},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportInfoWidgetID, .frame = {10, 235, 610, 275},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 280, 110, 296},
     .text = "0x1B9D00kORVSVarLnkRptLinksLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportCountWidgetID, .frame = {115, 280, 175, 296},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {180, 280, 280, 296},
     .text = "0x1B9D00kORVSVarLnkRptProblemsLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVarLinkReportProblemsWidgetID, .frame = {285, 280, 345, 296},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkReportSaveWidgetID, .frame = {10, 305, 110, 325},
     .text = "0x1B9D00kORVSVarLnkRptSaveButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkReportGoToWidgetID, .frame = {115, 305, 195, 325},
     .text = "0x1B9D00kORVSVarLnkRptGoToButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {445, 305, 525, 325},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {530, 305, 610, 325},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};

// The number of a row view must equal the rsrcID of the list box that uses it:
// kOversetReportRowRsrc and kVarLinkReportRowRsrc each appear in both places. A row is as wide as
// its list, 590 - 10 = 580 for the overset report and 610 - 10 = 600 for the variable links, so
// widening a list means widening its row, and the last cell if it is to fill the space. Both
// dialogs have a Cancel button and leave cancelWidget at its default.
constexpr ViewResource kViews[] = {
    {.number = kOversetReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kOversetReportDialogBoss, .widgetID = kOversetReportDialogWidgetID,
              .frame = {0, 0, 600, 310}, .text = kOversetReportTitleKey, .children = kOversetWidgets}},
    {.number = kOversetReportRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kOversetReportRowWidgetID, .frame = {0, 0, 580, 16},
              .value = -1, .children = kOversetRowCells}},
    {.number = kVarLinkReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVarLinkReportDialogBoss, .widgetID = kVarLinkReportDialogWidgetID,
              .frame = {0, 0, 620, 335}, .text = kVarLinkReportTitleKey, .children = kVarLinkWidgets}},
    {.number = kVarLinkReportRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kVarLinkReportRowWidgetID, .frame = {0, 0, 600, 16},
              .value = -1, .children = kVarLinkRowCells}},
};

// Keys given as constants come from the included headers, so the dialog code can use the same name
// and the spelling cannot drift apart. Keys given as literals are written twice, here and in a
// widget, and the two must agree to the letter. Undo Changes, Preview Longest and Preview Shortest
// are captions that no widget starts with: the buttons open as Keep Changes and Preview, and the
// other wordings are there for code to set. Such a caption has to fit the frame of its button, 100
// wide for Keep Changes.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kOversetReportTitleKey, "Overset Text Report"},
    {"enUS", kNoOversetFramesKey, "No frame of the document has overset text."},
    {"enUS", kUndoChangesButtonKey, "Undo Changes"},
    {"enUS", kPreviewLongestButtonKey, "Preview Longest"},
    {"enUS", kPreviewShortestButtonKey, "Preview Shortest"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptTextColumnKey", "Text"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptVariableColumnKey", "Variable"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptCopyFitColumnKey", "Copy Fit"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptPageColumnKey", "Page"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptGoToButtonTitleKey", "Go To"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptKeepChangesButtonTitleKey", "Keep Changes"},
    {"enUS", "0x1B9E00kORVSOversetTxtRptRecordsButtonTitleKey", "Records..."},
    {"enUS", "0x1B9E00kORVSOversetTxtRptPreviewButtonTitleKey", "Preview"},
    {"enUS", kVarLinkReportTitleKey, "Variable-Link Report"},
    {"enUS", kVarLinkReportSequenceTitleKey, "Sequence"},
    {"enUS", kVarLinkReportNoneKey, "None"},
    {"enUS", "0x1B9D00kORVSVarLnkRptLinksLabelKey", "Links:"},
    {"enUS", "0x1B9D00kORVSVarLnkRptProblemsLabelKey", "Problems:"},
    {"enUS", "0x1B9D00kORVSVarLnkRptSaveButtonTitleKey", "Save..."},
    {"enUS", "0x1B9D00kORVSVarLnkRptGoToButtonTitleKey", "Go To"},
};

// The names kClasses, kStrings and kViews recur in the neighbouring resource files. The unnamed
// namespace keeps them apart as long as each file is its own translation unit; including two of
// them in one would define the names twice.
const PlugInResources kReportDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                             .strings = kStrings, .views = kViews};

}  // namespace

// Registers both dialogs as one fragment, so their classes, rows and texts arrive together.
REGISTER_RESOURCE_FRAGMENT(ReportDialogs, kReportDialogResources)
