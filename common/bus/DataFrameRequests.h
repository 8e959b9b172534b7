// The selectors of the data-frame companion Gollick ('RozG'), a companion outside this suite that the main merge
// plug-in and the scripting plug-in address. Each request is the long form without the sender code: the
// arguments are pointers in the argument slots, listed once per struct for its Encode and Decode
// (SlotArguments.h); the result comes back in the status word.
//
//   1350  edit or assign through the dialog   slot 0 item UIDRef
//   1351  remove                              slot 0 item UIDRef
//   1352  read the data-frame tag             0 item UIDRef, 1 int16 found out, 2 frame ID, 3 type label, 4 scope
//                                             label, 5 name (buffers out, optional)
//   1353  read the label and value pairs      0 item UIDRef, 1 int16 type in, 2 DataFrameFieldBlock pointer out,
//                                             3 int32 length out
//   1354  assign without the dialog           0 item UIDRef, 1 frame ID, 2 int16 type, 3 name, 4 int16 scope,
//                                             5 int16 match name, 6 int16 match frame ID, 7 int16 template
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"

class PMString;
class UIDRef;

enum class DataFrameSelector : int32_t {
    kEditDataFrameInDialog = 1350,
    kRemoveDataFrame = 1351,
    kReadDataFrameTag = 1352,
    kReadDataFrameFields = 1353,
    kAssignDataFrame = 1354,
};
constexpr int32_t SelectorNumber(DataFrameSelector selector) { return static_cast<int32_t>(selector); }

// ---- 1350 and 1351: the item edited or assigned through the dialog, or its data frame removed.
struct DataFrameItemRequest {
    const UIDRef* item = nullptr;  // slot 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static DataFrameItemRequest Decode(const uint8_t* a) { return busslots::DecodeFields<DataFrameItemRequest>(a); }
};

// ---- 1352: whether the item carries a data frame, and its texts (each a 256-byte buffer for a length-prefixed
// text, or null: not wanted).
struct ReadDataFrameTagRequest {
    const UIDRef* item = nullptr;   // slot 0
    int16_t* found = nullptr;       // slot 1, out
    uint8_t* secondText = nullptr;  // slot 2, out (only when not empty)
    uint8_t* typeLabel = nullptr;   // slot 3, out
    uint8_t* scopeLabel = nullptr;  // slot 4, out
    uint8_t* firstText = nullptr;   // slot 5, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.found);
        wire.Slot(2, self.secondText);
        wire.Slot(3, self.typeLabel);
        wire.Slot(4, self.scopeLabel);
        wire.Slot(5, self.firstText);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ReadDataFrameTagRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<ReadDataFrameTagRequest>(a);
    }
};

// ---- 1353: the item's label and value pairs, a block of the memory service that the sender frees.
struct ReadDataFrameFieldsRequest {
    const UIDRef* item = nullptr;  // slot 0
    int16_t* option = nullptr;     // slot 1
    void** block = nullptr;        // slot 2, out
    int32_t* length = nullptr;     // slot 3, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.option);
        wire.Slot(2, self.block);
        wire.Slot(3, self.length);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ReadDataFrameFieldsRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<ReadDataFrameFieldsRequest>(a);
    }
};

// ---- 1354: the item assigned as a data frame without the dialog; the type and the scope are 0-based.
struct AssignDataFrameRequest {
    const UIDRef* item = nullptr;            // slot 0
    const PMString* frameID = nullptr;       // slot 1
    const int16_t* frameType = nullptr;      // slot 2
    const PMString* name = nullptr;          // slot 3
    const int16_t* scope = nullptr;          // slot 4
    const int16_t* matchName = nullptr;      // slot 5
    const int16_t* matchFrameID = nullptr;   // slot 6
    const int16_t* matchTemplate = nullptr;  // slot 7
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.frameID);
        wire.Slot(2, self.frameType);
        wire.Slot(3, self.name);
        wire.Slot(4, self.scope);
        wire.Slot(5, self.matchName);
        wire.Slot(6, self.matchFrameID);
        wire.Slot(7, self.matchTemplate);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static AssignDataFrameRequest Decode(const uint8_t* a) { return busslots::DecodeFields<AssignDataFrameRequest>(a); }
};
