// The scripted output parameters: the four requests through which a script prepares an output run without the
// output dialogs (1215 PPML, 1245 PDF, 1247 PostScript, 1249 optimized PostScript). Each writes the given values
// into the current settings of the preferences record and into the run values the next run reads
// (ScriptedRunValues), then writes the preferences file.
//
// Every parameter travels as an address in a pointer slot of the argument area (slot n at 584 + 8n): texts as
// length-prefixed strings of at most 255 bytes, paths as zero-terminated UTF-8, bytes, int32 and 64-bit reals as
// the sender's variables. A null slot, or a null argument area, leaves its setting unchanged.
//
// A request whose values cannot be taken as they are is refused whole: nothing changes, and the handler answers
// kScriptedParamsRefused. Refused are a negative page-set count (the PDF request also knows -1 and -3), and a
// path longer than its field (or than kScriptedPathLimit for the output folder), which is never cut. Pop-up
// values out of their range leave their setting as it was and are not refused. The answer goes into the reply
// area's first int16; the status of the block is the module service's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bus/ModuleRequest.h"

constexpr int32_t kScriptedPPMLParamsSelector = 1215;
constexpr int32_t kScriptedPDFParamsSelector = 1245;
constexpr int32_t kScriptedPSParamsSelector = 1247;
constexpr int32_t kScriptedOptPSParamsSelector = 1249;

// The answer of a request whose values were taken.
constexpr int16_t kScriptedParamsTaken = 0;
// The answer of a refused request (a parameter error): nothing was changed.
constexpr int16_t kScriptedParamsRefused = -50;
// The longest output folder a request may give, in bytes, without its terminator and the separator added to it.
constexpr size_t kScriptedPathLimit = 4095;

int16_t SetScriptedPPMLParams(const ModuleRequestArgumentArea* argumentArea);
int16_t SetScriptedPDFParams(const ModuleRequestArgumentArea* argumentArea);
int16_t SetScriptedPSParams(const ModuleRequestArgumentArea* argumentArea);
int16_t SetScriptedOptPSParams(const ModuleRequestArgumentArea* argumentArea);

// Whether the selector is one of the four.
bool IsScriptedOutputParamsSelector(int32_t selector);
// Calls the selector's handler with the block's argument area and writes its answer into the first int16 of the
// block's reply area (when there is one); answers the same value. A selector that is not one of the four answers
// kScriptedParamsRefused and writes nothing.
int16_t HandleScriptedOutputParams(ModuleRequestBlock* block);
