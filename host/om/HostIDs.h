// The host's own numbers: every class, interface, implementation and service of the host that plug-ins refer
// to, each under one name. Host IDs sit below 0x10000, apart from every plug-in prefix.
#pragma once

#include "host/base/IDs.h"

constexpr PluginID kHostPluginID{0x00000001};  // the host itself, owner of its own implementations

// Interfaces.
constexpr InterfaceID IID_IUNKNOWN{0x00000001};              // the boss itself
constexpr InterfaceID IID_ISESSION{0x00000002};              // the session: application, workspace, services
constexpr InterfaceID IID_IAPPLICATION{0x00000003};          // name, version, idle-task manager
constexpr InterfaceID IID_IWORKSPACE{0x00000004};            // the session workspace (persistent)
constexpr InterfaceID IID_IK2SERVICEPROVIDER{0x00000005};    // a boss that offers services by service ID
constexpr InterfaceID IID_ISTARTUPSHUTDOWN{0x00000006};      // start-up and shutdown of a plug-in
constexpr InterfaceID IID_IK2SERVICEREGISTRY{0x00000007};    // the session's table of service providers
constexpr InterfaceID IID_IIDLETASK{0x00000008};             // an idle task
constexpr InterfaceID IID_IIDLETASKMGR{0x00000009};          // the application's idle-task manager
constexpr InterfaceID IID_IPLUGINLIST{0x0000000A};           // the loaded plug-ins and their implementations
constexpr InterfaceID IID_IOBJECTMODEL{0x0000000B};          // registration of implementations
constexpr InterfaceID IID_IPMPERSIST{0x0000000C};            // marks a persistent implementation's boss data
constexpr InterfaceID IID_IWORKSPACENAMEDSETTING{0x0000D203}; // a name and a number kept by the workspace

// Classes.
constexpr ClassID kSessionBoss{0x00000101};          // one per run of the host
constexpr ClassID kApplicationBoss{0x00000102};
constexpr ClassID kWorkspaceBoss{0x00000103};        // the session workspace, kept in the roaming folder
constexpr ClassID kUtilsBoss{0x00000104};            // stateless utilities that plug-ins add to

// Implementations of the host.
constexpr ImplementationID kSessionImpl{0x00000201};
constexpr ImplementationID kApplicationImpl{0x00000202};
constexpr ImplementationID kWorkspaceImpl{0x00000203};
constexpr ImplementationID kServiceRegistryImpl{0x00000204};
constexpr ImplementationID kIdleTaskMgrImpl{0x00000205};
constexpr ImplementationID kPlugInListImpl{0x00000206};
constexpr ImplementationID kObjectModelImpl{0x00000207};
// A service provider that answers kStartupShutdownService: plug-ins put it on their start-up boss beside their
// own IStartupShutdownService implementation.
constexpr ImplementationID kStartupShutdownProviderImpl{0x00000208};
constexpr ImplementationID kWorkspaceNamedSettingImpl{0x00000209};  // persistent

// Services.
constexpr ServiceID kStartupShutdownService{0x00000301};  // run at start in load order, at shutdown in reverse

// ---------------------------------------------------------------------------------------------------------------
// UI: widgets, dialogs, panels, choosers and actions (host/ui). Numbers that the plug-ins name are kept as they
// name them; the rest of the host's UI numbers lie in 0x5000 to 0x53FF.

// Interfaces of widgets and windows.
constexpr InterfaceID IID_IWINDOW{0x112};                    // a dialog's window: title, position, activation
constexpr InterfaceID IID_ISUBJECT{0x119};                   // observers attached by protocol, change messages
constexpr InterfaceID IID_IBOOLEANCONTROLDATA{0x602};        // buttons, radio and picture buttons: selected or not
constexpr InterfaceID IID_ITEXTCONTROLDATA{0x603};           // the text of a widget
constexpr InterfaceID IID_ILISTCONTROLDATA{0x604};           // the rows of a list box
constexpr InterfaceID IID_IPANELCONTROLDATA{0x607};          // the child widgets of a panel
constexpr InterfaceID IID_IPANELCREATOR{0x623};              // makes one panel of a selectable dialog
constexpr InterfaceID IID_ITRISTATECONTROLDATA{0x62B};       // check boxes: off, mixed, on
constexpr InterfaceID IID_ISELECTABLEDIALOGSWITCHER{0x62C};  // shows one panel of a selectable dialog at a time
constexpr InterfaceID IID_IDIALOGCREATOR{0x62E};             // makes a selectable dialog (dialog service)
constexpr InterfaceID IID_ILISTBOXCONTROLLER{0x630};         // the selection of a list box
constexpr InterfaceID IID_ISTRINGLISTCONTROLDATA{0x636};     // the items of a drop-down list
constexpr InterfaceID IID_IDROPDOWNLISTCONTROLLER{0x637};    // the selected item of a drop-down list
constexpr InterfaceID IID_IPICTURERSRCDATA{0x656};           // the two pictures of a picture button
constexpr InterfaceID IID_IPALETTEPANELUTILS{0x682};         // utilities: palette panels by widget ID
constexpr InterfaceID IID_ISAVEFILEDIALOG{0xE0E};            // the save-file chooser
constexpr InterfaceID IID_IINTDATA{0x1002};                  // one integer (a list row's data index)
constexpr InterfaceID IID_ICONTROLVIEW{0x5001};              // every widget: ID, state, frame, drawing
constexpr InterfaceID IID_IWIDGETPARENT{0x5002};             // the panel that holds a widget
constexpr InterfaceID IID_IOBSERVER{0x5003};                 // receives the changes of subjects
constexpr InterfaceID IID_IEDITBOXATTRIBUTES{0x5004};        // edit boxes: maximum length, selection
constexpr InterfaceID IID_ITEXTVALUE{0x5005};                // numeric edit boxes: the number of the text
constexpr InterfaceID IID_ILISTBOXATTRIBUTES{0x5006};        // list boxes: row resource, columns, updates
constexpr InterfaceID IID_ITREEVIEWCONTROLLER{0x5007};       // tree views: nodes, expansion, selection
constexpr InterfaceID IID_IREALNUMBERDATA{0x5008};           // one real number
constexpr InterfaceID IID_IPROGRESSBARCONTROLDATA{0x5009};   // progress bars: range and value
constexpr InterfaceID IID_ITIP{0x500A};                      // the tip text of a widget
constexpr InterfaceID IID_IEVENTHANDLER{0x500B};             // mouse clicks on a widget
constexpr InterfaceID IID_IDIALOG{0x500C};                   // a dialog: open, close, modal wait
constexpr InterfaceID IID_IDIALOGCONTROLLER{0x500D};         // initialise, validate, apply, cancel
constexpr InterfaceID IID_IDIALOGMGR{0x500E};                // application: makes dialogs from resources
constexpr InterfaceID IID_IPANELMGR{0x500F};                 // application: palette panels
constexpr InterfaceID IID_IACTIONCOMPONENT{0x5010};          // performs actions and reports their states
constexpr InterfaceID IID_IACTIONMANAGER{0x5011};            // application: action IDs and their components
constexpr InterfaceID IID_IOPENFILEDIALOG{0x5012};           // the open-file chooser
constexpr InterfaceID IID_ISELECTFOLDERDIALOG{0x5013};       // the folder chooser

// Widget classes. A plug-in's own widget class names one of these as its parent and replaces an interface.
constexpr ClassID kSaveFileDialogBoss{0xE12};                // serves IID_ISAVEFILEDIALOG
constexpr ClassID kBaseWidgetBoss{0x5100};                   // what every widget serves: view, parent, subject, clicks
constexpr ClassID kGenericPanelWidgetBoss{0x5101};           // a panel of widgets (also selectable-dialog panels)
constexpr ClassID kStaticTextWidgetBoss{0x5102};
constexpr ClassID kTextEditBoxWidgetBoss{0x5103};
constexpr ClassID kIntEditBoxWidgetBoss{0x5104};             // numeric edit box: whole numbers
constexpr ClassID kRealEditBoxWidgetBoss{0x5105};            // numeric edit box: real numbers
constexpr ClassID kMeasureEditBoxWidgetBoss{0x5106};         // numeric edit box: lengths in points
constexpr ClassID kCheckBoxWidgetBoss{0x5107};               // three states
constexpr ClassID kRadioButtonWidgetBoss{0x5108};            // one of the radio buttons of its panel
constexpr ClassID kButtonWidgetBoss{0x5109};                 // push button
constexpr ClassID kPictureButtonWidgetBoss{0x510A};          // button that keeps a selected state, two pictures
constexpr ClassID kIconWidgetBoss{0x510B};                   // a picture or icon by resource ID
constexpr ClassID kDropDownListWidgetBoss{0x510C};           // pop-up / drop-down list
constexpr ClassID kListBoxWidgetBoss{0x510D};
constexpr ClassID kListRowWidgetBoss{0x510E};                // a row of a list box (a panel with integer data)
constexpr ClassID kTreeViewWidgetBoss{0x510F};
constexpr ClassID kProgressBarWidgetBoss{0x5110};
constexpr ClassID kColorSampleWidgetBoss{0x5111};            // text and real-number data; plug-ins draw it
constexpr ClassID kDialogBoss{0x5112};                       // a dialog: window, panel, default controller
constexpr ClassID kSelectableDialogSwitcherWidgetBoss{0x5113};
constexpr ClassID kPalettePanelWidgetBoss{0x5114};
constexpr ClassID kOpenFileDialogBoss{0x5115};
constexpr ClassID kSelectFolderDialogBoss{0x5116};

// The host's Preferences dialog: a modal selectable dialog whose switcher shows the panel of every panel creator
// that a plug-in registers under the key. A plug-in opens it at its panel as it opens a selectable dialog of its
// own: the dialog creator of the class, the switcher by its widget ID, set up with the key.
constexpr ClassID kHostPreferencesDialogBoss{0x5120};         // its dialog creator, a provider of kDialogService
constexpr WidgetID kHostPreferencesSwitcherWidgetID{0x5121};  // its switcher: shows one preferences panel at a time
constexpr uint32_t kHostPreferencesDialogKey = 0x50726566;    // 'Pref': the dialog key of its panel creators

// Implementations of the UI that plug-ins name in their own classes.
constexpr ImplementationID kDialogServiceProviderImpl{0x5301};       // answers kDialogService
constexpr ImplementationID kPanelCreatorServiceProviderImpl{0x5302}; // answers kSelectablePanelService

// Services.
constexpr ServiceID kSelectablePanelService{0x608};  // panel creators of selectable dialogs
constexpr ServiceID kDialogService{0x698};           // dialog creators of selectable dialogs

// Standard widgets of every dialog.
constexpr WidgetID kOKButtonWidgetID{0x602};
constexpr WidgetID kCancelButton_WidgetID{0x603};

// Widget messages: the change a control data sends to the observers of its widget, under the protocol of the
// control data's interface ID.
constexpr ClassID kFalseStateMessage{1895};           // check box turned off, button deselected
constexpr ClassID kTrueStateMessage{1896};            // check box turned on, button pressed or selected
constexpr ClassID kMixedStateMessage{1897};           // check box set to mixed
constexpr ClassID kPanelSwitchedMessage{1900};        // a selectable dialog showed another panel
constexpr ClassID kPopupChangeStateMessage{1909};     // a drop-down list selected another item
constexpr ClassID kListSelectionChangedMessage{1910}; // a list box or tree view selected other rows
constexpr ClassID kTextChangedMessage{1916};          // a text changed
constexpr ClassID kProgressChangedMessage{1917};      // a progress bar took a new value

// Implementations of the host's widgets and dialogs (a plug-in may name them in classes of its own).
constexpr ImplementationID kControlViewImpl{0x5310};
constexpr ImplementationID kPanelControlDataImpl{0x5311};
constexpr ImplementationID kWidgetParentImpl{0x5312};
constexpr ImplementationID kSubjectImpl{0x5313};
constexpr ImplementationID kTextControlDataImpl{0x5314};
constexpr ImplementationID kEditBoxAttributesImpl{0x5315};
constexpr ImplementationID kIntTextValueImpl{0x5316};
constexpr ImplementationID kRealTextValueImpl{0x5317};
constexpr ImplementationID kMeasureTextValueImpl{0x5318};
constexpr ImplementationID kTriStateControlDataImpl{0x5319};
constexpr ImplementationID kButtonControlDataImpl{0x531A};       // push button: a press, no state
constexpr ImplementationID kRadioButtonControlDataImpl{0x531B};
constexpr ImplementationID kBooleanControlDataImpl{0x531C};      // keeps its state (picture buttons)
constexpr ImplementationID kStringListControlDataImpl{0x531D};
constexpr ImplementationID kDropDownListControllerImpl{0x531E};
constexpr ImplementationID kListControlDataImpl{0x531F};
constexpr ImplementationID kListBoxControllerImpl{0x5320};
constexpr ImplementationID kListBoxAttributesImpl{0x5321};
constexpr ImplementationID kTreeViewControllerImpl{0x5322};
constexpr ImplementationID kIntDataImpl{0x5323};
constexpr ImplementationID kRealNumberDataImpl{0x5324};
constexpr ImplementationID kProgressBarControlDataImpl{0x5325};
constexpr ImplementationID kPictureResourceDataImpl{0x5326};
constexpr ImplementationID kControlEventHandlerImpl{0x5327};
constexpr ImplementationID kDialogImpl{0x5328};
constexpr ImplementationID kWindowImpl{0x5329};
constexpr ImplementationID kDialogControllerImpl{0x532A};        // CDialogController as it is
constexpr ImplementationID kDialogObserverImpl{0x532B};          // CDialogObserver as it is
constexpr ImplementationID kDialogMgrImpl{0x532C};
constexpr ImplementationID kSelectableDialogSwitcherImpl{0x532D};
constexpr ImplementationID kPanelMgrImpl{0x532E};
constexpr ImplementationID kPalettePanelUtilsImpl{0x532F};
constexpr ImplementationID kActionManagerImpl{0x5330};
constexpr ImplementationID kSaveFileDialogImpl{0x5331};
constexpr ImplementationID kOpenFileDialogImpl{0x5332};
constexpr ImplementationID kSelectFolderDialogImpl{0x5333};
constexpr ImplementationID kPreferencesDialogCreatorImpl{0x5334};

// ---------------------------------------------------------------------------------------------------------------
// Documents and commands (host/doc). The host's own numbers lie in 0x5400 to 0x57FF; numbers that the plug-ins
// name are kept as they name them.

constexpr InterfaceID IID_ICOMMAND{0x5401};              // a command: class, name, error code, Do, Undo, Redo
constexpr InterfaceID IID_ICOMMANDPROCESSOR{0x5402};     // session: processes, schedules and undoes commands
constexpr InterfaceID IID_ICOMMANDINTERCEPTOR{0x5403};   // sees commands before the processor runs them
constexpr InterfaceID IID_ICOMMANDSEQUENCE{0x5404};      // a command sequence: the name of its undo step

constexpr ClassID kCommandSequenceBoss{0x5500};
constexpr ClassID kCommandSchedulerBoss{0x5501};         // the idle task that runs scheduled commands
// A host command class that Lumenfield's command interceptor refuses whenever it is installed. The host has no
// command of this class yet.
constexpr ClassID kInterceptedHostCommandBoss{0xAF0D};

constexpr ImplementationID kCommandProcessorImpl{0x5700};
constexpr ImplementationID kCommandSequenceImpl{0x5701};
constexpr ImplementationID kCommandSchedulerTaskImpl{0x5702};
