// Nettick's resources for its dialogs, its preferences panel and its menu action: the query dialog (251), its
// parameter row (252), the fragment editor (253), the name dialog (254), the panel (850) and its creator, the
// boss classes, the action, and the English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "http/HTTPEditREQFragmentDialog.h"
#include "http/HTTPMainDialog.h"
#include "http/HTTPPrefsPanel.h"
#include "http/NettickPlugIn.h"

namespace {

// Declares, as constant tables, the dialogs, the panel and the menu action, with the English texts
// they show. The tables refer to each other by ID: an interface table gives a boss its
// implementations, kClasses ties that boss to the one it builds on, and four of the five views in
// kViews name such a boss as the class of their root widget and a widget table as its children.
// Widgets and actions reach their texts through string keys that kStrings resolves.
// kNettickDialogResources gathers the four top tables, and the registration at the end hands them
// over.
constexpr InterfaceEntry kMainDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kHTTPMainDialogControllerImpl},
                                                    {IID_IOBSERVER, kHTTPMainDialogObserverImpl}};
// The interface IDs are the same two as for the query dialog; only the implementations differ. An
// entry that paired an ID with another dialog's constant would still compile and would give the
// editor that dialog's behaviour, so check both columns when a row is copied.
constexpr InterfaceEntry kEditorInterfaces[] = {{IID_IDIALOGCONTROLLER, kHTTPEditREQFragmentDialogControllerImpl},
                                                {IID_IOBSERVER, kHTTPEditREQFragmentDialogObserverImpl}};
// One dialog serves more than one question. Its title widget in kGetNameWidgets has no text of its
// own, because AskForName is given the key of the title for each call: kStrings holds one title
// for the name of a fragment and one for the value of a parameter.
constexpr InterfaceEntry kGetNameInterfaces[] = {{IID_IDIALOGCONTROLLER, kHTTPGetNameDialogControllerImpl},
                                                 {IID_IOBSERVER, kHTTPGetNameDialogObserverImpl}};
// The panel answers to the same controller and observer IDs as the dialogs, although kClasses
// builds it on kGenericPanelWidgetBoss and not on kDialogBoss. Its OK and Cancel are not in
// kPanelWidgets, which holds three check boxes, a label and a text field.
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IDIALOGCONTROLLER, kHTTPPrefsDialogControllerImpl},
                                               {IID_IOBSERVER, kHTTPPrefsDialogObserverImpl}};
// The creator is a boss apart from the panel itself: it draws nothing and has no view. It has the
// same shape as the start-up boss in NettickResources.cpp, a service provider entry beside the
// entry for the service's own interface. The two provider implementations differ and must match
// the interface next to them.
constexpr InterfaceEntry kPanelCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                      {IID_IPANELCREATOR, kHTTPPrefsPanelCreatorImpl}};
// A single interface is enough here, since the component has no widgets. The link to the menu is
// made in kActions, which names the boss that carries this table.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kHTTPActionComponentImpl}};

// Each row gives the boss, the boss it builds on and its own interfaces, in that order. The three
// dialogs build on kDialogBoss and the panel on the generic panel boss. The panel creator and the
// action component pass an empty ClassID(), as they build on no other boss and have just the
// interfaces listed. A boss that a view names as its root widget needs its row here:
// kHTTPGetNameDialogBoss, for example, is declared in this table and used as the widgetClass of
// the view kHTTPGetNameDialogRsrc.
constexpr ClassDeclaration kClasses[] = {
    {kHTTPMainDialogBoss, kDialogBoss, kMainDialogInterfaces},
    {kHTTPEditREQFragmentDialogBoss, kDialogBoss, kEditorInterfaces},
    {kHTTPGetNameDialogBoss, kDialogBoss, kGetNameInterfaces},
    {kHTTPPrefsPanelBoss, kGenericPanelWidgetBoss, kPanelInterfaces},
    {kHTTPPrefsPanelCreatorBoss, ClassID(), kPanelCreatorInterfaces},
    {kHTTPActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

// Ties the action ID to the boss that handles it and to the key of the menu text, which kStrings
// resolves to "Nettick Preferences...". The key is written out as a plain string, so a spelling
// that differs from the one in kStrings is not caught when compiling.
constexpr ActionDefinition kActions[] = {
    {kHTTPPrefsActionID, kHTTPActionComponentBoss, "0x1DB100kHTTPPrefsMenuKey"},
};

// Shared by four drop-down lists: the data source and the two fragments of the query dialog, and
// the fragment list of the editor. The real names follow this item, so index 0 means that nothing
// is chosen; after a deletion the editor falls back to it. The entry is a string key and not the
// word itself, and the text "None" stands with the base resources, not in kStrings below. The
// placeholder list of the editor does not use it: it has no items here and is marked as not
// translatable.
constexpr const char* kNoneItem[] = {kHTTPPopupItemNoneKey};

// ---- The query dialog

constexpr ViewWidget kMainWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPSourceLabelWidgetID, .frame = {10, 10, 120, 30},
     .text = "0x1DB100kHTTPSourceLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kHTTPSourcePopupWidgetID, .frame = {130, 10, 420, 30},
     .items = kNoneItem},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPConnectButtonWidgetID, .frame = {430, 10, 520, 30},
     .text = "0x1DB100kHTTPConnectButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPConnectionStateWidgetID, .frame = {530, 10, 640, 30},
     .text = "0x1DB100kHTTPStateNoDataSourceKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPFirstFragmentLabelWidgetID, .frame = {10, 40, 120, 60},
     .text = "0x1DB100kHTTPFirstFragmentLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kHTTPFirstFragmentPopupWidgetID, .frame = {130, 40, 420, 60},
     .items = kNoneItem},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPSecondFragmentLabelWidgetID, .frame = {10, 70, 120, 90},
     .text = "0x1DB100kHTTPSecondFragmentLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kHTTPSecondFragmentPopupWidgetID, .frame = {130, 70, 420, 90},
     .items = kNoneItem},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPEditFragmentsButtonWidgetID, .frame = {430, 40, 640, 60},
     .text = "0x1DB100kHTTPEditFragmentsButtonKey"},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kHTTPParameterListWidgetID, .frame = {10, 100, 420, 260},
     .maximum = 3, .rsrcID = kHTTPParameterRowRsrc},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPParameterDescriptionWidgetID, .frame = {430, 100, 640, 230},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPParameterValueButtonWidgetID, .frame = {430, 240, 640, 260},
     .text = "0x1DB100kHTTPParameterValueButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPPreviewLabelWidgetID, .frame = {10, 270, 120, 290},
     .text = "0x1DB100kHTTPPreviewLabelKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPPreviewWithParametersWidgetID, .frame = {130, 270, 420, 290},
     .text = "0x1DB100kHTTPPreviewWithParametersKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kHTTPPreviewWidgetID, .frame = {10, 295, 640, 335},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPAnswerLabelWidgetID, .frame = {10, 345, 120, 365},
     .text = "0x1DB100kHTTPAnswerLabelKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPShowRawAnswerWidgetID, .frame = {130, 345, 420, 365},
     .text = "0x1DB100kHTTPShowRawAnswerKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kHTTPAnswerWidgetID, .frame = {10, 370, 640, 450},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPShowQueryDialogWidgetID, .frame = {10, 460, 420, 480},
     .text = "0x1DB100kHTTPShowQueryDialogKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPPendingHiddenWidgetID, .frame = {10, 485, 420, 505},
     .text = "0x1DB100kHTTPNoPendingQueryKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPCloseButtonWidgetID, .frame = {250, 515, 340, 535},
     .text = "0x1DB100kHTTPCloseButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {250, 515, 340, 535},
     .text = "0x1DB100kHTTPCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPSaveAndCloseButtonWidgetID, .frame = {350, 515, 490, 535},
     .text = "0x1DB100kHTTPSaveAndCloseButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {500, 515, 640, 535},
     .text = "0x1DB100kHTTPRunQueryButtonKey"},
};

// The columns of one row in the parameter list, placed relative to the row: 0 to 16 for the mark,
// 16 to 200 for the name and 200 to 410 for the value. They fill the row's 410 by 16 exactly, and
// 410 is also the width of the list box, which runs from 10 to 420. Change the three places
// together. The cells show data and not fixed texts, hence translatable is false: a name or value
// must not be looked up as a string key.
constexpr ViewWidget kParameterRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPParameterMarkColumnWidgetID, .frame = {0, 0, 16, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPParameterNameColumnWidgetID, .frame = {16, 0, 200, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPParameterValueColumnWidgetID, .frame = {200, 0, 410, 16},
     .translatable = false},
};

// ---- The fragment editor

constexpr ViewWidget kEditorWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPEditFragmentLabelWidgetID, .frame = {10, 10, 120, 30},
     .text = "0x1DB100kHTTPEditFragmentLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kHTTPEditFragmentPopupWidgetID, .frame = {130, 10, 420, 30},
     .items = kNoneItem},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kHTTPEditFragmentTextWidgetID, .frame = {10, 40, 520, 140},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPEditPlaceholderLabelWidgetID, .frame = {10, 150, 120, 170},
     .text = "0x1DB100kHTTPEditPlaceholderLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kHTTPEditPlaceholderPopupWidgetID,
     .frame = {130, 150, 420, 170}, .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPEditNewButtonWidgetID, .frame = {10, 185, 100, 205},
     .text = "0x1DB100kHTTPEditNewButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPEditDuplicateButtonWidgetID, .frame = {110, 185, 200, 205},
     .text = "0x1DB100kHTTPEditDuplicateButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPEditSaveButtonWidgetID, .frame = {210, 185, 300, 205},
     .text = "0x1DB100kHTTPEditSaveButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kHTTPEditDeleteButtonWidgetID, .frame = {310, 185, 400, 205},
     .text = "0x1DB100kHTTPEditDeleteButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {330, 220, 420, 240},
     .text = "0x1DB100kHTTPCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {430, 220, 520, 240},
     .text = "0x1DB100kHTTPOKButtonKey"},
};

// ---- The name dialog

constexpr ViewWidget kGetNameWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPGetNameTitleWidgetID, .frame = {10, 10, 390, 30}},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kHTTPGetNameTextWidgetID, .frame = {10, 40, 390, 60},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {200, 75, 290, 95},
     .text = "0x1DB100kHTTPCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {300, 75, 390, 95},
     .text = "0x1DB100kHTTPOKButtonKey"},
};

// ---- The preferences panel

constexpr ViewWidget kPanelWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPPrefsShowQueryDialogWidgetID, .frame = {10, 10, 400, 30},
     .text = "0x1DB100kHTTPShowQueryDialogKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPPrefsAutoRunQueryWidgetID, .frame = {10, 40, 400, 60},
     .text = "0x1DB100kHTTPAutoRunQueryKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kHTTPPrefsAutoConnectWidgetID, .frame = {10, 70, 400, 90},
     .text = "0x1DB100kHTTPAutoConnectKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kHTTPDefaultSourceLabelWidgetID, .frame = {10, 100, 150, 120},
     .text = "0x1DB100kHTTPDefaultSourceLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kHTTPPrefsDefaultSourceWidgetID, .frame = {160, 100, 400, 120},
     .translatable = false},
};

// Frames are left, top, right, bottom, and children are placed relative to their root. Each dialog
// and the panel leave 10 units beyond the outermost widget: in the query dialog the widgets reach
// 640 and 535, so the root is 650 by 545; in the name dialog 390 and 95 give 400 by 105. A widget
// added lower down needs a taller root. Close and Cancel of the query dialog have the same frame,
// so just one of them can be visible at a time. The parameter row is not opened by itself: the
// list box refers to it through its rsrcID.
constexpr ViewResource kViews[] = {
    // OK runs the query and keeps the dialog open; the dialog's own buttons close it.
    {.number = kHTTPMainDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kHTTPMainDialogBoss, .widgetID = kHTTPMainDialogWidgetID, .frame = {0, 0, 650, 545},
              .text = "0x1DB100kHTTPMainDialogTitleKey", .children = kMainWidgets}},
    {.number = kHTTPParameterRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kHTTPParameterRowWidgetID, .frame = {0, 0, 410, 16},
              .children = kParameterRowCells}},
    {.number = kHTTPEditREQFragmentDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kHTTPEditREQFragmentDialogBoss, .widgetID = kHTTPEditREQFragmentDialogWidgetID,
              .frame = {0, 0, 530, 250}, .text = "0x1DB100kHTTPEditREQFragmentDialogTitleKey",
              .children = kEditorWidgets}},
    {.number = kHTTPGetNameDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kHTTPGetNameDialogBoss, .widgetID = kHTTPGetNameDialogWidgetID, .frame = {0, 0, 400, 105},
              .text = "0x1DB100kHTTPGetNameDialogTitleKey", .children = kGetNameWidgets}},
    {.number = kHTTPPrefsPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kHTTPPrefsPanelBoss, .widgetID = kHTTPPrefsPanelWidgetID, .frame = {0, 0, 410, 130},
              .text = "0x1DB100kHTTPPrefsPanelTitleKey", .children = kPanelWidgets}},
};

// Each row gives locale, key and text, and a key must equal the one in the widget tables letter
// for letter. Some keys serve several places, so a new wording shows in all of them: the Cancel
// text appears in three dialogs, and the text about showing the dialog before every query in both
// the query dialog and the panel. Others, such as the connection states after the first, belong to
// no widget's starting text. The numbering of the carets differs: the fragment alerts count from
// ^1, while the length error counts from ^0, so the two kinds cannot be filled by the same call.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB100kHTTPPrefsMenuKey", "Nettick Preferences..."},
    {"enUS", "0x1DB100kHTTPOKButtonKey", "OK"},
    {"enUS", "0x1DB100kHTTPCancelButtonKey", "Cancel"},

    // The query dialog.
    {"enUS", "0x1DB100kHTTPMainDialogTitleKey", "Nettick HTTP Query"},
    {"enUS", "0x1DB100kHTTPSourceLabelKey", "Data source:"},
    {"enUS", "0x1DB100kHTTPConnectButtonKey", "Connect"},
    {"enUS", "0x1DB100kHTTPFirstFragmentLabelKey", "First fragment:"},
    {"enUS", "0x1DB100kHTTPSecondFragmentLabelKey", "Second fragment:"},
    {"enUS", "0x1DB100kHTTPEditFragmentsButtonKey", "Edit REQ Fragments..."},
    {"enUS", "0x1DB100kHTTPParameterValueButtonKey", "Enter Value..."},
    {"enUS", "0x1DB100kHTTPPreviewLabelKey", "Request:"},
    {"enUS", "0x1DB100kHTTPPreviewWithParametersKey", "Show the request with the parameters filled in"},
    {"enUS", "0x1DB100kHTTPAnswerLabelKey", "Answer:"},
    {"enUS", "0x1DB100kHTTPShowRawAnswerKey", "Show the answer as it came"},
    {"enUS", "0x1DB100kHTTPShowQueryDialogKey", "Show this dialog before every query of a merge"},
    {"enUS", "0x1DB100kHTTPNoPendingQueryKey", "No merge is waiting for a query."},
    {"enUS", "0x1DB100kHTTPCloseButtonKey", "Close"},
    {"enUS", "0x1DB100kHTTPSaveAndCloseButtonKey", "Save and Close"},
    {"enUS", "0x1DB100kHTTPRunQueryButtonKey", "Run Query"},
    {"enUS", "0x1DB100kHTTPContinueButtonKey", "Continue"},
    {"enUS", "0x1DB100kHTTPCancelSessionButtonKey", "Cancel Session"},
    {"enUS", "0x1DB100kHTTPStateConnectingKey", "Connecting..."},
    {"enUS", "0x1DB100kHTTPStateConnectedKey", "Connected"},
    {"enUS", "0x1DB100kHTTPStateDisconnectedKey", "Disconnected"},
    {"enUS", "0x1DB100kHTTPStateNoDataSourceKey", "No Data Source"},
    {"enUS", "0x1DB100kHTTPQueryOKZeroLengthKey", "[QVR Nettick]: Query OK, but data returned had zero length."},
    {"enUS", "0x1DB100kHTTPQueryOKNoDataKey", "[QVR Nettick]: Query OK, but no data returned."},
    {"enUS", "0x1DB100kHTTPParameterListFullKey",
     "Unable to add SQL fragment(s) to list. The maximum number has been reached."},

    // The fragment editor. In these texts ^1, ^2 and ^3 stand for the given texts.
    {"enUS", "0x1DB100kHTTPEditREQFragmentDialogTitleKey", "REQ Fragments"},
    {"enUS", "0x1DB100kHTTPEditFragmentLabelKey", "Fragment:"},
    {"enUS", "0x1DB100kHTTPEditPlaceholderLabelKey", "Insert placeholder:"},
    {"enUS", "0x1DB100kHTTPEditNewButtonKey", "New..."},
    {"enUS", "0x1DB100kHTTPEditDuplicateButtonKey", "Duplicate..."},
    {"enUS", "0x1DB100kHTTPEditSaveButtonKey", "Save"},
    {"enUS", "0x1DB100kHTTPEditDeleteButtonKey", "Delete"},
    {"enUS", "0x1DB100kHTTPNewFragmentNameKey", "Unnamed"},
    {"enUS", "0x1DB100kHTTPDuplicateFragmentNameKey", "Renamed"},
    {"enUS", "0x1DB100kHTTPFragmentExistsKey",
     "An REQ Fragment with the name \"^1\" already exists. Choose another name or delete the existing fragment "
     "before proceeding"},
    {"enUS", "0x1DB100kHTTPDeleteFragmentQuestionKey", "Are you sure you wish to delete the REQ fragment \"^1\"?"},
    {"enUS", "0x1DB100kHTTPYesButtonKey", "Yes"},
    {"enUS", "0x1DB100kHTTPNoButtonKey", "No"},
    {"enUS", "0x1DB100kHTTPBadFragmentNameKey",
     "\"^1\" cannot name an REQ fragment: a name may not be empty, begin with a dot, or hold \"/\" or control "
     "characters."},
    {"enUS", "0x1DB100kHTTPFragmentHoldsPasswordKey",
     "The REQ fragment \"^1\" was not saved because it holds a password. Write <PASSWORD> in its place: the "
     "password is taken from the secret store when the request is sent."},
    {"enUS", "0x1DB100kHTTPFragmentNotReadKey", "The REQ fragment \"^1\" could not be read (error ^2)."},
    {"enUS", "0x1DB100kHTTPFragmentNotWrittenKey", "The REQ fragment \"^1\" could not be saved (error ^2)."},
    {"enUS", "0x1DB100kHTTPFragmentNotDeletedKey", "The REQ fragment \"^1\" could not be deleted (error ^2)."},

    // The name dialog.
    {"enUS", "0x1DB100kHTTPGetNameDialogTitleKey", "Nettick"},
    {"enUS", "0x1DB100kHTTPGetNameNameFieldTitleKey", "Name of the REQ fragment:"},
    {"enUS", "0x1DB100kHTTPGetNameEnterValueTitleKey", "Value of the parameter:"},
    // ^0 the least and ^1 the most bytes.
    {"enUS", "0x1DB100kHTTPGetNameLengthErrorKey", "The text must have ^0 to ^1 bytes."},

    // The preferences panel.
    {"enUS", "0x1DB100kHTTPPrefsPanelTitleKey", "Nettick"},
    {"enUS", "0x1DB100kHTTPAutoRunQueryKey", "Run a waiting query as soon as the query dialog opens"},
    {"enUS", "0x1DB100kHTTPAutoConnectKey", "Connect as soon as the query dialog opens"},
    {"enUS", "0x1DB100kHTTPDefaultSourceLabelKey", "Default source:"},
};

// The tables above are local to this file, so one that is not named here has no effect. The
// plug-in ID is the same as in the base resources, which makes this an addition to that plug-in
// and not a second one. Name, version and add-ins are left at their defaults. Designated
// initializers must keep the order in which the members are declared.
const PlugInResources kNettickDialogResources{.pluginID = kNettickPluginID, .classes = kClasses, .strings = kStrings,
                                              .views = kViews, .actions = kActions};

}  // namespace

// The first argument names this fragment and differs from the NettickLibrary one. The line stands
// outside the unnamed namespace but can still use the constant, since both are in the same source
// file.
REGISTER_RESOURCE_FRAGMENT(NettickDialogs, kNettickDialogResources)
