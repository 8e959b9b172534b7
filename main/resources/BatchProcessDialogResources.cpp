// Lumenfield's resources for the batch process dialog (270): its boss class, view and English texts, with the
// messages of its checks.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/BatchProcessDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// The controller and the observer are two interfaces of one dialog class, so either can be reached
// from the other through the dialog object.
constexpr InterfaceEntry kBatchProcessInterfaces[] = {{IID_IDIALOGCONTROLLER, kBatchProcessDialogControllerImpl},
                                                      {IID_IOBSERVER, kBatchProcessDialogObserverImpl}};

// The parent kDialogBoss brings the general dialog behaviour; the two interfaces above are what
// this dialog adds or replaces. The view below names the class for its root widget, which is how
// the dialog gets them.
constexpr ClassDeclaration kClasses[] = {
    {kBatchProcessDialogBoss, kDialogBoss, kBatchProcessInterfaces},
};

// A check box of fixed size from its left and top corner: the frame is left, top, right, bottom,
// so (10, 65) becomes {10, 65, 230, 85}. A box indented to 30 ends at 250, where the second column
// begins, so a wider box would run into the suffix label. The macro is undefined after the table.
#define BATCH_CHECK(id, x, y, key)                                                                            \
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = id, .frame = {x, y, x + 220, y + 20}, .text = key}

// Coordinates count from the dialog's upper left corner. The indented check boxes, at 30, are
// options of the one above them at 10. The two labels with WidgetID(0) share that ID and so cannot
// be told apart by it; a label that code must reach needs an ID of its own. Widgets marked not
// translatable have no text key here. The texts for OK, Cancel and the preferences button come
// from keys that are not in kStrings below.
constexpr ViewWidget kBatchProcessWidgets[] = {
    BATCH_CHECK(kBatchReportWidgetID, 10, 10, "0x1B9D00kORVSBatchReportKey"),
    BATCH_CHECK(kBatchReportOptionWidgetID, 30, 35, "0x1B9D00kORVSBatchReportOptionKey"),
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchReportSettingsWidgetID, .frame = {250, 10, 400, 30},
     .text = "0x1B9D00kORVSBatchReportSettingsKey"},
    BATCH_CHECK(kBatchMergeDataWidgetID, 10, 65, "0x1B9D00kORVSBatchMergeDataKey"),
    BATCH_CHECK(kBatchSuffixOnWidgetID, 30, 90, "0x1B9D00kORVSBatchSuffixOnKey"),
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchSuffixLabelWidgetID, .frame = {250, 90, 320, 110},
     .text = "0x1B9D00kORVSBatchSuffixLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kBatchSuffixWidgetID, .frame = {325, 90, 400, 110},
     .translatable = false},
    BATCH_CHECK(kBatchRunOptionWidgetID, 10, 120, "0x1B9D00kORVSBatchRunOptionKey"),
    BATCH_CHECK(kBatchMergeOptionWidgetID, 10, 145, "0x1B9D00kORVSBatchMergeOptionKey"),
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 175, 160, 195},
     .text = "0x1B9D00kORVSBatchDefinitionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kBatchDefinitionWidgetID, .frame = {165, 175, 400, 195}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0), .frame = {10, 205, 160, 225},
     .text = "0x1B9D00kORVSBatchDocumentCountLabelKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchDocumentCountWidgetID, .frame = {165, 205, 240, 225},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchEditListWidgetID, .frame = {250, 205, 400, 225},
     .text = "0x1B9D00kORVSBatchEditListKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchPreferencesWidgetID, .frame = {10, 240, 130, 260},
     .text = "0x1DB400kORVSReportPreferencesButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 240, 310, 260},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 240, 400, 260},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
};
#undef BATCH_CHECK

// The frame of 410 by 270 leaves a margin of 10 around the widgets, whose furthest right edge is
// 400 and lowest bottom edge 260. A row added below the buttons needs a taller frame.
constexpr ViewResource kViews[] = {
    {.number = kBatchProcessDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kBatchProcessDialogBoss, .widgetID = kBatchProcessDialogWidgetID,
              .frame = {0, 0, 410, 270}, .text = "0x1B9D00kORVSBatchProcessDialogTitleKey",
              .children = kBatchProcessWidgets}},
};

// The first entries label the widgets above; then come the menu text that the action table of the
// action component refers to, and the messages of the dialog's checks. The limit of 7 characters
// is written out in the suffix message, so a change of the limit in the check has to be made here
// as well.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSBatchProcessDialogTitleKey", "Batch Process"},
    {"enUS", "0x1B9D00kORVSBatchReportKey", "Write a report"},
    {"enUS", "0x1B9D00kORVSBatchReportOptionKey", "One report for the whole batch"},
    {"enUS", "0x1B9D00kORVSBatchReportSettingsKey", "Report Settings..."},
    {"enUS", "0x1B9D00kORVSBatchMergeDataKey", "Merge the data into each document"},
    {"enUS", "0x1B9D00kORVSBatchSuffixOnKey", "Save copies with a name suffix"},
    {"enUS", "0x1B9D00kORVSBatchSuffixLabelKey", "Suffix:"},
    {"enUS", "0x1B9D00kORVSBatchRunOptionKey", "Process the documents without windows"},
    {"enUS", "0x1B9D00kORVSBatchMergeOptionKey", "Tell each missing record definition"},
    {"enUS", "0x1B9D00kORVSBatchDefinitionLabelKey", "Record definition:"},
    {"enUS", "0x1B9D00kORVSBatchDocumentCountLabelKey", "Documents in the list:"},
    {"enUS", "0x1B9D00kORVSBatchEditListKey", "Edit List..."},
    {"enUS", "0x1B9B00kORVSBatchProcessMenuKey", "Batch Process..."},
    {"enUS", "0x1B9B00kORVSErrStr77Key", "The suffix is too long: it holds at most 7 characters."},
    {"enUS", "0x1B9B00kORVSErrStr78Key", "The batch list holds no document. Add documents with Edit List."},
    {"enUS", "0x1B9B00kORVSErrStr84Key",
     "The report lists the unassigned keys only with one report for the whole batch: switch that option on, or "
     "switch the unassigned keys off in the report settings."},
    {"enUS", kBatchDocumentDefinitionErrorKey,
     "A batch cannot use each document's own record definition: choose the record definition of the batch."},
};

// Views and strings are in one fragment, so the dialog and most of its texts are registered
// together; no actions are given, since the menu action is declared with the action component.
const PlugInResources kBatchProcessDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                   .strings = kStrings, .views = kViews};

}  // namespace

// The name before the comma identifies the fragment and differs from the names the other resource
// files register.
REGISTER_RESOURCE_FRAGMENT(BatchProcessDialog, kBatchProcessDialogResources)
