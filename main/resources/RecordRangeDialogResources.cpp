// Lumenfield's resources for the verify data file dialog (311), the edit record range dialog (313), the record
// reference dialog (310), the record list dialog (321) and the static text with the record range tip: their
// boss classes, views and English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/EditRecordRangeDialog.h"
#include "main/dialogs/RecordListDialog.h"
#include "main/dialogs/RecordRangeTip.h"
#include "main/dialogs/RecordReferenceDialog.h"
#include "main/dialogs/VerifyDataFileDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Describes four dialogs and one static text class as constant tables and hands them over as a
// single resource fragment. A dialog comes together from several of them: its interface list is
// attached to a boss in kClasses, its widget array becomes the children of a view in kViews, and
// the root of that view names the same boss as its widget class. Widgets carry string keys instead
// of wording, and kStrings supplies the English for the texts that belong to these dialogs. Small
// tables come first because C++ needs a name declared before a later table can refer to it.
constexpr InterfaceEntry kVerifyInterfaces[] = {{IID_IDIALOGCONTROLLER, kVerifyDataFileDialogControllerImpl},
                                                {IID_IOBSERVER, kVerifyDataFileDialogObserverImpl}};
constexpr InterfaceEntry kRangeInterfaces[] = {{IID_IDIALOGCONTROLLER, kEditRecordRangeDialogControllerImpl},
                                               {IID_IOBSERVER, kEditRecordRangeDialogObserverImpl}};
// There is a controller here but no observer. Apart from OK and Cancel this dialog has just a
// drop-down, whereas the other three have buttons of their own (Choose Another, Locate, Import,
// Copy) that must react while the dialog is still open.
constexpr InterfaceEntry kReferenceInterfaces[] = {{IID_IDIALOGCONTROLLER, kRecordReferenceDialogControllerImpl}};
constexpr InterfaceEntry kListInterfaces[] = {{IID_IDIALOGCONTROLLER, kRecordListDialogControllerImpl},
                                              {IID_IOBSERVER, kRecordListDialogObserverImpl}};
// The tip is attached to a widget class, not to a dialog, so a static text gets it by being made
// from that class.
constexpr InterfaceEntry kTipInterfaces[] = {{IID_ITIP, kRecordRangeTipImpl}};

// Each row gives the new boss, the boss it builds on and the interfaces it brings. The first four
// bosses must stay the ones that the view roots in kViews name as widgetClass, since that is what
// ties a dialog's layout to its controller. The tip class builds on kStaticTextWidgetBoss, so it
// remains a static text and adds the tip to it.
constexpr ClassDeclaration kClasses[] = {
    {kVerifyDataFileDialogBoss, kDialogBoss, kVerifyInterfaces},
    {kEditRecordRangeDialogBoss, kDialogBoss, kRangeInterfaces},
    {kRecordReferenceDialogBoss, kDialogBoss, kReferenceInterfaces},
    {kRecordListDialogBoss, kDialogBoss, kListInterfaces},
    {kRecordRangeTextWithTipWidgetBoss, kStaticTextWidgetBoss, kTipInterfaces},
};

// Frames read left, top, right, bottom in the dialog's own coordinates. OK at {340, 100, 420, 120}
// is thus 80 wide and 20 high and leaves a margin of 10 to the right and lower edges of the 430 by
// 130 dialog; moving it means changing the root frame in kViews too. The source name and the
// record count hold data instead of fixed wording, so they have no key and are marked as not
// translatable.
constexpr ViewWidget kVerifyWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVerifyDataFileSourceLabelWidgetID, .frame = {10, 10, 120, 30},
     .text = "0x1DB400kORVSVerifyDataFileSourceLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVerifyDataSourceNameWidgetID, .frame = {130, 10, 420, 30},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kVerifyRecordCountWidgetID, .frame = {130, 35, 420, 55},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kVerifyDataFileCheckWidgetID, .frame = {10, 65, 420, 85},
     .text = "0x1DB400kORVSVerifyDataFileCheckKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVerifyChooseAnotherWidgetID, .frame = {10, 100, 170, 120},
     .text = "0x1DB400kORVSVerifyDataFileChooseKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {340, 100, 420, 120},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {250, 100, 330, 120},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The order here is the order in the drop-down: position 0 is empty, 1 is not empty, 2 is
// contains. Code that reads the choice by position depends on it, so a new filter belongs at the
// end.
constexpr const char* kFilterItems[] = {"0x1DB400kORVSRangeFilterEmptyKey", "0x1DB400kORVSRangeFilterNotEmptyKey",
                                        "0x1DB400kORVSRangeFilterContainsKey"};

// The link list has no items because its entries are data, while the filter list below it has a
// fixed set and takes kFilterItems. The search text box has no label of its own: the last filter
// item ends in a colon and leads into the box, which lies 5 below the drop-down (90 to 95). Keep
// the two next to each other if the layout changes.
constexpr ViewWidget kRangeWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kRangeTextLabelWidgetID, .frame = {10, 10, 110, 30},
     .text = "0x1DB400kORVSRangeTextLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kRangeTextWidgetID, .frame = {120, 10, 420, 30},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kRangeLinkLabelWidgetID, .frame = {10, 45, 110, 65},
     .text = "0x1DB400kORVSRangeLinkLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kRangeLinkListWidgetID, .frame = {120, 45, 420, 65},
     .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kRangeFilterKindWidgetID, .frame = {120, 70, 420, 90},
     .items = kFilterItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kRangeSearchTextWidgetID, .frame = {120, 95, 420, 115},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRangeLocateWidgetID, .frame = {120, 120, 220, 140},
     .text = "0x1DB400kORVSRangeLocateKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRangeImportWidgetID, .frame = {230, 120, 330, 140},
     .text = "0x1DB400kORVSRangeImportKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {340, 155, 420, 175},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {250, 155, 330, 175},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Listed in record order, so position 0 is the previous record, 1 the current one and 2 the next.
// Reordering the items changes what a stored or compared position means.
constexpr const char* kReferenceItems[] = {"0x1DB400kORVSReferencePreviousKey", "0x1DB400kORVSReferenceCurrentKey",
                                           "0x1DB400kORVSReferenceNextKey"};

constexpr ViewWidget kReferenceWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kRecordReferenceWidgetID, .frame = {10, 10, 250, 30},
     .items = kReferenceItems},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {170, 45, 250, 65},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {80, 45, 160, 65},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// This dialog shows a result and has nothing to call off, so it has OK but no Cancel button. Its
// entry in kViews has to agree with that through cancelWidget.
constexpr ViewWidget kListWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kRecordListTextWidgetID, .frame = {10, 10, 410, 160},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRecordListCopyWidgetID, .frame = {10, 170, 110, 190},
     .text = "0x1DB400kORVSRecordListCopyKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {330, 170, 410, 190},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};

// Each view joins a resource number, a root widget and the child array declared above. The record
// list sets cancelWidget to WidgetID(0) because its children include no kCancelButton_WidgetID;
// the other three have that button and leave the member at its default. If a Cancel button is
// added to the record list, this setting must change with it.
constexpr ViewResource kViews[] = {
    {.number = kVerifyDataFileDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVerifyDataFileDialogBoss, .widgetID = kVerifyDataFileDialogWidgetID,
              .frame = {0, 0, 430, 130}, .text = "0x1DB400kORVSVerifyDataFileDialogTitleKey", .children = kVerifyWidgets}},
    {.number = kEditRecordRangeDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kEditRecordRangeDialogBoss, .widgetID = kEditRecordRangeDialogWidgetID,
              .frame = {0, 0, 430, 185}, .text = "0x1DB400kORVSEditRecordRangeDialogTitleKey", .children = kRangeWidgets}},
    {.number = kRecordReferenceDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kRecordReferenceDialogBoss, .widgetID = kRecordReferenceDialogWidgetID,
              .frame = {0, 0, 260, 75}, .text = "0x1DB400kORVSRecordReferenceDialogTitleKey", .children = kReferenceWidgets}},
    {.number = kRecordListDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kRecordListDialogBoss, .widgetID = kRecordListDialogWidgetID, .frame = {0, 0, 420, 200},
              .text = "0x1DB400kORVSRecordListDialogTitleKey", .children = kListWidgets},
     .cancelWidget = WidgetID(0)},
};

// A key is matched as a whole string, prefix included, so it must be spelled here just as in the
// widget that names it. Some entries belong to no widget above: the record count, the two messages
// about located records, and the title and size error of the import are texts for code to ask for.
// The caret marks stand for values put in later, and their digits differ: the count text uses ^1,
// the located message ^0. A translation must keep the mark of its text. Finding nothing has its
// own sentence, with no number in it.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSVerifyDataFileDialogTitleKey", "Verify Data File"},
    {"enUS", "0x1DB400kORVSVerifyDataFileSourceLabelKey", "Data source:"},
    {"enUS", "0x1DB400kORVSRecordCountDisplayStringKey", "^1 records"},
    {"enUS", "0x1DB400kORVSVerifyDataFileCheckKey", "Verify the data file before a merge"},
    {"enUS", "0x1DB400kORVSVerifyDataFileChooseKey", "Choose Another..."},
    {"enUS", "0x1DB400kORVSEditRecordRangeDialogTitleKey", "Record Range"},
    {"enUS", "0x1DB400kORVSRangeTextLabelKey", "Records:"},
    {"enUS", "0x1DB400kORVSRangeLinkLabelKey", "Variable link:"},
    {"enUS", "0x1DB400kORVSRangeFilterEmptyKey", "Records whose data is empty"},
    {"enUS", "0x1DB400kORVSRangeFilterNotEmptyKey", "Records whose data is not empty"},
    {"enUS", "0x1DB400kORVSRangeFilterContainsKey", "Records whose data contains:"},
    {"enUS", "0x1DB400kORVSRangeLocateKey", "Locate"},
    {"enUS", "0x1DB400kORVSRangeImportKey", "Import..."},
    {"enUS", "0x1B9E00kVSFilteredRecordsLocatedMsgKey", "^0 records were located."},
    {"enUS", "0x1B9E00kVSNoFilteredRecordsLocatedMsgKey", "No records were located."},
    {"enUS", "0x1B9E00kORVSEditRecordRangeDialogImportDialogTitleKey", "Import Record Numbers"},
    {"enUS", "0x1B9E00kORVSRecordRangeImportFileTooLargeErrorKey",
     "The file holds more than ^0 characters of record numbers."},
    {"enUS", "0x1DB400kORVSRecordReferenceDialogTitleKey", "Record"},
    {"enUS", "0x1DB400kORVSReferencePreviousKey", "Previous record"},
    {"enUS", "0x1DB400kORVSReferenceCurrentKey", "Current record"},
    {"enUS", "0x1DB400kORVSReferenceNextKey", "Next record"},
    {"enUS", "0x1DB400kORVSRecordListDialogTitleKey", "Records Found"},
    {"enUS", "0x1DB400kORVSRecordListCopyKey", "Copy"},
};

// Designated initializers leave the members not named here at their defaults, and they must follow
// the order in which PlugInResources declares its members.
const PlugInResources kRecordRangeDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                  .strings = kStrings, .views = kViews};

}  // namespace

// The macro stands outside the unnamed namespace but can still name the constant, which is visible
// throughout this translation unit.
REGISTER_RESOURCE_FRAGMENT(RecordRangeDialogs, kRecordRangeDialogResources)
