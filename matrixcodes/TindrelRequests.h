// Tindrel's side of the module message bus as a sender: its router, which knows three codes, and the one
// request it sends, asking the scripting plug-in to run a script file.
#pragma once

#include <cstdint>
#include <span>

#include "common/foundation/ModuleRequestBus.h"
#include "host/base/IDFile.h"

// The router table: 'AQMS' the scripting plug-in, 'AQMw' the rules companion, 'RozM' the main plug-in's merge
// module.
std::span<const ModuleRoute> GetTindrelModuleRoutes();
// Hands the block to the receiver of one of those codes. Answers 0 when it was called; -1 for any other code,
// or when the session has nobody serving the code's interface, without touching the block.
int32_t RouteTindrelRequest(int32_t code, int32_t unused, ModuleRequestBlock* block);

// What the scripting plug-in answers for a script file that does not exist.
constexpr int32_t kScriptFileNotFoundStatus = -6151;

// Asks the scripting plug-in ('AQMS' 1201, long form, status preset -1) to run a script file: slot 0 the file
// name (length-prefixed; a full path or a bare name), slot 1 the address that receives the script's result
// text (a C-heap buffer the caller frees) or null, slot 2 the address of its int32 length or null, slot 3 the
// folder in which a bare name is looked up. Answers the block's status: 0 ran, the scripting plug-in's error,
// or -1 when no scripting plug-in answered.
int32_t RunScriptFileRequest(const uint8_t* scriptName, char** resultText, int32_t* resultLength,
                             const IDFile* folder);
