// The requests between the main merge plug-in and the output drivers, as both sides lay them out: the version
// handshake (401), the driver's registration (305, and 302 from older drivers), the start of an output run
// (306), the run's status query (307) and the completion of an asynchronous step (402). The main merge plug-in
// writes 306, 307 and 402 and reads 305; a driver writes 305 and reads the others. Both include this header, so
// an offset that moves moves on both sides; the static asserts pin each field where the other side looks.
//
// Numbers are native-order (little-endian); the records live in the sender's memory and are reached only through
// the block's two pointers (ModuleRequest.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"
#include "host/doc/UIDRef.h"

class IDFile;
class PMString;

// ---- Selectors the main merge plug-in receives from the drivers. The drivers' own selectors (306, 307, 401,
// 402 and the scripted requests) are OutputDriverSelector of OutputDriverRequests.h.
constexpr int32_t kRegisterOutputDriverSelector = 302;  // older drivers' registration, same record as 305
constexpr int32_t kRegisterOutputKindSelector = 305;    // a driver registers its output kind
constexpr int32_t kVersionHandshakeSelector = 401;      // a driver asks for the main merge plug-in's version

// Output kinds of the drivers of this suite.
constexpr int32_t kPdfOutputKind = 11007;
constexpr int32_t kPpmlOutputKind = 11001;
constexpr int32_t kOptimizedPostScriptOutputKind = 11011;

// ---- 401: the version handshake. The driver presets the status to -2 and sends a cleared argument area; the
// main merge plug-in answers status 0 and writes its version there. A status still at -2 means nobody answered.
constexpr int32_t kHandshakeUnansweredStatus = -2;
constexpr uint32_t kHandshakeMajorOffset = 180;  // int32
constexpr uint32_t kHandshakeMinorOffset = 184;  // int32
// The oldest main merge plug-in the drivers work with.
constexpr int32_t kOldestMergeVersionMajor = 5;
constexpr int32_t kOldestMergeVersionMinor = 12;
constexpr bool IsSupportedMergeVersion(uint32_t major, uint32_t minor)
{
    return major > static_cast<uint32_t>(kOldestMergeVersionMajor) ||
           (major == static_cast<uint32_t>(kOldestMergeVersionMajor) &&
            minor >= static_cast<uint32_t>(kOldestMergeVersionMinor));
}
static_assert(IsSupportedMergeVersion(5, 12) && IsSupportedMergeVersion(6, 0) && !IsSupportedMergeVersion(5, 11));

// ---- 305 (and 302): the registration record, the request's 304-byte reply area, written by the driver.
struct OutputDriverRegistration {
    int16_t result;            // 0: the driver presets it; the main merge plug-in leaves it
    uint8_t reserved0[10];
    int32_t outputKind;        // 12
    int32_t driverValue1;      // 16 (0 from this suite's drivers)
    uint8_t reserved1[2];
    int16_t driverValue2;      // 22
    int16_t driverValue3;      // 24
    int16_t driverValue4;      // 26
    uint8_t displayName[132];  // 28: length-prefixed
    int32_t moduleCode;        // 160: the driver's own module code, where 306 and 307 are routed
    uint8_t reserved2[140];
};
static_assert(std::is_trivially_copyable_v<OutputDriverRegistration>);
static_assert(offsetof(OutputDriverRegistration, outputKind) == 12);
static_assert(offsetof(OutputDriverRegistration, driverValue1) == 16);
static_assert(offsetof(OutputDriverRegistration, driverValue2) == 22);
static_assert(offsetof(OutputDriverRegistration, driverValue3) == 24);
static_assert(offsetof(OutputDriverRegistration, driverValue4) == 26);
static_assert(offsetof(OutputDriverRegistration, displayName) == 28);
static_assert(offsetof(OutputDriverRegistration, moduleCode) == 160);
static_assert(sizeof(OutputDriverRegistration) == kOutputRunRecordSize);

// ---- 306: the start of an output run. The main merge plug-in sends this 304-byte record through the block's
// reply pointer and a 2440-byte argument area, both zero-filled before it writes.
//
// Two layouts were once in use for bytes 140 to 167; this is the one both sides keep:
//  - 140 is the number of page sets the run's records fill (records ÷ records per page set, rounded up): the
//    driver counts jobs and page sets with it. It is at least 1 for a run that has records; a driver never
//    divides by it and never stops a run early because of it (the record range decides where the run ends).
//  - 144 is the preprocessing timing, 166 and 167 the two progress flags.
//  - 232 holds the address of the data file's path as NUL-terminated UTF-8 text (null when there is none), not a
//    host string object: a plug-in never reads another plug-in's object bytes. The text lives for the call; the
//    driver copies it.
struct OutputRunRequest {
    int32_t result;              // 0: written by the driver
    uint8_t reserved0[92];
    uint8_t document[16];        // 96: the UIDRef of the run's document (StoreRunDocument / LoadRunDocument)
    int32_t firstRecord;         // 112: 1-based
    int32_t endRecord;           // 116: first record + number of records (one past the last)
    int32_t recordsPerPageSet;   // 120: 1 when a page set takes one record
    int32_t mergeMode;           // 124: passed back with every merge request
    int32_t firstRecordOffset;   // 128: 1 when the data file starts with a header line
    int32_t rangeStart;          // 132: the merge's first record index as the main merge plug-in keeps it
    int32_t rangeEnd;            // 136: the last record number a record range may reach
    int32_t pageSetCount;        // 140: page sets of the run (see above)
    uint8_t preprocessOnce;      // 144: 1 runs the preprocessing script once before the working copy is saved,
                                 //      0 before each record range
    uint8_t reserved1[15];
    int32_t driverModuleCode;    // 160: the driver's own code; the request is routed by it
    uint8_t scriptedRun;         // 164: started by a script, not by the user
    uint8_t scriptedShowsUI;     // 165: a scripted run that still shows its dialogs and alerts
    uint8_t showProgress;        // 166: show the run's progress dialog
    uint8_t showSecondProgress;  // 167: show the second-level progress (pages, finishing)
    const IDFile* stateFile;     // 168: the session state file, or null
    int32_t stateFileStep;       // 176: percent step at which the state file is rewritten
    uint8_t reserved2[4];
    const IDFile* responseFile;  // 184: the response file of an outside job controller, or null
    int32_t responseFileStep;    // 192: percent step at which it is polled
    uint8_t reserved3[4];
    const PMString* statusURL;   // 200: the status URL, or null
    int32_t statusURLStep;       // 208: percent step at which the status is posted
    uint8_t reserved4[4];
    uint8_t reserved5[8];        // 216: null
    int32_t reopenAfterJobs;     // 224: close and reopen the working copy after this many jobs (0 never)
    uint8_t reserved6[4];
    const char* dataFilePath;    // 232: NUL-terminated UTF-8, or null
    uint8_t reserved7[64];
};
static_assert(std::is_trivially_copyable_v<OutputRunRequest>);
static_assert(offsetof(OutputRunRequest, document) == 96);
static_assert(offsetof(OutputRunRequest, firstRecord) == 112);
static_assert(offsetof(OutputRunRequest, endRecord) == 116);
static_assert(offsetof(OutputRunRequest, recordsPerPageSet) == 120);
static_assert(offsetof(OutputRunRequest, mergeMode) == 124);
static_assert(offsetof(OutputRunRequest, firstRecordOffset) == 128);
static_assert(offsetof(OutputRunRequest, rangeStart) == 132);
static_assert(offsetof(OutputRunRequest, rangeEnd) == 136);
static_assert(offsetof(OutputRunRequest, pageSetCount) == 140);
static_assert(offsetof(OutputRunRequest, preprocessOnce) == 144);
static_assert(offsetof(OutputRunRequest, driverModuleCode) == 160);
static_assert(offsetof(OutputRunRequest, scriptedRun) == 164);
static_assert(offsetof(OutputRunRequest, scriptedShowsUI) == 165);
static_assert(offsetof(OutputRunRequest, showProgress) == 166);
static_assert(offsetof(OutputRunRequest, showSecondProgress) == 167);
static_assert(offsetof(OutputRunRequest, stateFile) == 168);
static_assert(offsetof(OutputRunRequest, stateFileStep) == 176);
static_assert(offsetof(OutputRunRequest, responseFile) == 184);
static_assert(offsetof(OutputRunRequest, responseFileStep) == 192);
static_assert(offsetof(OutputRunRequest, statusURL) == 200);
static_assert(offsetof(OutputRunRequest, statusURLStep) == 208);
static_assert(offsetof(OutputRunRequest, reopenAfterJobs) == 224);
static_assert(offsetof(OutputRunRequest, dataFilePath) == 232);
static_assert(sizeof(OutputRunRequest) == kOutputRunRecordSize);
// Where the router finds the driver's code (ModuleRequestBus::SendToOutputDriver reads it there).
static_assert(offsetof(OutputRunRequest, driverModuleCode) == 160);

// The 306 argument area: the fields a driver reads.
constexpr uint32_t kRunDataRecordCountOffset = 108;     // int32: records in the data file
constexpr uint32_t kRunSequenceNumbersUsedOffset = 124; // int32: sequence numbers in use (not read by the drivers)
struct OutputRunArguments {
    int32_t dataFileRecordCount = 0;  // 108
    int32_t sequenceNumbersUsed = 0;  // 124
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kRunDataRecordCountOffset, self.dataFileRecordCount);
        wire.Int32(kRunSequenceNumbersUsedOffset, self.sequenceNumbersUsed);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    // A missing area reads as zeros.
    static OutputRunArguments Decode(const uint8_t* area) { return busslots::DecodeFields<OutputRunArguments>(area); }
};

// ---- 307: the status query: eight pointer slots, OutputRunStatusQuery of OutputDriverRequests.h.

// ---- 402: the completion of an asynchronous step, in the block's reply area. The driver reads three fields;
// the main merge plug-in may send a longer record.
struct RequestCompletion {
    int32_t result;    // 0: 0 success, anything else failure (an int16 status sign-extended)
    int32_t selector;  // 4: the selector of the step that finished
    uint8_t stop;      // 8: for 570, 1 when the check asks the run not to go on
    uint8_t reserved[3];
};
static_assert(offsetof(RequestCompletion, result) == 0);
static_assert(offsetof(RequestCompletion, selector) == 4);
static_assert(offsetof(RequestCompletion, stop) == 8);
constexpr uint32_t kRequestCompletionRecordSize = sizeof(RequestCompletion);
static_assert(kRequestCompletionRecordSize == 12);

// The run's document travels as the bytes of its UIDRef (a database address and a UID): both sides run in one
// host process with its one document database.
static_assert(std::is_trivially_copyable_v<UIDRef> && sizeof(UIDRef) == sizeof(OutputRunRequest::document));
inline void StoreRunDocument(OutputRunRequest& request, const UIDRef& document)
{
    std::memcpy(request.document, &document, sizeof document);
}
inline UIDRef LoadRunDocument(const OutputRunRequest& request)
{
    UIDRef document;
    std::memcpy(&document, request.document, sizeof document);
    return document;
}

// Copies between a record struct and an area (areas are byte ranges without alignment).
template <typename Record>
inline Record ReadWireRecord(const uint8_t* area)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    std::memcpy(&record, area, sizeof record);
    return record;
}
template <typename Record>
inline void WriteWireRecord(uint8_t* area, const Record& record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memcpy(area, &record, sizeof record);
}
