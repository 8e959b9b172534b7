// The selectors of the ODBC data-source companion ('AQMj'), a companion outside this suite that the main merge
// plug-in's data sources and the scripting plug-in address. Requests 800 to 812 use the 152-byte parameter area
// that the HTTP data companion's requests use too (one int16 version word, the int16 result at 2, argument slot n
// at 8 + 8n; HttpDataRequests.h); 813 is the long form with its three length-prefixed strings in the argument
// slots 0 to 2. Each request struct lists its fields once (Fields, SlotArguments.h) with the places the main
// merge plug-in sends them in; the six error details where a request has them are those of HttpErrorDetails.
#pragma once

#include <cstdint>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/SlotArguments.h"

enum class OdbcSelector : int32_t {
    kQueryODBCModuleVersion = 800,
    kAllocODBCHandles = 802,
    kConnectODBCSource = 804,
    kBrowseODBCDataSource = 805,
    kDisconnectODBCSource = 807,
    kFreeODBCHandles = 808,
    kGetSQLFragmentFileName = 809,
    kSendODBCStatement = 810,
    kRequestOdbcLogin = 812,
    kSetODBCReplaceableParameter = 813,
};
constexpr int32_t SelectorNumber(OdbcSelector selector) { return static_cast<int32_t>(selector); }

// Where the six error details of a request begin.
constexpr uint32_t kOdbcHandlePairDetailsSlot = 2;  // 802, 807, 808
constexpr uint32_t kOdbcConnectDetailsSlot = 8;     // 804
constexpr uint32_t kOdbcBrowseDetailsSlot = 9;      // 805
constexpr uint32_t kOdbcStatementDetailsSlot = 12;  // 810

// ---- 800: the companion's version text; with null pointers only whether it is there.
struct QueryODBCModuleVersionRequest {
    char** version = nullptr;   // slot 0, out
    int32_t* length = nullptr;  // slot 1, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.version);
        wire.Pointer(HttpDataSlotOffset(1), self.length);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static QueryODBCModuleVersionRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<QueryODBCModuleVersionRequest>(area);
    }
};

// ---- 802, 807 and 808: both handles (802 and 808: the addresses of the sender's handle variables).
struct OdbcHandlePairRequest {
    const void* environment = nullptr;  // slot 0
    const void* connection = nullptr;   // slot 1
    HttpErrorDetails details;           // from slot 2
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        HttpErrorDetails::Fields(self.details, wire, kOdbcHandlePairDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static OdbcHandlePairRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<OdbcHandlePairRequest>(area);
    }
};

// ---- 804: connect to the source.
struct ConnectODBCSourceRequest {
    void* environment = nullptr;     // slot 0
    void* connection = nullptr;      // slot 1
    const char* source = nullptr;    // slot 2
    int32_t sourceLength = 0;        // slot 3
    const char* user = nullptr;      // slot 4
    int32_t userLength = 0;          // slot 5
    const char* password = nullptr;  // slot 6
    int32_t passwordLength = 0;      // slot 7
    HttpErrorDetails details;        // from slot 8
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
        HttpErrorDetails::Fields(self.details, wire, kOdbcConnectDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static ConnectODBCSourceRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<ConnectODBCSourceRequest>(area);
    }
};

// ---- 805: the companion may prompt for the source; the texts come back as new blocks, or cancelled is set.
struct BrowseODBCDataSourceRequest {
    void* environment = nullptr;        // slot 0
    void* connection = nullptr;         // slot 1
    char** source = nullptr;            // slot 2, in/out
    int32_t* sourceLength = nullptr;    // slot 3, in/out
    char** user = nullptr;              // slot 4, in/out
    int32_t* userLength = nullptr;      // slot 5, in/out
    char** password = nullptr;          // slot 6, in/out
    int32_t* passwordLength = nullptr;  // slot 7, in/out
    uint8_t* cancelled = nullptr;       // slot 8, out
    HttpErrorDetails details;           // from slot 9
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
        wire.Pointer(HttpDataSlotOffset(8), self.cancelled);
        HttpErrorDetails::Fields(self.details, wire, kOdbcBrowseDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static BrowseODBCDataSourceRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<BrowseODBCDataSourceRequest>(area);
    }
};

// ---- 809: the index-th stored SQL fragment file name of the source.
struct GetSQLFragmentFileNameRequest {
    const char* source = nullptr;   // slot 0
    int32_t sourceLength = 0;       // slot 1
    int32_t* index = nullptr;       // slot 2, in/out
    char** name = nullptr;          // slot 3, out: a new block
    int32_t* nameLength = nullptr;  // slot 4, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.source);
        wire.Int32(HttpDataSlotOffset(1), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(2), self.index);
        wire.Pointer(HttpDataSlotOffset(3), self.name);
        wire.Pointer(HttpDataSlotOffset(4), self.nameLength);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static GetSQLFragmentFileNameRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<GetSQLFragmentFileNameRequest>(area);
    }
};

// ---- 810: the statement made of one or two fragments with the placeholder list; the reply a new block.
struct SendODBCStatementRequest {
    void* environment = nullptr;                        // slot 0
    void* connection = nullptr;                         // slot 1
    const char* source = nullptr;                       // slot 2
    int32_t sourceLength = 0;                           // slot 3
    const char* fragment = nullptr;                     // slot 4
    int32_t fragmentLength = 0;                         // slot 5
    const char* secondFragment = nullptr;               // slot 6, or null
    int32_t secondLength = 0;                           // slot 7
    const HTTPReplacementPair* placeholders = nullptr;  // slot 8: the placeholder list, or null
    int32_t placeholderCount = 0;                       // slot 9
    char** reply = nullptr;                             // slot 10, out
    int32_t* replyLength = nullptr;                     // slot 11, out
    HttpErrorDetails details;                           // from slot 12
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Pointer(HttpDataSlotOffset(0), self.environment);
        wire.Pointer(HttpDataSlotOffset(1), self.connection);
        wire.Pointer(HttpDataSlotOffset(2), self.source);
        wire.Int32(HttpDataSlotOffset(3), self.sourceLength);
        wire.Pointer(HttpDataSlotOffset(4), self.fragment);
        wire.Int32(HttpDataSlotOffset(5), self.fragmentLength);
        wire.Pointer(HttpDataSlotOffset(6), self.secondFragment);
        wire.Int32(HttpDataSlotOffset(7), self.secondLength);
        wire.Pointer(HttpDataSlotOffset(8), self.placeholders);
        wire.Int32(HttpDataSlotOffset(9), self.placeholderCount);
        wire.Pointer(HttpDataSlotOffset(10), self.reply);
        wire.Pointer(HttpDataSlotOffset(11), self.replyLength);
        HttpErrorDetails::Fields(self.details, wire, kOdbcStatementDetailsSlot);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static SendODBCStatementRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<SendODBCStatementRequest>(area);
    }
};

// ---- 812: the source, user and password of the current definition (texts without their length byte); slots 0
// and 1 and the version word stay zero.
struct RequestOdbcLoginRequest {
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
    static RequestOdbcLoginRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<RequestOdbcLoginRequest>(area);
    }
};

// ---- 813 (the long form): a replaceable parameter; each a length-prefixed text in an argument slot.
struct SetODBCReplaceableParameterRequest {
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
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static SetODBCReplaceableParameterRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<SetODBCReplaceableParameterRequest>(area);
    }
};
