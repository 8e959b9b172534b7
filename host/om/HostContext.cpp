/*
 * Keeps the process's one host context, from which the session is read.
 */
#include "host/om/HostContext.h"

#include "host/om/ISession.h"

namespace {

HostContext gHostContext;

}  // namespace

HostContext& CurrentHostContext() { return gHostContext; }

ISession* GetExecutionContextSession() { return gHostContext.session; }
