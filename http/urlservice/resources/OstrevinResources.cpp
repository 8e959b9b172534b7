// Ostrevin's resources: the URL transfer service added to the session and the start-up boss that prepares and
// releases the transfer library.
#include "http/urlservice/OstrevinPlugIn.h"

#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IURLTRANSFERSERVICE, kURLTransferServiceImpl},
};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kOstrevinStartupShutdownImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kOstrevinStartupShutdownBoss, ClassID(), kStartupInterfaces},
};

}  // namespace

const PlugInResources kOstrevinResources{kOstrevinPluginID, kOstrevinPlugInName, "1.0", kClasses, kAddIns, {}};
