// Ombrel's script provider (QVRScriptingScriptProvider): serves the methods of the method table
// (ScriptMethods.h) on the application object; every other method and property goes to the host's default
// handling. Its boss also serves the host's script-provider service, so that the host finds it.
#pragma once

#include "host/script/ScriptProvider.h"
#include "scripting/OmbrelPlugIn.h"

constexpr ImplementationID kQVRScriptingScriptServiceImpl{0x12D811};

class QVRScriptingScriptProvider : public CScriptProvider {
public:
    explicit QVRScriptingScriptProvider(IPMUnknown* boss);
    // Dispatches by the method's script ID; an ID the table does not hold goes to the base.
    ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target) override;
};
