// The module message bus as every deliverable sees it: the request block that a sender fills in its own
// memory, the four-letter module codes, the status values, the sizes of the areas of each request form and the
// interface through which a receiver takes a request. No deliverable links against another; they share only
// this layout.
//
// ModuleRequestBlock, in the host's native byte order (little-endian), 24 bytes:
//
//   offset  size  field
//        0     4  status: preset by the sender, overwritten by the receiver
//        4     4  selector: the operation asked for
//        8     8  address of the reply area (ModuleRequestReplyArea), or null
//       16     8  address of the argument area (ModuleRequestArgumentArea), or null
//
// The areas are byte ranges whose size the request form fixes; a receiver finds them only through the two
// pointers, so where the sender keeps them is the sender's choice. Values inside the areas are native-order
// numbers and pointers at fixed offsets per selector; the Get/SetArea helpers below read and write them
// without alignment assumptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/om/IPMUnknown.h"

// Four letters in an int32, the first letter in the most significant byte: 'AQMw' is 0x41514D77. Codes are
// protocol values and keep their exact case.
using ModuleCode = int32_t;

constexpr ModuleCode MakeModuleCode(const char (&letters)[5])
{
    return static_cast<ModuleCode>((static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) << 24) |
                                   (static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 16) |
                                   (static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 8) |
                                   static_cast<uint32_t>(static_cast<uint8_t>(letters[3])));
}
static_assert(MakeModuleCode("AQMw") == 0x41514D77);

// Status values of a request. Other negative values are a receiver's own error codes.
enum ModuleRequestStatus : int32_t {
    RequestHandled = 0,         // the receiver carried out the request
    NoModuleForCode = -1,       // the router knows no receiver for the code; also the preset of some requests
    RequestNotHandled = -1018,  // preset of most requests: still there after the call, nobody took it
    RequestNotAnswered = -1708, // what the matrix-symbol and URL wrappers answer for any non-zero status
};

using ModuleRequestReplyArea = uint8_t;     // first area, reached through the pointer at offset 8
using ModuleRequestArgumentArea = uint8_t;  // second area, reached through the pointer at offset 16

struct ModuleRequestBlock {
    int32_t status;
    int32_t selector;
    ModuleRequestReplyArea* replyArea;
    ModuleRequestArgumentArea* argumentArea;
};
static_assert(sizeof(void*) == 8, "the request block carries 64-bit addresses");
static_assert(offsetof(ModuleRequestBlock, status) == 0);
static_assert(offsetof(ModuleRequestBlock, selector) == 4);
static_assert(offsetof(ModuleRequestBlock, replyArea) == 8);
static_assert(offsetof(ModuleRequestBlock, argumentArea) == 16);
static_assert(sizeof(ModuleRequestBlock) == 24);

// Area sizes of the request forms.
constexpr uint32_t kModuleRequestHeaderSize = sizeof(ModuleRequestBlock);
constexpr uint32_t kShortReplyAreaSize = 208;      // short form: rules companion, linear bar codes
constexpr uint32_t kLargeReplyAreaSize = 2440;     // short form of rules selector 2030 and linear bar-code 1100
constexpr uint32_t kOdbcReplyAreaSize = 152;       // short form of the ODBC companion
constexpr uint32_t kHttpReplyAreaSize = 160;       // short form of the HTTP data companion
constexpr uint32_t kLongReplyAreaSize = 368;       // long form: matrix symbols, data frames, scripting, URL, optimizer
constexpr uint32_t kArgumentAreaSize = 2440;       // argument area of the short and long forms
constexpr uint32_t kOutputRunRecordSize = 304;     // record form: run record of the output-driver requests
constexpr uint32_t kFitRequestRecordSize = 360;    // record form: the copy-fitting request record

// Pointer-sized slots in an area from offset 584 on (584, 592, 600 ...): addresses of the sender's variables
// that the receiver reads or fills.
constexpr uint32_t kFirstPointerSlotOffset = 584;
constexpr uint32_t kPointerSlotSize = 8;
constexpr uint32_t PointerSlotOffset(uint32_t index) { return kFirstPointerSlotOffset + index * kPointerSlotSize; }
static_assert(PointerSlotOffset(1) == 592 && PointerSlotOffset(3) == 608);

// Long-form requests to the matrix-symbol, URL and optimizer companions carry the sender's own module code in
// bytes 360 to 363 of the reply area, as a native-order int32.
constexpr uint32_t kSenderCodeOffset = 360;

// Native-order values inside an area.
inline int16_t GetAreaInt16(const uint8_t* area, uint32_t offset)
{
    int16_t value;
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}
inline int32_t GetAreaInt32(const uint8_t* area, uint32_t offset)
{
    int32_t value;
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}
inline void* GetAreaPointer(const uint8_t* area, uint32_t offset)
{
    void* value;
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}
inline void SetAreaInt16(uint8_t* area, uint32_t offset, int16_t value) { std::memcpy(area + offset, &value, sizeof value); }
inline void SetAreaInt32(uint8_t* area, uint32_t offset, int32_t value) { std::memcpy(area + offset, &value, sizeof value); }
inline void SetAreaPointer(uint8_t* area, uint32_t offset, const void* value)
{
    std::memcpy(area + offset, &value, sizeof value);
}

// The receiving side: each deliverable serves this interface on the session under the interface ID that the
// sender's router binds to its module code. HandleModuleRequest is the first operation after the three of
// IPMUnknown. It reads the selector and the areas and writes the status and its results; it leaves a request
// it does not know untouched.
class IModuleRequestHandler : public IPMUnknown {
public:
    virtual void HandleModuleRequest(ModuleRequestBlock* block) = 0;
};
