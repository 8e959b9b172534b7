// Corvale's plug-in object: the standard shell over the plug-in's resources and its implementation list, and
// the IDs of the plug-in's ID space (prefix 0xE6300).
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kCorvalePrefix = 0xE6300;
constexpr PluginID kCorvalePluginID{kCorvalePrefix};
constexpr const char* kCorvalePlugInName = "Corvale";

extern const PlugInResources kCorvaleResources;
PlugInShell& CorvalePlugIn();

// Session interfaces: the plug-in's idle task, and the module object that the routers bind to 'AQMw'.
constexpr InterfaceID IID_IORVSIDLETASK{0xE6301};
constexpr InterfaceID IID_IORVSCORVALE = kRulesModuleInterface;
// The application-preferences text holder on the session workspace.
constexpr InterfaceID IID_IORVSRULESAPPPREFS{0xE6302};

// Implementations.
constexpr ImplementationID kORVSStartupShutdownImpl{0xE6303};
constexpr ImplementationID kORVSIdleTaskImpl{0xE6304};
constexpr ImplementationID kORVSRulesAppPrefsImpl{0xE6305};
constexpr ImplementationID kORVSCorvaleImpl{0xE630C};

// The boss of the start-up service.
constexpr ClassID kORVSStartupShutdownBoss{0xE6303};

// The rules palette's panel and its hidden refresh button, which the idle task presses.
constexpr WidgetID kRulesPalettePanelWidgetID{0xE6393};
constexpr WidgetID kRulesPaletteRefreshButtonWidgetID{0xE63A1};
