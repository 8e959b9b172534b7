// Lumenfield's two module objects on the session: the merge module ('RozM') and the pricing module ('RozL').
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/MergeModules.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IORVSVELDSPINNERMODULE, kORVSVeldspinnerModuleImpl},
    {IID_IORVSCARTAVELMODULE, kORVSCartavelModuleImpl},
};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

const PlugInResources kMergeModuleResources{.pluginID = kLumenfieldPluginID, .addIns = kAddIns};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(MergeModules, kMergeModuleResources)
