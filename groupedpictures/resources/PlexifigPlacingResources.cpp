// Plexifig's placing and its user interface: the module object on the session, the placement utilities on the
// utilities boss, the selection suites, the action component with the five menu actions, the import provider of
// the place tool, the snapshot data and the place observer of documents, the document responder and the
// clean-up command, with the English texts of the menus.
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {{IID_IPLEXIFIGMODULE, kPlexifigModuleImpl}};
constexpr InterfaceEntry kUtilsAddIns[] = {{IID_IPLEXIFIGUTILS, kPlexifigUtilsImpl}};
constexpr InterfaceEntry kLayoutSuiteAddIns[] = {{IID_IPLEXIFIGSUITE, kPlexifigSuiteLayoutCSBImpl}};
constexpr InterfaceEntry kTextSuiteAddIns[] = {{IID_IPLEXIFIGSUITE, kPlexifigSuiteTextCSBImpl}};
constexpr InterfaceEntry kIntegratorSuiteAddIns[] = {{IID_IPLEXIFIGSUITE, kPlexifigSuiteASBImpl}};
// What the place tool's side keeps with each document and hears of it.
constexpr InterfaceEntry kDocAddIns[] = {{IID_IPLEXIFIGSNAPSHOTDATA, kPlexifigSnapshotDataImpl},
                                         {IID_IPXPLACEOBSERVER, kPlexifigPlaceObserverImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kSessionBoss, kSessionAddIns},
    {kUtilsBoss, kUtilsAddIns},
    {kLayoutSuiteBoss, kLayoutSuiteAddIns},
    {kTextSuiteBoss, kTextSuiteAddIns},
    {kIntegratorSuiteBoss, kIntegratorSuiteAddIns},
    {kDocBoss, kDocAddIns},
};

constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kPlexifigActionComponentImpl}};
constexpr InterfaceEntry kImportProviderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPXImportServiceProviderImpl},
                                                        {IID_IPLACEIMPORTPROVIDER, kPlexifigImportProviderImpl}};
constexpr InterfaceEntry kDocResponderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPlexifigDocResponderServiceProviderImpl},
                                                      {IID_IRESPONDER, kPlexifigDocResponderImpl}};
constexpr InterfaceEntry kCleanupCommandInterfaces[] = {{IID_ICOMMAND, kPlexifigImportCleanupCommandImpl},
                                                        {IID_IPXFILEDATA, kPXFileDataImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kPlexifigActionComponentBoss, ClassID(), kActionComponentInterfaces},
    {kPlexifigImportProviderBoss, ClassID(), kImportProviderInterfaces},
    {kPlexifigDocResponderBoss, ClassID(), kDocResponderInterfaces},
    {kPlexifigImportCleanupCmdBoss, ClassID(), kCleanupCommandInterfaces},
};

constexpr ActionDefinition kActions[] = {
    {kPlexifigPrefsActionID, kPlexifigActionComponentBoss, "0x129a00kPXPrefsMenuKey"},
    {kPlexifigImportFromFileActionID, kPlexifigActionComponentBoss, "0x129a00kPXImportFromFileMenuKey"},
    {kPlexifigImportByNameActionID, kPlexifigActionComponentBoss, "0x129a00kPXImportByNameMenuKey"},
    {kPlexifigSaveToFileActionID, kPlexifigActionComponentBoss, "0x129a00kPXSaveToFileMenuKey"},
    {kPlexifigSaveAsMasterActionID, kPlexifigActionComponentBoss, "0x129a00kPXSaveAsMasterMenuKey"},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x129a00kPXPrefsMenuKey", "Grouped Picture Preferences..."},
    {"enUS", "0x129a00kPXImportFromFileMenuKey", "Place Grouped Picture..."},
    {"enUS", "0x129a00kPXImportByNameMenuKey", "Place Grouped Picture Master..."},
    {"enUS", "0x129a00kPXSaveToFileMenuKey", "Save as Grouped Picture..."},
    {"enUS", "0x129a00kPXSaveAsMasterMenuKey", "Save as Grouped Picture Master..."},
};

const PlugInResources kPlacingResources{.pluginID = kPlexifigPluginID, .classes = kClasses, .addIns = kAddIns,
                                        .strings = kStrings, .actions = kActions};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(PlexifigPlacing, kPlacingResources)
