// Ombrel's plug-in object: the standard shell over the plug-in's resources and its implementation list, and the
// IDs of the plug-in's ID space (prefix 0x12D800).
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kOmbrelPrefix = 0x12D800;
constexpr PluginID kOmbrelPluginID{kOmbrelPrefix};
constexpr const char* kOmbrelPlugInName = "Ombrel";

extern const PlugInResources kOmbrelResources;
PlugInShell& OmbrelPlugIn();

// ---- Interfaces

// On the session: the module object that the routers bind to 'AQMS'.
constexpr InterfaceID IID_IQVRSCRIPTINGMODULE = kScriptingModuleInterface;
// On the session workspace: the command interceptor.
constexpr InterfaceID IID_IQVRCOMMANDINTERCEPTOR{0x12D805};
// The frame-tag data family: the data on page items (and on the set-data command), and the document's block on
// the document's workspace.
constexpr InterfaceID IID_IQVRSCRIPTINGFRAMETAGDATA{0x12D803};
constexpr InterfaceID IID_IQVRSCRIPTINGDOCPREFS{0x12D802};

// ---- Implementations

constexpr ImplementationID kQVRScriptingActionComponentImpl{0x12D800};
constexpr ImplementationID kQVRScriptingModuleImpl{0x12D805};
constexpr ImplementationID kQVRScriptingStartupShutdownImpl{0x12D807};
constexpr ImplementationID kQVRScriptingDocPrefsImpl{0x12D809};
constexpr ImplementationID kQVRScriptingFrameTagDataImpl{0x12D80A};
constexpr ImplementationID kQVRScriptingFrameTagDataPersistImpl{0x12D80B};
constexpr ImplementationID kQVRScriptingFrameTagSetDataCmdImpl{0x12D80C};
constexpr ImplementationID kQVRScriptingScriptProviderImpl{0x12D80D};
constexpr ImplementationID kQVRScriptingErrorStringServiceImpl{0x12D80E};
constexpr ImplementationID kQVRCommandInterceptorImpl{0x12D810};
constexpr ImplementationID kQVRScriptingNamedObjectAdornmentImpl{0x12D81B};
constexpr ImplementationID kQVRScriptingNamedObjectTextAdornmentImpl{0x12D81C};

// ---- Classes

constexpr ClassID kQVRScriptingStartupShutdownBoss{0x12D807};
constexpr ClassID kQVRScriptingActionComponentBoss{0x12D800};
constexpr ClassID kQVRScriptingScriptProviderBoss{0x12D81F};
constexpr ClassID kQVRScriptingFrameTagSetDataCmdBoss{0x12D804};
// The adornments of named page items: the icon and the label.
constexpr ClassID kQVRScriptingNamedObjectAdornmentBoss{0x12D80D};
constexpr ClassID kQVRScriptingNamedObjectTextAdornmentBoss{0x12D80E};
constexpr ClassID kQVRScriptingErrorStringServiceBoss{0x12D81E};

// ---- Resources

// The error-string table: the texts of the plug-in's error codes.
constexpr int32_t kQVRScriptingErrorStringTableRsrc = 650;

// ---- Actions

constexpr ActionID kQVRScriptingAboutActionID{0x12D800};
constexpr ActionID kQVRScriptingDialogActionID{0x12D804};

// Widgets that only the resources name: labels, frames and the dialogs' roots.
constexpr WidgetID kQVRScriptingAboutTextWidgetID{0x12D808};
constexpr WidgetID kQVRScriptingSettingsDialogWidgetID{0x12D809};
constexpr WidgetID kQVRScriptingModuleDialogWidgetID{0x12D80A};
