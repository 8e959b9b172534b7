// The merge engine's globals: the status word every engine step passes on, the current record definition, the
// front document's settings record, the error-parameter buffer, the growable lists of the merge and dialog
// operations, the month names and the run's flags. They are valid from start-up to shutdown; tests reset them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/MemoryLayer.h"
#include "main/foundation/bus/ModuleRequestBus.h"

constexpr size_t kDocumentSlugSize = 620;
constexpr size_t kErrorParameterBufferSize = 256;
constexpr int kEngineHandleCount = 3;
constexpr int kImportFilterCount = 3;

// The format names of the host's import filters whose indexes the engine keeps, in this order.
constexpr const char* kImportFilterFormatNames[kImportFilterCount] = {"RTF Import Filter", "InDesign Tagged Text",
                                                                      "Text Import Filter"};
// The error alert shown when the error-parameter buffer cannot be made.
constexpr const char* kErrorParameterNoMemoryKey = "0x1B9E00kORVSErrorReplaceableParamErrorStringMemory";
// Alerts of the rules companion's answers to a new current definition.
constexpr const char* kRulesVersionErrorKey = "0x1B9E00kORVSCorvaleVersionError";
constexpr const char* kRulesMemoryErrorKey = "0x1B9E00kORVSCorvaleMemoryError";
constexpr const char* kRulesErrorKey = "0x1B9E00kORVSCorvaleError";
// The twelve month-name keys, January first.
extern const char* const kMonthNameKeys[12];

struct EngineGlobals {
    int16_t engineStatus = 0;
    uint8_t currentDefinitionName[256] = {};  // length-prefixed
    RecordDefinition* currentDefinition = nullptr;
    uint8_t frontDocumentSettings[kDocumentSlugSize] = {};
    Ptr errorParameter = nullptr;  // 256 bytes, a length-prefixed text, or none
    Handle handles[kEngineHandleCount] = {};
    Ptr jobLogPathText = nullptr;  // the path of request 1204, zero-terminated, or none
    int32_t importFilterIndexes[kImportFilterCount] = {-1, -1, -1};
    std::vector<PMString> monthNames;
    // The run's flags and counters.
    uint8_t runBusy = 0;
    uint8_t documentWatchSuppressed = 0;
    int32_t jobCounter = 0;
    int32_t recordCounter = 0;
    std::string recordRangeText;
    int16_t uiIsEnglish = 1;
    // The idle task's flags.
    int16_t idleBusy = 0;
    int16_t layoutRedrawRequested = 0;
    int16_t copyFitQuestionAsked = 0;
    // The session-long block of the generic sender to the output drivers and the copy-fitting companion.
    ModuleRequestBus bus;

    // Back to the state of a freshly loaded plug-in, without freeing anything (tests free first).
    void Reset() { *this = EngineGlobals{}; }
};
EngineGlobals& GetEngineGlobals();

// Resets the globals: status 0, no current definition, the error-parameter buffer (an error alert when it
// cannot be made), three empty handles, the run state, the import filter indexes and the month names.
void InitEngineGlobals();
// Frees the buffers and handles and empties the state; the status becomes 0.
void ReleaseEngineGlobals();

// The current record definition's name (length-prefixed, 256 bytes).
uint8_t* GetCurrentRecordDefinitionName();

// Puts a length-prefixed text into the error-parameter buffer, shown with the next engine error.
void SetEngineErrorParameter(const uint8_t* text);

// Makes the definition of that name (length-prefixed; empty: the first of the current set) current and hands
// its rules store to the rules companion. Answers 0, the lookup's status (also kept as the engine status), or
// -1018 when no rules companion answered (no alert). The companion's errors are shown and answer 0; the
// definition stays current in every case.
int16_t SetCurrentRecordDefinition(const uint8_t* name);

// The host's user-interface language: sets the UI-is-English flag when the host names its language.
void UpdateUIIsEnglishFlag();
