// Ombrel's start-up and shutdown service.
//
// Start-up, in order: empties the two script value texts (not translatable); decides where the maker folder lies
// (beside the application when its "Plug-Ins/Talvern/Config" exists, else in the roaming folder); reads, checks
// and rewrites the preferences file; installs the command interceptor of the session workspace with the session's
// command processor. Shutdown removes the interceptor again.
#pragma once

#include "host/om/InterfacePtr.h"

class ICommandInterceptor;

void StartOmbrelPlugIn();
void ShutDownOmbrelPlugIn();

// The command interceptor of the session workspace (interface 0x12D805); null when the workspace lacks it.
InterfacePtr<ICommandInterceptor> QueryScriptingCommandInterceptor();
