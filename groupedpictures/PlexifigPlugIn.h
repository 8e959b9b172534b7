// Plexifig's plug-in object, the grouped-picture companion: the standard shell over the plug-in's resources and
// its implementation list, and the IDs of the plug-in's ID space (prefix 0x129A00; interface, class,
// implementation, widget and action IDs are separate spaces).
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kPlexifigPrefix = 0x129A00;
constexpr PluginID kPlexifigPluginID{kPlexifigPrefix};
constexpr const char* kPlexifigPlugInName = "Plexifig";

extern const PlugInResources kPlexifigResources;
PlugInShell& PlexifigPlugIn();

// ---- Interfaces.
constexpr InterfaceID IID_IPLEXIFIGMODULE = kGroupedPictureModuleInterface;        // the module object on the session ('AQME')
constexpr InterfaceID IID_IPLEXIFIGAPPPREFS{0x129A01};      // a memory block kept on the session workspace
constexpr InterfaceID IID_IPLEXIFIGDOCPREFS{0x129A02};      // the document's block on the document workspace
constexpr InterfaceID IID_IPLEXIFIGFRAMETAGDATA{0x129A03};  // page items' block, and the set-data command's
constexpr InterfaceID IID_IPLEXIFIGUTILS{0x129A04};         // placement utilities on the utilities boss
constexpr InterfaceID IID_IPXFILEDATA{0x129A05};            // the grouped-picture file (items, commands, workspace)
constexpr InterfaceID IID_IPXMASTERNAMEDATA{0x129A06};      // the grouped-picture master's name (items, commands)
constexpr InterfaceID IID_IPXFRAMEREFDATA{0x129A07};        // the target frame (import command, document workspace)
constexpr InterfaceID IID_IPXPOSITIONDATA{0x129A08};        // the wanted left-top corner (import command)
constexpr InterfaceID IID_IPXHASPOSITIONDATA{0x129A09};     // whether the position is given (import command)
constexpr InterfaceID IID_IPLEXIFIGSUITE{0x129A0A};         // the selection suite
constexpr InterfaceID IID_IPXPLACEOBSERVER{0x129A0B};       // the place-tool observer on documents
constexpr InterfaceID IID_IPLEXIFIGSNAPSHOTDATA{0x129A0C};  // the place tool's snapshot on documents
constexpr InterfaceID IID_IPXPLACEMODEDATA{0x129A0D};       // import command: place mode (int16)
constexpr InterfaceID IID_IPXFRAMEACTIONDATA{0x129A0E};     // import command: frame action (int16)
constexpr InterfaceID IID_IPXGROUPWITHFRAMEDATA{0x129A0F};  // import command: group with the frame (byte)
constexpr InterfaceID IID_IPXTEXTINDEXDATA{0x129A10};       // import command: anchoring index (int32)
constexpr InterfaceID IID_IPXREPLACECOUNTDATA{0x129A11};    // import command: characters replaced (int32)
constexpr InterfaceID IID_IPXPAGEINDEXDATA{0x129A12};       // import command: page of the file (int32)

// ---- Classes.
constexpr ClassID kPlexifigActionComponentBoss{0x129A00};
constexpr ClassID kPlexifigStartupShutdownBoss{0x129A01};
constexpr ClassID kPlexifigErrorStringServiceBoss{0x129A02};
constexpr ClassID kPlexifigScriptProviderBoss{0x129A03};
constexpr ClassID kPlexifigFrameTagSetDataCmdBoss{0x129A04};
constexpr ClassID kPlexifigImportProviderBoss{0x129A05};
constexpr ClassID kPlexifigImportCmdBoss{0x129A06};
constexpr ClassID kPlexifigDocResponderBoss{0x129A07};
constexpr ClassID kPlexifigSaveCmdBoss{0x129A08};
constexpr ClassID kPlexifigPrefsDialogBoss{0x129A09};
constexpr ClassID kPlexifigChoosePageDialogBoss{0x129A0A};
constexpr ClassID kPlexifigAskMasterDialogBoss{0x129A0B};
constexpr ClassID kPlexifigImportCleanupCmdBoss{0x129A0C};
constexpr ClassID kPlexifigReplaceMasterDialogBoss{0x129A0D};

// ---- Implementations.
constexpr ImplementationID kPlexifigActionComponentImpl{0x129A00};
constexpr ImplementationID kPlexifigPrefsDialogControllerImpl{0x129A01};
constexpr ImplementationID kPlexifigPrefsDialogObserverImpl{0x129A02};
constexpr ImplementationID kPlexifigChoosePageDialogControllerImpl{0x129A03};
constexpr ImplementationID kPlexifigChoosePageDialogObserverImpl{0x129A04};
constexpr ImplementationID kPlexifigModuleImpl{0x129A05};
constexpr ImplementationID kPlexifigAppPrefsImpl{0x129A06};
constexpr ImplementationID kPlexifigStartupShutdownImpl{0x129A07};
constexpr ImplementationID kPlexifigDocPrefsImpl{0x129A09};
constexpr ImplementationID kPlexifigFrameTagDataImpl{0x129A0A};
constexpr ImplementationID kPlexifigFrameTagDataPersistImpl{0x129A0B};
constexpr ImplementationID kPlexifigFrameTagSetDataCmdImpl{0x129A0C};
constexpr ImplementationID kPlexifigImportProviderImpl{0x129A0D};
constexpr ImplementationID kPXImportServiceProviderImpl{0x129A0E};
constexpr ImplementationID kPlexifigUtilsImpl{0x129A0F};
constexpr ImplementationID kPlexifigImportCommandImpl{0x129A10};
constexpr ImplementationID kPlexifigSuiteASBImpl{0x129A11};
constexpr ImplementationID kPlexifigSuiteLayoutCSBImpl{0x129A12};
constexpr ImplementationID kPlexifigErrorStringServiceImpl{0x129A13};
constexpr ImplementationID kPlexifigSaveCommandImpl{0x129A14};
constexpr ImplementationID kPlexifigAskMasterDialogControllerImpl{0x129A15};
constexpr ImplementationID kPlexifigReplaceMasterDialogControllerImpl{0x129A16};
constexpr ImplementationID kPlexifigPlaceObserverImpl{0x129A17};
constexpr ImplementationID kPlexifigSnapshotDataImpl{0x129A19};
constexpr ImplementationID kPlexifigDocResponderImpl{0x129A1A};
constexpr ImplementationID kPlexifigDocResponderServiceProviderImpl{0x129A1B};
constexpr ImplementationID kPlexifigImportCleanupCommandImpl{0x129A1C};
constexpr ImplementationID kPlexifigSuiteTextCSBImpl{0x129A1D};
constexpr ImplementationID kPlexifigFrameSlugScriptProviderImpl{0x129A23};
// The data interfaces of page items, commands and the document workspace (PlexifigData.h): a persistent form
// (page items, workspaces) and a transient one (command bosses) each.
constexpr ImplementationID kPXFileDataImpl{0x129A30};
constexpr ImplementationID kPXFileDataPersistImpl{0x129A31};
constexpr ImplementationID kPXMasterNameDataImpl{0x129A32};
constexpr ImplementationID kPXMasterNameDataPersistImpl{0x129A33};
constexpr ImplementationID kPXFrameRefDataImpl{0x129A34};
constexpr ImplementationID kPXFrameRefDataPersistImpl{0x129A35};
constexpr ImplementationID kPXPositionDataImpl{0x129A36};
constexpr ImplementationID kPXHasPositionDataImpl{0x129A37};
constexpr ImplementationID kPXPlaceModeDataImpl{0x129A38};
constexpr ImplementationID kPXFrameActionDataImpl{0x129A39};
constexpr ImplementationID kPXGroupWithFrameDataImpl{0x129A3A};
constexpr ImplementationID kPXTextIndexDataImpl{0x129A3B};
constexpr ImplementationID kPXReplaceCountDataImpl{0x129A3C};
constexpr ImplementationID kPXPageIndexDataImpl{0x129A3D};
constexpr ImplementationID kPlexifigScriptServiceProviderImpl{0x129A3E};

// ---- Menu actions.
constexpr ActionID kPlexifigPrefsActionID{0x129A01};
constexpr ActionID kPlexifigImportFromFileActionID{0x129A02};
constexpr ActionID kPlexifigImportByNameActionID{0x129A03};
constexpr ActionID kPlexifigSaveToFileActionID{0x129A04};
constexpr ActionID kPlexifigSaveAsMasterActionID{0x129A05};

// ---- Dialogs (view resources by number) and their widgets.
constexpr int32_t kPlexifigPrefsDialogRsrcID = 250;
constexpr int32_t kPlexifigChoosePageDialogRsrcID = 251;
constexpr int32_t kPlexifigAskMasterDialogRsrcID = 252;
constexpr int32_t kPlexifigReplaceMasterDialogRsrcID = 253;

constexpr WidgetID kPXImportProviderBoxWidgetID{0x129A02};
constexpr WidgetID kPXReplacePlacedBoxWidgetID{0x129A03};
constexpr WidgetID kPXFrameKeepRadioWidgetID{0x129A07};
constexpr WidgetID kPXFrameDeleteRadioWidgetID{0x129A08};
constexpr WidgetID kPXFrameFitRadioWidgetID{0x129A09};
constexpr WidgetID kPXGroupWithFrameBoxWidgetID{0x129A0A};
constexpr WidgetID kPXPlaceModeListWidgetID{0x129A0C};
constexpr WidgetID kPXCopySettingsBoxWidgetID{0x129A0D};
constexpr WidgetID kPXFollowRotationBoxWidgetID{0x129A0E};
constexpr WidgetID kPXIncludeLockedBoxWidgetID{0x129A0F};
constexpr WidgetID kPXIncludeHiddenBoxWidgetID{0x129A10};
constexpr WidgetID kPXReleaseMasterItemsBoxWidgetID{0x129A11};
constexpr WidgetID kPXPageListWidgetID{0x129A1D};
constexpr WidgetID kPXMasterNameWidgetID{0x129A23};

// ---- String keys.
constexpr const char* kPlexifigExtensionKey = "0x129a00PlexifigExtension";
constexpr const char* kPlexifigPrefsResetMessageKey = "0x129a00kPlexifigPrefsResetMessageKey";
constexpr const char* kPlexifigImportCommandKey = "0x129a00kPlexifigImportCommandKey";
constexpr const char* kPlexifigSaveCommandKey = "0x129a00kPlexifigSaveCommandKey";
constexpr const char* kPlexifigFrameTagSetDataCmdKey = "0x129a00kPlexifigFrameTagSetDataCmdKey";
constexpr const char* kPlexifigImportCleanupCommandKey = "0x129a00kPlexifigImportCleanupCommandKey";
constexpr const char* kPlexifigMasterSpreadPrefixKey = "0x129a00kPlexifigMasterSpreadPrefixKey";
constexpr const char* kPlexifigDocumentFilterKey = "0x129a00kPlexifigDocumentFilterKey";
constexpr const char* kPlexifigImportDialogTitleKey = "0x129a00kPlexifigImportDialogTitleKey";

// The error-string table of the plug-in's command errors (PlexifigErrors.h).
constexpr int32_t kPlexifigErrorStringTableRsrc = 650;

// Widgets that only the resources name: labels, frames and the dialogs' roots.
constexpr WidgetID kPXPrefsDialogWidgetID{0x129A01};
constexpr WidgetID kPXFrameActionPanelWidgetID{0x129A05};
constexpr WidgetID kPXFrameActionLabelWidgetID{0x129A06};
constexpr WidgetID kPXPlaceModeLabelWidgetID{0x129A0B};
constexpr WidgetID kPXChoosePageDialogWidgetID{0x129A1B};
constexpr WidgetID kPXChoosePageLabelWidgetID{0x129A1C};
constexpr WidgetID kPXAskMasterDialogWidgetID{0x129A21};
constexpr WidgetID kPXMasterNameLabelWidgetID{0x129A22};
constexpr WidgetID kPXReplaceMasterTextWidgetID{0x129A24};
constexpr WidgetID kPXReplaceMasterDialogWidgetID{0x129A25};
