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

enum class HttpDataSelector : int32_t {
    GetNettickVersion = 850,            // 0 text out (optional), 1 int32 length out
    PingNettick = 851,
    AllocateHTTPHandles = 852,          // 0 environment handle out, 1 connection handle out; details from 2
    GetHTTPRowCount = 853,              // 0 environment handle, 1 int32 row count out; details from 6
    ConnectHTTPSource = 854,            // 0, 1 handles, 2 source text, 3 length, 4 user, 5 length, 6 password,
                                        // 7 length; details from 8
    LogInHTTPSource = 855,              // 0, 1 handles, 2 to 7 source, user and password texts and lengths, in/out;
                                        // 8 a byte flag (not read); details from 9
    SendHTTPRequestMessage = 856,       // 1 connection handle, 2 request text, 3 length; outputs from 4; 12 raw flag
    DisconnectHTTPSource = 857,         // 0, 1 handles; details from 2
    FreeHTTPHandles = 858,              // 0, 1 addresses of the handle variables; details from 2
    GetREQFragmentFileName = 859,       // 0 int32 index in/out, 1 source name, 2 length, 3 name out, 4 length out
    RunREQQuery = 860,                  // 0, 1 handles, 2 source name, 3 length, 4 first fragment, 5 length,
                                        // 6 second fragment, 7 length, 8 HTTPReplacementPair list, 9 count;
                                        // outputs from 10; 18 raw flag
    ReservedNettickRequest = 861,
    OpenNettickDialog = 862,            // 2 source text, 3 length, 4 user, 5 length, 6 password, 7 length
    SetHTTPReplaceableParameter = 863,  // long form: argument slots 0 name, 1 value, 2 description
};
constexpr int32_t ToWire(HttpDataSelector selector) { return static_cast<int32_t>(selector); }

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
