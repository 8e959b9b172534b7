// The requests of the linear bar-code companion Wexmoor ('AQMk'), as the main merge plug-in sends them and the
// module service decodes them. The requests that have arguments carry them in one 2440-byte area, LinearEncodeArgs,
// behind the block's first area pointer (null for 1102 and 1103); the second pointer is not used. Each request's
// struct lists its fields once (Fields, SlotArguments.h); its Encode and Decode walk that list:
//
//   offset  size  field
//        0     1  1100: translate flag (the data is UTF-8 and is narrowed before encoding)
//        1     1  1100: check option
//       20     2  1101, 1104: entry index
//      100     4  1100: data length in bytes, in and out
//      264     8  1100: wide-to-narrow ratio, float64
//      584     8  slot 0: 1100 Ptr* data; 1104 PMString* out; 1105, 1106 PMString* in
//      592     8  slot 1: 1100 int16* recognised (may be null); 1104 int16* out; 1105, 1106 PMString* out
//      600     8  slot 2: 1100 PMString* hint out; 1104 int16* out
//      608     8  slot 3: 1104 int16* out
//      904   256  length-prefixed type name: 1100 in; 1101 out
#pragma once

#include <cstdint>
#include <cstring>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"
#include "common/foundation/MemoryLayer.h"

class PMString;

enum class LinearCodeSelector : int32_t {
    kEncode = 1100,             // encode the data of a type name (EncodeLinearSymbol)
    kLegacyTypeName = 1101,     // the name of a legacy type by index
    kOpenUtilityDialog = 1102,  // open the bar-code utility dialog
    kPresence = 1103,           // presence check
    kCurrentType = 1104,        // a current type's display text and option flags
    kTypeNameFromText = 1105,   // display text to type name
    kTextFromTypeName = 1106,   // type name to display text
};
constexpr int32_t SelectorNumber(LinearCodeSelector selector) { return static_cast<int32_t>(selector); }

constexpr uint32_t kLinearEncodeArgsSize = kLargeReplyAreaSize;
namespace linear_wire {
constexpr uint32_t kTranslateFlagOffset = 0;
constexpr uint32_t kCheckOptionOffset = 1;
constexpr uint32_t kEntryIndexOffset = 20;
constexpr uint32_t kLengthOffset = 100;
constexpr uint32_t kRatioOffset = 264;
constexpr uint32_t kTypeNameOffset = 904;
constexpr uint32_t kTypeNameFieldSize = 256;
static_assert(kTypeNameOffset + kTypeNameFieldSize <= kLinearEncodeArgsSize);
static_assert(PointerSlotOffset(3) + kPointerSlotSize <= kTypeNameOffset);
}  // namespace linear_wire

// ---- 1100: the data block encoded as the named type. The service replaces the block behind data and writes
// the new length back into the area.
struct LinearEncodeRequest {
    uint8_t translate = 0;                                 // 0
    uint8_t checkOption = 0;                               // 1
    int32_t length = 0;                                    // 100, in and out
    double ratio = 0;                                      // 264
    uint8_t typeName[linear_wire::kTypeNameFieldSize] = {};  // 904, length-prefixed
    Ptr* data = nullptr;                                   // slot 0
    int16_t* recognised = nullptr;                         // slot 1, out: 1 when the type name is known
    PMString* hint = nullptr;                              // slot 2, out
    // The type name (length-prefixed, or null for none) copied into its field.
    void SetTypeName(const uint8_t* name)
    {
        std::memset(typeName, 0, sizeof typeName);
        if (name) std::memcpy(typeName, name, size_t{name[0]} + 1);
    }
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(linear_wire::kTranslateFlagOffset, self.translate);
        wire.Byte(linear_wire::kCheckOptionOffset, self.checkOption);
        wire.Int32(linear_wire::kLengthOffset, self.length);
        wire.Float64(linear_wire::kRatioOffset, self.ratio);
        wire.Bytes(linear_wire::kTypeNameOffset, self.typeName);
        wire.Slot(0, self.data);
        wire.Slot(1, self.recognised);
        wire.Slot(2, self.hint);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static LinearEncodeRequest Decode(const uint8_t* area) { return busslots::DecodeFields<LinearEncodeRequest>(area); }
    // The length the service wrote back.
    static int32_t LengthAfter(const uint8_t* area) { return GetAreaInt32(area, linear_wire::kLengthOffset); }
    static void SetLengthAfter(uint8_t* area, int32_t length) { SetAreaInt32(area, linear_wire::kLengthOffset, length); }
};

// ---- 1101: the name of legacy type 0 to 14, written into the type-name field (empty for another index).
struct LegacyTypeNameRequest {
    int16_t index = 0;  // 20
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int16(linear_wire::kEntryIndexOffset, self.index);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static LegacyTypeNameRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<LegacyTypeNameRequest>(area);
    }
    // The answer's field (length-prefixed, 256 bytes).
    static uint8_t* TypeNameField(uint8_t* area) { return area + linear_wire::kTypeNameOffset; }
    static const uint8_t* TypeNameField(const uint8_t* area) { return area + linear_wire::kTypeNameOffset; }
};

// ---- 1104: current type 0 to 14: its display text and its three option flags.
struct CurrentTypeRequest {
    int16_t index = 0;                       // 20
    PMString* displayText = nullptr;         // slot 0, out
    int16_t* checkOptionEnabled = nullptr;   // slot 1, out
    int16_t* checkOptionDefault = nullptr;   // slot 2, out
    int16_t* ratioOptionEnabled = nullptr;   // slot 3, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int16(linear_wire::kEntryIndexOffset, self.index);
        wire.Slot(0, self.displayText);
        wire.Slot(1, self.checkOptionEnabled);
        wire.Slot(2, self.checkOptionDefault);
        wire.Slot(3, self.ratioOptionEnabled);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static CurrentTypeRequest Decode(const uint8_t* area) { return busslots::DecodeFields<CurrentTypeRequest>(area); }
};

// ---- 1105: a display text to its type name; 1106: a type name to its display text.
struct LinearTypeTextRequest {
    const PMString* in = nullptr;  // slot 0: 1105 the display text, 1106 the type name
    PMString* out = nullptr;       // slot 1: 1105 the type name, 1106 the display text
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.in);
        wire.Slot(1, self.out);
    }
    void Encode(uint8_t* area) const { busslots::EncodeFields(*this, area); }
    static LinearTypeTextRequest Decode(const uint8_t* area)
    {
        return busslots::DecodeFields<LinearTypeTextRequest>(area);
    }
};
