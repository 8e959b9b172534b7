// Lumenfield's resources for the quick setup: its dialog (264) with the field-list row (1149), the set-up
// warning's texts, and their English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/QuickSetup.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// The quick setup dialog and the row of its field list are laid out here as constant tables,
// together with their English texts. Popup item arrays and two small constexpr builders feed the
// widget table, which becomes the children of the dialog's view; the list inside it finds its row
// layout through a resource number. The texts also cover the set-up warning, which has no view
// among these. One constant collects classes, strings and views, and the closing macro registers
// it.
constexpr InterfaceEntry kQuickSetupInterfaces[] = {{IID_IDIALOGCONTROLLER, kQuickSetupDialogControllerImpl},
                                                    {IID_IOBSERVER, kQuickSetupDialogObserverImpl}};
// Only the dialog needs a class of its own. The row view uses the ready-made kListRowWidgetBoss,
// so it has no entry here.
constexpr ClassDeclaration kClasses[] = {{kQuickSetupDialogBoss, kDialogBoss, kQuickSetupInterfaces}};

// "Automatic" is one key shared by three popups and stands last in each: index 2 here, but 3 for
// the qualifiers and line endings. Code that tests for it must use the index of the right list.
constexpr const char* kEncodingItems[] = {"0x1DB400kORVSQuickSetupEncodingPlatformKey",
                                          "0x1DB400kORVSQuickSetupEncodingUTF8Key",
                                          "0x1DB400kORVSQuickSetupAutomaticKey"};
// "Other:" is last, at index 5, and goes with the small text box declared to the right of this
// popup. Unlike its neighbours, this list has no automatic choice.
constexpr const char* kDelimiterItems[] = {"0x1DB400kORVSQuickSetupTabKey",       "0x1DB400kORVSQuickSetupCommaKey",
                                           "0x1DB400kORVSQuickSetupSpaceKey",     "0x1DB400kORVSQuickSetupSemicolonKey",
                                           "0x1DB400kORVSQuickSetupCaretKey",     "0x1DB400kORVSQuickSetupOtherKey"};
// "None" at index 2 means that no qualifier is used, which differs from leaving the choice to
// "Automatic" at index 3.
constexpr const char* kQualifierItems[] = {"0x1DB400kORVSQuickSetupDoubleQuoteKey",
                                           "0x1DB400kORVSQuickSetupSingleQuoteKey", "0x1DB400kORVSQuickSetupNoneKey",
                                           "0x1DB400kORVSQuickSetupAutomaticKey"};
// The first three are literal texts that read the same in any language, so they have no rows in
// kStrings; only the fourth is a key.
constexpr const char* kLineEndingItems[] = {"CR LF", "CR", "LF", "0x1DB400kORVSQuickSetupAutomaticKey"};
// In the order of kQuickSetupNoDataValues: 0, 1, 2, 4, 5, 6, 3.
constexpr const char* kNoDataItems[] = {
    "0x1DB400kORVSQuickSetupNoDataLeaveKey",         "0x1DB400kORVSQuickSetupNoDataEmptyKey",
    "0x1DB400kORVSQuickSetupNoDataDeleteKey",        "0x1DB400kORVSQuickSetupNoDataDeleteBeforeKey",
    "0x1DB400kORVSQuickSetupNoDataDeleteAfterKey",   "0x1DB400kORVSQuickSetupNoDataDeleteParagraphKey",
    "0x1DB400kORVSQuickSetupNoDataStringKey"};
// The order is keep, delete, delete only an empty line. The last is a separate third choice, so
// the setting does not fit a yes or no flag.
constexpr const char* kDeleteLineItems[] = {"0x1DB400kORVSQuickSetupDeleteLineNoKey",
                                            "0x1DB400kORVSQuickSetupDeleteLineYesKey",
                                            "0x1DB400kORVSQuickSetupDeleteLineEmptyKey"};

// This and kCancel are string keys, not the button texts; they are the same keys that the
// preference dialogs use.
constexpr const char* kOK = "0x1B9B00kORVSOKButtonTitleKey";
constexpr const char* kCancel = "0x1B9B00kORVSCancelButtonTitleKey";

// Builds a label 110 wide and 18 high from its top left corner. It is constexpr because kWidgets
// is, so the calls are worked out at compile time. The last argument is a string key.
constexpr ViewWidget Label(WidgetID id, double left, double top, const char* key)
{
    // Label(kEncodingLabel, 440, 10, ...) gives the frame {440, 10, 550, 28}, which ends 5 units
    // before the popup at 555.
    return {.widgetClass = kStaticTextWidgetBoss, .widgetID = id, .frame = {left, top, left + 110, top + 18}, .text = key};
}
// Builds a popup to match a Label on the same top. The span only refers to the items, so pass an
// array that lives as long as the widget table, as the ones above do, and never a local one.
constexpr ViewWidget Popup(WidgetID id, double left, double top, std::span<const char* const> items)
{
    // With left 555 the popup ends at 705, which leaves room for the delimiter box at 710. A wider
    // popup would run into it.
    return {.widgetClass = kDropDownListWidgetBoss, .widgetID = id, .frame = {left, top, left + 150, top + 18},
            .items = items};
}

// The cells hold number, name and links of a field. They are measured within the row: 0 to 40, 45
// to 240 and 245 to 420, filling the row's 420 by 16. They are not translatable, so a field name
// is not taken for a key.
constexpr ViewWidget kRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQuickSetupNumberCellWidgetID, .frame = {0, 0, 40, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQuickSetupNameCellWidgetID, .frame = {45, 0, 240, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQuickSetupLinksCellWidgetID, .frame = {245, 0, 420, 16},
     .translatable = false},
};
// The list's frame counts from its panel, not from the dialog: 420 by 250 is just the size of the
// panel at {10, 10, 430, 260}. Resize the two together, and the row cells with them if the width
// changes.
constexpr ViewWidget kListWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kQuickSetupListWidgetID, .frame = {0, 0, 420, 250}, .maximum = 1,
     .rsrcID = kQuickSetupRowRsrc},
};

// Widget IDs of the labels (the plug-in's own range, not named anywhere else).
constexpr WidgetID kEncodingLabel{0x1B9CB8};
constexpr WidgetID kDelimiterLabel{0x1B9CB3};
constexpr WidgetID kQualifierLabel{0x1B9CB1};
// The sum gives 0x1B9CCF, which is distinct from the other four label IDs. A new label needs a
// value that no widget of the dialog already uses.
constexpr WidgetID kLineEndingLabel{0x1B9CAF + 0x20};
constexpr WidgetID kNoDataLabel{0x1B9CB9};
constexpr WidgetID kDeleteLineLabel{0x1B9CBC};

// The settings stand right of the list, labels at 440 and popups at 555. The box for another
// delimiter and the remap hint start hidden and have to be shown by code when they apply. The box
// below the no-data popup takes the text for "Use this text:", the last item, whose index 6 stands
// for the value 3.
constexpr ViewWidget kWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kQuickSetupListPanelWidgetID, .frame = {10, 10, 430, 260},
     .children = kListWidgets},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQuickSetupFieldCountWidgetID, .frame = {10, 265, 100, 283},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kQuickSetupLettersWidgetID, .frame = {110, 265, 330, 283},
     .text = "0x1DB400kORVSQuickSetupLettersKey"},
    Label(kEncodingLabel, 440, 10, "0x1DB400kORVSQuickSetupEncodingLabelKey"),
    Popup(kQuickSetupEncodingWidgetID, 555, 10, kEncodingItems),
    Label(kDelimiterLabel, 440, 35, "0x1DB400kORVSQuickSetupDelimiterLabelKey"),
    Popup(kQuickSetupDelimiterWidgetID, 555, 35, kDelimiterItems),
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kQuickSetupOtherDelimiterWidgetID, .frame = {710, 35, 750, 53},
     .translatable = false, .maximum = 2, .visible = false},
    Label(kQualifierLabel, 440, 60, "0x1DB400kORVSQuickSetupQualifierLabelKey"),
    Popup(kQuickSetupQualifierWidgetID, 555, 60, kQualifierItems),
    Label(kLineEndingLabel, 440, 85, "0x1DB400kORVSQuickSetupLineEndingLabelKey"),
    Popup(kQuickSetupLineEndingWidgetID, 555, 85, kLineEndingItems),
    Label(kNoDataLabel, 440, 120, "0x1DB400kORVSQuickSetupNoDataLabelKey"),
    Popup(kQuickSetupNoDataWidgetID, 555, 120, kNoDataItems),
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kQuickSetupNoDataStringWidgetID, .frame = {555, 145, 705, 163},
     .translatable = false, .maximum = 63},
    Label(kDeleteLineLabel, 440, 170, "0x1DB400kORVSQuickSetupDeleteLineLabelKey"),
    Popup(kQuickSetupDeleteLineWidgetID, 555, 170, kDeleteLineItems),
    {.widgetClass = kButtonWidgetBoss, .widgetID = kQuickSetupParseAgainWidgetID, .frame = {440, 205, 580, 225},
     .text = "0x1DB400kORVSQuickSetupParseAgainKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kQuickSetupNumberNamesWidgetID, .frame = {440, 230, 580, 250},
     .text = "0x1DB400kORVSQuickSetupNumberNamesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kQuickSetupRenameFieldWidgetID, .frame = {590, 230, 730, 250},
     .text = "0x1DB400kORVSQuickSetupRenameFieldKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQuickSetupRemapHintWidgetID, .frame = {10, 290, 430, 308},
     .text = "0x1DB400kORVSQuickSetupRemapHintKey", .visible = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {650, 290, 730, 310}, .text = kOK},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {560, 290, 640, 310},
     .text = kCancel},
};

// The list box names the second view by kQuickSetupRowRsrc in its rsrcID, so that number must
// agree in both places. The dialog's 760 by 320 leaves 10 units beyond the delimiter box, which
// ends at 750, and the buttons, which end at 310.
constexpr ViewResource kViews[] = {
    {.number = kQuickSetupDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kQuickSetupDialogBoss, .widgetID = kQuickSetupDialogWidgetID, .frame = {0, 0, 760, 320},
              .text = kQuickSetupTitleKey, .children = kWidgets}},
    {.number = kQuickSetupRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kQuickSetupRowWidgetID, .frame = {0, 0, 420, 16},
              .value = -1, .children = kRowCells}},
};

// ^0 and ^1 are filled in when the text is used: with "Price" and 3, "^0 (field ^1)" reads "Price
// (field 3)". A translation may move them but must keep both. "Field " ends in a space on purpose
// of what follows it, so do not trim it.
constexpr StringTableEntry kStrings[] = {
    // The dialog.
    {"enUS", "0x1B9C00kORVSQuickSetupDialogTitleKey", "Quick Setup"},
    {"enUS", "0x1B9C00kORVSQuickSetupEmptyFieldNameKey", "Field "},
    {"enUS", "0x1B9E00kORVSQuickSetupVariableLinksListNewKey", "<new link>"},
    {"enUS", "0x1DB400kORVSQuickSetupEncodingPlatformKey", "Windows"},
    {"enUS", "0x1DB400kORVSQuickSetupEncodingUTF8Key", "UTF-8"},
    {"enUS", "0x1DB400kORVSQuickSetupAutomaticKey", "Automatic"},
    {"enUS", "0x1DB400kORVSQuickSetupTabKey", "Tab"},
    {"enUS", "0x1DB400kORVSQuickSetupCommaKey", "Comma"},
    {"enUS", "0x1DB400kORVSQuickSetupSpaceKey", "Space"},
    {"enUS", "0x1DB400kORVSQuickSetupSemicolonKey", "Semicolon"},
    {"enUS", "0x1DB400kORVSQuickSetupCaretKey", "Caret"},
    {"enUS", "0x1DB400kORVSQuickSetupOtherKey", "Other:"},
    {"enUS", "0x1DB400kORVSQuickSetupDoubleQuoteKey", "Double quote"},
    {"enUS", "0x1DB400kORVSQuickSetupSingleQuoteKey", "Single quote"},
    {"enUS", "0x1DB400kORVSQuickSetupNoneKey", "None"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataLeaveKey", "Leave the text"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataEmptyKey", "Empty the link"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataDeleteKey", "Delete the link"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataDeleteBeforeKey", "Delete with the text before"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataDeleteAfterKey", "Delete with the text after"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataDeleteParagraphKey", "Delete the paragraph"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataStringKey", "Use this text:"},
    {"enUS", "0x1DB400kORVSQuickSetupDeleteLineNoKey", "Keep the line"},
    {"enUS", "0x1DB400kORVSQuickSetupDeleteLineYesKey", "Delete the line"},
    {"enUS", "0x1DB400kORVSQuickSetupDeleteLineEmptyKey", "Delete an empty line"},
    {"enUS", "0x1DB400kORVSQuickSetupLettersKey", "Number the fields with letters"},
    {"enUS", "0x1DB400kORVSQuickSetupEncodingLabelKey", "Characters:"},
    {"enUS", "0x1DB400kORVSQuickSetupDelimiterLabelKey", "Fields end at:"},
    {"enUS", "0x1DB400kORVSQuickSetupQualifierLabelKey", "Text qualifier:"},
    {"enUS", "0x1DB400kORVSQuickSetupLineEndingLabelKey", "Records end at:"},
    {"enUS", "0x1DB400kORVSQuickSetupNoDataLabelKey", "Without data:"},
    {"enUS", "0x1DB400kORVSQuickSetupDeleteLineLabelKey", "Line:"},
    {"enUS", "0x1DB400kORVSQuickSetupParseAgainKey", "Read Again"},
    {"enUS", "0x1DB400kORVSQuickSetupNumberNamesKey", "Number Names"},
    {"enUS", "0x1DB400kORVSQuickSetupRenameFieldKey", "Rename..."},
    {"enUS", "0x1DB400kORVSQuickSetupRemapHintKey",
     "Existing variable links are kept; only fields without a link get a new one."},
    {"enUS", "0x1B9B00kORVSSelectDatabaseFileDialogTitleKey", "Select the Data File"},
    {"enUS", "0x1B9E00kORVSWarningBadDataFileEncodingMsgKey",
     "The data file does not look like text. Set it up all the same?"},
    {"enUS", "0x1B9B00kORVSErrStr351Key", "UTF-16 data files cannot be read; save the file as UTF-8."},
    {"enUS", "0x1B9E00kORVSErrorNoFieldNamesDefined", "The data file names no fields."},
    {"enUS", "0x1DB400kORVSUnmappedVariableLinksWarningListEntry", "^0 (field ^1)"},
    {"enUS", "0x1B9B00kORVSVariableLinksFieldPopupMenuNoneItem", "None"},
    // The set-up warning.
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningDialogTitle", "Data Source Setup"},
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningmessage",
     "This document is set up already. A new setup replaces its variable links."},
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningNewSetupButtonTitle", "New Setup"},
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningCancelButtonTitle", "Cancel"},
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningRemapFieldsButtonTitle", "Remap Fields"},
    {"enUS", "0x1DB400kORVSDataSourceSetupWarningSelectDataFileButtonTitle", "Select Data File..."},
    {"enUS", "0x1DB400kORVSModalAlertKeepExistingRulesCheckboxKey", "Keep the existing rules"},
};

// No actions are given, so that member keeps its default. The names kClasses, kStrings and kViews
// recur in other resource files without a clash because each set lies in its own unnamed
// namespace.
const PlugInResources kQuickSetupResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                           .views = kViews};

}  // namespace

// It comes last because it needs the finished constant, and outside the namespace, where the
// constant can still be seen within this source file.
REGISTER_RESOURCE_FRAGMENT(QuickSetup, kQuickSetupResources)
