// Services: bosses that offer a service by service ID. The host collects every boss class that serves
// IK2ServiceProvider when the plug-ins are loaded; start-up and shutdown services run through it.
#pragma once

#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

class IK2ServiceProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IK2SERVICEPROVIDER;
    virtual void GetServiceIDs(std::vector<ServiceID>& serviceIDs) const = 0;
};

class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

// The session's table of service providers, in the order the plug-ins were loaded.
class IK2ServiceRegistry : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IK2SERVICEREGISTRY;
    virtual int GetServiceProviderCount(ServiceID serviceID) const = 0;
    // Answers the nth provider's IK2ServiceProvider with a reference added, or nullptr.
    virtual IK2ServiceProvider* QueryNthServiceProvider(ServiceID serviceID, int n) const = 0;
};

// Base of a plug-in's own service provider: answers one service ID.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    CServiceProvider(IPMUnknown* boss, ServiceID serviceID) : CPMUnknown(boss), fServiceID(serviceID) {}
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) const override { serviceIDs.push_back(fServiceID); }

private:
    ServiceID fServiceID;
};
