// Lumenfield's resources for the variable-link options dialog (291), the edit data string dialog (293), the
// label sort dialog (314), the record duplication dialog (315), the tag preview dialog (294) and the control box kind dialog (304): their
// boss classes, views and English texts, with the texts of the data-string templates and of the keyword links.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ControlBoxTypeDialog.h"
#include "main/dialogs/EditDataStringDialog.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/dialogs/TagPreviewDialog.h"
#include "main/dialogs/VariableLinkOptionsDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Each row pairs an interface ID with the implementation that answers for it, so the two IDs of a
// row must be changed together, and the implementation must belong to this dialog. The array takes
// effect only through the kVariableLinkOptionsDialogBoss row of kClasses. It has static storage
// like the other tables here, so whatever refers to it stays valid as long as the plug-in is
// loaded.
constexpr InterfaceEntry kLinkOptionsInterfaces[] = {{IID_IDIALOGCONTROLLER, kVariableLinkOptionsDialogControllerImpl},
                                                     {IID_IOBSERVER, kVariableLinkOptionsDialogObserverImpl}};
// Controller and observer are separate implementations behind separate interface IDs, and neither
// row implies the other. Without the IID_IOBSERVER row the boss would have no observer except one
// that kDialogBoss may give it, and the link list, the template list and the file name button
// would lose the handler written for this dialog.
constexpr InterfaceEntry kDataStringInterfaces[] = {{IID_IDIALOGCONTROLLER, kEditDataStringDialogControllerImpl},
                                                    {IID_IOBSERVER, kEditDataStringDialogObserverImpl}};
// The rows have the same shape as those of the two dialogs above, so a mix-up of implementation
// IDs between these arrays still compiles and shows itself only when the dialog runs. The copies
// box of this dialog starts at "2", which is the lowest number that its error text in kStrings
// ("above 1") admits. Keep the start value and that text in step.
constexpr InterfaceEntry kDuplicationInterfaces[] = {{IID_IDIALOGCONTROLLER, kRecordDuplicationDialogControllerImpl},
                                                     {IID_IOBSERVER, kRecordDuplicationDialogObserverImpl}};
// The sort dialog has a button of its own, kLabelSortDefaultsWidgetID, beside OK and Cancel, and
// column and row lists whose values are bound to each other. It therefore names its own observer
// here as well as its own controller. Removing either row leaves that interface to whatever
// kDialogBoss supplies.
constexpr InterfaceEntry kLabelSortInterfaces[] = {{IID_IDIALOGCONTROLLER, kLabelSortDialogControllerImpl},
                                                   {IID_IOBSERVER, kLabelSortDialogObserverImpl}};
// There is one row only: this boss names no observer, so one can come only from kDialogBoss. The
// inner braces make the row and the outer ones the array, and both are needed because kClasses
// expects a list of rows. A control that has to react while the dialog is open would need an
// IID_IOBSERVER row added here.
constexpr InterfaceEntry kTagPreviewInterfaces[] = {{IID_IDIALOGCONTROLLER, kTagPreviewDialogControllerImpl}};
// Again a controller without an observer. The dialog holds a single list besides OK and Cancel, so
// the chosen kind can be read from the list when the dialog closes, with no reaction to each
// change of the selection.
constexpr InterfaceEntry kControlBoxInterfaces[] = {{IID_IDIALOGCONTROLLER, kControlBoxTypeDialogControllerImpl}};

// Each row gives a class, its parent and the interfaces it adds to the parent. All six dialogs
// derive from kDialogBoss and differ in their third column. The first column is the joint with the
// views: kViews names the same boss as the widgetClass of a root. For example,
// kEditDataStringDialogRsrc leads to kEditDataStringDialogBoss, and this table leads from there to
// kDataStringInterfaces. A new dialog therefore needs a row here and one in kViews. A view whose
// boss has no row would have no controller of its own.
constexpr ClassDeclaration kClasses[] = {
    {kVariableLinkOptionsDialogBoss, kDialogBoss, kLinkOptionsInterfaces},
    {kEditDataStringDialogBoss, kDialogBoss, kDataStringInterfaces},
    {kRecordDuplicationDialogBoss, kDialogBoss, kDuplicationInterfaces},
    {kLabelSortDialogBoss, kDialogBoss, kLabelSortInterfaces},
    {kTagPreviewDialogBoss, kDialogBoss, kTagPreviewInterfaces},
    {kControlBoxTypeDialogBoss, kDialogBoss, kControlBoxInterfaces},
};

// ---- Variable-link options

constexpr const char* kMagicKindItems[] = {"0x1DB400kORVSMagicKeyNoneKey", "0x1DB400kORVSMagicKeyTextKey",
                                           "0x1DB400kORVSMagicKeyPrefixKey", "0x1DB400kORVSMagicKeyRecordKey",
                                           "0x1DB400kORVSMagicKeySuffixKey"};
// The entries are string keys, not texts, and kStrings turns them into "None", "Note" and "Link".
// Counted from 0 they stand at positions 0, 1 and 2. Code that reads the selection by position
// depends on this order, so add new choices at the end and do not sort the list. A misspelt key
// still compiles, since the compiler sees only a string.
constexpr const char* kExportTypeItems[] = {"0x1DB400kORVSPDFExportNoneKey", "0x1DB400kORVSPDFExportNoteKey",
                                            "0x1DB400kORVSPDFExportLinkKey"};
// Position 0 is the prompt "Insert...", not something to insert, so the real choices start at
// position 1: record, page and date. Their texts end in a colon and a blank, as in "Record: ", so
// that a value can follow directly: with 12 it reads "Record: 12". Trimming the blank in kStrings
// would run the label and the value together.
constexpr const char* kFixedInsertionItems[] = {"0x1DB400kORVSNotesInsertKey", "0x1DB400kORVSNotesInsertRecordKey",
                                                "0x1DB400kORVSNotesInsertPageKey", "0x1DB400kORVSNotesInsertDateKey"};

// These three widgets are children of the kMagicKeyGroupWidgetID panel, and their frames (left,
// top, right, bottom) count from the panel's corner, not the dialog's. The panel starts at 10, 10,
// so the text box at 235 to 400 lies at 245 to 410 in the dialog, flush with the right edge of the
// panel. A widget that reaches beyond 400 by 20 would leave the panel. The text box is marked as
// not translatable because it holds what the user types, which must not be looked up as a string
// key.
constexpr ViewWidget kMagicKeyWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMagicKeyLabelWidgetID, .frame = {0, 0, 90, 20},
     .text = "0x1DB400kORVSMagicKeyLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kMagicKeyKindWidgetID, .frame = {95, 0, 230, 20},
     .items = kMagicKindItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kMagicKeyTextWidgetID, .frame = {235, 0, 400, 20},
     .translatable = false, .maximum = 255},
};

// The magic key widgets enter as one child, so moving the panel's frame moves all three together.
// The rows below start at 40, 70, 100, 170 and 205, and the widgets keep 10 units from the
// dialog's edges: the right edge 410 and the bottom 225 lie within a root frame of 420 by 235.
// When a row is added, move the rows beneath it and enlarge the root frame in kViews by the same
// amount. The field insertion list names no items, so its entries have to be added at run time,
// while the fixed list beside it takes its entries from kFixedInsertionItems.
constexpr ViewWidget kLinkOptionsWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kMagicKeyGroupWidgetID, .frame = {10, 10, 410, 30},
     .children = kMagicKeyWidgets},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLinkOptionsWidget3WidgetID, .frame = {10, 40, 100, 60},
     .text = "0x1DB400kORVSLinkOptionsSharingLabelKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSharedWidgetID, .frame = {105, 40, 260, 60},
     .text = "0x1DB400kORVSLinkOptionsSharedKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSharedCompanionWidgetID, .frame = {265, 40, 410, 60},
     .text = "0x1DB400kORVSLinkOptionsSharedNoteKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLinkOptionsWidget5WidgetID, .frame = {10, 70, 100, 90},
     .text = "0x1DB400kORVSLinkOptionsExportLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPDFExportTypeWidgetID, .frame = {105, 70, 260, 90},
     .items = kExportTypeItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNotesWidgetID, .frame = {10, 100, 410, 160},
     .translatable = false, .maximum = 255},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kFixedInsertionsWidgetID, .frame = {10, 170, 200, 190},
     .items = kFixedInsertionItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kFieldInsertionsWidgetID, .frame = {210, 170, 410, 190},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {330, 205, 410, 225},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {240, 205, 320, 225},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// ---- Edit data string

constexpr const char* kTemplateItems[] = {
    "0x1DB400kORVSDataStringTemplatesKey",       "0x1DB400kORVSDataStringMeCardBasicKey",
    "0x1DB400kORVSDataStringMeCardDetailedKey",  "0x1DB400kORVSDataStringVCardBasicKey",
    "0x1DB400kORVSDataStringVCardDetailedKey",   "0x1DB400kORVSDataStringEmailKey",
    "0x1DB400kORVSDataStringURLKey",             "0x1DB400kORVSDataStringTextMessageKey",
    "0x1DB400kORVSDataStringPostNet2Key",        "0x1DB400kORVSDataStringPostNet3Key",
};

// The link list has no items and is filled at run time, but the template list is fixed. Its first
// entry is a prompt, and nine templates follow at positions 1 to 9. kTemplateItems holds only
// their captions. The text of each template is a second entry in kStrings under a key with
// "DialogTemplate" in it, in the same order: position 5 is the caption "E-mail", and its text is
// "mailto:<$Email>". A new template thus needs a caption key in the list and two entries in
// kStrings. Unlike the notes box, the text box sets no maximum of its own.
constexpr ViewWidget kDataStringWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDataStringLinkWidgetID, .frame = {10, 10, 200, 30},
     .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDataStringTemplateWidgetID, .frame = {210, 10, 400, 30},
     .items = kTemplateItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kDataStringTextWidgetID, .frame = {10, 40, 400, 160},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDataStringFileNameWidgetID, .frame = {10, 170, 150, 190},
     .text = "0x1DB400kORVSDataStringFileNameKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 170, 400, 190},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 170, 310, 190},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// ---- Label sort

constexpr const char* kLabelSequenceItems[] = {"0x1DB400kORVSLabelSortStackColumnsKey", "0x1DB400kORVSLabelSortStackRowsKey"};

// The column and row lists are left without items because their choices depend on the document: by
// the message in kStrings, columns times rows must equal the number of records on a page. With 12
// records, 3 columns and 4 rows fit, while 3 and 5 give 15 and do not. The sequence list is fixed,
// with columns at position 0 and rows at position 1. The defaults button shares its line with OK
// and Cancel but stands apart at the left, from 10 to 150, and Cancel starts at 220.
constexpr ViewWidget kLabelSortWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLabelSortSheetLabelWidgetID, .frame = {10, 10, 110, 30},
     .text = "0x1DB400kORVSLabelSortSheetLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kLabelColumnsWidgetID, .frame = {120, 10, 250, 30},
     .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kLabelRowsWidgetID, .frame = {260, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLabelSortSequenceLabelWidgetID, .frame = {10, 40, 110, 60},
     .text = "0x1DB400kORVSLabelSortSequenceLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kLabelSequenceWidgetID, .frame = {120, 40, 390, 60},
     .items = kLabelSequenceItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kLabelSpreadBlanksWidgetID, .frame = {10, 70, 390, 90},
     .text = "0x1DB400kORVSLabelSortSpreadBlanksKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kLabelReverseWidgetID, .frame = {10, 95, 390, 115},
     .text = "0x1DB400kORVSLabelSortReverseKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kLabelSortDefaultsWidgetID, .frame = {10, 130, 150, 150},
     .text = "0x1DB400kORVSLabelSortDefaultsKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {310, 130, 390, 150},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {220, 130, 300, 150},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// ---- Record duplication

constexpr ViewWidget kDuplicationWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDuplicationCopiesLabelWidgetID, .frame = {10, 10, 110, 30},
     .text = "0x1DB400kORVSDuplicationCopiesLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kCopiesSourceWidgetID, .frame = {120, 10, 320, 30},
     .translatable = false},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kCopiesWidgetID, .frame = {330, 10, 390, 30}, .text = "2",
     .translatable = false, .maximum = 12},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDuplicationOnWidgetID, .frame = {10, 40, 390, 60},
     .text = "0x1DB400kORVSDuplicationOnKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {310, 75, 390, 95},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {220, 75, 300, 95},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// ---- Tag preview and control box kind

constexpr ViewWidget kTagPreviewWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTagPreviewTextWidgetID, .frame = {10, 10, 500, 300},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTagPreviewCheckWidgetID, .frame = {10, 310, 330, 330},
     .text = "0x1DB400kORVSTagPreviewCheckKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {420, 310, 500, 330},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {340, 310, 410, 330},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Entry k is control box kind k (ControlBoxes.h).
constexpr const char* kControlBoxKinds[] = {
    "0x1DB400kORVSControlBoxKindFileNameKey",        "0x1DB400kORVSControlBoxKindCopiesKey",
    "0x1DB400kORVSControlBoxKindDocumentStartPSKey", "0x1DB400kORVSControlBoxKindDocumentEndPSKey",
    "0x1DB400kORVSControlBoxKindPageStartPSKey",     "0x1DB400kORVSControlBoxKindPageEndPSKey"};

// The list shows kControlBoxKinds in order, so the selected position is the kind itself: position
// 0 is the file name, 1 the number of copies, and 2 to 5 the four PostScript insertions.
// Reordering the entries would change the meaning of a selection without any compile error. The OK
// and Cancel IDs are the same as in the other five dialogs. Widget IDs need to differ only within
// one dialog, so look these two up in the open dialog and not by ID alone.
constexpr ViewWidget kControlBoxWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kControlBoxKindWidgetID, .frame = {10, 10, 250, 30},
     .items = kControlBoxKinds},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {170, 45, 250, 65},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {80, 45, 160, 65},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Each view ties a resource number to a root widget, and the root carries the boss from kClasses,
// the dialog's own widget ID, its title key and its children. The child arrays hold only the
// contents, so the size of a dialog is set here: each root frame leaves 10 units beyond the
// outermost widgets. For the tag preview these end at 500 and 330, which gives 510 by 340. The
// control box view starts with the "New Control Box" title. The "Edit Control Box" text is also in
// kStrings, but no view names it, so code has to set it.
constexpr ViewResource kViews[] = {
    {.number = kVariableLinkOptionsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVariableLinkOptionsDialogBoss, .widgetID = kVariableLinkOptionsDialogWidgetID,
              .frame = {0, 0, 420, 235}, .text = "0x1DB400kORVSVariableLinkOptionsDialogTitleKey",
              .children = kLinkOptionsWidgets}},
    {.number = kEditDataStringDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kEditDataStringDialogBoss, .widgetID = kEditDataStringDialogWidgetID,
              .frame = {0, 0, 410, 200}, .text = "0x1B9E00kORVSEditDataStringDialogTitleKey",
              .children = kDataStringWidgets}},
    {.number = kLabelSortDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kLabelSortDialogBoss, .widgetID = kLabelSortDialogWidgetID, .frame = {0, 0, 400, 160},
              .text = "0x1DB400kORVSLabelSortDialogTitleKey", .children = kLabelSortWidgets}},
    {.number = kRecordDuplicationDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kRecordDuplicationDialogBoss, .widgetID = kRecordDuplicationDialogWidgetID,
              .frame = {0, 0, 400, 105}, .text = "0x1DB400kORVSRecordDuplicationDialogTitleKey",
              .children = kDuplicationWidgets}},
    {.number = kTagPreviewDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTagPreviewDialogBoss, .widgetID = kTagPreviewDialogWidgetID, .frame = {0, 0, 510, 340},
              .text = "0x1DB400kORVSTagPreviewDialogTitleKey", .children = kTagPreviewWidgets}},
    {.number = kControlBoxTypeDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kControlBoxTypeDialogBoss, .widgetID = kControlBoxTypeDialogWidgetID,
              .frame = {0, 0, 260, 75}, .text = "0x1B9E00kORVSControlBoxTypePickerDialogCreateTitleKey",
              .children = kControlBoxWidgets}},
};

// Each entry holds a locale, a key and a text. Keys must match character for character the ones
// that widgets and code use. Marks such as ^0 and ^1 are filled in later and numbered per text: in
// the bar code errors ^0 is the link and ^1 the bar code, in the length hint they are the bounds.
// Several function names stand twice, under a TextLinkFunction key and a PopupItem key, so change
// both. In the vCard ADR line the empty places between semicolons count, because fields go by
// position. The POSTNET templates give 5 + 4 = 9 or 5 + 4 + 2 = 11 digits.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSVariableLinkOptionsDialogTitleKey", "Variable Link Options"},
    {"enUS", "0x1DB400kORVSMagicKeyLabelKey", "Magic key:"},
    {"enUS", "0x1DB400kORVSMagicKeyNoneKey", "None"},
    {"enUS", "0x1DB400kORVSMagicKeyTextKey", "Text"},
    {"enUS", "0x1DB400kORVSMagicKeyPrefixKey", "Prefix"},
    {"enUS", "0x1DB400kORVSMagicKeyRecordKey", "Record"},
    {"enUS", "0x1DB400kORVSMagicKeySuffixKey", "Suffix"},
    {"enUS", "0x1DB400kORVSLinkOptionsSharingLabelKey", "Sharing:"},
    {"enUS", "0x1DB400kORVSLinkOptionsSharedKey", "Shared field"},
    {"enUS", "0x1DB400kORVSLinkOptionsSharedNoteKey", "One value for every item"},
    {"enUS", "0x1DB400kORVSLinkOptionsExportLabelKey", "PDF export:"},
    {"enUS", "0x1DB400kORVSPDFExportNoneKey", "None"},
    {"enUS", "0x1DB400kORVSPDFExportNoteKey", "Note"},
    {"enUS", "0x1DB400kORVSPDFExportLinkKey", "Link"},
    {"enUS", "0x1DB400kORVSNotesInsertKey", "Insert..."},
    {"enUS", "0x1DB400kORVSNotesInsertRecordKey", "Record: "},
    {"enUS", "0x1DB400kORVSNotesInsertPageKey", "Page: "},
    {"enUS", "0x1DB400kORVSNotesInsertDateKey", "Date: "},
    {"enUS", "0x1B9B00kORVSVariableLinkOptionsPDFExportVariableLinkPopupItem1Key", "Insert Field..."},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTitleKey", "Edit Data String"},
    {"enUS", "0x1B9E00kORVSEditDataStringInsertVariableLink", "Insert Field..."},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogInsertFilenameDialogTitleKey", "Insert a File Name"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogBadVariableLinkWarningKey",
     "The data string names a variable link that the record definition does not have. Keep it?"},
    {"enUS", "0x1DB400kORVSDataStringFileNameKey", "File Name..."},
    {"enUS", "0x1DB400kORVSDataStringTemplatesKey", "Templates..."},
    {"enUS", "0x1DB400kORVSDataStringMeCardBasicKey", "MeCard"},
    {"enUS", "0x1DB400kORVSDataStringMeCardDetailedKey", "MeCard, detailed"},
    {"enUS", "0x1DB400kORVSDataStringVCardBasicKey", "vCard"},
    {"enUS", "0x1DB400kORVSDataStringVCardDetailedKey", "vCard, detailed"},
    {"enUS", "0x1DB400kORVSDataStringEmailKey", "E-mail"},
    {"enUS", "0x1DB400kORVSDataStringURLKey", "Web address"},
    {"enUS", "0x1DB400kORVSDataStringTextMessageKey", "Text message"},
    {"enUS", "0x1DB400kORVSDataStringPostNet2Key", "POSTNET, two links"},
    {"enUS", "0x1DB400kORVSDataStringPostNet3Key", "POSTNET, three links"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateMeCardBasicKey", "MECARD:N:<$Name>;TEL:<$Phone>;;"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateMeCardDetailedKey",
     "MECARD:N:<$LastName>,<$FirstName>;TEL:<$Phone>;EMAIL:<$Email>;ADR:<$Street>,<$City>,<$Zip>;;"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateVCardBasicKey",
     "BEGIN:VCARD\nVERSION:3.0\nFN:<$Name>\nTEL:<$Phone>\nEND:VCARD"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateVCardDetailedKey",
     "BEGIN:VCARD\nVERSION:3.0\nN:<$LastName>;<$FirstName>\nORG:<$Company>\nTEL:<$Phone>\nEMAIL:<$Email>\n"
     "ADR:;;<$Street>;<$City>;;<$Zip>\nEND:VCARD"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateEmailKey", "mailto:<$Email>"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateURLKey", "http://<$URL>"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplateTextMessageKey", "SMSTO:<$Phone>:<$Message>"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplatePostNet2LinksKey", "<$Zip><$Plus4>"},
    {"enUS", "0x1B9E00kORVSEditDataStringDialogTemplatePostNetThreeLinksStringKey", "<$Zip><$Plus4><$DeliveryPoint>"},
    {"enUS", "0x1DB400kORVSLabelSortDialogTitleKey", "Label Sort"},
    {"enUS", "0x1DB400kORVSLabelSortSheetLabelKey", "Each sheet:"},
    {"enUS", "0x1B9E00kORVSLabelSortDialogColumnsPopupItemText", "Columns"},
    {"enUS", "0x1B9E00kORVSLabelSortDialogRowsPopupItemText", "Rows"},
    {"enUS", "0x1DB400kORVSLabelSortSequenceLabelKey", "Stack:"},
    {"enUS", "0x1DB400kORVSLabelSortStackColumnsKey", "By columns"},
    {"enUS", "0x1DB400kORVSLabelSortStackRowsKey", "By rows"},
    {"enUS", "0x1DB400kORVSLabelSortSpreadBlanksKey", "Spread blank labels over the last sheet"},
    {"enUS", "0x1DB400kORVSLabelSortReverseKey", "Reverse order"},
    {"enUS", "0x1DB400kORVSLabelSortDefaultsKey", "Set as Defaults"},
    {"enUS", "0x1B9E00kORVSLabelSortDialogInvalidRowColumnComboMsgKey",
     "The number of rows times the number of columns must equal the number of records on a page."},
    {"enUS", "0x1DB400kORVSRecordDuplicationDialogTitleKey", "Record Duplication"},
    {"enUS", "0x1DB400kORVSDuplicationCopiesLabelKey", "Copies:"},
    {"enUS", "0x1DB400kORVSDuplicationNoneKey", "No copies"},
    {"enUS", "0x1DB400kORVSDuplicationFixedKey", "Number of copies:"},
    {"enUS", "0x1DB400kORVSDuplicationOnKey", "Ask before each merge"},
    {"enUS", "0x1B9E00kORVSErrorRecordDuplicationDialogInvalidCopies", "Enter a whole number of copies above 1."},
    {"enUS", "0x1DB400kORVSTagPreviewDialogTitleKey", "Tagged Text Preview"},
    {"enUS", "0x1DB400kORVSTagPreviewCheckKey", "Preview converted text before it is placed"},
    {"enUS", "0x1B9E00kORVSControlBoxTypePickerDialogEditTitleKey", "Edit Control Box"},
    {"enUS", "0x1B9E00kORVSControlBoxTypePickerDialogCreateTitleKey", "New Control Box"},
    {"enUS", "0x1DB400kORVSControlBoxKindFileNameKey", "File Name"},
    {"enUS", "0x1DB400kORVSControlBoxKindCopiesKey", "Number of Copies"},
    {"enUS", "0x1DB400kORVSControlBoxKindDocumentStartPSKey", "Insert PostScript At Document Start"},
    {"enUS", "0x1DB400kORVSControlBoxKindDocumentEndPSKey", "Insert PostScript At Document End"},
    {"enUS", "0x1DB400kORVSControlBoxKindPageStartPSKey", "Insert PostScript At Page Start"},
    {"enUS", "0x1DB400kORVSControlBoxKindPageEndPSKey", "Insert PostScript At Page End"},
    {"enUS", "0x1B9D00kORVSKeywordLinksTimeStartKeywordStringKey", "_StartTime"},
    {"enUS", "0x1B9D00kORVSKeywordLinksTimeKeywordStringKey", "_Time"},
    {"enUS", "0x1B9D00kORVSKeywordLinksDateLongKeywordStringKey", "_LongDate"},
    {"enUS", "0x1B9D00kORVSKeywordLinksDateKeywordStringKey", "_Date"},
    {"enUS", "0x1B9D00kORVSKeywordLinksCurDocNameKeywordStringKey", "_DocumentName"},
    {"enUS", "0x1B9D00kORVSKeywordLinksPageNameKeywordStringKey", "_PageName"},
    {"enUS", "0x1B9D00kORVSKeywordLinksPageNumKeywordStringKey", "_PageNumber"},
    {"enUS", "0x1B9D00kORVSKeywordLinksRecordNumKeywordStringKey", "_RecordNumber"},
    {"enUS", "0x1B9D00kORVSKeywordLinksConsecutiveNumberKeywordStringKey", "_ConsecutiveNumber"},
    {"enUS", "0x1B9D00kORVSKeywordLinksPageSetPageNumberKeywordStringKey", "_PageSetPageNumber"},
    {"enUS", "0x1B9D00kORVSKeywordLinksPageSetPageCountKeywordStringKey", "_PageSetPageCount"},
    {"enUS", "0x1B9D00kORVSKeywordLinksJobCountKeywordStringKey", "_JobCount"},
    {"enUS", "0x1B9D00kORVSKeywordLinksJobsToProcessKeywordStringKey", "_JobsToProcess"},
    {"enUS", "0x1B9D00kORVSKeywordLinksDayKeywordStringKey", "_Day"},
    {"enUS", "0x1B9D00kORVSKeywordLinksMonthNameKeywordStringKey", "_MonthName"},
    {"enUS", "0x1B9D00kORVSKeywordLinksMonthKeywordStringKey", "_Month"},
    {"enUS", "0x1B9D00kORVSKeywordLinksYearLongKeywordStringKey", "_LongYear"},
    {"enUS", "0x1B9D00kORVSKeywordLinksYearKeywordStringKey", "_Year"},
    {"enUS", "0x1B9D00kORVSKeywordLinksRead2DBarcodeDataKeywordStringKey", "_Read2DBarcodeData"},
    {"enUS", "0x1B9D00kORVSKeywordLinksSheetCounterKeywordStringKey", "_SheetCounter"},
    {"enUS", "0x1B9D00kORVSKeywordLinksJobSheetCounterKeywordStringKey", "_JobSheetCounter"},
    {"enUS", "0x1B9D00kORVSKeywordLinksSideNumberKeywordStringKey", "_SideNumber"},
    {"enUS", "0x1DB400kORVSKeywordLinksDataFileNameKeywordStringKey", "_DataFileName"},
    {"enUS", "0x1DB400kORVSKeywordLinksDataFilePathKeywordStringKey", "_DataFilePath"},
    {"enUS", "0x1DB400kORVSKeywordLinksDataFileRecordCountKeywordStringKey", "_DataFileRecordCount"},
    {"enUS", "0x1B9B00kORVSKeywordLinksDataFileBaseNameKeywordStringKey", "_DataFileBaseName"},
    {"enUS", "0x1B9B00kORVSKeywordLinksDecodeBase64KeywordStringKey", "_DecodeBase64"},
    {"enUS", "0x1B9B00kORVSKeywordLinksPadDataLeftKeywordStringKey", "_PadDataLeft"},
    {"enUS", "0x1B9B00kORVSKeywordLinksPadDataRightKeywordStringKey", "_PadDataRight"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDateKey", "Date"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem3Key", "Date"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDateLongKey", "Long Date"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem4Key", "Long Date"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionTimeKey", "Time"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem5Key", "Time"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDocNameKey", "Document Name"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem6Key", "Document Name"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPageNumberKey", "Page Number"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem7Key", "Page Number"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPageNameKey", "Page Name"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem8Key", "Page Name"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionRecordNumKey", "Record Number"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem9Key", "Record Number"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionConsecutiveNumKey", "Consecutive Number"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem10Key", "Consecutive Number"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPageSetPageNumKey", "Page Set Page Number"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem15Key", "Page Set Page Number"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPageSetPageCountKey", "Page Set Page Count"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem16Key", "Page Set Page Count"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionJobCountKey", "Job Count"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem17Key", "Job Count"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionJobsToProcessKey", "Jobs to Process"},
    {"enUS", "0x1B9D00kORVSGetVlNameKeywordLinksPopupItem18Key", "Jobs to Process"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDayOfMonthKey", "Day of Month"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionMonthOfYearKey", "Month of Year"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionMonthNameKey", "Month Name"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionTimeStartKey", "Start Time"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionYearKey", "Year"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionYearLongKey", "Long Year"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionRead2DBarcodeDataKey", "2D Bar Code Data"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionSheetCounterKey", "Sheet Counter"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionJobSheetCounterKey", "Job Sheet Counter"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionSideNumberKey", "Side Number"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDataFileNameKey", "Data File Name"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDataFilePathKey", "Data File Path"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDataFileRecordCountKey", "Data File Record Count"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDataFileBaseNameKey", "Data File Base Name"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionDecodeBase64Key", "Decode Base64"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPadDataLeftKey", "Pad Data Left"},
    {"enUS", "0x1B9B00kORVSTextLinkFunctionPadDataRightKey", "Pad Data Right"},
    {"enUS", "0x1B9D00kORVSKeywordLinksBarcodePostnetKeywordStringKey", "_BARCODE_POSTNET"},
    {"enUS", "0x1B9D00kORVSKeywordLinksBarcodeUSPSIMKeywordStringKey", "_BARCODE_INTELLIGENT_MAIL"},
    {"enUS", "0x1B9D00kORVSKeywordLinksBarcodeQVRPostnetKeywordStringKey", "_BARCODE_POSTNET_FONT"},
    {"enUS", "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem0Key", "None"},
    {"enUS", "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem1Key", "USPS Intelligent Mail"},
    {"enUS", "0x1B9B00kORVSVariableLinksBarcodeFormatPopupItem2Key", "POSTNET (bar-code font)"},
    {"enUS", "0x1B9E00kORVSErrorBadZipCode", "Bad ZIP code"},
    {"enUS", "0x1B9E00kORVSErrorTranslatingPostNetBarCode", "The POSTNET bar code could not be made: ^0."},
    {"enUS", "0x1DB400kORVSErrorBarCodeInternal", "The ^1 bar code of the link \"^0\" could not be made. ^2"},
    {"enUS", "0x1DB400kORVSErrorBarCodeInvalidData", "The data of the ^1 bar code of the link \"^0\" is not valid. ^2"},
    {"enUS", "0x1DB400kORVSErrorBarCodeBadLength", "The data of the ^1 bar code of the link \"^0\" has a wrong length. ^2"},
    {"enUS", "0x1DB400kORVSBarCodeLengthBetweenHint", "The data must hold ^0 to ^1 characters."},
    {"enUS", "0x1DB400kORVSBarCodeDataDigitsOnlyHint", "The data may hold digits only."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMByteConversionFailed", "The codes could not be converted to bytes."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMRetrieveTableFailed", "The character tables could not be made."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMCodewordConversionFailed", "The codewords could not be made."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMCharacterRangeError", "A character lies outside its range."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMTrackingStringLength", "The tracking code must hold 20 digits."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMTrackingStringNotDigits", "The tracking code may hold digits only."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMTrackingStringInvalidDigit2", "The second digit of the tracking code must be 0 to 4."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMRoutingStringLength", "The routing code must hold 0, 5, 9 or 11 digits."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMRoutingStringNotDigits", "The routing code may hold digits only."},
    {"enUS", "0x1B9E00kORVSErrorUSPSIMEncoding", "The Intelligent Mail bar code could not be made."},
};

// The object ties the three tables together. Designated initializers must follow the order in
// which the members are declared, so a new one has to go in its proper place. A member left out
// keeps its default, which is how the line test resources above do without classes and views. The
// arrays are built from the bottom up, from items through widgets to views, since each must be
// declared before it is named.
const PlugInResources kLinkDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                           .views = kViews};

}  // namespace

// The tables have internal linkage because of the unnamed namespace, so this registration is the
// only way out of here: without it the dialogs, their classes and their texts would compile but
// never reach the plug-in. The line stands after the namespace closes and can still name
// kLinkDialogResources, which is visible to the end of the source. Both fragments carry
// kLumenfieldPluginID and so belong to one plug-in. The first argument tells them apart, LineTests
// and LinkDialogs, and a further fragment should take a name of its own.
REGISTER_RESOURCE_FRAGMENT(LinkDialogs, kLinkDialogResources)
