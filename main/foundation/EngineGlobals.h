// The merge engine's globals: the status word every engine step passes on, the current record definition, the
// front document's settings record, the error-parameter buffer, the growable lists of the merge and dialog
// operations, the month names and the run's flags. They are valid from start-up to shutdown; a member of
// LumenfieldState.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/ErrorUtils.h"

struct RecordDefinition;

constexpr size_t kDocumentSlugSize = 620;
constexpr size_t kErrorParameterBufferSize = 256;
constexpr int kEngineHandleCount = 3;
constexpr int kImportFilterCount = 3;

// The format names of the host's import filters whose indexes the engine keeps, in this order.
constexpr const char* kImportFilterFormatNames[kImportFilterCount] = {"RTF Import Filter", "InDesign Tagged Text",
                                                                      "Text Import Filter"};

// The twelve month-name keys, January first.
extern const char* const kMonthNameKeys[12];

// A host error code as the engine's status word: the host's codes fit 16 bits and are kept as they are. The one
// road from an ErrorCode to an engine status, so that no host code becomes a status unseen.
constexpr int16_t EngineStatusFromError(ErrorCode error) { return static_cast<int16_t>(error); }

struct EngineGlobals {
    // The status of the last engine step that failed, reported once by the next request or idle tick. Three frames
    // store it, nothing else: the module-request dispatcher (MergeModuleRequests.cpp), the merge job queue with the
    // idle task's steps (MergeJobQueue.cpp) and the host actions' frame (RunUserAction). Every other function
    // answers its status to its caller.
    int16_t engineStatus = 0;
    uint8_t currentDefinitionName[256] = {};  // length-prefixed
    RecordDefinition* currentDefinition = nullptr;
    uint8_t frontDocumentSettings[kDocumentSlugSize] = {};
    Ptr errorParameter = nullptr;  // 256 bytes, a length-prefixed text, or none
    Handle handles[kEngineHandleCount] = {};
    Ptr jobLogPathText = nullptr;  // the path of request 1204, zero-terminated, or none
    int32_t importFilterIndexes[kImportFilterCount] = {-1, -1, -1};
    // The session's two text-import options, kept while a filter import runs with the document's own
    // (SaveImportTextSettings); savedImportSettings tells whether they are kept.
    bool savedImportSettings = false;
    bool savedImportQuotes = false;
    bool savedImportRemoveFormatting = false;
    std::vector<PMString> monthNames;
    // The run's flags and counters.
    uint8_t runBusy = 0;
    uint8_t documentWatchSuppressed = 0;
    int32_t jobCounter = 0;
    int32_t recordCounter = 0;
    std::string recordRangeText;
    // The preflight's record range (record numbers), written into the preflight results.
    int32_t preflightFirstRecord = 0;
    int32_t preflightLastRecord = 0;
    int16_t uiIsEnglish = 1;
    // The idle task's flags.
    int16_t idleBusy = 0;
    int16_t layoutRedrawRequested = 0;
    int16_t copyFitQuestionAsked = 0;
    // The copy-fitted frames of the document a run started on, counted when it starts (request 1419).
    int32_t runFitFrameCount = 0;
    // The session-long block of the generic sender to the output drivers and the copy-fitting companion.
    ModuleRequestBus bus;

    // Back to the state of a freshly loaded plug-in, without freeing anything (tests free first).
    void Reset() { *this = EngineGlobals{}; }
};
EngineGlobals& GetEngineGlobals();

// The current record definition's name (length-prefixed, 256 bytes).
uint8_t* GetCurrentRecordDefinitionName();

// Puts a length-prefixed text into the error-parameter buffer, shown with the next engine error.
void SetEngineErrorParameter(const uint8_t* text);

// The frame of a host action that is neither a module request nor a step of the job queue: a dialog's button or
// OK, a menu action, a document signal, the plug-in's start-up and shutdown, a step of the command-line tool. It
// runs the action with the pending engine status and keeps what the action answers as the engine status (the
// next request or idle tick reports it); answers it too.
int16_t RunUserAction(const std::function<int16_t(int16_t status)>& action);
// The same frame for a host action whose steps have run: a failure they answered becomes the engine status; 0
// leaves a pending status as it is.
void KeepUserActionFailure(int16_t status);
// The same frame for a host that tells the status itself instead of leaving it for a report (the command-line
// tool between its steps, the plug-in's shutdown): answers the pending status and clears it.
int16_t TakeEngineStatus();
