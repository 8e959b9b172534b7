// The scripted output parameters: the four requests through which a script prepares an output run without the
// output dialogs (1215 PPML, 1245 PDF, 1247 PostScript, 1249 optimized PostScript). Each writes the given values
// into the current settings of the preferences record and into the run values the next run reads
// (ScriptedRunValues), then writes the preferences file.
//
// Every parameter travels as an address in a pointer slot of the argument area; the slots are the members of
// the request structs of common/bus/OutputDriverRequests.h. A null slot, or a null argument area, leaves its
// setting unchanged.
//
// A request whose values cannot be taken as they are is refused whole: nothing changes, and the handler answers
// kScriptedParamsRefused. Refused are a negative page-set count (the PDF request also knows -1 and -3), and a
// path longer than its field (or than kScriptedPathLimit for the output folder), which is never cut. Pop-up
// values out of their range leave their setting as it was and are not refused. The answer goes into the reply
// area's first int16; the status of the block is the module service's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bus/OutputDriverRequests.h"

// The longest output folder a request may give, in bytes, without its terminator and the separator added to it.
constexpr size_t kScriptedPathLimit = 4095;

int16_t SetScriptedPPMLParams(const ScriptedPPMLParams& params);
int16_t SetScriptedPDFParams(const ScriptedPDFParams& params);
int16_t SetScriptedPSParams(const ScriptedPSParams& params);
int16_t SetScriptedOptPSParams(const ScriptedOptPSParams& params);

// Whether the selector is one of the four.
bool IsScriptedOutputParamsSelector(int32_t selector);
// Decodes the block's argument area for the selector's handler, calls it and writes its answer into the first
// int16 of the block's reply area (when there is one); answers the same value. A selector that is not one of
// the four answers kScriptedParamsRefused and writes nothing.
int16_t HandleScriptedOutputParams(ModuleRequestBlock* block);
