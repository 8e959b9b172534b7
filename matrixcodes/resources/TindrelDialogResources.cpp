// Tindrel's resources for its dialogs and menu actions: the preferences dialog (250), its boss class, the action
// component with the preferences action, and the English texts of the dialog and the menu.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "matrixcodes/TNDRActionComponent.h"
#include "matrixcodes/TNDRMainTBDialog.h"
#include "matrixcodes/TNDRPrefsDialog.h"
#include "matrixcodes/TNDRTildeModeWarning.h"
#include "matrixcodes/TindrelPlugIn.h"

namespace {

// Kept apart from the parent class: kClasses puts these two pairs on the preferences boss on top
// of what kDialogBoss brings. In each pair the interface comes first and the implementation that
// answers for it second. The widget table further down carries only layout and text keys, so the
// dialog's own behaviour enters through this list.
constexpr InterfaceEntry kPrefsDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kTNDRPrefsDialogControllerImpl},
                                                     {IID_IOBSERVER, kTNDRPrefsDialogObserverImpl}};
// Same pattern as for the preferences, with other implementations. The two dialogs need separate
// bosses because a class can bind IID_IDIALOGCONTROLLER to one implementation only, and each
// dialog has its own controller and observer.
constexpr InterfaceEntry kMainDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kTNDRMainTBDialogControllerImpl},
                                                    {IID_IOBSERVER, kTNDRMainTBDialogObserverImpl}};
// A single component stands behind all three entries of kActions, so its implementation has to
// tell them apart by action ID. A new menu action therefore needs an entry in kActions and
// handling in this implementation, but no new boss.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kTNDRActionComponentImpl}};

// Each row gives the new class, the class it extends and the interfaces it adds. The three dialogs
// extend kDialogBoss; the action component passes a default ClassID() in that place and has just
// its one interface. The dialog classes take effect through kViews, whose roots name them as
// widgetClass: a dialog class declared here but not named by a view root would have no window, and
// a root naming an undeclared class would have no behaviour.
constexpr ClassDeclaration kClasses[] = {
    {kTNDRPrefsDialogBoss, kDialogBoss, kPrefsDialogInterfaces},
    {kTNDRMainTBDialogBoss, kDialogBoss, kMainDialogInterfaces},
    {kTNDRTildeModeWarningDialogBoss, kDialogBoss, {}},  // the host's own controller
    {kTNDRActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

// Ties an action ID to the boss that serves it and to the key of its menu text. The key begins
// with the plug-in prefix written in lower-case hexadecimal, 0x169b00, and is looked up as text,
// so it has to match its kStrings entry letter for letter. For example, kTNDRAssignActionID shows
// "Create Symbol..." by way of 0x169b00kTNDRAssignMenuKey.
constexpr ActionDefinition kActions[] = {
    {kTNDRAssignActionID, kTNDRActionComponentBoss, "0x169b00kTNDRAssignMenuKey"},
    {kTNDRPrefsDialogActionID, kTNDRActionComponentBoss, "0x169b00kTNDRPrefsMenuKey"},
    {kTNDRRemoveActionID, kTNDRActionComponentBoss, "0x169b00kTNDRRemoveMenuKey"},
};

// ---- The preferences dialog

constexpr const char* kPopupItems[] = {"0x169b00kTNDRPrefsPopupItem0Key", "0x169b00kTNDRPrefsPopupItem1Key",
                                       "0x169b00kTNDRPrefsPopupItem2Key"};

// Frames are left, top, right, bottom, measured in the dialog's 520 by 420 area: the image format
// list at {210, 10, 510, 30} is 300 wide and 20 high and leaves a margin of 10 at the right. The
// three Choose buttons share one text key, so only their widget IDs tell which folder is meant.
// Edit boxes are marked not translatable because they hold the user's paths and numbers, which
// must not be taken for string keys. A row added at the bottom has to stay above 390, where OK and
// Cancel begin, or the root frame in kViews must grow.
constexpr ViewWidget kPrefsWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsPopupLabelWidgetID, .frame = {10, 10, 200, 30},
     .text = "0x169b00kTNDRPrefsPopupLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPrefsPopupWidgetID, .frame = {210, 10, 510, 30},
     .items = kPopupItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsImageFolderLabelWidgetID, .frame = {10, 45, 510, 65},
     .text = "0x169b00kTNDRPrefsImageFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsImageFolderWidgetID, .frame = {10, 70, 410, 90},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseImageFolderWidgetID, .frame = {420, 70, 510, 90},
     .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox2CWidgetID, .frame = {10, 100, 510, 120},
     .text = "0x169b00kTNDRPrefsCheckBox2CKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsRequestFolderLabelWidgetID,
     .frame = {10, 135, 510, 155}, .text = "0x169b00kTNDRPrefsRequestFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsRequestFolderWidgetID, .frame = {10, 160, 410, 180},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseRequestFolderWidgetID, .frame = {420, 160, 510, 180},
     .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsResponseFolderLabelWidgetID,
     .frame = {10, 195, 510, 215}, .text = "0x169b00kTNDRPrefsResponseFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsResponseFolderWidgetID, .frame = {10, 220, 410, 240},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseResponseFolderWidgetID,
     .frame = {420, 220, 510, 240}, .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsNumber3BLabelWidgetID, .frame = {10, 255, 300, 275},
     .text = "0x169b00kTNDRPrefsNumber3BLabelKey"},
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kTNDRPrefsNumber3BWidgetID, .frame = {310, 255, 410, 275},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPrefsNumber3CLabelWidgetID, .frame = {10, 285, 300, 305},
     .text = "0x169b00kTNDRPrefsNumber3CLabelKey"},
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kTNDRPrefsNumber3CWidgetID, .frame = {310, 285, 410, 305},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox30WidgetID, .frame = {10, 320, 510, 340},
     .text = "0x169b00kTNDRPrefsCheckBox30Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox29WidgetID, .frame = {10, 350, 510, 370},
     .text = "0x169b00kTNDRPrefsCheckBox29Key"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {430, 390, 510, 410},
     .text = "0x169b00kTNDROKButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {340, 390, 420, 410},
     .text = "0x169b00kTNDRCancelButtonKey"},
};


// ---- The symbol create and edit dialog

constexpr const char* kSymbologyItems[] = {"0x169b00kTNDRMainSymbologyQRCodeKey", "0x169b00kTNDRMainSymbologyDataMatrixKey", "0x169b00kTNDRMainSymbologyPDF417Key"};
// An entry is only a text, with no value attached, so code that reads a list has the position to
// go by: here 0 is automatic, 1 byte, 2 alphanumeric and 3 numeric. That holds for the other lists
// too, and it makes inserting or sorting entries a change of meaning rather than of looks. New
// choices belong at the end.
constexpr const char* kQRModeItems[] = {"0x169b00kTNDRMainQRModeAutoKey", "0x169b00kTNDRMainQRModeByteKey", "0x169b00kTNDRMainQRModeAlphanumericKey", "0x169b00kTNDRMainQRModeNumericKey"};
// Ordered by rising recovery capacity after the automatic entry: L 7%, M 15%, Q 25%, H 30%. The
// position is not the two-bit level indicator of the QR Code standard: M is entry 2 here, while
// its indicator is 00. A conversion is needed wherever the symbol's format bits are built.
constexpr const char* kQRCorrectionItems[] = {"0x169b00kTNDRMainQRCorrectionAutoKey", "0x169b00kTNDRMainQRCorrectionLKey", "0x169b00kTNDRMainQRCorrectionMKey", "0x169b00kTNDRMainQRCorrectionQKey", "0x169b00kTNDRMainQRCorrectionHKey"};
// With the automatic entry at 0, the position equals the version number, up to 40, the largest a
// QR Code has. A version v symbol is 17 + 4v modules wide, so entry 7 stands for 45 by 45 modules
// and entry 40 for 177 by 177. The numbers are plain literals because they read the same in any
// language; only the automatic entry goes through the string table.
constexpr const char* kQRVersionItems[] = {"0x169b00kTNDRAutomaticItemKey", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40"};
// The first five entries choose how the symbol encodes its data: automatic, ASCII, C40, Text and
// Base 256. The sixth is of another kind, as its text "Hexadecimal input" says: it is about how
// the data is typed. Code that treats positions 1 to 5 as one run of encodation schemes would take
// it for a scheme of Data Matrix, which it is not.
constexpr const char* kDMEncodingItems[] = {"0x169b00kTNDRMainDMEncodingAutoKey", "0x169b00kTNDRMainDMEncodingASCIIKey", "0x169b00kTNDRMainDMEncodingC40Key", "0x169b00kTNDRMainDMEncodingTextKey", "0x169b00kTNDRMainDMEncodingBase256Key", "0x169b00kTNDRMainDMEncodingHexadecimalKey"};
// Sizes are rows by columns. Entries 1 to 24 are the square symbols from 10 x 10 to 144 x 144, and
// entries 25 to 30 the rectangular ones, so the list is not sorted by area: 144 x 144 is entry 24
// and the much smaller 8 x 18 is entry 25. The steps between squares are uneven as well, 26 x 26
// at 9 being followed by 32 x 32 at 10, so dimensions need a table and cannot be computed from the
// position.
constexpr const char* kDMSizeItems[] = {"0x169b00kTNDRAutomaticItemKey", "10 x 10", "12 x 12", "14 x 14", "16 x 16", "18 x 18", "20 x 20", "22 x 22", "24 x 24", "26 x 26", "32 x 32", "36 x 36", "40 x 40", "44 x 44", "48 x 48", "52 x 52", "64 x 64", "72 x 72", "80 x 80", "88 x 88", "96 x 96", "104 x 104", "120 x 120", "132 x 132", "144 x 144", "8 x 18", "8 x 32", "12 x 26", "12 x 36", "16 x 36", "16 x 48"};
// Seven ways to settle the point size, from 0, fit to the frame, to 6, an explicit size. Entry 6
// is the one whose text asks for a number, and the box for that number stands in the same row of
// the panel, at {400, 310, 485, 330}. Entry 1 is also a fixed size, but its 8 pt is part of the
// choice and needs no input. There is no automatic entry, so position 0 is a real mode here.
constexpr const char* kSizeModeItems[] = {"0x169b00kTNDRMainSizeModeFitPointSizeKey", "0x169b00kTNDRMainSizeModeFixed8ptKey", "0x169b00kTNDRMainSizeModeKeepSizeKey", "0x169b00kTNDRMainSizeModeKeepUnlessOverflowKey", "0x169b00kTNDRMainSizeModeScaleToFrameKey", "0x169b00kTNDRMainSizeModeMatchPreviousKey", "0x169b00kTNDRMainSizeModeExplicitKey"};
// The first nine entries run through a three by three grid row by row, so position = row * 3 +
// column with both counted from 0: middle right is 1 * 3 + 2 = 5, and dividing 5 by 3 gives row 1,
// remainder column 2. Entry 9, "Leave unchanged", lies outside the grid; the same division would
// give row 3, column 0, so it has to be tested for before a position is split up.
constexpr const char* kAlignmentItems[] = {"0x169b00kTNDRMainAlignmentTopLeftKey", "0x169b00kTNDRMainAlignmentTopCentreKey", "0x169b00kTNDRMainAlignmentTopRightKey", "0x169b00kTNDRMainAlignmentMiddleLeftKey", "0x169b00kTNDRMainAlignmentCentreKey", "0x169b00kTNDRMainAlignmentMiddleRightKey", "0x169b00kTNDRMainAlignmentBottomLeftKey", "0x169b00kTNDRMainAlignmentBottomCentreKey", "0x169b00kTNDRMainAlignmentBottomRightKey", "0x169b00kTNDRMainAlignmentUnchangedKey"};
// Positions are 0 automatic, 1 binary, 2 text. They do not line up with the encoding lists of the
// other symbologies: Text is entry 2 here but entry 3 for Data Matrix, so a position means nothing
// without the symbology it was chosen for. Numeric compaction, which PDF417 also knows, has no
// entry of its own.
constexpr const char* kPDFCompactionItems[] = {"0x169b00kTNDRMainPDFCompactionAutoKey", "0x169b00kTNDRMainPDFCompactionBinaryKey", "0x169b00kTNDRMainPDFCompactionTextKey"};
// Position and error correction level are the same number from 1 to 8. Position 0 is taken by the
// automatic entry, so a value of 0 read from this list means that no level was chosen, not level 0
// of PDF417. Level n adds 2 to the power n + 1 correction codewords: 64 for level 5 and 512 for
// level 8, which is space lost to the data.
constexpr const char* kPDFCorrectionItems[] = {"0x169b00kTNDRAutomaticItemKey", "1", "2", "3", "4", "5", "6", "7", "8"};
// Both positions are definite choices, 0 full and 1 truncated, so unlike in the neighbouring
// PDF417 lists a 0 does not mean automatic. A truncated PDF417 leaves out the right row indicators
// and shortens the stop pattern, which makes it narrower for the same number of data columns.
constexpr const char* kPDFFormItems[] = {"0x169b00kTNDRMainPDFFormFullKey", "0x169b00kTNDRMainPDFFormTruncatedKey"};
// Position equals the number of rows, with 0 for automatic and 90 as the most a PDF417 symbol can
// have. As with the QR versions, a number missing from the middle would shift each later entry
// away from its value without any error from the compiler.
constexpr const char* kPDFRowsItems[] = {"0x169b00kTNDRAutomaticItemKey", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "81", "82", "83", "84", "85", "86", "87", "88", "89", "90"};
// Counts data columns, without the start and stop patterns and the row indicators; the position
// equals the count, up to 30. Rows and columns are offered independently, yet a PDF417 symbol has
// room for at most 928 codewords in all: 30 columns go with at most 30 rows, since 30 * 30 = 900
// fits and 31 * 30 = 930 does not. Two lists cannot express such a joint limit.
constexpr const char* kPDFColumnsItems[] = {"0x169b00kTNDRAutomaticItemKey", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"};
// Entry 0 is a prompt and stands for no template; entries 1 to 9 are the real ones. These keys
// give the names shown in the list, while the text a template puts into the data has a second key
// near the end of kStrings, beginning with kTNDRMainTBDialogTemplate. The second key cannot be
// formed from the first in each case: the three-link entry is PostNet3LinksKey here and
// PostNetThreeLinksStringKey there. A new template needs an entry here and both strings.
constexpr const char* kTemplateItems[] = {"0x169b00kTNDRMainTemplatePromptKey", "0x169b00kTNDRMainTemplateMeCardBasicKey", "0x169b00kTNDRMainTemplateMeCardDetailedKey", "0x169b00kTNDRMainTemplateVCardBasicKey", "0x169b00kTNDRMainTemplateVCardDetailedKey", "0x169b00kTNDRMainTemplateEmailKey", "0x169b00kTNDRMainTemplateURLKey", "0x169b00kTNDRMainTemplateTextMessageKey", "0x169b00kTNDRMainTemplatePostNet2LinksKey", "0x169b00kTNDRMainTemplatePostNet3LinksKey"};
// The choice matters because line ends are part of the data a symbol carries. CR LF takes two
// bytes where LF or CR takes one: the basic vCard template has five line breaks, so it grows by
// five bytes with CR LF. Position 0 stands for the line ends as they were typed.
constexpr const char* kLineEndItems[] = {"0x169b00kTNDRMainLineEndAsTypedKey", "0x169b00kTNDRMainLineEndLFKey", "0x169b00kTNDRMainLineEndCRLFKey", "0x169b00kTNDRMainLineEndCRKey"};

// Laid out so that the options of all three symbologies have room at once: QR Code at the left
// from 150 to 245, Data Matrix below it from 255 to 300, PDF417 at the right from 150 to 270. No
// group lies over another, so none has to be moved when the symbology changes. The information
// text at the bottom has no text key and is marked not translatable, as its sentence is put
// together from string parts. Labels with IDs from TindrelPlugIn.h are named by resources only;
// the option labels have IDs outside that list, so take care before renaming or dropping them.
constexpr ViewWidget kMainPanelWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainSymbologyLabelWidgetID, .frame = {10, 10, 110, 30}, .text = "0x169b00kTNDRMainSymbologyLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRSymbologyWidgetID,
     .frame = {120, 10, 300, 30}, .items = kSymbologyItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainDataLabelWidgetID, .frame = {10, 40, 110, 60}, .text = "0x169b00kTNDRMainDataLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRDataTextWidgetID, .frame = {120, 40, 485, 140},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRQRGroupLabelWidgetID, .frame = {10, 150, 230, 170}, .text = "0x169b00kTNDRMainQRGroupLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRQRModeLabelWidgetID, .frame = {10, 175, 110, 195}, .text = "0x169b00kTNDRMainQRModeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRQRModeWidgetID,
     .frame = {120, 175, 230, 195}, .items = kQRModeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRQRCorrectionLabelWidgetID, .frame = {10, 200, 110, 220}, .text = "0x169b00kTNDRMainQRCorrectionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRQRCorrectionWidgetID,
     .frame = {120, 200, 230, 220}, .items = kQRCorrectionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRQRVersionLabelWidgetID, .frame = {10, 225, 110, 245}, .text = "0x169b00kTNDRMainQRVersionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRQRVersionWidgetID,
     .frame = {120, 225, 230, 245}, .items = kQRVersionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRDMEncodingLabelWidgetID, .frame = {10, 255, 110, 275}, .text = "0x169b00kTNDRMainDMEncodingLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRDMEncodingWidgetID,
     .frame = {120, 255, 230, 275}, .items = kDMEncodingItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRDMSizeLabelWidgetID, .frame = {10, 280, 110, 300}, .text = "0x169b00kTNDRMainDMSizeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRDMSizeWidgetID,
     .frame = {120, 280, 230, 300}, .items = kDMSizeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPDFCompactionLabelWidgetID, .frame = {250, 150, 350, 170}, .text = "0x169b00kTNDRMainPDFCompactionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPDFCompactionWidgetID,
     .frame = {360, 150, 485, 170}, .items = kPDFCompactionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPDFCorrectionLabelWidgetID, .frame = {250, 175, 350, 195}, .text = "0x169b00kTNDRMainPDFCorrectionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPDFCorrectionWidgetID,
     .frame = {360, 175, 485, 195}, .items = kPDFCorrectionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPDFFormLabelWidgetID, .frame = {250, 200, 350, 220}, .text = "0x169b00kTNDRMainPDFFormLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPDFFormWidgetID,
     .frame = {360, 200, 485, 220}, .items = kPDFFormItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPDFRowsLabelWidgetID, .frame = {250, 225, 350, 245}, .text = "0x169b00kTNDRMainPDFRowsLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPDFRowsWidgetID,
     .frame = {360, 225, 485, 245}, .items = kPDFRowsItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPDFColumnsLabelWidgetID, .frame = {250, 250, 350, 270}, .text = "0x169b00kTNDRMainPDFColumnsLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPDFColumnsWidgetID,
     .frame = {360, 250, 485, 270}, .items = kPDFColumnsItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainSizeModeLabelWidgetID, .frame = {10, 310, 110, 330}, .text = "0x169b00kTNDRMainSizeModeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRSizeModeWidgetID,
     .frame = {120, 310, 300, 330}, .items = kSizeModeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRPointSizeLabelWidgetID, .frame = {310, 310, 390, 330}, .text = "0x169b00kTNDRMainPointSizeLabelKey"},
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kTNDRPointSizeWidgetID, .frame = {400, 310, 485, 330},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainAlignmentLabelWidgetID, .frame = {10, 335, 110, 355}, .text = "0x169b00kTNDRMainAlignmentLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRAlignmentWidgetID,
     .frame = {120, 335, 300, 355}, .items = kAlignmentItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainLineEndLabelWidgetID, .frame = {10, 360, 110, 380}, .text = "0x169b00kTNDRMainLineEndLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRLineEndWidgetID,
     .frame = {120, 360, 300, 380}, .items = kLineEndItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRMainTemplateLabelWidgetID, .frame = {10, 385, 110, 405}, .text = "0x169b00kTNDRMainTemplateLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRTemplateWidgetID,
     .frame = {120, 385, 300, 405}, .items = kTemplateItems},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRTemplateEditorButtonWidgetID, .frame = {310, 385, 485, 405},
     .text = "0x169b00kTNDRMainTemplateEditorButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRResetButtonWidgetID, .frame = {310, 360, 485, 380},
     .text = "0x169b00kTNDRMainResetButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRInfoTextWidgetID, .frame = {10, 415, 485, 445},
     .translatable = false},
};

// The panel takes in all the fields, and only OK and Cancel sit beside it directly under the root,
// so a field such as the data box lies one level deeper than the buttons. The panel starts at 0,
// 0, which keeps its children's coordinates equal to the dialog's; moving it would shift them all.
// It ends at 453 and the buttons begin at 460, so anything added below the information text needs
// a taller panel, lower buttons and a taller root.
constexpr ViewWidget kMainWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kTNDRMainPanelWidgetID, .frame = {0, 0, 495, 453},
     .children = kMainPanelWidgets},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {415, 460, 495, 480},
     .text = "0x169b00kTNDROKButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {325, 460, 405, 480},
     .text = "0x169b00kTNDRCancelButtonKey"},
};

// ---- The tilde-mode warning

constexpr ViewWidget kTildeModeWarningWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTNDRTildeModeWarningMessageWidgetID, .frame = {10, 10, 390, 70},
     .text = kTNDRTildeModeWarningMessageKey},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRTildeModeWarningDontShowWidgetID, .frame = {10, 80, 390, 100},
     .text = "0x169b00kTNDRDontShowAgainKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {300, 110, 390, 130},
     .text = kTNDRContinueButtonTitleKey},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {200, 110, 290, 130},
     .text = kTNDRCancelButtonTitleKey},
};

// Each view joins three things: the number by which it is asked for, the boss from kClasses as the
// root's class, and the widget table as its children. The root's text is the window title, and for
// the symbol dialog it is the one for creating; the title for editing is a separate string in
// kStrings. Root frames leave 10 around the widgets: the warning is 400 by 140, and its Continue
// button ends at 390, 130. The warning's keys are named constants, whose values have to match the
// literal keys in kStrings.
constexpr ViewResource kViews[] = {
    {.number = kTNDRTildeModeWarningRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTNDRTildeModeWarningDialogBoss, .widgetID = kTNDRTildeModeWarningDialogWidgetID,
              .frame = {0, 0, 400, 140}, .text = kTNDRTildeModeWarningTitleKey, .children = kTildeModeWarningWidgets}},
    {.number = kTNDRPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTNDRPrefsDialogBoss, .widgetID = kTNDRPrefsDialogWidgetID, .frame = {0, 0, 520, 420},
              .text = "0x169b00kTNDRPrefsDialogTitleKey", .children = kPrefsWidgets}},
    {.number = kTNDRMainDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTNDRMainTBDialogBoss, .widgetID = kTNDRMainDialogWidgetID, .frame = {0, 0, 505, 490},
              .text = "0x169b00kTNDRMainDialogCreateTitleKey", .children = kMainWidgets}},
};

// Rows are locale, key, text, all for enUS; another language needs its own row for each key. Keys
// are matched as written, so odd spellings such as kTNDRainTBInfo or Level_M_Key must not be
// tidied here alone. The information parts carry their own spaces and punctuation because they are
// simply joined: "QR Code: ", "byte mode, ", "error correction M, ", "version ", 7 and "." give
// "QR Code: byte mode, error correction M, version 7." For PDF417 rows and columns the number
// comes before its part, which is why those two start with a space.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x169b00kTNDRTildeModeWarningTitleKey", "Tilde Sequences"},
    {"enUS", "0x169b00kTNDRTildeModeWarningMessageKey",
     "The data holds tilde sequences: they are replaced by the characters and check digits they stand for."},
    {"enUS", "0x169b00kTNDRDontShowAgainKey", "Do not show this warning again"},
    {"enUS", "0x169b00kTNDRContinueButtonTitleKey", "Continue"},
    {"enUS", "0x169b00kTNDRCancelButtonTitleKey", "Cancel"},
    {"enUS", "0x169b00kTNDRPrefsMenuKey", "Tindrel Preferences..."},
    {"enUS", "0x169b00kTNDRPrefsDialogTitleKey", "Tindrel Preferences"},
    {"enUS", "0x169b00kTNDRPrefsPopupLabelKey", "Image format:"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem0Key", "EPS"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem1Key", "PDF"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem2Key", "PNG"},
    {"enUS", "0x169b00kTNDRPrefsImageFolderLabelKey", "Output folder for images:"},
    {"enUS", "0x169b00kTNDRPrefsChooseButtonKey", "Choose..."},
    {"enUS", "0x169b00kTNDRPrefsCheckBox2CKey", "Replace existing images"},
    {"enUS", "0x169b00kTNDRPrefsRequestFolderLabelKey", "Request file folder:"},
    {"enUS", "0x169b00kTNDRPrefsResponseFolderLabelKey", "Response file folder:"},
    {"enUS", "0x169b00kTNDRPrefsNumber3BLabelKey", "Image resolution (ppi):"},
    {"enUS", "0x169b00kTNDRPrefsNumber3CLabelKey", "Image quality (percent):"},
    {"enUS", "0x169b00kTNDRPrefsCheckBox30Key", "Delete request files after use"},
    {"enUS", "0x169b00kTNDRPrefsCheckBox29Key", "Delete response files after use"},
    {"enUS", "0x169b00kTNDROKButtonKey", "OK"},
    {"enUS", "0x169b00kTNDRCancelButtonKey", "Cancel"},

    // The menu actions.
    {"enUS", "0x169b00kTNDRAssignMenuKey", "Create Symbol..."},
    {"enUS", "0x169b00kTNDREditMenuKey", "Edit Symbol..."},
    {"enUS", "0x169b00kTNDRRemoveMenuKey", "Remove Symbol"},
    {"enUS", "0x169b00kTNDRTextFrameNotSelectedErrorStringKey", "Select one text frame to make a symbol of it."},
    {"enUS", "0x169b00kTNDRTextFrameContainsTableWarningStringKey",
     "The selection lies in a table. Select the text frame itself to make a symbol of it."},

    // The symbol create and edit dialog.
    {"enUS", "0x169b00kTNDRMainDialogCreateTitleKey", "Create Symbol"},
    {"enUS", "0x169b00kTNDRMainDialogEditTitleKey", "Edit Symbol"},
    {"enUS", "0x169b00kTNDRErrorEmptyDataField", "Type the data of the symbol."},
    {"enUS", "0x169b00kTNDRErrorDataFieldTooLong", "The data is too long: a symbol takes at most 4,095 bytes of data."},
    {"enUS", "0x169b00kTNDRErrorMissingFont",
     "The matrix-symbol font QVRTindrel-Regular is not installed: the symbol cannot be set."},
    {"enUS", "0x169b00kTNDRAutomaticItemKey", "Automatic"},
    {"enUS", "0x169b00kTNDRMainSymbologyLabelKey", "Symbology:"},
    {"enUS", "0x169b00kTNDRMainSymbologyQRCodeKey", "QR Code"},
    {"enUS", "0x169b00kTNDRMainSymbologyDataMatrixKey", "Data Matrix"},
    {"enUS", "0x169b00kTNDRMainSymbologyPDF417Key", "PDF417"},
    {"enUS", "0x169b00kTNDRMainDataLabelKey", "Data:"},
    {"enUS", "0x169b00kTNDRMainQRGroupLabelKey", "QR Code options"},
    {"enUS", "0x169b00kTNDRMainQRModeLabelKey", "Mode:"},
    {"enUS", "0x169b00kTNDRMainQRModeAutoKey", "Automatic"},
    {"enUS", "0x169b00kTNDRMainQRModeByteKey", "Byte"},
    {"enUS", "0x169b00kTNDRMainQRModeAlphanumericKey", "Alphanumeric"},
    {"enUS", "0x169b00kTNDRMainQRModeNumericKey", "Numeric"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionLabelKey", "Error correction:"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionAutoKey", "Automatic"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionLKey", "L (7%)"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionMKey", "M (15%)"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionQKey", "Q (25%)"},
    {"enUS", "0x169b00kTNDRMainQRCorrectionHKey", "H (30%)"},
    {"enUS", "0x169b00kTNDRMainQRVersionLabelKey", "Version:"},
    {"enUS", "0x169b00kTNDRMainDMEncodingLabelKey", "Encodation:"},
    {"enUS", "0x169b00kTNDRMainDMEncodingAutoKey", "Automatic"},
    {"enUS", "0x169b00kTNDRMainDMEncodingASCIIKey", "ASCII"},
    {"enUS", "0x169b00kTNDRMainDMEncodingC40Key", "C40"},
    {"enUS", "0x169b00kTNDRMainDMEncodingTextKey", "Text"},
    {"enUS", "0x169b00kTNDRMainDMEncodingBase256Key", "Base 256"},
    {"enUS", "0x169b00kTNDRMainDMEncodingHexadecimalKey", "Hexadecimal input"},
    {"enUS", "0x169b00kTNDRMainDMSizeLabelKey", "Size:"},
    {"enUS", "0x169b00kTNDRMainPDFCompactionLabelKey", "Compaction:"},
    {"enUS", "0x169b00kTNDRMainPDFCompactionAutoKey", "Automatic"},
    {"enUS", "0x169b00kTNDRMainPDFCompactionBinaryKey", "Binary"},
    {"enUS", "0x169b00kTNDRMainPDFCompactionTextKey", "Text"},
    {"enUS", "0x169b00kTNDRMainPDFCorrectionLabelKey", "Error correction:"},
    {"enUS", "0x169b00kTNDRMainPDFFormLabelKey", "Form:"},
    {"enUS", "0x169b00kTNDRMainPDFFormFullKey", "Full"},
    {"enUS", "0x169b00kTNDRMainPDFFormTruncatedKey", "Truncated"},
    {"enUS", "0x169b00kTNDRMainPDFRowsLabelKey", "Rows:"},
    {"enUS", "0x169b00kTNDRMainPDFColumnsLabelKey", "Columns:"},
    {"enUS", "0x169b00kTNDRMainSizeModeLabelKey", "Size:"},
    {"enUS", "0x169b00kTNDRMainSizeModeFitPointSizeKey", "Fit point size to frame"},
    {"enUS", "0x169b00kTNDRMainSizeModeFixed8ptKey", "8 pt"},
    {"enUS", "0x169b00kTNDRMainSizeModeKeepSizeKey", "Keep point size"},
    {"enUS", "0x169b00kTNDRMainSizeModeKeepUnlessOverflowKey", "Keep point size unless it overflows"},
    {"enUS", "0x169b00kTNDRMainSizeModeScaleToFrameKey", "Scale to frame"},
    {"enUS", "0x169b00kTNDRMainSizeModeMatchPreviousKey", "Match previous symbol"},
    {"enUS", "0x169b00kTNDRMainSizeModeExplicitKey", "Point size:"},
    {"enUS", "0x169b00kTNDRMainPointSizeLabelKey", "Point size:"},
    {"enUS", "0x169b00kTNDRMainAlignmentLabelKey", "Position:"},
    {"enUS", "0x169b00kTNDRMainAlignmentTopLeftKey", "Top left"},
    {"enUS", "0x169b00kTNDRMainAlignmentTopCentreKey", "Top centre"},
    {"enUS", "0x169b00kTNDRMainAlignmentTopRightKey", "Top right"},
    {"enUS", "0x169b00kTNDRMainAlignmentMiddleLeftKey", "Middle left"},
    {"enUS", "0x169b00kTNDRMainAlignmentCentreKey", "Centre"},
    {"enUS", "0x169b00kTNDRMainAlignmentMiddleRightKey", "Middle right"},
    {"enUS", "0x169b00kTNDRMainAlignmentBottomLeftKey", "Bottom left"},
    {"enUS", "0x169b00kTNDRMainAlignmentBottomCentreKey", "Bottom centre"},
    {"enUS", "0x169b00kTNDRMainAlignmentBottomRightKey", "Bottom right"},
    {"enUS", "0x169b00kTNDRMainAlignmentUnchangedKey", "Leave unchanged"},
    {"enUS", "0x169b00kTNDRMainLineEndLabelKey", "Line ends:"},
    {"enUS", "0x169b00kTNDRMainLineEndAsTypedKey", "As typed"},
    {"enUS", "0x169b00kTNDRMainLineEndLFKey", "LF"},
    {"enUS", "0x169b00kTNDRMainLineEndCRLFKey", "CR LF"},
    {"enUS", "0x169b00kTNDRMainLineEndCRKey", "CR"},
    {"enUS", "0x169b00kTNDRMainTemplateLabelKey", "Template:"},
    {"enUS", "0x169b00kTNDRMainTemplatePromptKey", "Choose a template"},
    {"enUS", "0x169b00kTNDRMainTemplateMeCardBasicKey", "MeCard"},
    {"enUS", "0x169b00kTNDRMainTemplateMeCardDetailedKey", "MeCard, detailed"},
    {"enUS", "0x169b00kTNDRMainTemplateVCardBasicKey", "vCard"},
    {"enUS", "0x169b00kTNDRMainTemplateVCardDetailedKey", "vCard, detailed"},
    {"enUS", "0x169b00kTNDRMainTemplateEmailKey", "E-mail"},
    {"enUS", "0x169b00kTNDRMainTemplateURLKey", "URL"},
    {"enUS", "0x169b00kTNDRMainTemplateTextMessageKey", "Text message"},
    {"enUS", "0x169b00kTNDRMainTemplatePostNet2LinksKey", "URL with two links"},
    {"enUS", "0x169b00kTNDRMainTemplatePostNet3LinksKey", "URL with three links"},
    {"enUS", "0x169b00kTNDRMainTemplateEditorButtonKey", "Edit Templates..."},
    {"enUS", "0x169b00kTNDRMainResetButtonKey", "Reset"},

    // The template editor launch: ^0 the script's file name.
    {"enUS", "0x169b00kTNDRExternalScriptFileNotFound", "The template editor \"^0\" was not found in the suite's options folder."},
    {"enUS", "0x169b00kTNDRExternalScriptError", "The template editor \"^0\" could not be run."},

    // The information text of the symbol create and edit dialog, its parts appended in order.
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeMainKey", "QR Code: "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingAutoKey", "automatic mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingByteKey", "byte mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingAlphaKey", "alphanumeric mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingNumericKey", "numeric mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionAutoKey", "automatic error correction, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelLKey", "error correction L, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevel_M_Key", "error correction M, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelQKey", "error correction Q, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelHKey", "error correction H, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionPart1Key", "version "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionPart2Key", "."},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionAutoKey", "automatic version."},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixMainKey", "Data Matrix: "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingAutoKey", "automatic encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingASCIIKey", "ASCII encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingC40Key", "C40 encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingTextKey", "Text encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingBase256Key", "Base 256 encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingHexadecimalKey", "hexadecimal input, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatNumberPart1Key", "size number "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatNumberPart2Key", "."},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatAutoKey", "automatic size."},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417MainKey", "PDF417: "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingAutoKey", "automatic compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingBinaryKey", "binary compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingTextKey", "text compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionPart1Key", "error correction level "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionPart2Key", ", "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionAutoKey", "automatic error correction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417FormatFullKey", "full form, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417FormatTruncatedKey", "truncated form, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417RowsKey", " rows, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417RowsAutoKey", "automatic rows, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417ColumnsKey", " columns."},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417ColumnsAutoKey", "automatic columns."},

    // Data templates of the symbol create and edit dialog.
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateMeCardBasicKey", "MECARD:N:Name;TEL:Phone;EMAIL:E-mail;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateMeCardDetailedKey",
     "MECARD:N:Last,First;ADR:Street,City,Region,Postcode,Country;TEL:Phone;EMAIL:E-mail;URL:Web;NOTE:Note;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateVCardBasicKey",
     "BEGIN:VCARD\nVERSION:3.0\nN:Last;First\nTEL:Phone\nEMAIL:E-mail\nEND:VCARD"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateVCardDetailedKey",
     "BEGIN:VCARD\nVERSION:3.0\nN:Last;First\nORG:Company\nTITLE:Title\nADR:;;Street;City;Region;Postcode;Country\n"
     "TEL;TYPE=WORK:Phone\nEMAIL:E-mail\nURL:Web\nEND:VCARD"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateEmailKey", "MATMSG:TO:address@example.com;SUB:Subject;BODY:Message;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateURLKey", "https://www.example.com/"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateTextMessageKey", "SMSTO:Phone:Message"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplatePostNet2LinksKey", "https://www.example.com/<<Link1>>/<<Link2>>"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplatePostNetThreeLinksStringKey",
     "https://www.example.com/<<Link1>>/<<Link2>>/<<Link3>>"},
};

// Gathers the four tables under the plug-in's ID. Tables and bundle have static storage, so
// whatever refers to them stays valid until the program ends. The unnamed namespace lets short
// names such as kClasses and kStrings be used again in other resource sources without a clash at
// link time. A table added above has no effect until it is named here.
const PlugInResources kTindrelDialogResources{.pluginID = kTindrelPluginID, .classes = kClasses, .strings = kStrings,
                                              .views = kViews, .actions = kActions};

}  // namespace

// The bundle has internal linkage, so this registration is the only way its classes, views,
// actions and texts get out of this source. Without it the code would still compile, but the
// dialogs and menu actions would be missing at run time.
REGISTER_RESOURCE_FRAGMENT(TindrelDialogs, kTindrelDialogResources)
