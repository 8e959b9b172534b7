// Ombrel's module service: the request handler that other plug-ins reach under 'AQMS' (interface 0x12D800 on
// the session). It writes its result into the block's status word (a 16-bit value sign-extended) and never into
// the reply area. Its requests, their slots and results are those of common/bus/ScriptingRequests.h.
#pragma once

#include <cstdint>

#include "common/bus/ScriptingRequests.h"
#include "host/base/IDFile.h"
#include "host/om/CPMUnknown.h"
#include "scripting/OmbrelPlugIn.h"

// The module service's results under the names Ombrel uses.
constexpr int16_t kScriptFileNotFound = kScriptingFileNotFound;
constexpr int16_t kNoScriptRunner = kScriptingNoRunner;
constexpr int16_t kScriptRunnerRefused = kScriptingRunnerRefused;
constexpr int16_t kScriptRunFailed = kScriptingRunFailed;
constexpr int16_t kModuleArgumentMissing = kScriptingArgumentMissing;
constexpr int16_t kModuleOutOfMemory = kScriptingOutOfMemory;
constexpr int16_t kItemScriptNameEmpty = kScriptingItemNameEmpty;

// The script folder of the suite: application / "Scripts" / "Scripts Panel" / "Talvern", and the second place,
// application / "Scripts" / "Talvern".
IDFile GetScriptsPanelMakerFolder();
IDFile GetScriptsMakerFolder();

// Handles the request; answers the result it wrote into the status word.
int32_t HandleScriptingModuleRequest(ModuleRequestBlock* block);

class IQVRScriptingModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IQVRSCRIPTINGMODULE;
};
