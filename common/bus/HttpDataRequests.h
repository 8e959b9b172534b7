// The requests of the HTTP data companion Nettick ('AQML'), as the main merge plug-in (and the scripting plug-in
// for 863) send them and Nettick's module service reads them.
//
// Selectors 850 to 862 use the short form: the block's first area pointer leads to a 160-byte request area
// that the sender zeroes; the second pointer is null. In that area (native byte order):
//
//   offset  size  meaning
//        0     2  int16 written as 1 by the main merge plug-in's senders; not read
//        2     2  int16 the operation's result, written by the companion
//        8    8n  the selector's parameters, slot n at 8 + 8n: addresses, 32-bit values in the low half of the
//                 slot (lengths), or a byte in the lowest byte (flags)
//
// Most requests end with six error-detail outputs in a row (an int16, a text, its int32 length, an int32, a
// second text, its int32 length); the slot where they begin is given below for each request. Selector 863 uses
// the long form: its three length-prefixed strings are in the argument slots 0 to 2 (SlotArguments.h) and its
// result goes into the status word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"

enum class HttpDataSelector : int32_t {
    kGetNettickVersion = 850,            // 0 text out (optional), 1 int32 length out
    kPingNettick = 851,
    kAllocateHTTPHandles = 852,          // 0 environment handle out, 1 connection handle out; details from 2
    kGetHTTPRowCount = 853,              // 0 environment handle, 1 int32 row count out; details from 6
    kConnectHTTPSource = 854,            // 0, 1 handles, 2 source text, 3 length, 4 user, 5 length, 6 password,
                                        // 7 length; details from 8
    kLogInHTTPSource = 855,              // 0, 1 handles, 2 to 7 source, user and password texts and lengths, in/out;
                                        // 8 a byte flag (not read); details from 9
    kSendHTTPRequestMessage = 856,       // 1 connection handle, 2 request text, 3 length; outputs from 4; 12 raw flag
    kDisconnectHTTPSource = 857,         // 0, 1 handles; details from 2
    kFreeHTTPHandles = 858,              // 0, 1 addresses of the handle variables; details from 2
    kGetREQFragmentFileName = 859,       // 0 int32 index in/out, 1 source name, 2 length, 3 name out, 4 length out
    kRunREQQuery = 860,                  // 0, 1 handles, 2 source name, 3 length, 4 first fragment, 5 length,
                                        // 6 second fragment, 7 length, 8 HTTPReplacementPair list, 9 count;
                                        // outputs from 10; 18 raw flag
    kReservedNettickRequest = 861,
    kOpenNettickDialog = 862,            // 2 source text, 3 length, 4 user, 5 length, 6 password, 7 length
    kSetHTTPReplaceableParameter = 863,  // long form: argument slots 0 name, 1 value, 2 description
};
constexpr int32_t SelectorNumber(HttpDataSelector selector) { return static_cast<int32_t>(selector); }

constexpr uint32_t kHttpDataRequestAreaSize = kHttpReplyAreaSize;
static_assert(kHttpDataRequestAreaSize == 160);
constexpr uint32_t kHttpDataVersionOffset = 0;
constexpr uint32_t kHttpDataResultOffset = 2;
constexpr uint32_t HttpDataSlotOffset(uint32_t slot) { return 8 + 8 * slot; }
static_assert(HttpDataSlotOffset(0) == 8 && HttpDataSlotOffset(18) == 152);

// Where each request's six error-detail outputs begin.
constexpr uint32_t kHttpHandlePairDetailsSlot = 2;  // 852, 857, 858
constexpr uint32_t kHttpRowCountDetailsSlot = 6;    // 853
constexpr uint32_t kHttpConnectDetailsSlot = 8;     // 854
constexpr uint32_t kHttpLogInDetailsSlot = 9;       // 855
// The outputs of a query: the data text and its length, then the six details (the first of them the int16
// transfer code).
constexpr uint32_t kHttpSendRequestOutputsSlot = 4;  // 856
constexpr uint32_t kHttpRunQueryOutputsSlot = 10;    // 860
constexpr uint32_t kHttpSendRequestRawFlagSlot = 12;
constexpr uint32_t kHttpRunQueryRawFlagSlot = 18;
static_assert(HttpDataSlotOffset(kHttpRunQueryRawFlagSlot) < kHttpDataRequestAreaSize);

// One placeholder and its value passed with a query (860), 48 bytes:
//
//   offset  size  meaning
//        0     8  address of the name text (no terminator)
//        8     4  int32 name length
//       16     8  address of the value text
//       24     4  int32 value length
//       32     8  address of the description text (read only by the query dialog), or null
//       40     4  int32 description length
//       44     4  unused
struct HTTPReplacementPair {
    const char* name = nullptr;
    int32_t nameLength = 0;
    uint8_t unused12[4] = {};
    const char* value = nullptr;
    int32_t valueLength = 0;
    uint8_t unused28[4] = {};
    const char* description = nullptr;
    int32_t descriptionLength = 0;
    uint8_t unused44[4] = {};
};
static_assert(offsetof(HTTPReplacementPair, nameLength) == 8);
static_assert(offsetof(HTTPReplacementPair, value) == 16);
static_assert(offsetof(HTTPReplacementPair, valueLength) == 24);
static_assert(offsetof(HTTPReplacementPair, description) == 32);
static_assert(offsetof(HTTPReplacementPair, descriptionLength) == 40);
static_assert(sizeof(HTTPReplacementPair) == 48);

// ---- The slots of the request area.
template <typename T>
T* HttpDataSlot(const uint8_t* area, uint32_t slot)
{
    return area ? static_cast<T*>(GetAreaPointer(area, HttpDataSlotOffset(slot))) : nullptr;
}
inline int32_t HttpDataSlotValue(const uint8_t* area, uint32_t slot)
{
    return area ? GetAreaInt32(area, HttpDataSlotOffset(slot)) : 0;
}
inline void PutHttpDataSlot(uint8_t* area, uint32_t slot, const void* address)
{
    SetAreaPointer(area, HttpDataSlotOffset(slot), address);
}
inline void PutHttpDataSlotValue(uint8_t* area, uint32_t slot, int32_t value)
{
    SetAreaInt32(area, HttpDataSlotOffset(slot), value);
}

// The six error-detail outputs, each the address of a variable of the sender (or null).
struct HttpErrorDetails {
    int16_t* nativeError = nullptr;   // for 856 and 860 the transfer code
    Ptr* firstText = nullptr;
    int32_t* firstLength = nullptr;
    int32_t* code = nullptr;
    Ptr* secondText = nullptr;        // for 856 and 860 the error text
    int32_t* secondLength = nullptr;
    void Encode(uint8_t* area, uint32_t first) const
    {
        PutHttpDataSlot(area, first, nativeError);
        PutHttpDataSlot(area, first + 1, firstText);
        PutHttpDataSlot(area, first + 2, firstLength);
        PutHttpDataSlot(area, first + 3, code);
        PutHttpDataSlot(area, first + 4, secondText);
        PutHttpDataSlot(area, first + 5, secondLength);
    }
    static HttpErrorDetails Decode(const uint8_t* area, uint32_t first)
    {
        return {HttpDataSlot<int16_t>(area, first),     HttpDataSlot<Ptr>(area, first + 1),
                HttpDataSlot<int32_t>(area, first + 2), HttpDataSlot<int32_t>(area, first + 3),
                HttpDataSlot<Ptr>(area, first + 4),     HttpDataSlot<int32_t>(area, first + 5)};
    }
    // Each given output set to 0 or null.
    void Clear() const
    {
        if (nativeError) *nativeError = 0;
        if (firstText) *firstText = nullptr;
        if (firstLength) *firstLength = 0;
        if (code) *code = 0;
        if (secondText) *secondText = nullptr;
        if (secondLength) *secondLength = 0;
    }
};

// ---- 850: the companion's version text.
struct GetNettickVersionRequest {
    Ptr* version = nullptr;     // slot 0, out (optional): a new block
    int32_t* length = nullptr;  // slot 1, out
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, version);
        PutHttpDataSlot(area, 1, length);
    }
    static GetNettickVersionRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<Ptr>(area, 0), HttpDataSlot<int32_t>(area, 1)};
    }
};

// ---- 852, 857 and 858: both handles (852 and 858: the addresses of the sender's handle variables).
struct HttpHandlePairRequest {
    void* environment = nullptr;  // slot 0
    void* connection = nullptr;   // slot 1
    HttpErrorDetails details;     // from slot 2
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, environment);
        PutHttpDataSlot(area, 1, connection);
        details.Encode(area, kHttpHandlePairDetailsSlot);
    }
    static HttpHandlePairRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<void>(area, 0), HttpDataSlot<void>(area, 1),
                HttpErrorDetails::Decode(area, kHttpHandlePairDetailsSlot)};
    }
};

// ---- 854: the source a connection uses.
struct ConnectHTTPSourceRequest {
    void* environment = nullptr;    // slot 0
    void* connection = nullptr;     // slot 1
    const char* source = nullptr;   // slot 2
    int32_t sourceLength = 0;       // slot 3
    const char* user = nullptr;     // slot 4 (not read)
    int32_t userLength = 0;         // slot 5
    const char* password = nullptr; // slot 6 (not read)
    int32_t passwordLength = 0;     // slot 7
    HttpErrorDetails details;       // from slot 8
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, environment);
        PutHttpDataSlot(area, 1, connection);
        PutHttpDataSlot(area, 2, source);
        PutHttpDataSlotValue(area, 3, sourceLength);
        PutHttpDataSlot(area, 4, user);
        PutHttpDataSlotValue(area, 5, userLength);
        PutHttpDataSlot(area, 6, password);
        PutHttpDataSlotValue(area, 7, passwordLength);
        details.Encode(area, kHttpConnectDetailsSlot);
    }
    static ConnectHTTPSourceRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<void>(area, 0),       HttpDataSlot<void>(area, 1),
                HttpDataSlot<const char>(area, 2), HttpDataSlotValue(area, 3),
                HttpDataSlot<const char>(area, 4), HttpDataSlotValue(area, 5),
                HttpDataSlot<const char>(area, 6), HttpDataSlotValue(area, 7),
                HttpErrorDetails::Decode(area, kHttpConnectDetailsSlot)};
    }
};

// ---- 855: the log-in texts given and handed back (new blocks through the same variables).
struct LogInHTTPSourceRequest {
    void* environment = nullptr;       // slot 0
    void* connection = nullptr;        // slot 1
    Ptr* source = nullptr;             // slot 2, in/out
    int32_t* sourceLength = nullptr;   // slot 3, in/out
    Ptr* user = nullptr;               // slot 4, in/out
    int32_t* userLength = nullptr;     // slot 5, in/out
    Ptr* password = nullptr;           // slot 6, in/out
    int32_t* passwordLength = nullptr; // slot 7, in/out
    uint8_t* flag = nullptr;           // slot 8: left as it is
    HttpErrorDetails details;          // from slot 9
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, environment);
        PutHttpDataSlot(area, 1, connection);
        PutHttpDataSlot(area, 2, source);
        PutHttpDataSlot(area, 3, sourceLength);
        PutHttpDataSlot(area, 4, user);
        PutHttpDataSlot(area, 5, userLength);
        PutHttpDataSlot(area, 6, password);
        PutHttpDataSlot(area, 7, passwordLength);
        PutHttpDataSlot(area, 8, flag);
        details.Encode(area, kHttpLogInDetailsSlot);
    }
    static LogInHTTPSourceRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<void>(area, 0),    HttpDataSlot<void>(area, 1),    HttpDataSlot<Ptr>(area, 2),
                HttpDataSlot<int32_t>(area, 3), HttpDataSlot<Ptr>(area, 4),     HttpDataSlot<int32_t>(area, 5),
                HttpDataSlot<Ptr>(area, 6),     HttpDataSlot<int32_t>(area, 7), HttpDataSlot<uint8_t>(area, 8),
                HttpErrorDetails::Decode(area, kHttpLogInDetailsSlot)};
    }
};

// ---- 859: the index-th REQ fragment file of the source; the index comes back -1 past the end.
struct GetREQFragmentFileNameRequest {
    int32_t* index = nullptr;        // slot 0, in/out
    const char* source = nullptr;    // slot 1: the data source name
    int32_t sourceLength = 0;        // slot 2
    Ptr* name = nullptr;             // slot 3, out: a new block
    int32_t* nameLength = nullptr;   // slot 4, out
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, index);
        PutHttpDataSlot(area, 1, source);
        PutHttpDataSlotValue(area, 2, sourceLength);
        PutHttpDataSlot(area, 3, name);
        PutHttpDataSlot(area, 4, nameLength);
    }
    static GetREQFragmentFileNameRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<int32_t>(area, 0), HttpDataSlot<const char>(area, 1), HttpDataSlotValue(area, 2),
                HttpDataSlot<Ptr>(area, 3), HttpDataSlot<int32_t>(area, 4)};
    }
};

// ---- 860: a REQ query of the source from one or two fragments with the placeholder pairs.
struct RunREQQueryRequest {
    void* environment = nullptr;                // slot 0
    void* connection = nullptr;                 // slot 1
    const char* source = nullptr;               // slot 2: the data source name
    int32_t sourceLength = 0;                   // slot 3
    const char* firstFragment = nullptr;        // slot 4
    int32_t firstLength = 0;                    // slot 5
    const char* secondFragment = nullptr;       // slot 6, or null
    int32_t secondLength = 0;                   // slot 7
    const HTTPReplacementPair* pairs = nullptr; // slot 8, or null
    int32_t pairCount = 0;                      // slot 9
    Ptr* data = nullptr;                        // slot 10, out: a new block
    int32_t* dataLength = nullptr;              // slot 11, out
    HttpErrorDetails details;                   // from slot 12: the transfer code first, the error text fifth
    uint8_t raw = 0;                            // slot 18, a byte: hand back the answer unconverted
    void Encode(uint8_t* area) const
    {
        PutHttpDataSlot(area, 0, environment);
        PutHttpDataSlot(area, 1, connection);
        PutHttpDataSlot(area, 2, source);
        PutHttpDataSlotValue(area, 3, sourceLength);
        PutHttpDataSlot(area, 4, firstFragment);
        PutHttpDataSlotValue(area, 5, firstLength);
        PutHttpDataSlot(area, 6, secondFragment);
        PutHttpDataSlotValue(area, 7, secondLength);
        PutHttpDataSlot(area, 8, pairs);
        PutHttpDataSlotValue(area, 9, pairCount);
        PutHttpDataSlot(area, kHttpRunQueryOutputsSlot, data);
        PutHttpDataSlot(area, kHttpRunQueryOutputsSlot + 1, dataLength);
        details.Encode(area, kHttpRunQueryOutputsSlot + 2);
        area[HttpDataSlotOffset(kHttpRunQueryRawFlagSlot)] = raw;
    }
    static RunREQQueryRequest Decode(const uint8_t* area)
    {
        return {HttpDataSlot<void>(area, 0),
                HttpDataSlot<void>(area, 1),
                HttpDataSlot<const char>(area, 2),
                HttpDataSlotValue(area, 3),
                HttpDataSlot<const char>(area, 4),
                HttpDataSlotValue(area, 5),
                HttpDataSlot<const char>(area, 6),
                HttpDataSlotValue(area, 7),
                HttpDataSlot<const HTTPReplacementPair>(area, 8),
                HttpDataSlotValue(area, 9),
                HttpDataSlot<Ptr>(area, kHttpRunQueryOutputsSlot),
                HttpDataSlot<int32_t>(area, kHttpRunQueryOutputsSlot + 1),
                HttpErrorDetails::Decode(area, kHttpRunQueryOutputsSlot + 2),
                area ? area[HttpDataSlotOffset(kHttpRunQueryRawFlagSlot)] : uint8_t{0}};
    }
};
