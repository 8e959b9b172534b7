// Lumenfield's resources for the record-definition dialogs: the record definitions dialog (252), the record
// definition editor (254), the field names dialog (255) with its row (1141), the search criteria dialog (259)
// with its row (1142), the static text whose tip is the data file's path, and their English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/FieldNamesDialog.h"
#include "main/dialogs/RecordDefinitionEditorDialog.h"
#include "main/dialogs/RecordDefinitionsDialog.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Describes four dialogs as constant data: the classes behind them, their widgets and places, and
// their English texts, all gathered into one object that is registered with the plug-in shell at
// the end. Interface lists feed the class declarations, widget arrays become the children of the
// view resources, and the root of each dialog view names the class declared for it. Widgets refer
// to texts by key, and list boxes refer to their row view by resource number. No dialog logic runs
// here; that falls to the controller and observer named for each dialog class.
constexpr InterfaceEntry kDefinitionsInterfaces[] = {{IID_IDIALOGCONTROLLER, kRecordDefinitionsDialogControllerImpl},
                                                     {IID_IOBSERVER, kRecordDefinitionsDialogObserverImpl}};
// The editor puts its own two implementations under the same interface IDs as the other dialogs,
// so callers can ask any of the four for a controller or an observer in the same way. Pairing an
// ID with another dialog's implementation would still compile, because InterfaceEntry accepts them
// all.
constexpr InterfaceEntry kEditorInterfaces[] = {{IID_IDIALOGCONTROLLER, kRecordDefinitionEditorDialogControllerImpl},
                                                {IID_IOBSERVER, kRecordDefinitionEditorDialogObserverImpl}};
// These two serve the field names dialog as a whole. Its list rows get no class of their own:
// their view uses kListRowWidgetBoss as it is.
constexpr InterfaceEntry kFieldNamesInterfaces[] = {{IID_IDIALOGCONTROLLER, kFieldNamesDialogControllerImpl},
                                                    {IID_IOBSERVER, kFieldNamesDialogObserverImpl}};
// One controller and one observer cover the three kinds of search laid out in this dialog (field
// comparisons, an SQL fragment and a request fragment), since all of them live in a single dialog
// class.
constexpr InterfaceEntry kCriteriaInterfaces[] = {{IID_IDIALOGCONTROLLER, kSearchCriteriaDialogControllerImpl},
                                                  {IID_IOBSERVER, kSearchCriteriaDialogObserverImpl}};
// One interface is enough, because the class built from it below starts from static text and has
// just the tip to add. The record definitions dialog uses that class for its source line, which is
// 290 units wide and so can be too narrow for a long path.
constexpr InterfaceEntry kTipInterfaces[] = {{IID_ITIP, kDataFilePathTipImpl}};

// Each entry gives the new class, the class it builds on and the interfaces it sets itself. The
// four dialog classes have to be the ones named as root widgetClass in kViews: the view
// kFieldNamesDialogRsrc has the root kFieldNamesDialogBoss, and through it gets
// kFieldNamesDialogControllerImpl and kFieldNamesDialogObserverImpl. With plain kDialogBoss as its
// root, a dialog would come up without its own controller and observer.
constexpr ClassDeclaration kClasses[] = {
    {kRecordDefinitionsDialogBoss, kDialogBoss, kDefinitionsInterfaces},
    {kRecordDefinitionEditorDialogBoss, kDialogBoss, kEditorInterfaces},
    {kFieldNamesDialogBoss, kDialogBoss, kFieldNamesInterfaces},
    {kSearchCriteriaDialogBoss, kDialogBoss, kCriteriaInterfaces},
    {kDataFilePathTextWithTipWidgetBoss, kStaticTextWidgetBoss, kTipInterfaces},
};

// Shared by the four dialogs, so that the button reads the same in each. Neither this key nor the
// one in kCancel has an entry in kStrings below, so a change to either wording is not made in that
// table.
constexpr const char* kOK = "0x1B9B00kORVSOKButtonTitleKey";
// Used with kCancelButton_WidgetID in all four dialogs, as kOK is with kOKButtonWidgetID. Since
// the same two IDs recur, an ID alone does not tell which dialog a button belongs to.
constexpr const char* kCancel = "0x1B9B00kORVSCancelButtonTitleKey";

// ---- Record definitions (252)

constexpr ViewWidget kDefinitionsWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kDefinitionListWidgetID, .frame = {10, 10, 300, 30},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDefinitionModeTextWidgetID, .frame = {10, 40, 300, 58},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDefinitionStatusTextWidgetID, .frame = {10, 60, 300, 78},
     .translatable = false},
    {.widgetClass = kDataFilePathTextWithTipWidgetBoss, .widgetID = kDefinitionSourceTextWidgetID,
     .frame = {10, 80, 300, 98}, .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kNewDefinitionWidgetID, .frame = {310, 10, 430, 30},
     .text = "0x1DB400kORVSDbDefsNewKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDuplicateDefinitionWidgetID, .frame = {310, 35, 430, 55},
     .text = "0x1DB400kORVSDbDefsDuplicateKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRenameDefinitionWidgetID, .frame = {310, 60, 430, 80},
     .text = "0x1DB400kORVSDbDefsRenameKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDeleteDefinitionWidgetID, .frame = {310, 85, 430, 105},
     .text = "0x1DB400kORVSDbDefsDeleteKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kEditDefinitionWidgetID, .frame = {310, 115, 430, 135},
     .text = "0x1DB400kORVSDbDefsEditKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSetUpDataSourceWidgetID, .frame = {310, 140, 430, 160},
     .text = "0x1DB400kORVSDbDefsSetUpKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSelectDataFileWidgetID, .frame = {10, 110, 150, 130},
     .text = "0x1DB400kORVSDbDefsSelectDataFileKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kImportDefinitionsWidgetID, .frame = {10, 140, 100, 160},
     .text = "0x1DB400kORVSDbDefsImportKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kExportDefinitionsWidgetID, .frame = {110, 140, 200, 160},
     .text = "0x1DB400kORVSDbDefsExportKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {350, 175, 430, 195}, .text = kOK},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {260, 175, 340, 195},
     .text = kCancel},
};

// ---- Editor (254)

constexpr const char* kModeItems[] = {"0x1DB400kORVSEditDbDefModeFileKey", "0x1DB400kORVSEditDbDefModeODBCKey",
                                      "0x1DB400kORVSEditDbDefModeHTTPKey"};
// Through kStrings these read "Windows", "UTF-8" and "Detect". This Detect has a key of its own,
// apart from the one that the line end and qualifier lists share, so its wording can be changed
// without touching theirs.
constexpr const char* kCharacterSetItems[] = {"0x1DB400kORVSEditDbDefCharSetPlatformKey",
                                              "0x1DB400kORVSEditDbDefCharSetUTF8Key",
                                              "0x1DB400kORVSEditDbDefCharSetDetectKey"};
// The first five choices each name a fixed character. The last reads "Other:" and goes with the
// text box kCustomDelimiterWidgetID, which stands to the right of the popup in the same row. The
// order of the list sets the index of each choice: a new item put before the caret would move
// Other from index 5 to 6, and any code that reads the choice by index would have to follow.
constexpr const char* kDelimiterItems[] = {"0x1DB400kORVSEditDbDefTabKey",       "0x1DB400kORVSEditDbDefCommaKey",
                                           "0x1DB400kORVSEditDbDefSpaceKey",     "0x1DB400kORVSEditDbDefSemicolonKey",
                                           "0x1DB400kORVSEditDbDefCaretKey",     "0x1DB400kORVSEditDbDefCustomKey"};
// The first three items are the text itself and have no entry in kStrings, while the fourth is a
// key. The popup that takes this list therefore stays translatable, which the fourth item needs in
// order to read "Detect".
constexpr const char* kLineEndItems[] = {"CR", "CR LF", "LF", "0x1DB400kORVSEditDbDefDetectKey"};
// None, at index 2, is a choice in its own right and differs from Detect, at index 3. The Detect
// key is the same as in kLineEndItems, so a new wording in kStrings changes both popups.
constexpr const char* kQualifierItems[] = {"0x1DB400kORVSEditDbDefDoubleQuoteKey", "0x1DB400kORVSEditDbDefSingleQuoteKey",
                                           "0x1DB400kORVSEditDbDefNoneKey", "0x1DB400kORVSEditDbDefDetectKey"};

// Builds a setting's caption from its top left corner and gives it a fixed size of 110 by 18, so
// that captions in the editor and the search criteria dialog line up without each one spelling out
// a frame. It is constexpr because its result is an element of constexpr arrays. The text passed
// in should be a key that has an entry in kStrings.
constexpr ViewWidget Label(WidgetID id, double left, double top, const char* key)
{
    // A frame holds left, top, right and bottom, not a width and height. A label at 10, 35 gets
    // {10, 35, 120, 53}, which ends five units before the popup that starts at 125 in the same
    // row.
    return {.widgetClass = kStaticTextWidgetBoss, .widgetID = id, .frame = {left, top, left + 110, top + 18}, .text = key};
}
// Builds a drop-down list of 180 by 18. Callers with fixed choices pass one of the item arrays.
// For choices that depend on the user's data, such as fields, tables and fragments, they pass {}
// and false: the list is empty in the resource and has to be filled while the dialog runs, with
// names that are not keys. A std::span refers to its array without copying it, so an item list
// must be an array with static storage, as the ones in this file are, and not a temporary.
constexpr ViewWidget Popup(WidgetID id, double left, double top, std::span<const char* const> items = {},
                           bool translatable = true)
{
    // The key field popup at 125, 85 gets {125, 85, 305, 103}, five units short of the check box
    // at 310. In the search criteria dialog the popups at 245 end at 425, again five units before
    // a text box, so a greater width here would make controls overlap in both dialogs. Designated
    // initialisers have to follow the order in which ViewWidget declares its members.
    return {.widgetClass = kDropDownListWidgetBoss, .widgetID = id, .frame = {left, top, left + 180, top + 18},
            .translatable = translatable, .items = items};
}

// Rows lie 25 units apart, with captions at 10 and popups at 125. The rows at 110, 135 and 160 are
// filled three times with identical frames: by delimiter, line ends and qualifier, by the SQL
// popups and by the request popups. Two sets shown together would draw over each other, so a
// widget added to these rows must be shown and hidden along with its set. The custom delimiter box
// needs hiding too: it lies at 310, beyond the popups' right edge at 305, so no other set covers
// it. The table and replace rows from 185 down have their places to themselves.
constexpr ViewWidget kEditorWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditorNameWidgetID, .frame = {10, 10, 400, 28},
     .translatable = false},
    Label(kAccessModeLabelWidgetID, 10, 35, "0x1DB400kORVSEditDbDefModeLabelKey"),
    Popup(kAccessModeWidgetID, 125, 35, kModeItems),
    Label(kCharacterSetLabelWidgetID, 10, 60, "0x1DB400kORVSEditDbDefCharSetLabelKey"),
    Popup(kCharacterSetWidgetID, 125, 60, kCharacterSetItems),
    Label(kKeyFieldLabelWidgetID, 10, 85, "0x1DB400kORVSEditDbDefKeyFieldLabelKey"),
    Popup(kKeyFieldWidgetID, 125, 85, {}, false),
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kKeyFieldCaseWidgetID, .frame = {310, 85, 420, 103},
     .text = "0x1DB400kORVSEditDbDefKeyCaseKey"},
    Label(kDelimiterLabelWidgetID, 10, 110, "0x1DB400kORVSEditDbDefDelimiterLabelKey"),
    Popup(kDelimiterWidgetID, 125, 110, kDelimiterItems),
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kCustomDelimiterWidgetID, .frame = {310, 110, 420, 128},
     .translatable = false, .maximum = 63},
    Label(kLineEndsLabelWidgetID, 10, 135, "0x1DB400kORVSEditDbDefLineEndsLabelKey"),
    Popup(kLineEndsWidgetID, 125, 135, kLineEndItems),
    Label(kQualifierLabelWidgetID, 10, 160, "0x1DB400kORVSEditDbDefQualifierLabelKey"),
    Popup(kQualifierWidgetID, 125, 160, kQualifierItems),
    Label(kImportTableLabelWidgetID, 10, 185, "0x1DB400kORVSEditDbDefImportTableLabelKey"),
    Popup(kImportTableWidgetID, 125, 185, {}, false),
    Label(kExportTableLabelWidgetID, 10, 210, "0x1DB400kORVSEditDbDefExportTableLabelKey"),
    Popup(kExportTableWidgetID, 125, 210, {}, false),
    Label(kFirstReplaceSetLabelWidgetID, 10, 235, "0x1DB400kORVSEditDbDefImportSetLabelKey"),
    Popup(kFirstReplaceSetWidgetID, 125, 235, {}, false),
    Label(kSecondReplaceSetLabelWidgetID, 10, 260, "0x1DB400kORVSEditDbDefExportSetLabelKey"),
    Popup(kSecondReplaceSetWidgetID, 125, 260, {}, false),
    // The database modes' fragments share the place of the data-file settings.
    Label(kSQLPrologueLabelWidgetID, 10, 110, "0x1DB400kORVSEditDbDefPrologueLabelKey"),
    Popup(kSQLPrologueWidgetID, 125, 110, {}, false),
    Label(kSQLEpilogueLabelWidgetID, 10, 135, "0x1DB400kORVSEditDbDefEpilogueLabelKey"),
    Popup(kSQLEpilogueWidgetID, 125, 135, {}, false),
    Label(kSQLRowCountLabelWidgetID, 10, 160, "0x1DB400kORVSEditDbDefRowCountLabelKey"),
    Popup(kSQLRowCountWidgetID, 125, 160, {}, false),
    Label(kREQPrologueLabelWidgetID, 10, 110, "0x1DB400kORVSEditDbDefPrologueLabelKey"),
    Popup(kREQPrologueWidgetID, 125, 110, {}, false),
    Label(kREQEpilogueLabelWidgetID, 10, 135, "0x1DB400kORVSEditDbDefEpilogueLabelKey"),
    Popup(kREQEpilogueWidgetID, 125, 135, {}, false),
    Label(kREQRowCountLabelWidgetID, 10, 160, "0x1DB400kORVSEditDbDefRowCountLabelKey"),
    Popup(kREQRowCountWidgetID, 125, 160, {}, false),
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPictureSearchWidgetID, .frame = {10, 290, 200, 308},
     .text = "0x1DB400kORVSEditDbDefPictureSearchKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPictureSearchPathsButtonWidgetID, .frame = {205, 290, 330, 310},
     .text = "0x1DB400kORVSEditDbDefPictureFoldersKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kFieldNamesButtonWidgetID, .frame = {430, 35, 560, 55},
     .text = "0x1DB400kORVSEditDbDefFieldNamesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSearchCriteriaButtonWidgetID, .frame = {430, 60, 560, 80},
     .text = "0x1DB400kORVSEditDbDefSearchCriteriaKey"},
    // Enabled by the editor while the plug-in has the dialog each opens.
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPriceStylesButtonWidgetID, .frame = {430, 85, 560, 105},
     .text = "0x1DB400kORVSEditDbDefPriceStylesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVariableLinksButtonWidgetID, .frame = {430, 110, 560, 130},
     .text = "0x1DB400kORVSEditDbDefVariableLinksKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {480, 320, 560, 340}, .text = kOK},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {390, 320, 470, 340},
     .text = kCancel},
};

// ---- Field names (255)

constexpr ViewWidget kFieldNameCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kFieldNumberCellWidgetID, .frame = {0, 0, 40, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kFieldNameCellWidgetID, .frame = {45, 0, 300, 16},
     .translatable = false},
};
// The frame starts at 0, 0 because children are placed relative to their parent: 300 by 250
// exactly fills the panel at {10, 35, 310, 285}. The rsrcID names the row view in kViews, which is
// 300 wide as well, and the name cell of that row ends at 300. A new list width therefore has to
// be set in the panel, the list, the row view and the name cell together.
constexpr ViewWidget kFieldNamesListWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kFieldNamesListWidgetID, .frame = {0, 0, 300, 250}, .maximum = 2,
     .rsrcID = kFieldNameRowRsrc},
};
// The list box is a child of the panel and not of the dialog itself, so moving the panel moves the
// list with it. The definition's name and the count have translation switched off, as they show
// data put in while the dialog runs and not a key. Make Links reaches further than the other
// buttons: the question for it in kStrings speaks of replacing every variable link of the record
// definition, not just the names listed here.
constexpr ViewWidget kFieldNamesWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kFieldNamesDefinitionWidgetID, .frame = {10, 10, 310, 28},
     .translatable = false},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kFieldNamesPanelWidgetID, .frame = {10, 35, 310, 285},
     .children = kFieldNamesListWidgets},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kFieldNamesCountWidgetID, .frame = {10, 290, 100, 308},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kLetterLabelsWidgetID, .frame = {110, 290, 310, 308},
     .text = "0x1DB400kORVSFieldNamesLettersKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kAddNameWidgetID, .frame = {320, 35, 440, 55},
     .text = "0x1DB400kORVSFieldNamesAddKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kInsertNameWidgetID, .frame = {320, 60, 440, 80},
     .text = "0x1DB400kORVSFieldNamesInsertKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRenameNameWidgetID, .frame = {320, 85, 440, 105},
     .text = "0x1DB400kORVSFieldNamesRenameKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDeleteNameWidgetID, .frame = {320, 110, 440, 130},
     .text = "0x1DB400kORVSFieldNamesDeleteKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRemoveAllNamesWidgetID, .frame = {320, 135, 440, 155},
     .text = "0x1DB400kORVSFieldNamesRemoveAllKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMakeLinksWidgetID, .frame = {320, 170, 440, 190},
     .text = "0x1DB400kORVSFieldNamesMakeLinksKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {360, 290, 440, 310}, .text = kOK},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {320, 265, 440, 285},
     .text = kCancel},
};

// ---- Search criteria (259)

constexpr ViewWidget kCriteriaRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCriteriaRowNameWidgetID, .frame = {0, 0, 200, 16},
     .translatable = false},
};
// Placed relative to its panel, like the field names list: 200 by 200 fills the panel at {10, 35,
// 210, 235}. The row view it names has a single cell that takes up the full 200 by 16, so a second
// cell would first need the name cell made narrower.
constexpr ViewWidget kCriteriaListWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kCriteriaListWidgetID, .frame = {0, 0, 200, 200}, .maximum = 1,
     .rsrcID = kSearchCriteriaRowRsrc},
};
// One popup with these two choices serves the whole dialog and stands below the three field rows.
// The widgets thus offer "a and b and c" or "a or b or c", but no mixture of the two.
constexpr const char* kContextItems[] = {"0x1DB400kORVSCriteriaAndKey", "0x1DB400kORVSCriteriaOrKey"};

// Builds the check box at the left end of a field search row. The left edge is 220 in each row, so
// the top is all that a caller has to give. No text is set, because the frame is 20 units wide and
// has room for the box alone; the popup beside it shows which field is meant.
constexpr ViewWidget FieldSearchCheck(WidgetID id, double top)
{
    // The second row, with its top at 115, gets {220, 115, 240, 133}, five units before the popup
    // at 245.
    return {.widgetClass = kCheckBoxWidgetBoss, .widgetID = id, .frame = {220, top, 240, top + 18}};
}
// Builds the text box that closes a field search row. The check box, popup and text box of a row
// are made by three separate calls, which have to use the same entry of kFieldSearchWidgets and
// the same top. With mixed entries, a check box would stand beside the field or text of another
// row.
constexpr ViewWidget FieldSearchText(WidgetID id, double top)
{
    // With its top at 90 the box gets {430, 90, 560, 108}. That is five units after the popup,
    // which ends at 425, and ten before the dialog's right edge at 570. Translation is off because
    // the content is typed by the user and is not a key. The maximum of 63 equals that of the
    // custom delimiter box, whereas the prefix and suffix boxes have 31.
    return {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = id, .frame = {430, top, 560, top + 18},
            .translatable = false, .maximum = 63};
}

// The area from 220, 90 holds three alternatives: the field rows at 90, 115 and 140, the SQL popup
// and the request popup, the last two both at 90. The SQL caption covers 220 to 330 and its popup
// 335 to 515, right across the first field row, so one alternative at a time can be visible. The
// IDs of the field rows come from kFieldSearchWidgets, which must be constexpr to be used here. A
// further entry in that table gets no widgets until its three calls are added, and the next row,
// at 165, is taken by the and/or popup.
constexpr ViewWidget kCriteriaWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCriteriaDefinitionWidgetID, .frame = {10, 10, 400, 28},
     .translatable = false},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kCriteriaPanelWidgetID, .frame = {10, 35, 210, 235},
     .children = kCriteriaListWidgets},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPrefixOnWidgetID, .frame = {220, 35, 320, 53},
     .text = "0x1DB400kORVSCriteriaPrefixKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kPrefixWidgetID, .frame = {325, 35, 560, 53},
     .translatable = false, .maximum = 31},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSuffixOnWidgetID, .frame = {220, 60, 320, 78},
     .text = "0x1DB400kORVSCriteriaSuffixKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kSuffixWidgetID, .frame = {325, 60, 560, 78},
     .translatable = false, .maximum = 31},
    FieldSearchCheck(kFieldSearchWidgets[0].enable, 90),
    Popup(kFieldSearchWidgets[0].field, 245, 90, {}, false),
    FieldSearchText(kFieldSearchWidgets[0].text, 90),
    FieldSearchCheck(kFieldSearchWidgets[1].enable, 115),
    Popup(kFieldSearchWidgets[1].field, 245, 115, {}, false),
    FieldSearchText(kFieldSearchWidgets[1].text, 115),
    FieldSearchCheck(kFieldSearchWidgets[2].enable, 140),
    Popup(kFieldSearchWidgets[2].field, 245, 140, {}, false),
    FieldSearchText(kFieldSearchWidgets[2].text, 140),
    Label(kCriteriaSQLLabelWidgetID, 220, 90, "0x1DB400kORVSCriteriaSQLLabelKey"),
    Popup(kCriteriaSQLWidgetID, 335, 90, {}, false),
    Label(kCriteriaREQLabelWidgetID, 220, 90, "0x1DB400kORVSCriteriaREQLabelKey"),
    Popup(kCriteriaREQWidgetID, 335, 90, {}, false),
    Popup(kContextWidgetID, 245, 165, kContextItems),
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kCaseSenseWidgetID, .frame = {220, 190, 420, 208},
     .text = "0x1DB400kORVSCriteriaCaseKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kNewCriteriaWidgetID, .frame = {10, 245, 100, 265},
     .text = "0x1DB400kORVSCriteriaNewKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSaveCriteriaWidgetID, .frame = {105, 245, 195, 265},
     .text = "0x1DB400kORVSCriteriaSaveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSaveCriteriaAsWidgetID, .frame = {200, 245, 290, 265},
     .text = "0x1DB400kORVSCriteriaSaveAsKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDeleteCriteriaWidgetID, .frame = {295, 245, 385, 265},
     .text = "0x1DB400kORVSCriteriaDeleteKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {480, 275, 560, 295}, .text = kOK},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {390, 275, 470, 295},
     .text = kCancel},
};

// Joins each widget array to a root and a resource number. The dialog frames end ten units beyond
// their outermost widgets: in the record definitions dialog the OK button ends at 430, 195 and the
// frame at 440, 205. Moving a widget outward therefore means enlarging the root frame as well. The
// two row views are not nested under their lists; the list boxes name them by number through
// rsrcID, so each row must stay in this table for its list to find it. Row widths have to match
// their lists, 300 and 200.
constexpr ViewResource kViews[] = {
    {.number = kRecordDefinitionsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kRecordDefinitionsDialogBoss, .widgetID = kRecordDefinitionsDialogWidgetID,
              .frame = {0, 0, 440, 205}, .text = "0x1DB400kORVSDbDefsDialogTitleKey", .children = kDefinitionsWidgets}},
    {.number = kRecordDefinitionEditorDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kRecordDefinitionEditorDialogBoss, .widgetID = kRecordDefinitionEditorDialogWidgetID,
              .frame = {0, 0, 570, 350}, .text = "0x1DB400kORVSEditDbDefDialogTitleKey", .children = kEditorWidgets}},
    {.number = kFieldNamesDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kFieldNamesDialogBoss, .widgetID = kFieldNamesDialogWidgetID, .frame = {0, 0, 450, 320},
              .text = "0x1DB400kORVSFieldNamesDialogTitleKey", .children = kFieldNamesWidgets}},
    {.number = kFieldNameRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kFieldNameRowWidgetID, .frame = {0, 0, 300, 16},
              .value = -1, .children = kFieldNameCells}},
    {.number = kSearchCriteriaDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kSearchCriteriaDialogBoss, .widgetID = kSearchCriteriaDialogWidgetID,
              .frame = {0, 0, 570, 305}, .text = "0x1DB400kORVSSearchCriteriaDialogTitleKey",
              .children = kCriteriaWidgets}},
    {.number = kSearchCriteriaRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kCriteriaRowWidgetID, .frame = {0, 0, 200, 16},
              .value = -1, .children = kCriteriaRowCells}},
};

// Keys are plain strings, so a misspelt one compiles and simply matches no widget. Some messages
// come in halves that go around a name: MsgStr6, the name Stock and MsgStr7 make: Delete the
// record definition "Stock"? The quotation marks are split between the halves and must stay there.
// Others have numbered placeholders, which do not always start at ^0: MsgStr21 uses ^1 and ^2.
// Equal texts under different keys, such as the several "Delete" and "Rename..." entries, have to
// be changed one by one.
constexpr StringTableEntry kStrings[] = {
    // Record definitions.
    {"enUS", "0x1DB400kORVSDbDefsDialogTitleKey", "Record Definitions"},
    {"enUS", "0x1DB400kORVSDbDefsNewKey", "New..."},
    {"enUS", "0x1DB400kORVSDbDefsDuplicateKey", "Duplicate..."},
    {"enUS", "0x1DB400kORVSDbDefsRenameKey", "Rename..."},
    {"enUS", "0x1DB400kORVSDbDefsDeleteKey", "Delete"},
    {"enUS", "0x1DB400kORVSDbDefsEditKey", "Edit..."},
    {"enUS", "0x1DB400kORVSDbDefsSetUpKey", "Set Up..."},
    {"enUS", "0x1DB400kORVSDbDefsSelectDataFileKey", "Select Data File..."},
    {"enUS", "0x1DB400kORVSDbDefsImportKey", "Import..."},
    {"enUS", "0x1DB400kORVSDbDefsExportKey", "Export..."},
    {"enUS", "0x1B9B00kORVSMsgStr23Key", "The data file is indexed."},
    {"enUS", "0x1B9B00kORVSMsgStr24Key", "The data file is not indexed."},
    {"enUS", "0x1B9B00kORVSVarLinkPanelODBCModeSyncdKey", "Connected to the ODBC data source."},
    {"enUS", "0x1B9B00kORVSVarLinkPanelODBCModeUnSyncdKey", "Not connected to the ODBC data source."},
    {"enUS", "0x1B9B00kORVSVarLinkPanelHTTPModeSyncdKey", "Connected to the HTTP data source."},
    {"enUS", "0x1B9B00kORVSVarLinkPanelHTTPModeUnSyncdKey", "Not connected to the HTTP data source."},
    {"enUS", "0x1B9B00kORVSCantDeleteDefaultDDFMessageKey", "The record definition \"^0\" cannot be deleted."},
    {"enUS", "0x1B9B00kORVSCantRenameDefaultDDFMessageKey", "The record definition \"^0\" cannot be renamed."},
    {"enUS", "0x1B9B00kORVSChangeAlwaysUseDocDDFPrefMsgKey",
     "The preferences always use each document's own record definition; switch that off to choose another."},
    {"enUS", "0x1B9B00kORVSDbDefsImportDDFDialogTitleKey", "Import Record Definitions"},
    {"enUS", "0x1B9B00kORVSErrStr93Key", "The last record definition cannot be deleted."},
    {"enUS", "0x1B9B00kORVSErrStr94Key", "The document file could not be opened."},
    {"enUS", "0x1B9B00kORVSMsgStr6Key", "Delete the record definition \""},
    {"enUS", "0x1B9B00kORVSMsgStr7Key", "\"?"},
    {"enUS", "0x1B9B00kORVSMsgStr35Key", "The front document uses the record definition \""},
    {"enUS", "0x1B9B00kORVSMsgStr36Key", "\". Delete it all the same?"},
    {"enUS", "0x1B9B00kORVSMsgStr21Key", "A ^1 named \"^2\" exists already. Replace it?"},
    {"enUS", "0x1B9B00kORVSGetUserRecordNameTitleKey", "Name:"},
    {"enUS", "0x1B9B00kORVSErrorSavingSlugWithDocument", "The record definition could not be kept with the document."},
    // Editor.
    {"enUS", "0x1DB400kORVSEditDbDefDialogTitleKey", "Edit Record Definition"},
    {"enUS", "0x1DB400kORVSEditDbDefModeLabelKey", "Records from:"},
    {"enUS", "0x1DB400kORVSEditDbDefModeFileKey", "Data file"},
    {"enUS", "0x1DB400kORVSEditDbDefModeODBCKey", "ODBC"},
    {"enUS", "0x1DB400kORVSEditDbDefModeHTTPKey", "HTTP"},
    {"enUS", "0x1DB400kORVSEditDbDefCharSetLabelKey", "Characters:"},
    {"enUS", "0x1DB400kORVSEditDbDefCharSetPlatformKey", "Windows"},
    {"enUS", "0x1DB400kORVSEditDbDefCharSetUTF8Key", "UTF-8"},
    {"enUS", "0x1DB400kORVSEditDbDefCharSetDetectKey", "Detect"},
    {"enUS", "0x1DB400kORVSEditDbDefKeyFieldLabelKey", "Key field:"},
    {"enUS", "0x1DB400kORVSEditDbDefKeyCaseKey", "Case counts"},
    {"enUS", "0x1DB400kORVSEditDbDefDelimiterLabelKey", "Fields end at:"},
    {"enUS", "0x1DB400kORVSEditDbDefTabKey", "Tab"},
    {"enUS", "0x1DB400kORVSEditDbDefCommaKey", "Comma"},
    {"enUS", "0x1DB400kORVSEditDbDefSpaceKey", "Space"},
    {"enUS", "0x1DB400kORVSEditDbDefSemicolonKey", "Semicolon"},
    {"enUS", "0x1DB400kORVSEditDbDefCaretKey", "Caret"},
    {"enUS", "0x1DB400kORVSEditDbDefCustomKey", "Other:"},
    {"enUS", "0x1DB400kORVSEditDbDefLineEndsLabelKey", "Records end at:"},
    {"enUS", "0x1DB400kORVSEditDbDefDetectKey", "Detect"},
    {"enUS", "0x1DB400kORVSEditDbDefQualifierLabelKey", "Text qualifier:"},
    {"enUS", "0x1DB400kORVSEditDbDefDoubleQuoteKey", "Double quote"},
    {"enUS", "0x1DB400kORVSEditDbDefSingleQuoteKey", "Single quote"},
    {"enUS", "0x1DB400kORVSEditDbDefNoneKey", "None"},
    {"enUS", "0x1DB400kORVSEditDbDefImportTableLabelKey", "Import table:"},
    {"enUS", "0x1DB400kORVSEditDbDefExportTableLabelKey", "Export table:"},
    {"enUS", "0x1DB400kORVSEditDbDefImportSetLabelKey", "Import replace:"},
    {"enUS", "0x1DB400kORVSEditDbDefExportSetLabelKey", "Export replace:"},
    {"enUS", "0x1DB400kORVSEditDbDefPrologueLabelKey", "Prologue:"},
    {"enUS", "0x1DB400kORVSEditDbDefEpilogueLabelKey", "Epilogue:"},
    {"enUS", "0x1DB400kORVSEditDbDefRowCountLabelKey", "Row count:"},
    {"enUS", "0x1DB400kORVSEditDbDefPictureSearchKey", "Search for pictures"},
    {"enUS", "0x1DB400kORVSEditDbDefPictureFoldersKey", "Picture Folder..."},
    {"enUS", "0x1DB400kORVSEditDbDefFieldNamesKey", "Field Names..."},
    {"enUS", "0x1DB400kORVSEditDbDefSearchCriteriaKey", "Search Criteria..."},
    {"enUS", "0x1DB400kORVSEditDbDefPriceStylesKey", "Price Styles..."},
    {"enUS", "0x1DB400kORVSEditDbDefVariableLinksKey", "Variable Links..."},
    {"enUS", "0x1B9B00kORVSEditDbDefSQLProloguePopupItem1Key", "No SQL fragment"},
    {"enUS", "0x1B9B00kORVSEditDbDefSQLRowCountPopupItem1Key", "No row count"},
    {"enUS", "0x1B9B00kORVSEditDbDefREQProloguePopupItem1Key", "No request fragment"},
    {"enUS", "0x1B9B00kORVSEditDbDefREQRowCountPopupItem1Key", "No row count"},
    {"enUS", "0x1B9B00kORVSEditDbDefImportTransTablePopupItem1Key", "No import table"},
    {"enUS", "0x1B9B00kORVSEditDbDefExportTransTablePopupItem1Key", "No export table"},
    {"enUS", "0x1B9B00kORVSEditDbDefImportSRSetPopupItem1Key", "None"},
    {"enUS", "0x1B9B00kORVSEditDbDefExportSRSetPopupItem1Key", "None"},
    {"enUS", "0x1B9B00kORVSImpTransTableNameTooLongMsgKey",
     "The name of the import table has ^0 characters; it may have at most ^1."},
    {"enUS", "0x1B9B00kORVSExpTransTableNameTooLongMsgKey",
     "The name of the export table has ^0 characters; it may have at most ^1."},
    // Field names.
    {"enUS", "0x1DB400kORVSFieldNamesDialogTitleKey", "Field Names"},
    {"enUS", "0x1DB400kORVSFieldNamesLettersKey", "Number the fields with letters"},
    {"enUS", "0x1DB400kORVSFieldNamesAddKey", "Add"},
    {"enUS", "0x1DB400kORVSFieldNamesInsertKey", "Insert"},
    {"enUS", "0x1DB400kORVSFieldNamesRenameKey", "Rename..."},
    {"enUS", "0x1DB400kORVSFieldNamesDeleteKey", "Delete"},
    {"enUS", "0x1DB400kORVSFieldNamesRemoveAllKey", "Remove All"},
    {"enUS", "0x1DB400kORVSFieldNamesMakeLinksKey", "Make Links..."},
    {"enUS", "0x1B9B00kORVSFieldNamesDialogDataSetItemNameKey", "Field name:"},
    {"enUS", "0x1DB400kORVSErrorFieldNameIsNotUniqueKey", "Another field has this name already."},
    {"enUS", "0x1B9B00kORVSMsgStr219Key",
     "Replace every variable link of the record definition by one link per named field?"},
    {"enUS", "0x1B9B00kORVSErrStr156Key", "No field has a name to make a variable link from."},
    // Search criteria.
    {"enUS", "0x1DB400kORVSSearchCriteriaDialogTitleKey", "Search Criteria"},
    {"enUS", "0x1DB400kORVSCriteriaPrefixKey", "Prefix:"},
    {"enUS", "0x1DB400kORVSCriteriaSuffixKey", "Suffix:"},
    {"enUS", "0x1DB400kORVSCriteriaSQLLabelKey", "SQL fragment:"},
    {"enUS", "0x1DB400kORVSCriteriaREQLabelKey", "Request fragment:"},
    {"enUS", "0x1DB400kORVSCriteriaAndKey", "and"},
    {"enUS", "0x1DB400kORVSCriteriaOrKey", "or"},
    {"enUS", "0x1DB400kORVSCriteriaCaseKey", "Letter case counts"},
    {"enUS", "0x1DB400kORVSCriteriaNewKey", "New..."},
    {"enUS", "0x1DB400kORVSCriteriaSaveKey", "Save"},
    {"enUS", "0x1DB400kORVSCriteriaSaveAsKey", "Save As..."},
    {"enUS", "0x1DB400kORVSCriteriaDeleteKey", "Delete"},
    {"enUS", "0x1B9B00kORVSUntitledStringKey", "Untitled"},
    {"enUS", "0x1B9B00kORVSErrStr91Key", "The last search criteria cannot be deleted."},
    {"enUS", "0x1B9B00kORVSMsgStr12Key", "Delete the search criteria \""},
    {"enUS", "0x1B9B00kORVSMsgStr13Key", "\"?"},
};

// The interface lists, item lists and widget arrays need no member here, because kClasses and
// kViews already lead to them. The three tables belong together: the dialog views need the classes
// as their roots, and the widgets need the texts for their keys. A new dialog is thus added to the
// tables and not to this object.
const PlugInResources kRecordDefinitionDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                       .strings = kStrings, .views = kViews};

}  // namespace

// Stands outside the unnamed namespace but can still name the object, since such names are visible
// in the rest of the same source file. This is the object's one use; without it the classes, views
// and texts would be compiled but never handed to the shell.
REGISTER_RESOURCE_FRAGMENT(RecordDefinitionDialogs, kRecordDefinitionDialogResources)
