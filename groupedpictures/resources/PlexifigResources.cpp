// Plexifig's resources: the start-up boss, the error-string service, the script property's provider, the frame-tag data on page items and its
// set-data command, the document-level data on the document workspace, the grouped-picture source data on page
// items, and the English texts of the plug-in's string keys.
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/doc/ErrorStringService.h"
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"

namespace {

// Data that stays with each page item, so the implementations are the persistent ones. The import
// and save commands below use some of the same interface IDs with plain implementations:
// IID_IPXFILEDATA is kPXFileDataPersistImpl here and kPXFileDataImpl there. Swapping them would
// change whether the value is kept.
constexpr InterfaceEntry kPageItemAddIns[] = {
    {IID_IPLEXIFIGFRAMETAGDATA, kPlexifigFrameTagDataPersistImpl},
    {IID_IPXFILEDATA, kPXFileDataPersistImpl},
    {IID_IPXMASTERNAMEDATA, kPXMasterNameDataPersistImpl},
};
// The document's block, the last grouped-picture file used with the document and the frame the selection
// suite remembers.
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {
    {IID_IPLEXIFIGDOCPREFS, kPlexifigDocPrefsImpl},
    {IID_IPXFILEDATA, kPXFileDataPersistImpl},
    {IID_IPXFRAMEREFDATA, kPXFrameRefDataPersistImpl},
};
// A memory block kept with the session workspace.
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IPLEXIFIGAPPPREFS, kPlexifigAppPrefsImpl}};
// Extends bosses the host already has. The file data is added to both page items and the document
// workspace; these are separate values, and SetDocumentPictureFile writes the one on the
// workspace.
constexpr AddInDeclaration kAddIns[] = {
    {kWorkspaceBoss, kWorkspaceAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kDocWorkspaceBoss, kDocWorkspaceAddIns},
};

// A service boss needs both entries: the provider announces which service it offers, and the
// second interface does the work.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kPlexifigStartupShutdownImpl},
};
constexpr InterfaceEntry kErrorStringServiceInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
    {IID_IERRORSTRINGSERVICE, kPlexifigErrorStringServiceImpl},
};
// The command carries its own frame-tag data under the interface ID that page items use, so the
// new value can travel with the command until it is applied.
constexpr InterfaceEntry kSetDataCommandInterfaces[] = {
    {IID_ICOMMAND, kPlexifigFrameTagSetDataCmdImpl},
    {IID_IPLEXIFIGFRAMETAGDATA, kPlexifigFrameTagDataImpl},
};
// The script property 'PXsd' of page items.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kPlexifigScriptServiceProviderImpl},
    {IID_ISCRIPTPROVIDER, kPlexifigFrameSlugScriptProviderImpl},
};
// The import and save commands with their data.
constexpr InterfaceEntry kImportCommandInterfaces[] = {
    {IID_ICOMMAND, kPlexifigImportCommandImpl},
    {IID_IPXFILEDATA, kPXFileDataImpl},
    {IID_IPXMASTERNAMEDATA, kPXMasterNameDataImpl},
    {IID_IPXFRAMEREFDATA, kPXFrameRefDataImpl},
    {IID_IPXPOSITIONDATA, kPXPositionDataImpl},
    {IID_IPXHASPOSITIONDATA, kPXHasPositionDataImpl},
    {IID_IPXPLACEMODEDATA, kPXPlaceModeDataImpl},
    {IID_IPXFRAMEACTIONDATA, kPXFrameActionDataImpl},
    {IID_IPXGROUPWITHFRAMEDATA, kPXGroupWithFrameDataImpl},
    {IID_IPXTEXTINDEXDATA, kPXTextIndexDataImpl},
    {IID_IPXREPLACECOUNTDATA, kPXReplaceCountDataImpl},
    {IID_IPXPAGEINDEXDATA, kPXPageIndexDataImpl},
};
// File and master name are the two possible destinations of a save; SaveItemsAsMaster passes an
// empty file along with the name.
constexpr InterfaceEntry kSaveCommandInterfaces[] = {
    {IID_ICOMMAND, kPlexifigSaveCommandImpl},
    {IID_IPXFILEDATA, kPXFileDataImpl},
    {IID_IPXMASTERNAMEDATA, kPXMasterNameDataImpl},
};
// ClassID() as the parent means that these bosses build on no other class and answer only to the
// interfaces listed for them.
constexpr ClassDeclaration kClasses[] = {
    {kPlexifigStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kPlexifigErrorStringServiceBoss, ClassID(), kErrorStringServiceInterfaces},
    {kPlexifigFrameTagSetDataCmdBoss, ClassID(), kSetDataCommandInterfaces},
    {kPlexifigScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kPlexifigImportCmdBoss, ClassID(), kImportCommandInterfaces},
    {kPlexifigSaveCmdBoss, ClassID(), kSaveCommandInterfaces},
};

// An error reaches the user in two steps: the code gives a key here, and the key gives the text in
// kStrings. kPXNoSuchMaster, for example, leads to the message that the document has no master of
// that name. A new error code needs an entry in both tables.
constexpr ErrorStringEntry kErrorStrings[] = {
    {kPXGeneralError, "0x129a00kPlexifigErrGeneralKey"},
    {kPXNoSuchMaster, "0x129a00kPlexifigErrNoMasterKey"},
    {kPXNothingToPlace, "0x129a00kPlexifigErrNothingKey"},
    {kPXDuplicateFailed, "0x129a00kPlexifigErrCopyKey"},
    {kPXOwnFile, "0x129a00kPlexifigErrOwnFileKey"},
};
constexpr ErrorStringTable kErrorStringTables[] = {{kPlexifigErrorStringTableRsrc, kErrorStrings}};

// The first key has no k after its number, unlike the others, and must be looked up exactly so.
// The extension px also stands inside the file filter's text, so the two change together. The
// import and clean-up commands share one wording on purpose of display: both read Place Grouped
// Picture.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x129a00PlexifigExtension", "px"},
    {"enUS", "0x129a00kPlexifigPrefsResetMessageKey",
     "The Plexifig preferences file belongs to another version or is damaged and has been replaced by the default "
     "settings."},
    {"enUS", "0x129a00kPlexifigImportCommandKey", "Place Grouped Picture"},
    {"enUS", "0x129a00kPlexifigSaveCommandKey", "Save Grouped Picture"},
    {"enUS", "0x129a00kPlexifigFrameTagSetDataCmdKey", "Set Grouped Picture Data"},
    {"enUS", "0x129a00kPlexifigImportCleanupCommandKey", "Place Grouped Picture"},
    {"enUS", "0x129a00kPlexifigMasterSpreadPrefixKey", "G"},
    {"enUS", "0x129a00kPlexifigDocumentFilterKey", "Plexifig (.px)"},
    {"enUS", "0x129a00kPlexifigImportDialogTitleKey", "Place Grouped Picture"},
    {"enUS", "0x129a00kPlexifigErrGeneralKey", "The grouped picture could not be placed or saved."},
    {"enUS", "0x129a00kPlexifigErrNoMasterKey", "The document has no grouped-picture master of that name."},
    {"enUS", "0x129a00kPlexifigErrNothingKey", "There is nothing to place: the grouped picture's page is empty."},
    {"enUS", "0x129a00kPlexifigErrCopyKey", "The grouped picture's items could not be copied."},
    {"enUS", "0x129a00kPlexifigErrOwnFileKey",
     "The grouped picture cannot be placed into the document that is stored in its own file."},
};

}  // namespace

// The main record, with the plug-in's name and version, which the dialog and placing fragments
// leave out. It stands outside the unnamed namespace; a const at this level is visible to other
// files only if a declaration seen earlier makes it extern.
const PlugInResources kPlexifigResources{.pluginID = kPlexifigPluginID, .name = kPlexifigPlugInName, .version = "1.0",
                                         .classes = kClasses, .addIns = kAddIns, .strings = kStrings,
                                         .errorStrings = kErrorStringTables};
