#include "host/om/HostContext.h"

#include "host/om/ISession.h"

HostContext& CurrentHostContext()
{
    static HostContext context;
    return context;
}

ISession* GetExecutionContextSession() { return CurrentHostContext().session; }
