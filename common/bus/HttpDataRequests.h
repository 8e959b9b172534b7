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
// the long form: its three length-prefixed strings are in the argument slots 0 to 2 and its result goes into the
// status word.
//
// Each request struct lists its fields once, in Fields() (SlotArguments.h): Pointer(HttpDataSlotOffset(n), …) for
// an address in slot n, Int32 for a 32-bit value in the slot's low half, Byte for a flag in its lowest byte.
// Encode (the sender) and Decode (Nettick) walk that list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"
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

// The six error-detail outputs, each the address of a variable of the sender (or null).
struct HttpErrorDetails {
    int16_t* nativeError = nullptr;   // for 856 and 860 the transfer code
    Ptr* firstText = nullptr;
    int32_t* firstLength = nullptr;
    int32_t* code = nullptr;
    Ptr* secondText = nullptr;        // for 856 and 860 the error text
    int32_t* secondLength = nullptr;
    // The six in a row from slot `first`.
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire, uint32_t first)
    {
        wire.Pointer(HttpDataSlotOffset(first), self.nativeError);
        wire.Pointer(HttpDataSlotOffset(first + 1), self.firstText);
        wire.Pointer(HttpDataSlotOffset(first + 2), self.firstLength);
        wire.Pointer(HttpDataSlotOffset(first + 3), self.code);
        wire.Pointer(HttpDataSlotOffset(first + 4), self.secondText);
        wire.Pointer(HttpDataSlotOffset(first + 5), self.secondLength);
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
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.version);
        wire.Pointer(HttpDataSlotOffset(1), self.length);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static GetNettickVersionRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<GetNettickVersionRequest>(area);
    }
};

// ---- 852, 857 and 858: both handles (852 and 858: the addresses of the sender's handle variables).
struct HttpHandlePairRequest {
    void* environment = nullptr;  // slot 0
    void* connection = nullptr;   // slot 1
    HttpErrorDetails details;     // from slot 2
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        HttpErrorDetails::Fields(self.details, wire, kHttpHandlePairDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static HttpHandlePairRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<HttpHandlePairRequest>(area);
    }
};

// ---- 853: the row count of a source, always -1 (unknown) when the environment handle and the count are given.
struct GetHTTPRowCountRequest {
    void* environment = nullptr;  // slot 0
    int32_t* rowCount = nullptr;  // slot 1, out
    HttpErrorDetails details;     // from slot 6 (slots 2 to 5 are not read)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.rowCount);
        HttpErrorDetails::Fields(self.details, wire, kHttpRowCountDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static GetHTTPRowCountRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<GetHTTPRowCountRequest>(area);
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
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        wire.Pointer(HttpDataSlotOffset(2), self.source);
        wire.Int32(HttpDataSlotOffset(3), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(4), self.user);
        wire.Int32(HttpDataSlotOffset(5), self.userLength);
        wire.Pointer(HttpDataSlotOffset(6), self.password);
        wire.Int32(HttpDataSlotOffset(7), self.passwordLength);
        HttpErrorDetails::Fields(self.details, wire, kHttpConnectDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static ConnectHTTPSourceRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<ConnectHTTPSourceRequest>(area);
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
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        wire.Pointer(HttpDataSlotOffset(2), self.source);
        wire.Pointer(HttpDataSlotOffset(3), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(4), self.user);
        wire.Pointer(HttpDataSlotOffset(5), self.userLength);
        wire.Pointer(HttpDataSlotOffset(6), self.password);
        wire.Pointer(HttpDataSlotOffset(7), self.passwordLength);
        wire.Pointer(HttpDataSlotOffset(8), self.flag);
        HttpErrorDetails::Fields(self.details, wire, kHttpLogInDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static LogInHTTPSourceRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<LogInHTTPSourceRequest>(area);
    }
};

// The outputs of a query (856 and 860): the data text and its length, then the six details (the transfer code
// first, the error text fifth).
struct HttpQueryOutputs {
    Ptr* data = nullptr;  // out: a new block
    int32_t* dataLength = nullptr;
    HttpErrorDetails details;
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire, uint32_t first)
    {
        wire.Pointer(HttpDataSlotOffset(first), self.data);
        wire.Pointer(HttpDataSlotOffset(first + 1), self.dataLength);
        HttpErrorDetails::Fields(self.details, wire, first + 2);
    }
};

// ---- 856: a request text sent over the connection; the answer in the outputs.
struct SendHTTPRequestMessageRequest {
    void* environment = nullptr;    // slot 0 (not read)
    void* connection = nullptr;     // slot 1
    const char* request = nullptr;  // slot 2: the request text
    int32_t requestLength = 0;      // slot 3
    HttpQueryOutputs outputs;       // from slot 4
    uint8_t raw = 0;                // slot 12, a byte: hand back the answer unconverted
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        wire.Pointer(HttpDataSlotOffset(2), self.request);
        wire.Int32(HttpDataSlotOffset(3), self.requestLength);
        HttpQueryOutputs::Fields(self.outputs, wire, kHttpSendRequestOutputsSlot);
        wire.Byte(HttpDataSlotOffset(kHttpSendRequestRawFlagSlot), self.raw);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static SendHTTPRequestMessageRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<SendHTTPRequestMessageRequest>(area);
    }
};

// ---- 859: the index-th REQ fragment file of the source; the index comes back -1 past the end.
struct GetREQFragmentFileNameRequest {
    int32_t* index = nullptr;        // slot 0, in/out
    const char* source = nullptr;    // slot 1: the data source name
    int32_t sourceLength = 0;        // slot 2
    Ptr* name = nullptr;             // slot 3, out: a new block
    int32_t* nameLength = nullptr;   // slot 4, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.index);
        wire.Pointer(HttpDataSlotOffset(1), self.source);
        wire.Int32(HttpDataSlotOffset(2), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(3), self.name);
        wire.Pointer(HttpDataSlotOffset(4), self.nameLength);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static GetREQFragmentFileNameRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<GetREQFragmentFileNameRequest>(area);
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
    HttpQueryOutputs outputs;                   // from slot 10
    uint8_t raw = 0;                            // slot 18, a byte: hand back the answer unconverted
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        wire.Pointer(HttpDataSlotOffset(2), self.source);
        wire.Int32(HttpDataSlotOffset(3), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(4), self.firstFragment);
        wire.Int32(HttpDataSlotOffset(5), self.firstLength);
        wire.Pointer(HttpDataSlotOffset(6), self.secondFragment);
        wire.Int32(HttpDataSlotOffset(7), self.secondLength);
        wire.Pointer(HttpDataSlotOffset(8), self.pairs);
        wire.Int32(HttpDataSlotOffset(9), self.pairCount);
        HttpQueryOutputs::Fields(self.outputs, wire, kHttpRunQueryOutputsSlot);
        wire.Byte(HttpDataSlotOffset(kHttpRunQueryRawFlagSlot), self.raw);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static RunREQQueryRequest Decode(const uint8_t* area) { return busslots::DecodeFields<RunREQQueryRequest>(area); }
};

// ---- 862: the data-source dialog opened on a source, a user and a password (texts without their length byte,
// each at most 255 bytes).
struct OpenNettickDialogRequest {
    const char* source = nullptr;    // slot 2
    int32_t sourceLength = 0;        // slot 3
    const char* user = nullptr;      // slot 4
    int32_t userLength = 0;          // slot 5
    const char* password = nullptr;  // slot 6
    int32_t passwordLength = 0;      // slot 7
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(2), self.source);
        wire.Int32(HttpDataSlotOffset(3), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(4), self.user);
        wire.Int32(HttpDataSlotOffset(5), self.userLength);
        wire.Pointer(HttpDataSlotOffset(6), self.password);
        wire.Int32(HttpDataSlotOffset(7), self.passwordLength);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static OpenNettickDialogRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<OpenNettickDialogRequest>(area);
    }
};

// ---- 863 (the long form): a replaceable parameter of the query's placeholders set; each a length-prefixed
// text. The result goes into the status word.
struct SetHTTPReplaceableParameterRequest {
    static constexpr HttpDataSelector kSelector = HttpDataSelector::kSetHTTPReplaceableParameter;
    const uint8_t* name = nullptr;         // argument slot 0
    const uint8_t* value = nullptr;        // argument slot 1
    const uint8_t* description = nullptr;  // argument slot 2
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.name);
        wire.Slot(1, self.value);
        wire.Slot(2, self.description);
    }
    void Encode(ModuleRequestArgumentArea* area) const { busslots::EncodeFields(*this, area); }
    static SetHTTPReplaceableParameterRequest Decode(const ModuleRequestArgumentArea* area)
    {
        return busslots::DecodeFields<SetHTTPReplaceableParameterRequest>(area);
    }
};
