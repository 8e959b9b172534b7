// The parameter area that the requests to the ODBC companion ('AQMj') and the HTTP data companion ('AQML')
// share, the placeholder entries their statements take, and the scratch variables of the six error-detail
// outputs that most of their requests carry.
//
// Parameter area (the reply area of the short-form request; 152 bytes for ODBC, 160 for HTTP), zero-filled,
// native byte order:
//
//   offset  size  meaning
//        0     2  int16 1, written by the sender (not by request 812)
//        2     2  int16 result, written by the companion: 0 success, else the companion's error code
//        8     8  slot 0: the first argument
//       16     8  slot 1 ...  one 8-byte slot per argument; an int32 lies in the low four bytes of its slot,
//                 a pointer fills it
//
// Error details: six slots after the arguments point to the sender's own variables, in this order: an int16
// native error, a first detail text, its int32 length, an int32 code, a second detail text, its int32 length.
// Texts that come back are blocks of the shared memory service; the sender frees them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"

constexpr uint32_t kCompanionAreaVersionOffset = 0;
constexpr uint32_t kCompanionAreaResultOffset = 2;
constexpr int16_t kCompanionAreaVersion = 1;
// Status preset of the requests of both companions (all but ODBC request 812).
constexpr int32_t kCompanionRequestPreset = -1;

// Offset of argument slot n (0-based).
constexpr uint32_t CompanionSlotOffset(uint32_t slot) { return 8 + 8 * slot; }
static_assert(CompanionSlotOffset(0) == 8 && CompanionSlotOffset(12) == 104);

// One entry of the placeholder list of a statement or request (ODBC 810, HTTP 860): entries follow each other
// every 48 bytes, laid out as the HTTP data companion's HTTPReplacementPair (common/bus/HttpDataRequests.h; the
// senders leave the description null). The texts are not terminated; the list and its texts belong to the caller
// for the call.
using HTTPPlaceholderValue = HTTPReplacementPair;

// The source, user and password a data companion connects with (texts with their lengths, no terminator).
struct CompanionLogin {
    const char* source = nullptr;
    int32_t sourceLength = 0;
    const char* user = nullptr;
    int32_t userLength = 0;
    const char* password = nullptr;
    int32_t passwordLength = 0;
};
// The caller's variables of a companion's source dialog: on entry the current source, user and password, on
// return the companion's new blocks with their lengths.
struct CompanionLoginBlocks {
    char** source = nullptr;
    int32_t* sourceLength = nullptr;
    char** user = nullptr;
    int32_t* userLength = nullptr;
    char** password = nullptr;
    int32_t* passwordLength = nullptr;
};
// A statement or request for a data companion's connection: the fragment text, a second fragment (or null) and
// the placeholder list (or null) for the source.
struct CompanionDataRequest {
    const char* source = nullptr;
    int32_t sourceLength = 0;
    const char* text = nullptr;
    int32_t textLength = 0;
    const char* secondText = nullptr;
    int32_t secondLength = 0;
    const HTTPPlaceholderValue* placeholders = nullptr;
    int32_t placeholderCount = 0;
};

// The sender's variables for the six error-detail outputs. They start cleared, so a text found in them after
// the request came from the companion; the destructor frees what is still held.
class CompanionErrorDetails {
public:
    CompanionErrorDetails() = default;
    ~CompanionErrorDetails() { FreeTexts(); }
    CompanionErrorDetails(const CompanionErrorDetails&) = delete;
    CompanionErrorDetails& operator=(const CompanionErrorDetails&) = delete;

    // Writes the addresses of the six variables into six slots of the area from that offset on.
    void PointSlotsAt(uint8_t* area, uint32_t offset);
    // Frees both detail texts that came back (shared memory service) and clears them.
    void FreeTexts();

    const char* SecondText() const { return fSecondText; }
    int32_t SecondLength() const { return fSecondLength; }

private:
    int16_t fNativeError = 0;
    char* fFirstText = nullptr;
    int32_t fFirstLength = 0;
    int32_t fCode = 0;
    char* fSecondText = nullptr;
    int32_t fSecondLength = 0;
};

// The steps every request to either companion takes, over its short-form request (the area size is the
// companion's).

// The caller's result cleared, the area zeroed with its version word, the selector set with status -1.
template <uint32_t AreaSize>
void PrepareCompanionRequest(ShortModuleRequest<AreaSize>& request, int32_t selector, int16_t* result)
{
    if (result) *result = 0;
    request.Prepare(selector, kCompanionRequestPreset);
    SetAreaInt16(request.reply, kCompanionAreaVersionOffset, kCompanionAreaVersion);
}

template <uint32_t AreaSize>
void SetCompanionSlotPointer(ShortModuleRequest<AreaSize>& request, uint32_t slot, const void* value)
{
    SetAreaPointer(request.reply, CompanionSlotOffset(slot), value);
}

template <uint32_t AreaSize>
void SetCompanionSlotInt32(ShortModuleRequest<AreaSize>& request, uint32_t slot, int32_t value)
{
    SetAreaInt32(request.reply, CompanionSlotOffset(slot), value);
}

template <uint32_t AreaSize>
void SetCompanionSlot(ShortModuleRequest<AreaSize>& request, uint32_t slot, const void* value)
{
    SetCompanionSlotPointer(request, slot, value);
}
template <uint32_t AreaSize>
void SetCompanionSlot(ShortModuleRequest<AreaSize>& request, uint32_t slot, int32_t value)
{
    SetCompanionSlotInt32(request, slot, value);
}
// The arguments of a request in slots 0, 1, 2 ...: an int32 in the low four bytes of its slot, a pointer filling it.
template <uint32_t AreaSize, typename... Values>
void SetCompanionSlots(ShortModuleRequest<AreaSize>& request, const Values&... values)
{
    uint32_t slot = 0;
    (SetCompanionSlot(request, slot++, values), ...);
}

// Sends the request to the companion; on status 0 copies the result and answers true. The scratch detail texts
// are freed in every case: they start null, so whatever they hold came from the companion.
template <uint32_t AreaSize>
bool SendCompanionRequest(ModuleCode code, ShortModuleRequest<AreaSize>& request, CompanionErrorDetails* details,
                          int16_t* result)
{
    SendModuleRequest(code, &request.block);
    if (details) details->FreeTexts();
    if (request.block.status != RequestHandled) return false;
    if (result) *result = GetAreaInt16(request.reply, kCompanionAreaResultOffset);
    return true;
}

// The same with the error details pointed at from the given offset of the area.
template <uint32_t AreaSize>
bool SendCompanionRequest(ModuleCode code, ShortModuleRequest<AreaSize>& request, uint32_t detailsOffset,
                          int16_t* result)
{
    CompanionErrorDetails details;
    details.PointSlotsAt(request.reply, detailsOffset);
    return SendCompanionRequest(code, request, &details, result);
}

// One whole request to a companion: the area prepared for the selector, the slots written by the request's struct
// (its Encode), the six error details pointed at the sender's own variables from the given offset, or none when the
// offset is null. The ODBC and HTTP senders both go through it; a request that reads more of the area after the
// call (the HTTP data request) prepares its own.
template <uint32_t AreaSize, typename Selector, typename Slots>
bool SendCompanionSlots(ModuleCode code, Selector selector, const Slots& slots, const uint32_t* detailsOffset,
                        int16_t* result)
{
    ShortModuleRequest<AreaSize> request;
    PrepareCompanionRequest(request, SelectorNumber(selector), result);
    slots.Encode(request.reply);
    if (detailsOffset) return SendCompanionRequest(code, request, *detailsOffset, result);
    return SendCompanionRequest(code, request, static_cast<CompanionErrorDetails*>(nullptr), result);
}
