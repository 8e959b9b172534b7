// Arguments of a request that travel as pointers in the slots of an area: argument k is the address at
// PointerSlotOffset(k) (584 + 8k); a null address is an argument not given. The request headers of the bus
// (…Requests.h) encode and decode their slots through these two functions.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"

// The address in slot k of the area, as a T*; null for a null area or an argument not given.
template <typename T>
T* SlotArgument(const uint8_t* area, uint32_t k)
{
    return area ? static_cast<T*>(GetAreaPointer(area, PointerSlotOffset(k))) : nullptr;
}

// Writes the address into slot k (nothing for a null area).
inline void PutSlotArgument(uint8_t* area, uint32_t k, const void* address)
{
    if (area) SetAreaPointer(area, PointerSlotOffset(k), address);
}

// The same as an encode and a decode spell them field by field: Put(area, k, field), Take(area, k, field).
namespace busslots {

template <typename T>
inline void Put(ModuleRequestArgumentArea* area, uint32_t slot, T* value)
{
    SetAreaPointer(area, PointerSlotOffset(slot), value);
}
template <typename T>
inline void Take(const ModuleRequestArgumentArea* area, uint32_t slot, T*& value)
{
    value = SlotArgument<T>(area, slot);
}

}  // namespace busslots
