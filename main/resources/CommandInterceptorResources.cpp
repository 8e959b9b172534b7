// Lumenfield's resources for its command interceptor: the boss class that serves it. Nothing in the plug-in
// makes or installs one; a caller that wants the interceptor makes the class and calls Install.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/CommandInterceptor.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr InterfaceEntry kCommandInterceptorInterfaces[] = {
    {IID_ICOMMANDINTERCEPTOR, kORVSCommandInterceptorImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kORVSCommandInterceptorBoss, ClassID(), kCommandInterceptorInterfaces},
};
const PlugInResources kFragment{kLumenfieldPluginID, "", "", kClasses, {}, {}};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(CommandInterceptor, kFragment)
