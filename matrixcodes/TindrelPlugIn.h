// Tindrel's plug-in object: the standard shell over the plug-in's resources and its implementation list, and the
// IDs of the plug-in's ID space (prefix 0x169B00).
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kTindrelPrefix = 0x169B00;
constexpr PluginID kTindrelPluginID{kTindrelPrefix};
constexpr const char* kTindrelPlugInName = "Tindrel";

extern const PlugInResources kTindrelResources;
PlugInShell& TindrelPlugIn();

// The session interface that the routers bind to the module code 'Roz6'.
constexpr InterfaceID IID_ITNDRMODULE = kMatrixSymbolModuleInterface;
// The module service (a session add-in) and the start-up service.
constexpr ImplementationID kTNDRModuleImpl{0x169B05};
constexpr ImplementationID kTNDRStartupShutdownImpl{0x169B07};
// The boss of the start-up service.
constexpr ClassID kTNDRStartupShutdownBoss{0x169B07};

// Symbol frames: the frame-tag data on page items (and its transient twin on the set-data command), the
// document-level store on the document's workspace, and the set-data command.
constexpr InterfaceID IID_ITNDRDOCPREFS{0x169B02};
constexpr InterfaceID IID_ITNDRFRAMETAGDATA{0x169B03};
constexpr ClassID kTNDRFrameTagSetDataCmdBoss{0x169B04};
constexpr ImplementationID kTNDRDocPrefsImpl{0x169B09};
constexpr ImplementationID kTNDRFrameTagDataImpl{0x169B0A};
constexpr ImplementationID kTNDRFrameTagDataPersistImpl{0x169B0B};
constexpr ImplementationID kTNDRFrameTagSetDataCmdImpl{0x169B0C};

// Widgets that only the resources name: labels, frames and the dialogs' roots.
constexpr WidgetID kTNDRPrefsImageFolderLabelWidgetID{0x169B2A};
constexpr WidgetID kTNDRPrefsRequestFolderLabelWidgetID{0x169B2E};
constexpr WidgetID kTNDRPrefsPopupLabelWidgetID{0x169B33};
constexpr WidgetID kTNDRPrefsResponseFolderLabelWidgetID{0x169B37};
constexpr WidgetID kTNDRPrefsNumber3CLabelWidgetID{0x169B39};
constexpr WidgetID kTNDRPrefsNumber3BLabelWidgetID{0x169B3A};
constexpr WidgetID kTNDRMainSymbologyLabelWidgetID{0x169B76};
constexpr WidgetID kTNDRMainDataLabelWidgetID{0x169B78};
constexpr WidgetID kTNDRMainSizeModeLabelWidgetID{0x169B8B};
constexpr WidgetID kTNDRMainAlignmentLabelWidgetID{0x169B92};
constexpr WidgetID kTNDRMainTemplateLabelWidgetID{0x169B9F};
constexpr WidgetID kTNDRMainLineEndLabelWidgetID{0x169BA3};
