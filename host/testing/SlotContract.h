// Checks of a pointer-slot request's struct against its slot table: where Encode puts a member and whether
// Decode gives it back. A bus header's struct has one pointer member per slot and a pair
//   void Encode…(const Params&, ModuleRequestArgumentArea*);  Params Decode…(const ModuleRequestArgumentArea*);
//
//   const SlotSeen seen = SeeSlot(&ScriptedPDFParams::printerName, &EncodeScriptedPDFParams, &DecodeScriptedPDFParams);
//   EXPECT_EQ(seen.encodedSlot, 7u);
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/bus/ModuleRequest.h"

struct SlotSeen {
    std::optional<uint32_t> encodedSlot;  // the slot that holds the member's address
    bool decodedIntoTheMember = false;    // decoding the area gives the address back in the same member
    int slotsWritten = 0;                 // slots that are not null after encoding the member alone
};

template <typename Params, typename T>
SlotSeen SeeSlot(T* Params::*member, void (*encode)(const Params&, ModuleRequestArgumentArea*),
                 Params (*decode)(const ModuleRequestArgumentArea*))
{
    static const uint8_t marker = 0;
    Params params;
    params.*member = reinterpret_cast<T*>(const_cast<uint8_t*>(&marker));
    std::vector<ModuleRequestArgumentArea> area(kArgumentAreaSize);
    encode(params, area.data());
    SlotSeen seen;
    for (uint32_t slot = 0; PointerSlotOffset(slot) + kPointerSlotSize <= kArgumentAreaSize; ++slot) {
        const void* at = GetAreaPointer(area.data(), PointerSlotOffset(slot));
        if (at == nullptr) continue;
        ++seen.slotsWritten;
        if (at == &marker) seen.encodedSlot = slot;
    }
    const Params decoded = decode(area.data());
    seen.decodedIntoTheMember = static_cast<const void*>(decoded.*member) == &marker;
    return seen;
}
