// The host's own numbers: every class, interface, implementation and service of the host that plug-ins refer
// to, each under one name. Host IDs sit below 0x10000, apart from every plug-in prefix.
#pragma once

#include "host/om/IDs.h"

constexpr PluginID kHostPluginID{0x00000001};  // the host itself, owner of its own implementations

// Interfaces.
constexpr InterfaceID IID_IUNKNOWN{0x00000001};              // the boss itself
constexpr InterfaceID IID_ISESSION{0x00000002};              // the session: application, workspace, services
constexpr InterfaceID IID_IAPPLICATION{0x00000003};          // name, version, idle-task manager
constexpr InterfaceID IID_IWORKSPACE{0x00000004};            // the session workspace (persistent)
constexpr InterfaceID IID_IK2SERVICEPROVIDER{0x00000005};    // a boss that offers services by service ID
constexpr InterfaceID IID_ISTARTUPSHUTDOWN{0x00000006};      // start-up and shutdown of a plug-in
constexpr InterfaceID IID_IK2SERVICEREGISTRY{0x00000007};    // the session's table of service providers
constexpr InterfaceID IID_IIDLETASK{0x00000008};             // an idle task
constexpr InterfaceID IID_IIDLETASKMGR{0x00000009};          // the application's idle-task manager
constexpr InterfaceID IID_IPLUGINLIST{0x0000000A};           // the loaded plug-ins and their implementations
constexpr InterfaceID IID_IOBJECTMODEL{0x0000000B};          // registration of implementations
constexpr InterfaceID IID_IPMPERSIST{0x0000000C};            // marks a persistent implementation's boss data

// Classes.
constexpr ClassID kSessionBoss{0x00000101};          // one per run of the host
constexpr ClassID kApplicationBoss{0x00000102};
constexpr ClassID kWorkspaceBoss{0x00000103};        // the session workspace, kept in the roaming folder
constexpr ClassID kUtilsBoss{0x00000104};            // stateless utilities that plug-ins add to

// Implementations of the host.
constexpr ImplementationID kSessionImpl{0x00000201};
constexpr ImplementationID kApplicationImpl{0x00000202};
constexpr ImplementationID kWorkspaceImpl{0x00000203};
constexpr ImplementationID kServiceRegistryImpl{0x00000204};
constexpr ImplementationID kIdleTaskMgrImpl{0x00000205};
constexpr ImplementationID kPlugInListImpl{0x00000206};
constexpr ImplementationID kObjectModelImpl{0x00000207};
// A service provider that answers kStartupShutdownService: plug-ins put it on their start-up boss beside their
// own IStartupShutdownService implementation.
constexpr ImplementationID kStartupShutdownProviderImpl{0x00000208};

// Services.
constexpr ServiceID kStartupShutdownService{0x00000301};  // run at start in load order, at shutdown in reverse
