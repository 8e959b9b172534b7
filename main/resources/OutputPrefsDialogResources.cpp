// Lumenfield's resources for the output preferences dialog (287), the error-handling dialog (267) and the naming
// dialog (288): their boss classes, views and English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ErrorPrefsDialog.h"
#include "main/dialogs/NamePrefsDialog.h"
#include "main/dialogs/OutputPrefsDialog.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

// Three preference dialogs are built from static tables: interfaces feed the boss classes, widget
// tables feed the views, and the views, classes and English texts are joined into one registered
// fragment. Output preferences and the naming dialog repeat the same naming controls under the
// same widget IDs and item list, so those parts have to change together. Defaults shown in edit
// boxes are literal texts in the widget tables, while captions are keys into the strings.
constexpr InterfaceEntry kOutputInterfaces[] = {{IID_IDIALOGCONTROLLER, kOutputPrefsDialogControllerImpl},
                                                {IID_IOBSERVER, kOutputPrefsDialogObserverImpl}};
// Only the output dialog supplies an observer of its own; the error and naming dialogs supply just
// a controller and leave observing to their parent class.
constexpr InterfaceEntry kErrorInterfaces[] = {{IID_IDIALOGCONTROLLER, kErrorPrefsDialogControllerImpl}};
constexpr InterfaceEntry kNameInterfaces[] = {{IID_IDIALOGCONTROLLER, kNamePrefsDialogControllerImpl}};

// The parent supplies every interface that is not listed, so an entry in an interface table either
// adds to kDialogBoss or takes the place of what it has. A view reaches its class through the
// widgetClass of its root.
constexpr ClassDeclaration kClasses[] = {
    {kOutputPrefsDialogBoss, kDialogBoss, kOutputInterfaces},
    {kErrorPrefsDialogBoss, kDialogBoss, kErrorInterfaces},
    {kNamePrefsDialogBoss, kDialogBoss, kNameInterfaces},
};

// Both dialogs with naming controls use this one list. Its order decides the position of each
// choice in the drop-down, so inserting an item before "No numbers" would shift that choice from
// third place for both dialogs at once.
constexpr const char* kPositionItems[] = {"0x1DB400kORVSNamePositionBeforeKey", "0x1DB400kORVSNamePositionAfterKey",
                                          "0x1DB400kORVSNamePositionNoneKey"};
// The overset and the missing-picture drop-downs share these two choices, so failing the page set
// comes first and continuing second in both. A choice meant for just one of them would need a list
// of its own.
constexpr const char* kFailItems[] = {"0x1DB400kORVSErrorPrefsFailPageSetKey", "0x1DB400kORVSErrorPrefsContinueKey"};

// These frames are relative to the panel that holds the buttons, not to the dialog. The panel
// starts at 10, 215, so the second button's top of 25 lands at 240 in the dialog, level with the
// page-count box that stands beside the panel. The second button starts with value 1, so the
// dialog opens on pages per batch unless its controller sets something else.
constexpr ViewWidget kBatchWidgets[] = {
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kLargestBatchWidgetID, .frame = {0, 0, 200, 20},
     .text = "0x1DB400kORVSOutputPrefsLargestBatchKey"},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kBatchPagesChoiceWidgetID, .frame = {0, 25, 200, 45},
     .text = "0x1DB400kORVSOutputPrefsPagesBatchKey", .value = 1},
};

// Texts marked as not translatable, "_", "5" and "2500", are literal starting contents; without
// that mark they would be taken for string keys. The page-count box lies outside the batch panel,
// at 220 to 280, because the panel ends at 210 and holds only the two radio buttons. The file type
// list has no children here: its rows are built from the view numbered kNameValueIconRowRsrc.
// Option 6 is inverted according to its caption, so a checked box means the option is off.
constexpr ViewWidget kOutputWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kFileTypeListWidgetID, .frame = {10, 10, 300, 150}, .maximum = 2,
     .rsrcID = kNameValueIconRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kChangeExtensionWidgetID, .frame = {310, 10, 430, 30},
     .text = "0x1DB400kORVSOutputPrefsChangeExtensionKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kNamingSwitchWidgetID, .frame = {10, 160, 300, 180},
     .text = "0x1DB400kORVSNamingSwitchKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kNamePositionWidgetID, .frame = {10, 185, 200, 205},
     .items = kPositionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNameSeparatorLabelWidgetID, .frame = {210, 185, 300, 205},
     .text = "0x1DB400kORVSNameSeparatorLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNameSeparatorWidgetID, .frame = {310, 185, 350, 205},
     .text = "_", .translatable = false},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kBatchGroupWidgetID, .frame = {10, 215, 210, 260},
     .children = kBatchWidgets},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kBatchPagesWidgetID, .frame = {220, 240, 280, 260},
     .text = "5", .translatable = false, .maximum = 12},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWorkingCopiesWithoutWindowWidgetID, .frame = {10, 270, 430, 290},
     .text = "0x1DB400kORVSOutputPrefsSwitch9576Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDriverOption2WidgetID, .frame = {10, 295, 430, 315},
     .text = "0x1DB400kORVSOutputPrefsSwitch9577Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kConsecutiveNumberingWidgetID, .frame = {10, 320, 430, 340},
     .text = "0x1DB400kORVSOutputPrefsConsecutiveNumberingKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDriverOption6WidgetID, .frame = {10, 345, 430, 365},
     .text = "0x1DB400kORVSOutputPrefsSwitch9582Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kCopyDocumentFontsWidgetID, .frame = {10, 370, 430, 390},
     .text = "0x1DB400kORVSOutputPrefsSwitch9583Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWorkFileResetWidgetID, .frame = {10, 395, 300, 415},
     .text = "0x1DB400kORVSOutputPrefsWorkFileResetKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kWorkFileResetCountWidgetID, .frame = {310, 395, 390, 415},
     .text = "2500", .translatable = false, .maximum = 12},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {350, 430, 430, 450},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {260, 430, 340, 450},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The two drop-downs stand in rows 30 apart with labels ending at 200 and lists starting at 210.
// The labels have widget IDs of their own, separate from the lists, so code that reads a choice
// must use the ID of the list. Neither drop-down names a starting choice here.
constexpr ViewWidget kErrorWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kErrorPrefsOversetLabelWidgetID, .frame = {10, 10, 200, 30},
     .text = "0x1DB400kORVSErrorPrefsOversetLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kOversetHandlingWidgetID, .frame = {210, 10, 400, 30},
     .items = kFailItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kErrorPrefsMissingPictureLabelWidgetID,
     .frame = {10, 40, 200, 60}, .text = "0x1DB400kORVSErrorPrefsMissingPictureLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kMissingPictureHandlingWidgetID, .frame = {210, 40, 400, 60},
     .items = kFailItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kOutputErrorSwitchWidgetID, .frame = {10, 70, 400, 90},
     .text = "0x1DB400kORVSErrorPrefsSwitch9596Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kReportMissingPicturesWidgetID, .frame = {10, 95, 400, 115},
     .text = "0x1DB400kORVSErrorPrefsReportMissingPicturesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 130, 400, 150},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 130, 310, 150},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The naming controls of the output dialog appear again with the same widget IDs, moved up: the
// position list goes from 185 to 40. The separator box differs in its settings: here it starts
// empty with a maximum of 3, while the output dialog's box starts with "_" and sets no maximum.
// The string table has a message for a separator of more than 3 characters.
constexpr ViewWidget kNameWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kNamingSwitchWidgetID, .frame = {10, 10, 300, 30},
     .text = "0x1DB400kORVSNamingSwitchKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kNamePositionWidgetID, .frame = {10, 40, 200, 60},
     .items = kPositionItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNameSeparatorLabelWidgetID, .frame = {210, 40, 300, 60},
     .text = "0x1DB400kORVSNameSeparatorLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNameSeparatorWidgetID, .frame = {310, 40, 350, 60},
     .translatable = false, .maximum = 3},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {270, 75, 350, 95},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {180, 75, 260, 95},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Each root is 10 units wider and taller than the far corner of its OK button: 430, 450 gives 440,
// 460 for output, 400, 150 gives 410, 160 for errors, and 350, 95 gives 360, 105 for naming. A
// widget placed further out needs a larger root, as these numbers are not derived.
constexpr ViewResource kViews[] = {
    {.number = kOutputPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kOutputPrefsDialogBoss, .widgetID = kOutputPrefsDialogWidgetID, .frame = {0, 0, 440, 460},
              .text = "0x1DB400kORVSOutputPrefsDialogTitleKey", .children = kOutputWidgets}},
    {.number = kErrorPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kErrorPrefsDialogBoss, .widgetID = kErrorPrefsDialogWidgetID, .frame = {0, 0, 410, 160},
              .text = "0x1DB400kORVSErrorPrefsDialogTitleKey", .children = kErrorWidgets}},
    {.number = kNamePrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kNamePrefsDialogBoss, .widgetID = kNamePrefsDialogWidgetID, .frame = {0, 0, 360, 105},
              .text = "0x1DB400kORVSNamePrefsDialogTitleKey", .children = kNameWidgets}},
};

// Besides captions, the table holds the names for the file type list and the messages for rejected
// input. The largest-batch caption has 250 written into it, whereas the page-count message takes
// its upper limit through ^1; with ^1 = 250 it reads "from 1 to 250". If that limit changes, the
// caption has to be edited by hand. The work-file message demands a number above 0, so 0 is not a
// way to switch the reset off; the checkbox beside the count serves that purpose.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSOutputPrefsDialogTitleKey", "Output Preferences"},
    {"enUS", "0x1DB400kORVSErrorPrefsDialogTitleKey", "Error Handling"},
    {"enUS", "0x1DB400kORVSNamePrefsDialogTitleKey", "Output File Names"},
    {"enUS", "0x1DB400kORVSOutputPrefsChangeExtensionKey", "Change Extension..."},
    {"enUS", "0x1DB400kORVSNamingSwitchKey", "Name output files after their documents"},
    {"enUS", "0x1DB400kORVSNamePositionBeforeKey", "Numbers before the name"},
    {"enUS", "0x1DB400kORVSNamePositionAfterKey", "Numbers after the name"},
    {"enUS", "0x1DB400kORVSNamePositionNoneKey", "No numbers"},
    {"enUS", "0x1DB400kORVSNameSeparatorLabelKey", "Separator:"},
    {"enUS", "0x1DB400kORVSOutputPrefsLargestBatchKey", "Largest batch (250 pages)"},
    {"enUS", "0x1DB400kORVSOutputPrefsPagesBatchKey", "Pages per batch:"},
    {"enUS", "0x1DB400kORVSOutputPrefsSwitch9576Key", "Open working copies without a layout window"},
    {"enUS", "0x1DB400kORVSOutputPrefsSwitch9577Key", "Output driver option 2"},
    {"enUS", "0x1DB400kORVSOutputPrefsConsecutiveNumberingKey", "Number the numbering frames across the run"},
    {"enUS", "0x1DB400kORVSOutputPrefsSwitch9582Key", "Output driver option 6 (off while checked)"},
    {"enUS", "0x1DB400kORVSOutputPrefsSwitch9583Key", "Copy the \"Document fonts\" folder with working copies"},
    {"enUS", "0x1DB400kORVSOutputPrefsWorkFileResetKey", "Reset the work file every (page sets):"},
    {"enUS", "0x1DB400kORVSInvalidWorkfileResetValueError", "Enter a whole number above 0 for the work-file reset."},
    {"enUS", "0x1B9E00kORVSOutputPrefsFileNamingGetExtensionTitleKey", "File-name extension"},
    {"enUS", "0x1B9B00kORVSFileTypeNativeStringKey", "Documents"},
    {"enUS", "0x1B9B00kORVSFileTypeEPSStringKey", "EPS"},
    {"enUS", "0x1B9B00kORVSFileTypePDFStringKey", "PDF"},
    {"enUS", "0x1B9B00kORVSFileTypePostScriptStringKeyy", "PostScript"},
    {"enUS", "0x1B9B00kORVSFileTypePPMLStringKey", "PPML"},
    {"enUS", "0x1B9B00kORVSFileTypeVIPPStringKey", "VIPP"},
    {"enUS", "0x1B9B00kORVSFileTypeVPSStringKey", "VPS"},
    {"enUS", "0x1B9B00kORVSErrStr325Key", "Enter a whole number of pages from 1 to ^1."},
    {"enUS", "0x1B9B00kORVSErrStr344Key", "The separator holds at most 3 characters."},
    {"enUS", "0x1DB400kORVSErrorPrefsOversetLabelKey", "Overset text:"},
    {"enUS", "0x1DB400kORVSErrorPrefsMissingPictureLabelKey", "Missing picture:"},
    {"enUS", "0x1DB400kORVSErrorPrefsFailPageSetKey", "Fails the page set"},
    {"enUS", "0x1DB400kORVSErrorPrefsContinueKey", "Does not fail the page set"},
    {"enUS", "0x1DB400kORVSErrorPrefsSwitch9596Key", "Further error option"},
    {"enUS", "0x1DB400kORVSErrorPrefsReportMissingPicturesKey", "Report missing pictures"},
};

// The members are named in the order the type declares them, which C++20 requires of designated
// initialisers; swapping two of these lines would not compile.
const PlugInResources kOutputPrefsDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                  .strings = kStrings, .views = kViews};

}  // namespace

// The object above is defined before this line, so it is also initialised before anything later in
// this translation unit that is initialised dynamically.
REGISTER_RESOURCE_FRAGMENT(OutputPrefsDialogs, kOutputPrefsDialogResources)
