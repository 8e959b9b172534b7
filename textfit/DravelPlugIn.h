// Dravel's plug-in object: the standard shell over the plug-in's resources and its implementation list, and the
// IDs of the plug-in's ID space (prefix 0xF4B00; interface, class and implementation IDs are separate spaces).
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kDravelPrefix = 0xF4B00;
constexpr PluginID kDravelPluginID{kDravelPrefix};
constexpr const char* kDravelPlugInName = "Dravel";

extern const PlugInResources kDravelResources;
PlugInShell& DravelPlugIn();

// Interfaces.
constexpr InterfaceID IID_IDRAVELPREFSDATA{0xF4B00};         // preferences data on the set-preferences command
constexpr InterfaceID IID_IDRAVELSESSIONPREFS{0xF4B01};      // the plug-in's preferences data on the session
constexpr InterfaceID IID_IDRAVELACTIONFILTERDATA{0xF4B02};  // filtered host actions on the session workspace
constexpr InterfaceID IID_IDRAVELSUITE{0xF4B03};             // the copy-fitting selection suite
constexpr InterfaceID IID_IDRAVELFACADE{0xF4B04};            // fitting operations on the utilities boss
constexpr InterfaceID IID_IDRAVELFRAMETAGDATA{0xF4B05};      // fit tag on page items and on the set-tag command
constexpr InterfaceID IID_IDRAVELMODULEAPI = kCopyFitModuleInterface;         // the module object on the session ('AQMK')
constexpr InterfaceID IID_IDRAVELFACADE2{0xF4B07};           // the facade's extension
constexpr InterfaceID IID_IDRAVELIDLETASK{0xF4B08};          // the idle task on the session
constexpr InterfaceID IID_IDRAVELSCRIPTPROVIDER{0xF4B09};    // the frame script property's provider
constexpr InterfaceID IID_IDRAVELCPSELECTIONOBSERVER{0xF4B0A};  // the panel's selection observer, on the panel

// Classes.
constexpr ClassID kDravelActionComponentBoss{0xF4B00};
constexpr ClassID kDravelSetPrefsCmdBoss{0xF4B01};
constexpr ClassID kDravelStartupShutdownBoss{0xF4B02};
constexpr ClassID kDravelErrorStringServiceBoss{0xF4B03};
constexpr ClassID kDravelActionFilterBoss{0xF4B04};
constexpr ClassID kDravelScriptProviderBoss{0xF4B05};
constexpr ClassID kDravelSetFrameTagDataCmdBoss{0xF4B06};
constexpr ClassID kDravelFrameTagAdornmentBoss{0xF4B0A};
constexpr ClassID kDravelSelectionExtBoss{0xF4B0B};
constexpr ClassID kDravelPanelBoss{0xF4B0C};
constexpr ClassID kDravelPrefsDialogBoss{0xF4B0D};
constexpr ClassID kDravelNameDialogBoss{0xF4B0E};
constexpr ClassID kDravelTextSelectionExtBoss{0xF4B0F};
constexpr ClassID kDravelTableSelectionExtBoss{0xF4B10};

// Implementations.
constexpr ImplementationID kDravelPrefsDataPersistImpl{0xF4B01};
constexpr ImplementationID kDravelFrameTagDataPersistImpl{0xF4B02};
constexpr ImplementationID kDravelActionFilterDataPersistImpl{0xF4B03};
constexpr ImplementationID kDravelPrefsDataImpl{0xF4B0A};
constexpr ImplementationID kDravelFrameTagDataImpl{0xF4B0B};
constexpr ImplementationID kDravelActionComponentImpl{0xF4B0C};
constexpr ImplementationID kDravelStartupShutdownImpl{0xF4B0D};
constexpr ImplementationID kDravelIdleTaskImpl{0xF4B0E};
constexpr ImplementationID kDravelActionFilterImpl{0xF4B0F};
constexpr ImplementationID kDravelActionFilterDataImpl{0xF4B10};
constexpr ImplementationID kDravelErrorStringServiceImpl{0xF4B11};
constexpr ImplementationID kDravelSetFrameTagDataCmdImpl{0xF4B12};
constexpr ImplementationID kDravelFrameTagAdornmentImpl{0xF4B13};
constexpr ImplementationID kDravelSetPrefsCmdImpl{0xF4B14};
constexpr ImplementationID kDravelSuiteASBImpl{0xF4B15};
constexpr ImplementationID kDravelSuiteLayoutCSBImpl{0xF4B16};
constexpr ImplementationID kDravelSuiteTextCSBImpl{0xF4B17};
constexpr ImplementationID kDravelSuiteLayoutSelectionExtImpl{0xF4B18};
constexpr ImplementationID kDravelSuiteTextSelectionExtImpl{0xF4B19};
constexpr ImplementationID kDravelFacadeImpl{0xF4B1A};
constexpr ImplementationID kDravelModuleAPIImpl{0xF4B1B};
constexpr ImplementationID kDravelFacade2Impl{0xF4B1C};
constexpr ImplementationID kDravelSuiteTableCSBImpl{0xF4B1D};
constexpr ImplementationID kDravelCPSelectionObserverImpl{0xF4B1E};
constexpr ImplementationID kDravelCPObserverImpl{0xF4B1F};
constexpr ImplementationID kDravelCPDetailControllerImpl{0xF4B20};
constexpr ImplementationID kDravelSuiteTableSelectionExtImpl{0xF4B22};
constexpr ImplementationID kDravelPrefsDlgControllerImpl{0xF4B23};
constexpr ImplementationID kDravelGetNameDlgControllerImpl{0xF4B24};
constexpr ImplementationID kDravelFrameSlugScriptProviderImpl{0xF4B26};
constexpr ImplementationID kDravelScriptServiceProviderImpl{0xF4B27};
constexpr ImplementationID kDravelActionFilterServiceProviderImpl{0xF4B28};
constexpr ImplementationID kDravelSelectionExtServiceProviderImpl{0xF4B29};

// The About item of the plug-in's menu.
constexpr ActionID kDravelAboutActionID{0xF4B00};

// Widgets that only the resources name: labels, frames and the dialogs' roots.
constexpr WidgetID kDravelNameDialogWidgetID{0xF4B78};
constexpr WidgetID kDravelPrefsDialogWidgetID{0xF4B80};
