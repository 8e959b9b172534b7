// Lumenfield's resources for the preference sub-dialogs that keep their own part of the preferences: the global
// search paths (276), the picture search path (274), the report export options (266), the key-text options
// (260), the PDF place preferences (307) and the PDF page options of a frame (312), which share the crop-to
// choices: their boss classes, views and English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ExportPrefsDialog.h"
#include "main/dialogs/GlobalSearchPathsDialog.h"
#include "main/dialogs/KeyTextPrefsDialog.h"
#include "main/dialogs/PDFPageDialog.h"
#include "main/dialogs/PDFPlacePrefsDialog.h"
#include "main/dialogs/PictureSearchPathDialog.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

// Each of the six dialogs is built up in layers of constant tables: an interface list feeds a row
// of kClasses, a widget list becomes the children of a root in kViews, and the texts named by
// widgets are keys that kStrings turns into English. A view's root names the same boss as its
// class row, which ties the layout to the controller and observer behind it.
// kPrefsSubDialogResources gathers the three tables, and the macro at the end registers them. The
// tables refer to one another by name, so each stands above the one that uses it.
constexpr InterfaceEntry kGlobalSearchInterfaces[] = {{IID_IDIALOGCONTROLLER, kGlobalSearchPathsDialogControllerImpl},
                                                      {IID_IOBSERVER, kGlobalSearchPathsDialogObserverImpl}};
// A pair joins an interface ID to the implementation that answers for it. The two IDs must belong
// to the same dialog: nothing in the table's types would stop another dialog's controller from
// being named here, and the mistake would show only when the dialog is used.
constexpr InterfaceEntry kPictureSearchInterfaces[] = {{IID_IDIALOGCONTROLLER, kPictureSearchPathDialogControllerImpl},
                                                       {IID_IOBSERVER, kPictureSearchPathDialogObserverImpl}};
// Both the controller and the observer are given for the export options, although the dialog's
// only buttons are OK and Cancel. Dropping either row would leave the dialog with what its parent
// class offers for that interface.
constexpr InterfaceEntry kExportInterfaces[] = {{IID_IDIALOGCONTROLLER, kExportPrefsDialogControllerImpl},
                                                {IID_IOBSERVER, kExportPrefsDialogObserverImpl}};
// This is the one list of the six without an IID_IOBSERVER row, so the key-text dialog brings no
// observer of its own and relies on kDialogBoss for that part. A widget that must react while the
// dialog is open would need an observer added here.
constexpr InterfaceEntry kKeyTextInterfaces[] = {{IID_IDIALOGCONTROLLER, kKeyTextPrefsDialogControllerImpl}};
// The PDF place dialog and the PDF page dialog look alike and share crop choices, yet each has its
// own controller and observer, because their widgets carry different IDs: kPDFCropWidgetID here,
// kPDFPageCropWidgetID there.
constexpr InterfaceEntry kPDFPlaceInterfaces[] = {{IID_IDIALOGCONTROLLER, kPDFPlacePrefsDialogControllerImpl},
                                                  {IID_IOBSERVER, kPDFPlacePrefsDialogObserverImpl}};
// The page dialog has a Remove button besides OK and Cancel, and its widget IDs differ from those
// of the place dialog, so the two implementation pairs cannot be exchanged.
constexpr InterfaceEntry kPDFPageInterfaces[] = {{IID_IDIALOGCONTROLLER, kPDFPageDialogControllerImpl},
                                                 {IID_IOBSERVER, kPDFPageDialogObserverImpl}};

// Each row gives the new boss, the parent it extends and the interfaces it adds. All six extend
// kDialogBoss, so a row lists just what differs from a plain dialog. The same six bosses come back
// as root.widgetClass in kViews; a new dialog therefore needs a row in both tables, and a boss
// changed in one must be changed in the other.
constexpr ClassDeclaration kClasses[] = {
    {kGlobalSearchPathsDialogBoss, kDialogBoss, kGlobalSearchInterfaces},
    {kPictureSearchPathDialogBoss, kDialogBoss, kPictureSearchInterfaces},
    {kExportPrefsDialogBoss, kDialogBoss, kExportInterfaces},
    {kKeyTextPrefsDialogBoss, kDialogBoss, kKeyTextInterfaces},
    {kPDFPlacePrefsDialogBoss, kDialogBoss, kPDFPlaceInterfaces},
    {kPDFPageDialogBoss, kDialogBoss, kPDFPageInterfaces},
};

// Frames are {left, top, right, bottom} in the dialog's own coordinates, so the list at {10, 10,
// 400, 170} is 390 wide and 160 high. The list box gets its rows from a view named by number in
// rsrcID, not from children. Its two buttons stand in the column from 410 to 500, and the check
// boxes follow below the list in steps of 25. OK and Cancel use the widget IDs common to all these
// dialogs, so they must keep them.
constexpr ViewWidget kGlobalSearchWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kSearchFolderListWidgetID, .frame = {10, 10, 400, 170},
     .maximum = 1, .rsrcID = kNameValueIconRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kAddSearchFolderWidgetID, .frame = {410, 10, 500, 30},
     .text = "0x1DB400kORVSSearchPathsAddKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRemoveSearchFolderWidgetID, .frame = {410, 40, 500, 60},
     .text = "0x1DB400kORVSSearchPathsRemoveKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSearchSubfoldersWidgetID, .frame = {10, 180, 400, 200},
     .text = "0x1DB400kORVSSearchPathsSubfoldersKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSearchFurtherOptionWidgetID, .frame = {10, 205, 400, 225},
     .text = "0x1DB400kORVSSearchPathsSwitch9606Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSearchDocumentFolderWidgetID, .frame = {10, 230, 400, 250},
     .text = "0x1DB400kORVSSearchPathsDocumentFolderKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSearchDataFileFolderWidgetID, .frame = {10, 255, 400, 275},
     .text = "0x1DB400kORVSSearchPathsDataFileFolderKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {420, 285, 500, 305},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {330, 285, 410, 305},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The two texts at left 120 have no .text and are marked as not translatable, because they show
// data, the record definition and its folder, and not a key of kStrings. Their labels to the left
// are ordinary keys. The subfolder check box has its own widget ID but borrows the text key of the
// global search dialog, so a new wording of that key changes both dialogs.
constexpr ViewWidget kPictureSearchWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPicSearchDefinitionLabelWidgetID, .frame = {10, 10, 110, 30},
     .text = "0x1DB400kORVSPicSearchDefinitionLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPictureSearchDefinitionTextWidgetID,
     .frame = {120, 10, 400, 30}, .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPicSearchFolderLabelWidgetID, .frame = {10, 40, 110, 60},
     .text = "0x1DB400kORVSPicSearchFolderLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPictureSearchPathTextWidgetID, .frame = {120, 40, 400, 60},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPictureSearchChangeWidgetID, .frame = {410, 40, 490, 60},
     .text = "0x1DB400kORVSPicSearchChangeKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPictureSearchSubfoldersWidgetID, .frame = {10, 70, 400, 90},
     .text = "0x1DB400kORVSSearchPathsSubfoldersKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {410, 100, 490, 120},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {320, 100, 400, 120},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// One list serves all four report setting popups. Adding, removing or reordering an item changes
// the four of them at once, and shifts the index of each item after it; an item meant for one
// popup only needs a separate array.
constexpr const char* kExportChoiceItems[] = {"0x1DB400kORVSExportChoice1Key", "0x1DB400kORVSExportChoice2Key",
                                              "0x1DB400kORVSExportChoice3Key"};
// The order is first value, joined values, last value, so joining is index 1. By its label, "Join
// values with:", the separator box further down belongs to that middle choice.
constexpr const char* kSharedValueItems[] = {"0x1DB400kORVSExportSharedFirstKey", "0x1DB400kORVSExportSharedJoinKey",
                                             "0x1DB400kORVSExportSharedLastKey"};

// The widgets stand in two columns, 10 to 300 and 310 to 600. The four setting popups form a two
// by two block on the left, at tops 40 and 70, and have no labels of their own. The numbers within
// the option keys do not run with the widget numbers: option 1 uses the key with 20583, option 2
// the one with 20594 and option 5 the one with 20598, so pair them by this table and not by
// counting. The left column ends at 195 and the right at 170, which keeps the buttons at 205 clear
// of both.
constexpr ViewWidget kExportWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportReportOption1WidgetID, .frame = {10, 10, 300, 30},
     .text = "0x1DB400kORVSExportOption20583Key"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kExportReportSetting1WidgetID, .frame = {10, 40, 150, 60},
     .items = kExportChoiceItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kExportReportSetting2WidgetID, .frame = {160, 40, 300, 60},
     .items = kExportChoiceItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kExportReportSetting3WidgetID, .frame = {10, 70, 150, 90},
     .items = kExportChoiceItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kExportReportSetting4WidgetID, .frame = {160, 70, 300, 90},
     .items = kExportChoiceItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportReportOption2WidgetID, .frame = {10, 100, 300, 120},
     .text = "0x1DB400kORVSExportOption20594Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportReportOption3WidgetID, .frame = {10, 125, 300, 145},
     .text = "0x1DB400kORVSExportOption20595Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportReportOption4WidgetID, .frame = {10, 150, 300, 170},
     .text = "0x1DB400kORVSExportOption20596Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportReportOption5WidgetID, .frame = {10, 175, 300, 195},
     .text = "0x1DB400kORVSExportOption20598Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportFieldMatchWidgetID, .frame = {310, 10, 600, 30},
     .text = "0x1DB400kORVSExportFieldMatchKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportLockedLinksWidgetID, .frame = {310, 40, 600, 60},
     .text = "0x1DB400kORVSExportLockedLinksKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportAuxKeysWidgetID, .frame = {310, 70, 600, 90},
     .text = "0x1DB400kORVSExportAuxKeysKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kExportSharedValuesWidgetID, .frame = {310, 100, 600, 120},
     .items = kSharedValueItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kExportEmptyCellNumberWidgetID, .frame = {310, 125, 600, 145},
     .text = "0x1DB400kORVSExportEmptyCellNumberKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kExportSeparatorLabelWidgetID, .frame = {310, 150, 440, 170},
     .text = "0x1DB400kORVSExportSeparatorLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kExportSeparatorWidgetID, .frame = {450, 150, 600, 170},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {520, 205, 600, 225},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {430, 205, 510, 225},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Prefix and suffix popups both use this list, so index 0 adds, 1 removes and 2 removes the
// longest of a list for either end of the key. The wording suits both ends since it names neither.
constexpr const char* kAffixModeItems[] = {"0x1DB400kORVSKeyTextAffixAddKey", "0x1DB400kORVSKeyTextAffixRemoveKey",
                                           "0x1DB400kORVSKeyTextAffixRemoveListKey"};
// The position in this list is all that tells the four trimmings apart in the popup, as their
// English texts are merely numbered. Moving a key would put "Price trimming 2" at another index
// without anything else looking wrong.
constexpr const char* kTrimModeItems[] = {"0x1DB400kORVSKeyTextTrim1Key", "0x1DB400kORVSKeyTextTrim2Key",
                                          "0x1DB400kORVSKeyTextTrim3Key", "0x1DB400kORVSKeyTextTrim4Key"};
// These three belong to kSequencingModeWidgetID alone. The check box to its right,
// kSequencingSwitchWidgetID, is a separate setting with its own text and is not a fourth item.
constexpr const char* kSequencingItems[] = {"0x1DB400kORVSKeyTextSequencing1Key", "0x1DB400kORVSKeyTextSequencing2Key",
                                            "0x1DB400kORVSKeyTextSequencing3Key"};

// Where two widgets share a row, the left one spans 10 to 200 and the right one starts at 210:
// each affix popup has the box for its text beside it, prefix at top 90 and suffix at top 120. The
// typed texts are not translatable, since a user's prefix must not be taken for a string key. The
// column count is a text box too, not an integer box like the page number of the PDF page dialog.
// kKeyTextHiddenWidgetID carries the note about cleaned key texts and is not declared with
// .visible = false.
constexpr ViewWidget kKeyTextWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kKeepDigitsWidgetID, .frame = {10, 10, 300, 30},
     .text = "0x1DB400kORVSKeyTextKeepDigitsKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kKeepLettersWidgetID, .frame = {10, 35, 300, 55},
     .text = "0x1DB400kORVSKeyTextKeepLettersKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kKeyOptionsForSelectionWidgetID, .frame = {10, 60, 400, 80},
     .text = "0x1DB400kORVSKeyTextForSelectionKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kKeyPrefixModeWidgetID, .frame = {10, 90, 200, 110},
     .items = kAffixModeItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kKeyPrefixWidgetID, .frame = {210, 90, 400, 110},
     .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kKeySuffixModeWidgetID, .frame = {10, 120, 200, 140},
     .items = kAffixModeItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kKeySuffixWidgetID, .frame = {210, 120, 400, 140},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kIgnoreDollarWidgetID, .frame = {10, 150, 400, 170},
     .text = "0x1DB400kORVSKeyTextIgnoreDollarKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPriceTrimModeWidgetID, .frame = {10, 175, 200, 195},
     .items = kTrimModeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKeyTextColumnCountLabelWidgetID, .frame = {10, 205, 200, 225},
     .text = "0x1DB400kORVSKeyTextColumnCountLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kColumnCountWidgetID, .frame = {210, 205, 280, 225},
     .translatable = false, .maximum = 10},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kSequencingModeWidgetID, .frame = {10, 235, 200, 255},
     .items = kSequencingItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSequencingSwitchWidgetID, .frame = {210, 235, 400, 255},
     .text = "0x1DB400kORVSKeyTextSequencingSwitchKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kKeyTextHiddenWidgetID, .frame = {10, 265, 400, 285},
     .text = "0x1DB400kORVSKeyTextNoteKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 295, 400, 315},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 295, 310, 315},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The crop kinds in their order: the item's index is the kind that placing reads.
constexpr const char* kCropItems[] = {"0x1B9D00kORVSPDFPlacePrefsCropToPopupMenuUseDefaultItemKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToBBoxVisibleKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToBBoxAllKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemArtKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemCropKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemTrimKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemBleedKey",
                                      "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemMediaKey"};

// The popup takes kCropItems, whose order carries meaning: "Art" is the fourth item and so has
// index 3. The label and the transparency text are also used by the PDF page dialog, so a new
// wording there shows here as well.
constexpr ViewWidget kPDFPlaceWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPDFPlaceCropLabelWidgetID, .frame = {10, 10, 100, 30},
     .text = "0x1DB400kORVSPDFCropLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPDFCropWidgetID, .frame = {110, 10, 300, 30},
     .items = kCropItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPDFTransparentBackgroundWidgetID, .frame = {10, 40, 300, 60},
     .text = "0x1DB400kORVSPDFTransparentBackgroundKey", .value = 2},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {220, 75, 300, 95},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {130, 75, 210, 95},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The page number box declares no limits of its own. The range from 1 to 99999 appears in this
// file just in the text of kORVSPDFPageNumberRangeError, so the check made on the number and that
// message have to be changed together. The crop popup uses the same kCropItems as the place
// dialog, which keeps an index equal in both. Remove stands alone at the left edge, away from OK
// and Cancel, and has its own key although its English text equals that of the search folder
// button.
constexpr ViewWidget kPDFPageWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPDFPageNumberLabelWidgetID, .frame = {10, 10, 100, 30},
     .text = "0x1DB400kORVSPDFPageNumberLabelKey"},
    {.widgetClass = kIntEditBoxWidgetBoss, .widgetID = kPDFPageNumberWidgetID, .frame = {110, 10, 180, 30}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPDFPageCropLabelWidgetID, .frame = {10, 40, 100, 60},
     .text = "0x1DB400kORVSPDFCropLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPDFPageCropWidgetID, .frame = {110, 40, 330, 60},
     .items = kCropItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPDFPageTransparentWidgetID, .frame = {10, 70, 330, 90},
     .text = "0x1DB400kORVSPDFTransparentBackgroundKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPDFPageOmitMissingWidgetID, .frame = {10, 95, 330, 115},
     .text = "0x1DB400kORVSPDFPageOmitMissingKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFPageRemoveWidgetID, .frame = {10, 130, 100, 150},
     .text = "0x1DB400kORVSPDFPageRemoveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 130, 330, 150},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 130, 240, 150},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// A view ties a resource number to a root widget: the boss from kClasses, the dialog's widget ID,
// its title key and its children. The root frame starts at 0, 0 and leaves 10 units beyond the
// outermost child. In the global search dialog the OK button ends at 500 and 305, which gives 510
// by 315; in the PDF place dialog it ends at 300 and 95, which gives 310 by 105. When a widget is
// moved outwards or a row is added, the root frame has to grow with it.
constexpr ViewResource kViews[] = {
    {.number = kGlobalSearchPathsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kGlobalSearchPathsDialogBoss, .widgetID = kGlobalSearchPathsDialogWidgetID,
              .frame = {0, 0, 510, 315}, .text = "0x1DB400kORVSGlobalSearchPathsDialogTitleKey",
              .children = kGlobalSearchWidgets}},
    {.number = kPictureSearchPathDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPictureSearchPathDialogBoss, .widgetID = kPictureSearchPathDialogWidgetID,
              .frame = {0, 0, 500, 130}, .text = "0x1DB400kORVSPicSearchPathDialogTitleKey",
              .children = kPictureSearchWidgets}},
    {.number = kExportPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kExportPrefsDialogBoss, .widgetID = kExportPrefsDialogWidgetID, .frame = {0, 0, 610, 235},
              .text = "0x1DB400kORVSExportPrefsDialogTitleKey", .children = kExportWidgets}},
    {.number = kKeyTextPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kKeyTextPrefsDialogBoss, .widgetID = kKeyTextPrefsDialogWidgetID,
              .frame = {0, 0, 410, 325},
              .text = "0x1DB400kORVSKeyTextPrefsDialogTitleKey", .children = kKeyTextWidgets}},
    {.number = kPDFPlacePrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPDFPlacePrefsDialogBoss, .widgetID = kPDFPlacePrefsDialogWidgetID,
              .frame = {0, 0, 310, 105}, .text = "0x1DB400kORVSPDFPlacePrefsDialogTitleKey",
              .children = kPDFPlaceWidgets}},
    {.number = kPDFPageDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPDFPageDialogBoss, .widgetID = kPDFPageDialogWidgetID, .frame = {0, 0, 340, 160},
              .text = "0x1DB400kORVSPDFPageDialogTitleKey", .children = kPDFPageWidgets}},
};

// A row holds locale, key and text. The key is matched as written, so its leading number is part
// of it: some keys here begin with 0x1DB400 and others with 0x1B9D00, and a widget must repeat the
// right one. Keys used by several widgets, such as the subfolder and crop labels, are defined
// once. A few rows are named by no widget above: the two folder chooser titles, the message for a
// path beyond 1,023 bytes and the page range error. Before removing a row as unused, search the
// dialog code too. The limits quoted in messages must follow the limits the code enforces.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSGlobalSearchPathsDialogTitleKey", "Picture Search Folders"},
    {"enUS", "0x1DB400kORVSSearchPathsAddKey", "Add..."},
    {"enUS", "0x1DB400kORVSSearchPathsRemoveKey", "Remove"},
    {"enUS", "0x1DB400kORVSSearchPathsSubfoldersKey", "Search subfolders"},
    {"enUS", "0x1DB400kORVSSearchPathsSwitch9606Key", "Further search option"},
    {"enUS", "0x1DB400kORVSSearchPathsDocumentFolderKey", "Search the document's folder"},
    {"enUS", "0x1DB400kORVSSearchPathsDataFileFolderKey", "Search the data file's folder"},
    {"enUS", "0x1B9D00kORVSGlobalSearchPathsPathChangePathDialogTitleKey", "Choose a folder to search for pictures"},
    {"enUS", "0x1DB400kORVSSearchFolderPathTooLongKey",
     "The path of this folder is longer than 1,023 bytes and cannot be kept. Choose a folder with a shorter path."},
    {"enUS", "0x1DB400kORVSPicSearchPathDialogTitleKey", "Picture Search Path"},
    {"enUS", "0x1DB400kORVSPicSearchDefinitionLabelKey", "Record definition:"},
    {"enUS", "0x1DB400kORVSPicSearchFolderLabelKey", "Search folder:"},
    {"enUS", "0x1DB400kORVSPicSearchChangeKey", "Change..."},
    {"enUS", "0x1B9D00kORVSPicSearchPathChangePathDialogTitleKey", "Choose the folder of the record definition's pictures"},
    {"enUS", "0x1DB400kORVSExportPrefsDialogTitleKey", "Report Export"},
    {"enUS", "0x1DB400kORVSExportOption20583Key", "Report option 1"},
    {"enUS", "0x1DB400kORVSExportOption20594Key", "Report option 2"},
    {"enUS", "0x1DB400kORVSExportOption20595Key", "Report option 3"},
    {"enUS", "0x1DB400kORVSExportOption20596Key", "Report option 4"},
    {"enUS", "0x1DB400kORVSExportOption20598Key", "Report option 5"},
    {"enUS", "0x1DB400kORVSExportChoice1Key", "Choice 1"},
    {"enUS", "0x1DB400kORVSExportChoice2Key", "Choice 2"},
    {"enUS", "0x1DB400kORVSExportChoice3Key", "Choice 3"},
    {"enUS", "0x1DB400kORVSExportFieldMatchKey", "Match the field data too"},
    {"enUS", "0x1DB400kORVSExportLockedLinksKey", "Include locked variable links"},
    {"enUS", "0x1DB400kORVSExportAuxKeysKey", "Match on the additional keys too"},
    {"enUS", "0x1DB400kORVSExportSharedFirstKey", "Shared field: first value"},
    {"enUS", "0x1DB400kORVSExportSharedJoinKey", "Shared field: join the values"},
    {"enUS", "0x1DB400kORVSExportSharedLastKey", "Shared field: last value"},
    {"enUS", "0x1DB400kORVSExportEmptyCellNumberKey", "Show the field number in an empty cell"},
    {"enUS", "0x1DB400kORVSExportSeparatorLabelKey", "Join values with:"},
    {"enUS", "0x1DB400kORVSKeyTextPrefsDialogTitleKey", "Key Text Options"},
    {"enUS", "0x1DB400kORVSKeyTextKeepDigitsKey", "Keep the digits"},
    {"enUS", "0x1DB400kORVSKeyTextKeepLettersKey", "Keep the letters A to Z"},
    {"enUS", "0x1DB400kORVSKeyTextForSelectionKey", "Also for a key taken from selected text"},
    {"enUS", "0x1DB400kORVSKeyTextAffixAddKey", "Add"},
    {"enUS", "0x1DB400kORVSKeyTextAffixRemoveKey", "Remove"},
    {"enUS", "0x1DB400kORVSKeyTextAffixRemoveListKey", "Remove the longest of a list"},
    {"enUS", "0x1DB400kORVSKeyTextIgnoreDollarKey", "Ignore $ when trimming prices"},
    {"enUS", "0x1DB400kORVSKeyTextTrim1Key", "Price trimming 1"},
    {"enUS", "0x1DB400kORVSKeyTextTrim2Key", "Price trimming 2"},
    {"enUS", "0x1DB400kORVSKeyTextTrim3Key", "Price trimming 3"},
    {"enUS", "0x1DB400kORVSKeyTextTrim4Key", "Price trimming 4"},
    {"enUS", "0x1DB400kORVSKeyTextColumnCountLabelKey", "Table columns offered:"},
    {"enUS", "0x1DB400kORVSKeyTextSequencing1Key", "Sequencing 1"},
    {"enUS", "0x1DB400kORVSKeyTextSequencing2Key", "Sequencing 2"},
    {"enUS", "0x1DB400kORVSKeyTextSequencing3Key", "Sequencing 3"},
    {"enUS", "0x1DB400kORVSKeyTextSequencingSwitchKey", "Sequencing option"},
    {"enUS", "0x1DB400kORVSKeyTextNoteKey", "Key texts are cleaned before they are looked up."},
    {"enUS", "0x1DB400kORVSPDFPlacePrefsDialogTitleKey", "PDF Placing"},
    {"enUS", "0x1DB400kORVSPDFCropLabelKey", "Crop to:"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupMenuUseDefaultItemKey", "Application Default"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToBBoxVisibleKey", "Bounding Box (Visible Layers Only)"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToBBoxAllKey", "Bounding Box (All Layers)"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemArtKey", "Art"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemCropKey", "Crop"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemTrimKey", "Trim"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemBleedKey", "Bleed"},
    {"enUS", "0x1B9D00kORVSPDFPlacePrefsCropToPopupItemMediaKey", "Media"},
    {"enUS", "0x1DB400kORVSPDFTransparentBackgroundKey", "Transparent background"},
    {"enUS", "0x1DB400kORVSPDFPageDialogTitleKey", "PDF Page"},
    {"enUS", "0x1DB400kORVSPDFPageNumberLabelKey", "Page:"},
    {"enUS", "0x1DB400kORVSPDFPageOmitMissingKey", "Leave the page out when the PDF has no such page"},
    {"enUS", "0x1DB400kORVSPDFPageRemoveKey", "Remove"},
    {"enUS", "0x1DB400kORVSPDFPageNumberRangeError", "Type a page number from 1 to 99999."},
};

// The designated initializers must stay in the order in which PlugInResources declares its
// members, or the code does not compile. Members not named, such as the actions that the proofing
// resources fill in, keep their defaults. The tables have static storage, so what is referred to
// here lasts as long as the program runs.
const PlugInResources kPrefsSubDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                               .strings = kStrings, .views = kViews};

}  // namespace

// The registration stands outside the unnamed namespace but in the same source file, so it can
// still see the constant above. The first argument differs from fragment to fragment (Pricing,
// Proof, QuickSetup); give a new fragment a name of its own.
REGISTER_RESOURCE_FRAGMENT(PrefsSubDialogs, kPrefsSubDialogResources)
