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
constexpr InterfaceID IID_IERRORSTRINGSERVICE{0x0000000D};   // the texts of one plug-in's error codes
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
// A service provider that answers kErrorStringService: plug-ins put it on their error-string boss beside their
// own CErrorStringService.
constexpr ImplementationID kErrorStringServiceProviderImpl{0x0000020A};

// Services.
constexpr ServiceID kStartupShutdownService{0x00000301};  // run at start in load order, at shutdown in reverse
constexpr ServiceID kErrorStringService{0x00000302};      // error codes to texts, asked in load order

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
constexpr InterfaceID IID_IMENUMANAGER{0x5014};              // application: menu entries by path and position
// Layout windows (IWindowMgr.h). Plug-ins name the interface that holds a window's draws 0x1D301; this host gives
// that number to the pointer tool's class, so the interface has a number of its own here.
constexpr InterfaceID IID_IWINDOWUPDATEHOLD{0x5015};         // a layout window: holds its view's draws, nesting
constexpr InterfaceID IID_IWINDOWMGR{0x5016};                // application: the layout windows, the front one
constexpr InterfaceID IID_IPANELSTATES{0x5017};              // workspace: the kept state of each palette panel
constexpr InterfaceID IID_IPANELDETAILCONTROLLER{0x648};     // a palette panel's detail levels (kept with the panel)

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
constexpr ClassID kLayoutWindowBoss{0x5117};                // a document's layout window
constexpr ClassID kPanelStateServiceBoss{0x5118};           // keeps the panels' states at shutdown
constexpr WidgetID kMergeHiddenHostPanelWidgetID{0x24700};  // a host panel that a merge run hides while it works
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
constexpr ImplementationID kMenuManagerImpl{0x5335};
constexpr ImplementationID kToolManagerImpl{0x5336};
// The tools of the layout view: the session's tool manager keeps the current tool of each kind (ToolUtils.h).
constexpr InterfaceID IID_ITOOLMANAGER{0x501D};        // session: the current tool of each tool kind
constexpr ClassID kLayoutToolKind{0x1D010};            // the kind of the layout view's tools
constexpr ClassID kPointerToolBoss{0x1D301};           // selects page items
constexpr ClassID kTextToolBoss{0x1D303};              // places the insertion point and selects text
// Action filters: service providers of this service that serve IActionFilter may change the component that
// performs an action (IActionComponent.h).
constexpr InterfaceID IID_IACTIONFILTER{0x501E};
constexpr ServiceID kActionFilterService{0x501E};
// The host's own actions on the front document, performed by its document action component. The numbers are
// those the plug-ins name.
constexpr ClassID kDocumentActionComponentBoss{0x5122};
constexpr ImplementationID kDocumentActionComponentImpl{0x5337};
constexpr ImplementationID kLayoutWindowUpdateHoldImpl{0x5338};
constexpr ImplementationID kWindowMgrImpl{0x5339};
constexpr ImplementationID kPanelStatesImpl{0x533A};              // persistent
constexpr ImplementationID kPanelStateServiceImpl{0x533B};
constexpr ActionID kSaveDocumentActionID{260};
constexpr ActionID kSaveDocumentAsActionID{261};
constexpr ActionID kSaveDocumentCopyActionID{2563};
constexpr ActionID kCloseDocumentActionID{113411};

// ---------------------------------------------------------------------------------------------------------------
// Documents and commands (host/doc). The host's own numbers lie in 0x5400 to 0x57FF; numbers that the plug-ins
// name are kept as they name them.

constexpr InterfaceID IID_ICOMMAND{0x5401};              // a command: class, name, error code, Do, Undo, Redo
constexpr InterfaceID IID_ICOMMANDPROCESSOR{0x5402};     // session: processes, schedules and undoes commands
constexpr InterfaceID IID_ICOMMANDINTERCEPTOR{0x5403};   // sees commands before the processor runs them
constexpr InterfaceID IID_ICOMMANDSEQUENCE{0x5404};      // a command sequence: the name of its undo step
constexpr ClassID kUndoHistoryChangedMessage{0x5405};    // to undo-history observers: the steps to undo or redo changed
// What a plug-in's command is handed, numbered as the plug-ins name them.
constexpr InterfaceID IID_IBOOLDATA{0x1003};             // one boolean (a switch's new state)
constexpr InterfaceID IID_IUIDDATA{0x1004};              // one object by UIDRef (the command's target)

constexpr ClassID kCommandSequenceBoss{0x5500};
constexpr ClassID kCommandSchedulerBoss{0x5501};         // the idle task that runs scheduled commands
// A host command class that Lumenfield's command interceptor refuses whenever it is installed. The host has no
// command of this class yet.
constexpr ClassID kInterceptedHostCommandBoss{0xAF0D};

constexpr ImplementationID kCommandProcessorImpl{0x5700};
constexpr ImplementationID kCommandSequenceImpl{0x5701};
constexpr ImplementationID kCommandSchedulerTaskImpl{0x5702};
constexpr ImplementationID kBoolDataImpl{0x5703};
constexpr ImplementationID kUIDDataImpl{0x5704};

// The document model. Numbers that the plug-ins name are kept as they name them (class and interface IDs are
// separate spaces, so the spread class and the spread-list interface may share 0x501).
constexpr InterfaceID IID_ISPREADLIST{0x501};            // document: its spreads in order
constexpr InterfaceID IID_ISPREAD{0x502};                // spread: its pages and the items on them
constexpr InterfaceID IID_IPAGELIST{0x52C};              // document: its pages in order, page names
constexpr InterfaceID IID_ISECTIONLIST{0x5440};         // document: its page-numbering sections
constexpr InterfaceID IID_IAPPLYMASTERCMDDATA{0x533};    // apply-master command: the master spread to apply
constexpr InterfaceID IID_IDOCUMENTLIST{0xE01};          // application: the open documents, the front one
constexpr InterfaceID IID_IDOCUMENT{0xE02};              // document: name, file, workspace, window
constexpr InterfaceID IID_IMASTERSPREADLIST{0x1401};     // document: its master spreads in order
constexpr InterfaceID IID_IMASTERSPREAD{0x1402};         // master spread: name, prefix, based-on master
constexpr InterfaceID IID_IGRAPHICFRAMEDATA{0x16CD};     // spline: graphic frame, text frame or plain path
constexpr InterfaceID IID_ITEXTCOLUMN{0x16CA};           // a column of a text frame
constexpr InterfaceID IID_IAPPLYATTRIBUTESCMDDATA{0x6E30};  // apply-attributes command: the attributes to set
constexpr InterfaceID IID_IMULTICOLUMNTEXTFRAME{0xCA12}; // the column holder of a text frame
constexpr InterfaceID IID_IHIERARCHY{0x5410};            // page items, layers, spreads, pages: parent, children
constexpr InterfaceID IID_IGEOMETRY{0x5411};             // inner bounds and the inner-to-parent matrix
constexpr InterfaceID IID_IGRAPHICATTRIBUTES{0x5412};    // fill and stroke swatches, tints, weight, stroke type
constexpr InterfaceID IID_ILOCKPOSITION{0x5413};         // a page item's lock
constexpr InterfaceID IID_ISWATCHLIST{0x5414};           // document: its swatches in order
constexpr InterfaceID IID_ISWATCH{0x5415};               // a swatch: name, kind, colour values
constexpr InterfaceID IID_ILAYERLIST{0x5416};            // document: its layers in order, the active one
constexpr InterfaceID IID_IDOCUMENTLAYER{0x5417};        // a document layer: name, visible, locked, printable
constexpr InterfaceID IID_ISPREADLAYER{0x5418};          // a spread's layer: the document layer it stands for
constexpr InterfaceID IID_IMASTERPAGE{0x5419};           // a page: the master spread applied to it
constexpr InterfaceID IID_IMASTEROVERRIDE{0x541A};       // an item made by overriding a master item
constexpr InterfaceID IID_IDOCFILEHANDLER{0x541B};       // application: new, open, save, revert, close
constexpr InterfaceID IID_IRESPONDER{0x541C};            // a responder to document signals
constexpr InterfaceID IID_ISIGNALMGR{0x541D};            // the signal being delivered
constexpr InterfaceID IID_IDOCUMENTSIGNALDATA{0x541E};   // the signal's document and file
constexpr InterfaceID IID_IDUPLICATESPREADSIGNALDATA{0x53F};  // spreads duplicated: the sources and their copies
constexpr InterfaceID IID_ILAYOUTCMDDATA{0x541F};        // the host's layout commands: their arguments
constexpr InterfaceID IID_ISELECTIONMANAGER{0x5420};     // session: the selection and its suites
constexpr InterfaceID IID_ILAYOUTTARGET{0x5421};         // layout suite boss: the selected items
constexpr InterfaceID IID_IDOCUMENTSETUP{0x5422};        // document: page size of new pages
constexpr InterfaceID IID_IPAGEITEMADORNMENTLIST{0x5423}; // page item: the adornment classes it carries
constexpr InterfaceID IID_IADORNMENTSHAPE{0x5424};       // adornment boss: draws on a page item in the layout view
constexpr InterfaceID IID_ISELECTIONEXTENSION{0x5425};   // selection extension boss: which suites a change concerns
constexpr ServiceID kSelectionExtensionService{0x5425};     // the selection extensions of plug-ins
constexpr ClassID kSelectionAttributeChangedMessage{0x5426};  // to selection observers: suites whose data changed
constexpr ClassID kSelectionChangedMessage{0x542B};  // to active-selection observers: what is selected changed
// Stories tell their observers, under the protocol IID_ITEXTMODEL, that a text command changed their text or its
// attributes (the command passed as changedBy); a table tells the same of its cells and grid.
constexpr ClassID kStoryChangedMessage{0x542C};
constexpr InterfaceID IID_IFRAMEFITTINGSETTINGS{0x5427};  // spline: the frame's fitting settings
constexpr InterfaceID IID_ITEXTADORNMENT{0x5429};        // text adornment boss: draws over runs of text in the layout view
constexpr InterfaceID IID_IFRAMEFITTINGCMDDATA{0x2C0B};   // frame fitting settings command: the settings to set
constexpr InterfaceID IID_IPAGEITEMVISIBILITY{0x542A};   // page item: hidden or shown

// Classes of document objects.
constexpr ClassID kSpreadLayerBoss{0x301};
constexpr ClassID kGroupItemBoss{0x401};
constexpr ClassID kSpreadBoss{0x501};
constexpr ClassID kPageBoss{0x50F};
constexpr ClassID kMasterPagesBoss{0x1401};  // a master spread
constexpr ClassID kSplineItemBoss{0x6201};   // a path: graphic frame, text frame or plain spline
constexpr ClassID kDocBoss{0x5510};
constexpr ClassID kDocWorkspaceBoss{0x5511}; // the document's workspace, where plug-ins keep document settings
constexpr ClassID kDocumentLayerBoss{0x5512};
constexpr ClassID kSwatchBoss{0x5513};
constexpr ClassID kMultiColumnItemBoss{0x5514};  // a text frame's column holder
constexpr ClassID kFrameItemBoss{0x5515};        // one column of a text frame
constexpr ClassID kDocumentSignalBoss{0x5516};   // carries a document signal to responders
constexpr ClassID kLayoutSuiteBoss{0x5517};      // concrete suites of the layout selection (plug-ins add theirs)
constexpr ClassID kIntegratorSuiteBoss{0x5518};  // abstract suites that dispatch to the concrete ones
constexpr ClassID kPageItemBoss{0x5519};          // what every page item serves; plug-ins add their item data here

// Stroke types: the classes that stand for a stroke's pattern in graphic attributes.
constexpr ClassID kSolidPathStrokerBoss{0x5520};
constexpr ClassID kDashedPathStrokerBoss{0x5521};
constexpr ClassID kDottedPathStrokerBoss{0x5522};
// Two stroke types the plug-ins set by number: the one of frames they mark for a purpose of their own (control
// boxes, data frames) and the one a frame gets back when the mark is taken off. Both are drawn solid.
constexpr ClassID kMarkedFrameStrokeTypeBoss{0x5A38};
constexpr ClassID kUnmarkedFrameStrokeTypeBoss{0x5A29};

// Commands on documents.
constexpr ClassID kDeletePageCmdBoss{1289};              // the listed pages (and their items) go
constexpr ClassID kApplyMasterCmdBoss{0x140D};           // the listed pages follow the master of IApplyMasterCmdData
constexpr ClassID kApplyAttributesCmdBoss{0x6E4D};       // sets graphic attributes of the listed items
constexpr ClassID kNewPageItemCmdBoss{0x5530};
constexpr ClassID kDeletePageItemCmdBoss{0x5531};
constexpr ClassID kDuplicateCmdBoss{0x5532};
constexpr ClassID kGroupCmdBoss{0x5533};
constexpr ClassID kUngroupCmdBoss{0x5534};
constexpr ClassID kMoveToLayerCmdBoss{0x5535};
constexpr ClassID kSetBoundsCmdBoss{0x5536};
constexpr ClassID kMoveItemsCmdBoss{0x5537};
constexpr ClassID kRotateItemsCmdBoss{0x5538};
constexpr ClassID kLockItemsCmdBoss{0x5539};
constexpr ClassID kOverrideMasterItemsCmdBoss{0x553A};
constexpr ClassID kNewSpreadCmdBoss{0x553B};
constexpr ClassID kNewMasterSpreadCmdBoss{0x553C};
constexpr ClassID kNewLayerCmdBoss{0x553D};
constexpr ClassID kSetLayerCmdBoss{0x553E};
constexpr ClassID kNewSwatchCmdBoss{0x553F};
constexpr ClassID kSetZOrderCmdBoss{0x5540};
constexpr ClassID kSetMasterSpreadCmdBoss{0x5541};  // name, prefix and based-on master of a master spread
constexpr ClassID kNewSectionCmdBoss{0x5590};  // a page-numbering section starting at a document page
// The adornment commands: the listed items gain or lose the adornment class of ILayoutCmdData::itemClass.
constexpr ClassID kAddPageItemAdornmentCmdBoss{0x2C3B};
constexpr ClassID kRemovePageItemAdornmentCmdBoss{0x2C3C};
constexpr ClassID kDuplicateSpreadCmdBoss{0x5542};  // a copy of a spread, its pages and items, in the spread list
constexpr ClassID kFrameFittingSettingsCmdBoss{0x2C35};  // the listed frames take the settings of IFrameFittingCmdData
// The listed text frames (or their column holders) take the vertical justification ILayoutCmdData::option.
constexpr ClassID kSetFrameVertJustifyCmdBoss{0x554E};
constexpr ClassID kHideItemsCmdBoss{0x5543};  // the listed items are hidden or shown (ILayoutCmdData::flag)
// Copies of the listed items (of any document) on a spread layer (ILayoutCmdData::target) of the same or
// another document, at the same place on the spread.
constexpr ClassID kCopyItemsToLayerCmdBoss{0x5544};

// Implementations of documents.
constexpr ImplementationID kPMPersistImpl{0x5710};
constexpr ImplementationID kDocumentImpl{0x5711};
constexpr ImplementationID kSpreadListImpl{0x5712};
constexpr ImplementationID kMasterSpreadListImpl{0x5713};
constexpr ImplementationID kLayerListImpl{0x5714};
constexpr ImplementationID kSwatchListImpl{0x5715};
constexpr ImplementationID kPageListImpl{0x5716};
constexpr ImplementationID kSectionListImpl{0x5790};
constexpr ImplementationID kNewSectionCmdImpl{0x5791};
constexpr ImplementationID kDocumentSetupImpl{0x5717};
constexpr ImplementationID kHierarchyImpl{0x5718};
constexpr ImplementationID kGeometryImpl{0x5719};
constexpr ImplementationID kGraphicAttributesImpl{0x571A};
constexpr ImplementationID kLockPositionImpl{0x571B};
constexpr ImplementationID kGraphicFrameDataImpl{0x571C};
constexpr ImplementationID kSpreadImpl{0x571D};
constexpr ImplementationID kMasterSpreadImpl{0x571E};
constexpr ImplementationID kMasterPageImpl{0x571F};
constexpr ImplementationID kDocumentLayerImpl{0x5720};
constexpr ImplementationID kSpreadLayerImpl{0x5721};
constexpr ImplementationID kSwatchImpl{0x5722};
constexpr ImplementationID kMasterOverrideImpl{0x5723};
constexpr ImplementationID kMultiColumnTextFrameImpl{0x5724};
constexpr ImplementationID kTextColumnImpl{0x5725};
constexpr ImplementationID kDocumentListImpl{0x5726};
constexpr ImplementationID kDocFileHandlerImpl{0x5727};
constexpr ImplementationID kSignalMgrImpl{0x5728};
constexpr ImplementationID kDocumentSignalDataImpl{0x5729};
constexpr ImplementationID kLayoutCmdDataImpl{0x572A};
constexpr ImplementationID kApplyMasterCmdDataImpl{0x572B};
constexpr ImplementationID kApplyAttributesCmdDataImpl{0x572C};
constexpr ImplementationID kSelectionManagerImpl{0x572D};
constexpr ImplementationID kLayoutTargetImpl{0x572E};
constexpr ImplementationID kGroupGeometryImpl{0x572F};  // a group: bounds of its members
constexpr ImplementationID kPageItemAdornmentListImpl{0x5730};
constexpr ImplementationID kFrameFittingSettingsImpl{0x5731};
constexpr ImplementationID kFrameFittingCmdDataImpl{0x5732};
constexpr ImplementationID kPageItemVisibilityImpl{0x5733};
// One implementation per host command class, in the order of the classes above.
constexpr ImplementationID kDeletePageCmdImpl{0x5740};
constexpr ImplementationID kApplyMasterCmdImpl{0x5741};
constexpr ImplementationID kApplyAttributesCmdImpl{0x5742};
constexpr ImplementationID kNewPageItemCmdImpl{0x5743};
constexpr ImplementationID kDeletePageItemCmdImpl{0x5744};
constexpr ImplementationID kDuplicateCmdImpl{0x5745};
constexpr ImplementationID kGroupCmdImpl{0x5746};
constexpr ImplementationID kUngroupCmdImpl{0x5747};
constexpr ImplementationID kMoveToLayerCmdImpl{0x5748};
constexpr ImplementationID kSetBoundsCmdImpl{0x5749};
constexpr ImplementationID kMoveItemsCmdImpl{0x574A};
constexpr ImplementationID kRotateItemsCmdImpl{0x574B};
constexpr ImplementationID kLockItemsCmdImpl{0x574C};
constexpr ImplementationID kOverrideMasterItemsCmdImpl{0x574D};
constexpr ImplementationID kNewSpreadCmdImpl{0x574E};
constexpr ImplementationID kNewMasterSpreadCmdImpl{0x574F};
constexpr ImplementationID kNewLayerCmdImpl{0x5750};
constexpr ImplementationID kSetLayerCmdImpl{0x5751};
constexpr ImplementationID kNewSwatchCmdImpl{0x5752};
constexpr ImplementationID kSetZOrderCmdImpl{0x5753};
constexpr ImplementationID kSetMasterSpreadCmdImpl{0x5754};
constexpr ImplementationID kAddPageItemAdornmentCmdImpl{0x5755};
constexpr ImplementationID kRemovePageItemAdornmentCmdImpl{0x5756};
constexpr ImplementationID kDuplicateSpreadCmdImpl{0x5757};
constexpr ImplementationID kFrameFittingSettingsCmdImpl{0x5758};
constexpr ImplementationID kSetFrameVertJustifyCmdImpl{0x575E};
constexpr ImplementationID kHideItemsCmdImpl{0x575F};
constexpr ImplementationID kCopyItemsToLayerCmdImpl{0x5764};

// The clipboard (Clipboard.h): the session's controller of the process-wide scrap, and the paste command that
// puts a copy of the scrap's items into a target.
constexpr InterfaceID IID_ICLIPBOARDCONTROLLER{0x7514};
constexpr InterfaceID IID_IPASTECMDDATA{0xF01};
constexpr ClassID kPasteCmdBoss{0xF07};
constexpr ImplementationID kClipboardControllerImpl{0x5760};
constexpr ImplementationID kPasteCmdImpl{0x5761};
constexpr ImplementationID kPasteCmdDataImpl{0x5762};
constexpr ImplementationID kDuplicateSpreadSignalDataImpl{0x5763};

// Text: stories, styles and their commands.
constexpr InterfaceID IID_ITEXTMODEL{0x5800};        // a story: its text, attribute strands and frames
constexpr InterfaceID IID_ITEXTSTYLE{0x5801};        // a paragraph or character style
constexpr InterfaceID IID_ITEXTEDITCMDDATA{0x5802};  // the text commands: their arguments
constexpr ClassID kTextStoryBoss{0x5810};
constexpr ClassID kTextStyleBoss{0x5811};
constexpr ClassID kTextEditCmdBoss{0x5812};          // every text edit; ITextEditCmdData says which
// Attribute classes the host defines: the applied styles (their UID, as a decimal text) and common formatting
// (values as texts: names, numbers in points, alignment as its code 0 Left ... 9 AwayFromSpine). The numbers
// that plug-ins name are kept as they name them.
constexpr ClassID kParaStyleAttr{0x5820};
constexpr ClassID kCharStyleAttr{0x5821};
constexpr ClassID kTextAttrColor{6913};
constexpr ClassID kTextAttrFontStyle{6914};
constexpr ClassID kTextAttrPointSize{6915};
constexpr ClassID kTextAttrFontFamily{6955};
constexpr ClassID kTextAttrAlignment{7038};
constexpr ClassID kTextAttrLeading{0x5825};
constexpr ClassID kTextAttrTracking{0x5826};
constexpr ClassID kTextAttrUnderline{0x5828};
constexpr ClassID kTextAttrStrikethru{0x5829};
constexpr ClassID kTextAttrCase{0x582A};
constexpr ClassID kTextAttrHorizontalScale{0x582B};
constexpr ClassID kTextAttrBaselineShift{0x582C};
// Kerning after the character, in thousandths of an em (as a number text).
constexpr ClassID kTextAttrKerning{0x582D};
// The character's position: 0 normal, 1 superscript, 2 subscript, set at 58.3 % of the size and raised or
// lowered by 33.3 % of it.
constexpr ClassID kTextAttrPosition{0x5830};
// Paragraph: how its lines align to the document's baseline grid, 0 not at all (as a number text). The composer
// keeps no baseline grid, so it sets every paragraph as 0 does.
constexpr ClassID kTextAttrGridAlignment{0x1B1F};
constexpr ClassID kTextAttrSpaceBefore{0x582E};
constexpr ClassID kTextAttrSpaceAfter{0x582F};
constexpr ImplementationID kTextModelImpl{0x5840};
constexpr ImplementationID kTextStyleImpl{0x5841};
constexpr ImplementationID kTextEditCmdImpl{0x5842};
constexpr ImplementationID kTextEditCmdDataImpl{0x5843};
// The composer's state kept with each story: its lines, kept until the story or its frames change.
constexpr InterfaceID IID_ITEXTCOMPOSITION{0x58C0};
constexpr ImplementationID kTextCompositionImpl{0x58C1};
// Document: recomposes all its stories at once (after a change the composer cannot see, such as fonts that came
// or went on the machine).
constexpr InterfaceID IID_IGLOBALRECOMPOSE{0x253};
constexpr ImplementationID kGlobalRecomposeImpl{0x58C2};
// Document: the fonts it uses, those the machine lacks, and those of its placed graphics.
constexpr InterfaceID IID_IUSEDFONTLIST{0xAF04};
constexpr ImplementationID kUsedFontListImpl{0x58C3};

// Owned items anchored in text, tables and the text and table selections.
// An owned item anchored in text: the attribute of its U+FFFC, whose value is the item's UID as a decimal text.
constexpr ClassID kAnchoredItemAttr{0x5860};
constexpr InterfaceID IID_ITABLEMODEL{0x5861};   // a table anchored in a story: its grid, cells and rows
constexpr InterfaceID IID_ITEXTTARGET{0x5862};   // text suite boss: the selected story and range
constexpr InterfaceID IID_ITABLETARGET{0x5863};  // table suite boss: the selected table and cells
constexpr ClassID kTableModelBoss{0x5864};
constexpr ClassID kTextSuiteBoss{0x5865};   // concrete suites of the text selection (plug-ins add theirs)
constexpr ClassID kTableSuiteBoss{0x5866};  // concrete suites of the table selection
constexpr ImplementationID kTableModelImpl{0x5867};
constexpr ImplementationID kTextTargetImpl{0x5868};
constexpr ImplementationID kTableTargetImpl{0x5869};
// The host action that the merge operations perform on a page item right after selecting it; known to them by
// its number only.
constexpr ActionID kSelectedItemAction{0x1D010};
// Import filters: providers of kImportProviderService that read bytes into a new story of a document, found by
// the format names they report ("Text Import Filter", "InDesign Tagged Text", "RTF Import Filter").
constexpr ServiceID kImportProviderService{0x7301};
constexpr InterfaceID IID_IIMPORTPROVIDER{0x5803};
constexpr ClassID kTextImportProviderBoss{0x5813};
constexpr ClassID kTaggedTextImportProviderBoss{0x5814};
constexpr ClassID kRTFImportProviderBoss{0x5815};
constexpr ImplementationID kImportServiceProviderImpl{0x5844};  // answers kImportProviderService
constexpr ImplementationID kTextImportProviderImpl{0x5845};
constexpr ImplementationID kTaggedTextImportProviderImpl{0x5846};
constexpr ImplementationID kRTFImportProviderImpl{0x5847};
// The options of the text import filters, kept on the session workspace, and the document's text preferences on
// its workspace (TextImportSettings.h).
constexpr InterfaceID IID_ITEXTIMPORTSETTINGS{35338};
constexpr InterfaceID IID_ITEXTPREFERENCES{580};
constexpr ImplementationID kTextImportSettingsImpl{0x5880};
constexpr ImplementationID kTextPreferencesImpl{0x5881};
// Page items: how an item anchored in text is placed (IAnchoredObjectSettings.h).
constexpr InterfaceID IID_IANCHOREDOBJECTSETTINGS{0x23B};
constexpr ImplementationID kAnchoredObjectSettingsImpl{0x5882};

// Document signals: a service provider that answers these service IDs has its boss's responder (IResponder)
// called for each document event. A responder to a "before" signal cancels the operation by setting the global
// error code; nothing is changed then.
constexpr ServiceID kBeforeNewDocSignalResponderService{3594};
constexpr ServiceID kDuringNewDocSignalResponderService{3595};
constexpr ServiceID kAfterNewDocSignalResponderService{3596};
constexpr ServiceID kBeforeOpenDocSignalResponderService{3597};
constexpr ServiceID kDuringOpenDocSignalResponderService{3598};
constexpr ServiceID kAfterOpenDocSignalResponderService{3599};
constexpr ServiceID kBeforeSaveDocSignalResponderService{3600};
constexpr ServiceID kAfterSaveDocSignalResponderService{3601};
constexpr ServiceID kBeforeSaveAsDocSignalResponderService{3602};
constexpr ServiceID kAfterSaveAsDocSignalResponderService{3603};
constexpr ServiceID kBeforeSaveACopyDocSignalResponderService{3604};
constexpr ServiceID kDuringSaveACopyDocSignalResponderService{3605};
constexpr ServiceID kAfterSaveACopyDocSignalResponderService{3606};
constexpr ServiceID kBeforeRevertDocSignalResponderService{3607};
constexpr ServiceID kAfterRevertDocSignalResponderService{3608};
constexpr ServiceID kBeforeCloseDocSignalResponderService{3609};
constexpr ServiceID kAfterCloseDocSignalResponderService{3610};
// Spreads duplicated: the duplicate-spread command, once its copies are made, calls the responders of this
// service inside its own step (what they change is undone with the copies). The signal carries the document
// (IDocumentSignalData) and the sources and their copies (IDuplicateSpreadSignalData), so that a plug-in can
// give the copied pages the data it keeps on their sources. It cannot be cancelled.
constexpr ServiceID kDuplicateSpreadSignalResponderService{0x5428};

// The document list's subject sends this change, under the protocol IID_IDOCUMENTLIST, when another document
// comes to the front (or the last one closes).
constexpr ClassID kFrontDocumentChangedMessage{3594};
// Page items send this change, under the protocol IID_IHIERARCHY, to the observers of their subject when a
// command changed them.
constexpr ClassID kPageItemChangedMessage{0x5560};
// A document's subject tells the observers of this protocol, once a command is done, what the command did to
// its page-item tree; the change names the kind and carries the command (ICommand) whose item list names the
// items. Commands that made page items send kNewPageItemMessage, those that took items out of their parent
// kRemoveFromHierarchyMessage, those that put items under a parent kAddToHierarchyMessage, in that order (an
// item moved is taken out, then put in).
constexpr InterfaceID IID_IHIERARCHY_DOCUMENT{0x2C2A};
constexpr ClassID kNewPageItemMessage{0x2C01};
constexpr ClassID kAddToHierarchyMessage{0x2C19};
constexpr ClassID kRemoveFromHierarchyMessage{0x2C1A};

// ---------------------------------------------------------------------------------------------------------------
// Placed content and links (host/output/place). The host's own numbers lie in 0x5A00 to 0x5AFF; numbers that the
// plug-ins name are kept as they name them.
constexpr InterfaceID IID_IPLACEDCONTENT{0x5A01};         // placed content: its file, kind, page, link and clipping
constexpr InterfaceID IID_IPLACECMDDATA{0x5A02};          // the placing, fitting, clipping and link commands' data
constexpr ClassID kPlacedContentBoss{0x5A00};             // a placed host document's page in a frame (and, in
                                                          // documents saved before the kinds below, any content)
// The kinds of placed content, each derived from kPlacedContentBoss with its interfaces (the numbers the plug-ins
// name): what an output tells apart by the item's class.
constexpr ClassID kImageItemBoss{0x1702};                 // a PNG, JPEG or TIFF picture
constexpr ClassID kPlacedPDFItemBoss{0x2501};             // a page of a PDF file
constexpr ClassID kEPSItemBoss{0x6601};                   // an EPS file
// Commands of placing (the numbers the plug-ins name).
constexpr ClassID kFitContentToFrameCmdBoss{0x2C29};      // content stretched to the frame's box
constexpr ClassID kFitFrameToContentCmdBoss{0x2C2A};      // frame resized to the content's box
constexpr ClassID kFitContentPropCmdBoss{0x2C2B};         // content scaled proportionally into the frame
constexpr ClassID kCenterContentInFrameCmdBoss{0x2C2C};   // content centred in the frame, its size kept
constexpr ClassID kContentOffsetCmdBoss{0x2C2D};          // content at the frame's top-left corner, at 100 %
constexpr ClassID kSetClipSettingsCmdBoss{0x2C70};        // content's clipping settings and clipping path
constexpr ClassID kPlaceItemInGraphicFrameCmdBoss{0x7313};// loaded place-gun item put into a graphic frame
// Host commands of placing that the plug-ins do not name.
constexpr ClassID kFillFramePropCmdBoss{0x5A10};          // content scaled proportionally to fill the frame
constexpr ClassID kFitContentPropNoEnlargeCmdBoss{0x5A11};// content scaled proportionally into the frame, never up
constexpr ClassID kSetContentMatrixCmdBoss{0x5A12};       // content's matrix within its frame
constexpr ClassID kUpdateLinkCmdBoss{0x5A13};             // link read again from its file
constexpr ClassID kRelinkCmdBoss{0x5A14};                 // link pointed at another file
// The place tool of each document (PlaceUtils.h) tells the observers of the document's subject under this
// protocol when it was loaded, cleared after placing (or by a plug-in) and emptied without placing; the change
// carries the load or clear command, whose item list names the loaded item (empty for a picture file).
constexpr InterfaceID IID_IPLACEGUN{0x7302};
constexpr ClassID kPlaceGunLoadedMessage{0x7305};
constexpr ClassID kPlaceGunClearedMessage{0x7306};
constexpr ClassID kPlaceGunEmptiedMessage{0x7309};
constexpr ClassID kLoadPlaceGunCmdBoss{0x5A15};           // a file imported into the place tool
constexpr ClassID kClearPlaceGunCmdBoss{0x5A16};          // the place tool cleared (its item placed or dropped)
// Import providers of placed files: providers of kImportProviderService that serve IPlaceImportProvider turn a
// file the place tool loads into page items of the document (IPlaceImportProvider.h).
constexpr InterfaceID IID_IPLACEIMPORTPROVIDER{0x5A03};
constexpr ImplementationID kPlacedContentImpl{0x5A20};
constexpr ImplementationID kPlaceCmdDataImpl{0x5A21};
constexpr ImplementationID kPlaceCmdImpl{0x5A22};

// ---------------------------------------------------------------------------------------------------------------
// Scripting (host/script). The host's own numbers lie in 0x5B00 to 0x5BFF.
constexpr InterfaceID IID_ISCRIPTARGS{0x5B00};  // application: the named arguments handed to the next script run
constexpr ImplementationID kScriptArgsImpl{0x5B01};
