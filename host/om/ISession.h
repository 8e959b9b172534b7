// The session, the application and the session workspace: the three bosses that live as long as the host runs.
#pragma once

#include <string>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IApplication;
class IWorkspace;

class ISession : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISESSION;
    // Both answer with a reference added.
    virtual IApplication* QueryApplication() const = 0;
    virtual IWorkspace* QueryWorkspace() const = 0;
};

class IApplication : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IAPPLICATION;
    virtual std::string GetApplicationName() const = 0;
    virtual std::string GetVersionString() const = 0;
    // The user-interface language, for example "enUS".
    virtual std::string GetUILocale() const = 0;
};

// The session workspace: a boss whose persistent implementations the host keeps in a file of the user's
// roaming folder, read at start and written at shutdown.
class IWorkspace : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWORKSPACE;
    virtual void SetModified() = 0;
    virtual bool IsModified() const = 0;
};

// The session of the running host, without a reference added; nullptr while no host runs.
ISession* GetExecutionContextSession();
