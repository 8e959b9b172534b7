// The print hooks and the document watch, registered as their own table: each hook's boss with the service
// provider that announces it to the host.
#include "driver/DocWatch.h"
#include "driver/PrintHooks.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"
#include "host/om/IServices.h"

namespace {

// Pairs the service provider with the interface that does the work. Both entries must stay on one
// boss, since the host finds the hook through the first and then asks that object for the second.
constexpr InterfaceEntry kPrintSetupInterfaces[] = {{IID_IK2SERVICEPROVIDER, kVSPDPrintSetupServiceImpl},
                                                    {IID_IPRINTSETUPPROVIDER, kVSPDPrintSetupProviderImpl}};
constexpr InterfaceEntry kDrawHandlerInterfaces[] = {{IID_IK2SERVICEPROVIDER, kVSPDDrawHandlerServiceImpl},
                                                     {IID_IDRWEVTHANDLER, kVSPDDrawHandlerImpl}};
constexpr InterfaceEntry kPSProcInterfaces[] = {{IID_IK2SERVICEPROVIDER, kVSPDPrintInsertPSProcServiceImpl},
                                                {IID_IPRINTINSERTPSPROCPROVIDER, kVSPDPrintInsertPSProcProviderImpl}};
// The watch carries a third interface, its observer, under the driver's own interface ID and on
// the same boss as the responder, so either can be reached from the other by a query.
constexpr InterfaceEntry kDocWatchInterfaces[] = {{IID_IK2SERVICEPROVIDER, kVSPDDocWatchServiceProviderImpl},
                                                  {IID_IRESPONDER, kVSPDDocWatchResponderImpl},
                                                  {IID_IVSPDDOCWATCHOBSERVER, kVSPDDocWatchObserverImpl}};
// The empty ClassID() in the second place means no parent class: each hook has just the interfaces
// of its own table, where the report dialogs name kDialogBoss there.
constexpr ClassDeclaration kClasses[] = {{kVSPDPrintSetupBoss, ClassID(), kPrintSetupInterfaces},
                                         {kVSPDDrawHandlerBoss, ClassID(), kDrawHandlerInterfaces},
                                         {kVSPDPrintInsertPSProcBoss, ClassID(), kPSProcInterfaces},
                                         {kVSPDDocWatchBoss, ClassID(), kDocWatchInterfaces}};

// Only classes are set; the hooks add nothing to existing bosses and bring no texts or views.
const PlugInResources kHookResources{.pluginID = kQuorrelPluginID, .classes = kClasses};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelHooks, kHookResources)
