// Lumenfield's resources for the report options dialog of process-document runs (262) and the preflight report
// dialog (299) with its list row: their boss classes, views and English texts, and the texts of the preflight runs
// and the output check.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/PreflightReportDialog.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Two dialogs and a list row are set out as tables, along with the messages that preflight runs
// and the output check show. One dialog gathers report choices, mostly as checkboxes made by a
// small macro. The other shows a list whose rows are stamped from the separate row view, with
// details, counts and action buttons below it. Classes, views and strings meet in a single
// resource object at the end, and the links between them are widget IDs, resource numbers and
// string keys that must match exactly.
constexpr InterfaceEntry kReportOptionsInterfaces[] = {{IID_IDIALOGCONTROLLER, kReportOptionsDialogControllerImpl},
                                                       {IID_IOBSERVER, kReportOptionsDialogObserverImpl}};
// Both dialogs supply an observer as well as a controller, since each has buttons beyond OK and
// Cancel: Preferences in one, and Show All, Save, Package, Verify and Store in the other.
constexpr InterfaceEntry kPreflightReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kPreflightReportDialogControllerImpl},
                                                         {IID_IOBSERVER, kPreflightReportDialogObserverImpl}};

// A class named here is used as the widgetClass of a root in kViews, which gives the opened dialog
// the controller and observer listed above. The list row needs no entry, because its root uses the
// ready-made kListRowWidgetBoss.
constexpr ClassDeclaration kClasses[] = {
    {kReportOptionsDialogBoss, kDialogBoss, kReportOptionsInterfaces},
    {kPreflightReportDialogBoss, kDialogBoss, kPreflightReportInterfaces},
};

// ---- Report options (262)

constexpr const char* kSortItems[] = {
    "0x1DB400kORVSReportSort1Key",  "0x1DB400kORVSReportSort2Key",  "0x1DB400kORVSReportSort3Key",
    "0x1DB400kORVSReportSort4Key",  "0x1DB400kORVSReportSort5Key",  "0x1DB400kORVSReportSort6Key",
    "0x1DB400kORVSReportSort7Key",  "0x1DB400kORVSReportSort8Key",  "0x1DB400kORVSReportSort9Key",
    "0x1DB400kORVSReportSort10Key", "0x1DB400kORVSReportSort11Key", "0x1DB400kORVSReportSort12Key",
    "0x1DB400kORVSReportSort13Key"};
// The order fixes the position of each format in the drop-down: placeholder list, merged data,
// charted. The sort list above works the same way with its 13 keys, numbered from 1, so reordering
// either array changes which choice a given position means.
constexpr const char* kFormatItems[] = {"0x1DB400kORVSReportFormatListKey", "0x1DB400kORVSReportFormatMergedDataKey",
                                        "0x1DB400kORVSReportFormatChartedKey"};

// The macro expands to one braced entry and leaves the comma to the caller. Position is given by
// the top left corner alone, and the size is always 200 by 20: x = 220 and y = 100 give the frame
// 220, 100, 420, 120. Both coordinates are used twice in the expansion, so pass plain numbers. It
// is undefined right after the table, which keeps the short name from leaking into the rest of the
// source.
#define REPORT_CHECK(id, x, y, key)                                                                           \
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = id, .frame = {x, y, x + 200, y + 20}, .text = key}

// The checkboxes form three columns at 10, 220 and 430, so boxes 200 wide leave a gap of 10
// between columns, and rows are 25 apart from 75 down. The last column ends at 630, the full width
// of the root, so a wider box there would be cut off. The two labels have widget ID 0 because they
// are fixed captions; as they share it, the ID cannot be used to find one of them. Give a label
// its own ID before code has to change its text.
constexpr ViewWidget kReportOptionsWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 10, 110, 30},
     .text = "0x1DB400kORVSReportSortLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kReportSortOrderWidgetID, .frame = {115, 10, 330, 30},
     .items = kSortItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 40, 110, 60},
     .text = "0x1DB400kORVSReportFormatLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kReportFormatWidgetID, .frame = {115, 40, 330, 60},
     .items = kFormatItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kReportWatchedOptionWidgetID, .frame = {340, 40, 540, 60},
     .text = "0x1DB400kORVSReportWatchedOptionKey"},
    REPORT_CHECK(kReportKeyColumnWidgetID, 10, 75, "0x1DB400kORVSReportKeyColumnKey"),
    REPORT_CHECK(kReportValueColumnWidgetID, 10, 100, "0x1DB400kORVSReportValueColumnKey"),
    REPORT_CHECK(kReportPreviousValueColumnWidgetID, 10, 125, "0x1DB400kORVSReportPreviousValueColumnKey"),
    REPORT_CHECK(kReportLinkColumnWidgetID, 10, 150, "0x1DB400kORVSReportLinkColumnKey"),
    REPORT_CHECK(kReportRuleColumnWidgetID, 10, 175, "0x1DB400kORVSReportRuleColumnKey"),
    REPORT_CHECK(kReportSearchColumnWidgetID, 10, 200, "0x1DB400kORVSReportSearchColumnKey"),
    REPORT_CHECK(kReportStyleColumnWidgetID, 10, 225, "0x1DB400kORVSReportStyleColumnKey"),
    REPORT_CHECK(kReportChangeMarkColumnWidgetID, 10, 250, "0x1DB400kORVSReportChangeMarkColumnKey"),
    REPORT_CHECK(kReportNotesColumnsWidgetID, 220, 75, "0x1DB400kORVSReportNotesColumnsKey"),
    REPORT_CHECK(kReportStatusColumnWidgetID, 220, 100, "0x1DB400kORVSReportStatusColumnKey"),
    REPORT_CHECK(kReportDocumentColumnWidgetID, 220, 125, "0x1DB400kORVSReportDocumentColumnKey"),
    REPORT_CHECK(kReportPageColumnWidgetID, 220, 150, "0x1DB400kORVSReportPageColumnKey"),
    REPORT_CHECK(kReportListWithoutColumnsWidgetID, 220, 175, "0x1DB400kORVSReportListWithoutColumnsKey"),
    REPORT_CHECK(kReportUnassignedKeysWidgetID, 220, 200, "0x1DB400kORVSReportUnassignedKeysKey"),
    REPORT_CHECK(kReportWholeValuesWidgetID, 220, 225, "0x1DB400kORVSReportWholeValuesKey"),
    REPORT_CHECK(kReportReservedWidgetID, 220, 250, "0x1DB400kORVSReportReservedOptionKey"),
    REPORT_CHECK(kReportUpperCaseKeysWidgetID, 430, 75, "0x1DB400kORVSReportUpperCaseKeysKey"),
    REPORT_CHECK(kReportByteOrderMarkWidgetID, 430, 100, "0x1DB400kORVSReportByteOrderMarkKey"),
    REPORT_CHECK(kReportMergeDataWidgetID, 430, 125, "0x1DB400kORVSReportMergeDataKey"),
    {.widgetClass = kButtonWidgetBoss, .widgetID = kReportPreferencesButtonWidgetID, .frame = {10, 285, 130, 305},
     .text = "0x1DB400kORVSReportPreferencesButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {450, 285, 530, 305},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {540, 285, 620, 305},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};
#undef REPORT_CHECK

// ---- Preflight report (299)

constexpr ViewWidget kPreflightRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportNameCellWidgetID, .frame = {0, 0, 240, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportLinkCellWidgetID, .frame = {245, 0, 385, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportKindCellWidgetID, .frame = {390, 0, 490, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportStatusCellWidgetID, .frame = {495, 0, 600, 16},
     .translatable = false},
};

// The list starts at 10, so a title sits 10 to the right of its cell: the link cell, 245 to 385
// within the row, belongs under the title at 255 to 395. Moving a column means changing both
// tables. Only the first title has its own widget ID; the strings offer three wordings for it,
// "File Name", "URL" and "File Name or URL", while the other titles are fixed and use ID 0. Texts
// marked as not translatable, the details line and the two counts, take data and not string keys.
// The button with the save-log ID is captioned "Package...".
constexpr ViewWidget kPreflightWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportNameTitleWidgetID, .frame = {10, 10, 250, 26},
     .text = "0x1B9D00kORVSPreFltRptFileNameColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {255, 10, 395, 26},
     .text = "0x1B9D00kORVSPreFltRptLinkNameColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {400, 10, 500, 26},
     .text = "0x1B9D00kORVSPreFltRptLinkTypeColumnTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {505, 10, 610, 26},
     .text = "0x1B9D00kORVSPreFltRptStatusColumnTitleKey"},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kPreflightReportListWidgetID, .frame = {10, 30, 610, 230},
     .rsrcID = kPreflightReportRowRsrc},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportDetailsWidgetID, .frame = {10, 235, 610, 255},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 260, 110, 276},
     .text = "0x1B9D00kORVSPreFltRptAssetsLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportRowCountWidgetID, .frame = {115, 260, 215, 276},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {220, 260, 320, 276},
     .text = "0x1B9D00kORVSVarLnkRptProblemsLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPreflightReportProblemCountWidgetID,
     .frame = {325, 260, 425, 276}, .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPreflightReportShowAllWidgetID, .frame = {430, 258, 610, 278},
     .text = "0x1DB400kORVSPreFltRptDlgShowAllButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPreflightReportSaveWidgetID, .frame = {10, 290, 110, 310},
     .text = "0x1B9D00kORVSPreFltRptSaveButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPreflightReportSaveLogWidgetID, .frame = {115, 290, 225, 310},
     .text = "0x1B9D00kORVSPreFltRptSaveLogButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPreflightReportVerifyWidgetID, .frame = {230, 290, 310, 310},
     .text = "0x1B9D00kORVSPreFltRptVerifyButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPreflightReportStoreWidgetID, .frame = {315, 290, 435, 310},
     .text = "0x1B9D00kORVSPreFltRptStoreButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {445, 290, 525, 310},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {530, 290, 610, 310},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};

// The row is a view of its own because the list refers to it by number through rsrcID and needs it
// as a pattern for each entry. Its kind is kRow, not kDialog, and its frame starts at 0, 0. Its
// width of 600 equals that of the list, 10 to 610, and its last cell ends at 600 as well; the
// height of 16 matches the cells. Change list, row and cells together, or the columns will no
// longer fill the list.
constexpr ViewResource kViews[] = {
    {.number = kReportOptionsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kReportOptionsDialogBoss, .widgetID = kReportOptionsDialogWidgetID,
              .frame = {0, 0, 630, 315}, .text = "0x1DB400kORVSReportOptionsDialogTitleKey",
              .children = kReportOptionsWidgets}},
    {.number = kPreflightReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPreflightReportDialogBoss, .widgetID = kPreflightReportDialogWidgetID,
              .frame = {0, 0, 620, 320}, .text = "0x1B9D00kORVSPreFltRptDialogTitleKey", .children = kPreflightWidgets}},
    {.number = kPreflightReportRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kPreflightReportRowWidgetID, .frame = {0, 0, 600, 16},
              .value = -1, .children = kPreflightRowCells}},
};

// Placeholders are filled in by the code that shows a message, so they must survive any rewording.
// With ^1 = 500, the warning speaks of more than 500 asset uses and its third button reads "First
// 500"; both need the same number to make sense together. In "^1 Preflight the records of the
// output now?" the placeholder stands for a whole sentence, such as "The data file changed since
// the preflight.", so the texts put there need their own full stop. Some wordings occur under two
// keys, such as "Show All" for the dialog's button and for the warning's, so each can be changed
// alone.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSPreflightReportMenuItemKey", "Preflight Report"},
    {"enUS", "0x1DB400kORVSReportOptionsDialogTitleKey", "Process Document"},
    {"enUS", "0x1DB400kORVSReportSortLabelKey", "Sort the report by:"},
    {"enUS", "0x1DB400kORVSReportSort1Key", "Order of processing"},
    {"enUS", "0x1DB400kORVSReportSort2Key", "Variable link"},
    {"enUS", "0x1DB400kORVSReportSort3Key", "Key"},
    {"enUS", "0x1DB400kORVSReportSort4Key", "Value"},
    {"enUS", "0x1DB400kORVSReportSort5Key", "Page"},
    {"enUS", "0x1DB400kORVSReportSort6Key", "Document"},
    {"enUS", "0x1DB400kORVSReportSort7Key", "Status"},
    {"enUS", "0x1DB400kORVSReportSort8Key", "Notes"},
    {"enUS", "0x1DB400kORVSReportSort9Key", "Previous value"},
    {"enUS", "0x1DB400kORVSReportSort10Key", "Rule"},
    {"enUS", "0x1DB400kORVSReportSort11Key", "Search criteria"},
    {"enUS", "0x1DB400kORVSReportSort12Key", "Style record"},
    {"enUS", "0x1DB400kORVSReportSort13Key", "Change mark"},
    {"enUS", "0x1DB400kORVSReportFormatLabelKey", "Report format:"},
    {"enUS", "0x1DB400kORVSReportFormatListKey", "Placeholder list"},
    {"enUS", "0x1DB400kORVSReportFormatMergedDataKey", "Merged data"},
    {"enUS", "0x1DB400kORVSReportFormatChartedKey", "Charted"},
    {"enUS", "0x1DB400kORVSReportWatchedOptionKey", "Report option"},
    {"enUS", "0x1DB400kORVSReportKeyColumnKey", "Key column"},
    {"enUS", "0x1DB400kORVSReportValueColumnKey", "Value column"},
    {"enUS", "0x1DB400kORVSReportPreviousValueColumnKey", "Previous value column"},
    {"enUS", "0x1DB400kORVSReportLinkColumnKey", "Variable link column"},
    {"enUS", "0x1DB400kORVSReportRuleColumnKey", "Rule column"},
    {"enUS", "0x1DB400kORVSReportSearchColumnKey", "Search criteria column"},
    {"enUS", "0x1DB400kORVSReportStyleColumnKey", "Style record column"},
    {"enUS", "0x1DB400kORVSReportChangeMarkColumnKey", "Change mark column"},
    {"enUS", "0x1DB400kORVSReportNotesColumnsKey", "Notes columns"},
    {"enUS", "0x1DB400kORVSReportStatusColumnKey", "Status column"},
    {"enUS", "0x1DB400kORVSReportDocumentColumnKey", "Document column"},
    {"enUS", "0x1DB400kORVSReportPageColumnKey", "Page column"},
    {"enUS", "0x1DB400kORVSReportListWithoutColumnsKey", "List without columns"},
    {"enUS", "0x1DB400kORVSReportUnassignedKeysKey", "List the unassigned keys"},
    {"enUS", "0x1DB400kORVSReportWholeValuesKey", "Whole value texts"},
    {"enUS", "0x1DB400kORVSReportReservedOptionKey", "Reserved"},
    {"enUS", "0x1DB400kORVSReportUpperCaseKeysKey", "Upper-case keys"},
    {"enUS", "0x1DB400kORVSReportByteOrderMarkKey", "UTF-8 byte order mark"},
    {"enUS", "0x1DB400kORVSReportMergeDataKey", "Merge the data into the document"},
    {"enUS", "0x1DB400kORVSReportPreferencesButtonKey", "Preferences..."},
    {"enUS", "0x1B9D00kORVSPreFltRptDialogTitleKey", "Preflight Report"},
    {"enUS", "0x1B9D00kORVSPreFltRptFileNameColumnTitleKey", "File Name"},
    {"enUS", "0x1B9D00kORVSPreFltRptFileNameColumnURLTitleKey", "URL"},
    {"enUS", "0x1B9D00kORVSPreFltRptFileNameColumnFileNameAndURLTitleKey", "File Name or URL"},
    {"enUS", "0x1B9D00kORVSPreFltRptLinkNameColumnTitleKey", "Link"},
    {"enUS", "0x1B9D00kORVSPreFltRptLinkTypeColumnTitleKey", "Kind"},
    {"enUS", "0x1B9D00kORVSPreFltRptStatusColumnTitleKey", "Status"},
    {"enUS", "0x1B9D00kORVSPreFltRptAssetsLabelKey", "Assets:"},
    {"enUS", "0x1B9D00kORVSPreFltRptSaveButtonTitleKey", "Save Report..."},
    {"enUS", "0x1B9D00kORVSPreFltRptSaveLogButtonTitleKey", "Package..."},
    {"enUS", "0x1B9D00kORVSPreFltRptVerifyButtonTitleKey", "Verify"},
    {"enUS", "0x1B9D00kORVSPreFltRptStoreButtonTitleKey", "Store Results"},
    {"enUS", "0x1DB400kORVSPreFltRptDlgShowAllButtonKey", "Show All"},
    {"enUS", "0x1B9D00kORVSSaveAssetLogFileDialogTitleKey", "Save the Asset Log"},
    {"enUS", "0x1DB400kORVSPreFltRptDlgListPerformanceWarningMsgKey",
     "The preflight found more than ^1 asset uses. Showing them all may take a while."},
    {"enUS", "0x1DB400kORVSPreFltRptDlgListWarningShowAllKey", "Show All"},
    {"enUS", "0x1DB400kORVSPreFltRptDlgListWarningShowErrorsKey", "Problems Only"},
    {"enUS", "0x1DB400kORVSPreFltRptDlgListWarningShowSomeKey", "First ^1"},
    {"enUS", "0x1B9D00kORVSPreflightInfoCloningProgressMsgKey", "Preparing the assets used more than once..."},
    {"enUS", "0x1B9D00kORVSPreflightInfoCloneErrorContinueKey",
     "The asset ^1 could not be prepared for reuse. Go on without it?"},
    {"enUS", "0x1B9D00kORVSPreflightInfoErrorContinueKey",
     "^1 Preflight the records of the output now?"},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoReadErrorKey", "The document's preflight results cannot be read."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoParseErrorKey", "The document's preflight results cannot be parsed."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoMissingErrorKey", "The document holds no complete preflight results."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoVersionErrorKey",
     "The document's preflight results were written by another version."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoDatabaseErrorKey",
     "The document was preflighted with another data file."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoDatabaseModifiedErrorKey",
     "The data file changed since the preflight."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoDocumentModifiedErrorKey", "The document changed since the preflight."},
    {"enUS", "0x1B9D00kORVSErrorPreflightInfoRecordsNotPreflightedErrorKey",
     "Records of the output were not preflighted."},
    {"enUS", "0x1B9D00kORVSPreflightInfoMissingAssetsWarningKey", "Assets of the preflight are missing."},
};

// The row view travels in the same views table as the dialog that uses it, so the number in the
// list's rsrcID is registered together with the dialog. Taking the row out of kViews would leave
// the list pointing at a number that this object no longer supplies.
const PlugInResources kPreflightDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                .strings = kStrings, .views = kViews};

}  // namespace

// Registration names only the combined object, so a new table has no effect until it is reached
// through one of that object's members.
REGISTER_RESOURCE_FRAGMENT(PreflightDialogs, kPreflightDialogResources)
