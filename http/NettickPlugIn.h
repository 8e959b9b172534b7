// Nettick's plug-in object: the standard shell over the plug-in's resources and its implementation list, and
// the IDs of the plug-in's ID space that more than one of its areas names.
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kNettickPrefix = 0x1DB100;
constexpr PluginID kNettickPluginID{kNettickPrefix};
constexpr const char* kNettickPlugInName = "Nettick";

extern const PlugInResources kNettickResources;
PlugInShell& NettickPlugIn();

// ---- Interfaces

// The session interface that the routers bind to the module code 'AQML'.
constexpr InterfaceID IID_IORVSNETTICK = kHttpDataModuleInterface;
// The application-preferences interface on the session; the start-up service runs only when it is there.
constexpr InterfaceID IID_IHTTPAPPPREFS{0x1DB103};

// ---- Implementations

constexpr ImplementationID kHTTPActionComponentImpl{0x1DB100};
constexpr ImplementationID kHTTPPrefsDialogControllerImpl{0x1DB101};
constexpr ImplementationID kHTTPPrefsDialogObserverImpl{0x1DB102};
constexpr ImplementationID kHTTPMainDialogControllerImpl{0x1DB103};
constexpr ImplementationID kHTTPMainDialogObserverImpl{0x1DB104};
constexpr ImplementationID kORVSNettickImpl{0x1DB105};
constexpr ImplementationID kHTTPAppPrefsImpl{0x1DB106};
constexpr ImplementationID kHTTPStartupShutdownImpl{0x1DB107};
constexpr ImplementationID kHTTPEditREQFragmentDialogControllerImpl{0x1DB109};
constexpr ImplementationID kHTTPEditREQFragmentDialogObserverImpl{0x1DB10A};
constexpr ImplementationID kHTTPGetNameDialogControllerImpl{0x1DB10B};
constexpr ImplementationID kHTTPGetNameDialogObserverImpl{0x1DB10C};
constexpr ImplementationID kHTTPPrefsPanelCreatorImpl{0x1DB10D};

// ---- Classes

constexpr ClassID kHTTPActionComponentBoss{0x1DB100};
constexpr ClassID kHTTPPrefsPanelBoss{0x1DB101};
constexpr ClassID kHTTPMainDialogBoss{0x1DB103};
constexpr ClassID kHTTPStartupShutdownBoss{0x1DB107};
constexpr ClassID kHTTPEditREQFragmentDialogBoss{0x1DB109};
constexpr ClassID kHTTPGetNameDialogBoss{0x1DB10B};
constexpr ClassID kHTTPPrefsPanelCreatorBoss{0x1DB10D};

// ---- Dialog resources ('VIEW') and their types

constexpr int32_t kHTTPMainDialogRsrc = 251;
constexpr int32_t kHTTPEditREQFragmentDialogRsrc = 253;
constexpr int32_t kHTTPGetNameDialogRsrc = 254;
constexpr int32_t kHTTPPrefsPanelRsrc = 850;
constexpr int16_t kHTTPMainDialogKind = 1;
constexpr int16_t kHTTPEditREQFragmentDialogKind = 1;
constexpr int16_t kHTTPGetNameDialogKind = 0;

// The None item of the pop-ups.
constexpr const char* kHTTPPopupItemNoneKey = "0x1DB100kHTTPPopupItemNoneStringKey";

// Widgets that only the resources name: labels, frames and the dialogs' roots.
constexpr WidgetID kHTTPDefaultSourceLabelWidgetID{0x1DB107};
constexpr WidgetID kHTTPFirstFragmentLabelWidgetID{0x1DB11A};
constexpr WidgetID kHTTPSecondFragmentLabelWidgetID{0x1DB11C};
constexpr WidgetID kHTTPPreviewLabelWidgetID{0x1DB12A};
constexpr WidgetID kHTTPAnswerLabelWidgetID{0x1DB12F};
constexpr WidgetID kHTTPSourceLabelWidgetID{0x1DB132};
constexpr WidgetID kHTTPEditFragmentLabelWidgetID{0x1DB144};
constexpr WidgetID kHTTPEditPlaceholderLabelWidgetID{0x1DB145};
