// Lumenfield's resources for the data preview dialog (278) and its link row: the boss class with its
// controller, observer and document observer, the views and the English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/DataPreviewDialog.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/PreviewRun.h"

namespace {

// The tables describe a dialog and the row its list box repeats, and are registered as one record.
// The dialog's root holds a single panel, and the panel holds the controls; its list box names the
// row view by number, and that view brings the four cells. The class table gives the dialog boss a
// controller and two observers. Widgets take their wording from the string table by key, while
// texts that depend on the data are left empty and marked not translatable. The dialog, its panel
// and the columns of the list depend on one another's measurements, so they have to change
// together.
constexpr InterfaceEntry kInterfaces[] = {{IID_IDIALOGCONTROLLER, kDataPreviewDialogControllerImpl},
                                          {IID_IOBSERVER, kDataPreviewDialogObserverImpl},
                                          {IID_IORVSDATAPREVIEWDOCWATCHOBSERVER, kDataPreviewDlgDocWatchObserverImpl}};

// A class holds one implementation for each interface ID. The document observer therefore stands
// under an ID of its own, because IID_IOBSERVER is already taken by the dialog's observer.
constexpr ClassDeclaration kClasses[] = {
    {kDataPreviewDialogBoss, kDialogBoss, kInterfaces},
};

// These frames count from the corner of the row, not of the dialog. Adding the list's left edge of
// 10 shows how they line up with the headers: the field cell starts at 265, which gives 275, the
// left edge of the field header. Moving a column means changing the cell here and the header and
// sort icon in the panel. The cells show values, not wordings, so none of them is translatable.
constexpr ViewWidget kRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewFirstCellWidgetID, .frame = {0, 0, 16, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewNameCellWidgetID, .frame = {20, 0, 260, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewFieldCellWidgetID, .frame = {265, 0, 320, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewValueCellWidgetID, .frame = {325, 0, 740, 16},
     .translatable = false},
};

// The arrow buttons hold their literal text and not a key, which is why they are marked not
// translatable. What rsrcID means depends on the widget: for the sort icons and the Layout button
// it is a picture, for the list box it is the number of the row view. The three sort icons start
// with the same ascending picture. The list is 113 high (90 to 203), room for seven rows of 16,
// which take 112. The button with the text "OK" is the one for the stopped state, not the dialog's
// own OK button.
constexpr ViewWidget kPanelWidgets[] = {
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewBackPassWidgetID, .frame = {10, 10, 40, 30},
     .text = "<<", .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewBackRecordWidgetID, .frame = {45, 10, 75, 30},
     .text = "<", .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewForwardRecordWidgetID, .frame = {80, 10, 110, 30},
     .text = ">", .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewForwardPassWidgetID, .frame = {115, 10, 145, 30},
     .text = ">>", .translatable = false},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kDataPreviewRecordNumberWidgetID, .frame = {155, 10, 215, 30},
     .translatable = false, .maximum = 10},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewGoToWidgetID, .frame = {220, 10, 270, 30},
     .text = "0x1B9D00kORVSDataPreviewGoToKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewDescriptionWidgetID, .frame = {280, 10, 560, 30},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewLayoutWidgetID, .frame = {570, 10, 600, 30},
     .text = "0x1B9D00kORVSDataPreviewLayoutKey", .rsrcID = kExpandedLayoutButtonRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewCloseAskingWidgetID, .frame = {605, 10, 680, 30},
     .text = "0x1B9D00kORVSDataPreviewCloseAskingKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewCloseWidgetID, .frame = {685, 10, 758, 30},
     .text = "0x1B9D00kORVSDataPreviewCloseKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewRangeWidgetID, .frame = {10, 45, 200, 63},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewPrintSimulationWidgetID, .frame = {210, 45, 400, 63},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDataPreviewUpdateOnMoveWidgetID, .frame = {410, 45, 600, 63},
     .text = "0x1B9D00kORVSDataPreviewUpdateOnMoveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewStoppedWidgetID, .frame = {610, 45, 758, 63},
     .text = "0x1B9D00kORVSDataPreviewStoppedKey"},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewNameHeaderWidgetID, .frame = {10, 70, 250, 86}},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewNameIconWidgetID, .frame = {252, 70, 268, 86},
     .rsrcID = kSortAscendingIconRsrc},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewFieldHeaderWidgetID, .frame = {275, 70, 315, 86}},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewFieldIconWidgetID, .frame = {317, 70, 333, 86},
     .rsrcID = kSortAscendingIconRsrc},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewValueHeaderWidgetID, .frame = {340, 70, 730, 86}},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kDataPreviewValueIconWidgetID, .frame = {732, 70, 748, 86},
     .rsrcID = kSortAscendingIconRsrc},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kDataPreviewListWidgetID, .frame = {10, 90, 748, 203},
     .rsrcID = kDataPreviewRowRsrc},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewOversetLabelWidgetID, .frame = {10, 210, 120, 228},
     .text = "0x1B9D00kORVSDataPreviewOversetLabelKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDataPreviewOversetCheckWidgetID, .frame = {125, 210, 300, 228},
     .text = "0x1B9D00kORVSDataPreviewOversetCheckKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewOversetCountWidgetID, .frame = {305, 210, 360, 228},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataPreviewCopyFitWidgetID, .frame = {365, 210, 480, 228},
     .text = "0x1B9D00kORVSDataPreviewCopyFitKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDataPreviewDataSourceWidgetID, .frame = {490, 210, 758, 228},
     .translatable = false},
};

// The panel covers the whole dialog from the same corner, so a frame in kPanelWidgets reads the
// same in panel and dialog coordinates. The size 768 by 245 appears here and again in the dialog's
// root, and both must change together.
constexpr ViewWidget kDialogWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kDataPreviewPanelWidgetID, .frame = {0, 0, 768, 245},
     .children = kPanelWidgets},
};

// The panel has no widget with the usual OK or Cancel ID, so the dialog view states both roles
// itself: Close takes the part of OK, and the cancel role gets WidgetID(0) and not one of the
// panel's named buttons. The row is a view of its own because the list box refers to it by
// kDataPreviewRowRsrc; that number must be the same in both places.
constexpr ViewResource kViews[] = {
    {.number = kDataPreviewDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDataPreviewDialogBoss, .widgetID = kDataPreviewDialogWidgetID, .frame = {0, 0, 768, 245},
              .text = kDataPreviewTitleKey, .children = kDialogWidgets},
     .okWidget = kDataPreviewCloseWidgetID, .cancelWidget = WidgetID(0)},
    {.number = kDataPreviewRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kDataPreviewRowWidgetID, .frame = {0, 0, 740, 16},
              .value = -1, .children = kRowCells}},
};

// Several entries are pieces and not whole sentences, such as "to", "of" and "records per pass:",
// so a change of wording has to read well with the numbers around it. The digits in Key2 and Key3
// are part of the keys. The key for "the listed records" starts with 0x1B9E00 while its neighbours
// start with 0x1B9D00, and a key must be kept exactly as it is to be found. The dialog opens with
// the Data Preview title; the Print Preview title belongs to no view here.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kDataPreviewTitleKey, "Data Preview"},
    {"enUS", kPrintPreviewTitleKey, "Print Preview"},
    {"enUS", "0x1B9D00kORVSDataPreviewGoToKey", "Go To"},
    {"enUS", "0x1B9D00kORVSDataPreviewLayoutKey", "Layout"},
    {"enUS", "0x1B9D00kORVSDataPreviewCloseKey", "Close"},
    {"enUS", "0x1B9D00kORVSDataPreviewCloseAskingKey", "Done..."},
    {"enUS", "0x1B9D00kORVSDataPreviewUpdateOnMoveKey", "Update the document on every move"},
    {"enUS", "0x1B9D00kORVSDataPreviewStoppedKey", "OK"},
    {"enUS", "0x1B9D00kORVSDataPreviewOversetLabelKey", "Overset items:"},
    {"enUS", "0x1B9D00kORVSDataPreviewOversetCheckKey", "Check for overset text"},
    {"enUS", "0x1B9D00kORVSDataPreviewCopyFitKey", "Copy Fitting..."},
    {"enUS", "0x1B9D00kORVSDataPreviewRecordRangeAllKey", "All records"},
    {"enUS", "0x1B9D00kORVSDataPreviewRecordRangeToKey", "to"},
    {"enUS", "0x1B9D00kORVSDataPreviewPrintSimulationOnKey", "Print simulation on"},
    {"enUS", "0x1B9D00kORVSDataPreviewPrintSimulationOffKey", "Print simulation off"},
    {"enUS", "0x1B9D00kORVSDataPreviewCurrentRecordNumberFieldKey2", "of"},
    {"enUS", "0x1B9D00kORVSDataPreviewCurrentRecordNumberFieldKey3", "records per pass:"},
    {"enUS", "0x1B9E00kORVSDataPreviewRecordRangeStringKey", "the listed records"},
    {"enUS", "0x1B9D00kORVSDataPreviewLabelSortModeKey", "label sort"},
    {"enUS", "0x1B9D00kORVSDataPreviewCutAndStackModeKey", "cut and stack"},
    {"enUS", "0x1B9D00kORVSDataPreviewStackRangeModeKey", "stack range"},
    {"enUS", "0x1B9D00kORVSDataPreviewStackSubsetModeKey", "stack subset"},
    {"enUS", kDataPreviewKeepChangesKey, "Keep the changes the preview made to the document?"},
    {"enUS", "0x1B9B00kORVSYesButtonTitleKey", "Yes"},
    {"enUS", "0x1B9B00kORVSNoButtonTitleKey", "No"},
    {"enUS", kPreviewWindowNotOpenedKey, "The data preview window could not be opened."},
};

// Designated initializers must follow the order in which the members are declared, and members not
// named keep their defaults. The tables are constexpr, so they are ready before any start-up code
// reads this record.
const PlugInResources kDataPreviewDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                  .strings = kStrings, .views = kViews};

}  // namespace

// The unnamed namespace keeps names such as kClasses, kStrings and kViews from clashing with the
// same names in the other resource files. The record is reached through this registration and not
// by its name.
REGISTER_RESOURCE_FRAGMENT(DataPreviewDialog, kDataPreviewDialogResources)
