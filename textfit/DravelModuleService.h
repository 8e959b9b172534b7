// Dravel's end of the module message bus ('AQMK'): the other plug-ins fit frames, pages and documents, read and
// choose presets, tag frames and drive the panel through it. Every request runs synchronously inside the
// sender's call.
//
// Each request is one FitRequestRecord (common/bus/CopyFitRequests.h: the selectors and which fields each reads
// and writes); the argument area is not used.
//
// The result is 0, -1 (refused: unknown selector, missing target, suspended), -1001 (no valid fit tag: 909,
// 913), or a fit status (FitStatus.h) with 1 read as -1, FitLimitReached as 0, LeadingIsAuto as -6215 and the
// codes 0xF4B05 to 0xF4B07 as -6212 to -6214. A fit mode or stepping policy override that is not one of the
// engine's is refused with -1.
//
// Pages of 901 and 902 are all fitted, each as a batch of its own: the result is the first page's error that is
// neither a limit reached nor "nothing fitted on this page", else "nothing fitted" when no page fitted any text,
// else 0; the counters are added up over the pages.
#pragma once

#include <cstdint>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRequest.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitStatus.h"

constexpr int32_t kFitNoValidTag = -1001;
constexpr const char* kFitOfferUndoAlertKey = "F4BDfltsAlrt";

// The result written at offset 0 for a fit status.
int32_t MapFitResult(FitStatus status);
void HandleFitModuleMessage(ModuleRequestBlock* block);

// The module object on the session.
class IDravelModuleAPI : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELMODULEAPI;
};
