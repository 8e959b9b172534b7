// Ombrel's resources: the module object added to the session, the command interceptor added to the session
// workspace, the script provider, the frame-tag data on page items with its set-data command and the document's block on the
// document's workspace, the start-up boss, and the English texts of the plug-in's string keys.
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/ScriptingScriptProvider.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IQVRSCRIPTINGMODULE, kQVRScriptingModuleImpl},
};
constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IQVRCOMMANDINTERCEPTOR, kQVRCommandInterceptorImpl},
};
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IQVRSCRIPTINGFRAMETAGDATA, kQVRScriptingFrameTagDataPersistImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IQVRSCRIPTINGDOCPREFS, kQVRScriptingDocPrefsImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kSessionBoss, kSessionAddIns},
    {kWorkspaceBoss, kWorkspaceAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kDocWorkspaceBoss, kDocWorkspaceAddIns},
};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kQVRScriptingStartupShutdownImpl},
};
constexpr InterfaceEntry kFrameTagCommandInterfaces[] = {{IID_ICOMMAND, kQVRScriptingFrameTagSetDataCmdImpl},
                                                          {IID_IQVRSCRIPTINGFRAMETAGDATA, kQVRScriptingFrameTagDataImpl}};
// The script provider, found by the host through the script-provider service.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kQVRScriptingScriptServiceImpl},
    {IID_ISCRIPTPROVIDER, kQVRScriptingScriptProviderImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kQVRScriptingScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kQVRScriptingStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kQVRScriptingFrameTagSetDataCmdBoss, ClassID(), kFrameTagCommandInterfaces},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x12d800kQVRScriptingMsgStr1Key",
     "The Ombrel preferences file belongs to another version and has been replaced by the default settings."},
    {"enUS", "0x12d800kQVRScriptingAboutBoxStringKey", "Ombrel 1.0: script methods and PDF tools of the suite."},
    {"enUS", "0x12d800kQVRScriptingFrameTagSetDataCmdKey", "Set Script Name"},
    {"enUS", "0x12d800kQVRScriptsFolderNameKey", "Talvern"},
};

}  // namespace

const PlugInResources kOmbrelResources{.pluginID = kOmbrelPluginID, .name = kOmbrelPlugInName, .version = "1.0",
                                       .classes = kClasses, .addIns = kAddIns, .strings = kStrings};
