// The field lists of the request structs of the bus headers (…Requests.h) and the one walker that encodes and
// decodes them.
//
// Each request struct names its fields once, with the place of each in its area:
//
//     template <typename Self, typename Wire>
//     static void Fields(Self& self, Wire& wire)
//     {
//         wire.Slot(0, self.frame);            // pointer argument k at PointerSlotOffset(k) (584 + 8k)
//         wire.Int32(100, self.length);        // a native-order number at a byte offset
//     }
//
// EncodeFields walks that list with an AreaWriter (the sender's side), DecodeFields with an AreaReader (the
// receiver's side), so a field cannot sit in one place for the sender and in another for the receiver. A request
// spread over two areas (the rules companion's parameter and argument areas) lists its fields as
// Fields(self, first, second) with one wire per area.
//
// A writer given a null area writes nothing; a reader given a null area reads null pointers and zeros.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/bus/ModuleRequest.h"

namespace busslots {

class AreaWriter {
public:
    explicit AreaWriter(uint8_t* area) : fArea(area) {}
    template <typename T>
    void Pointer(uint32_t offset, T* const& pointer)
    {
        if (fArea) SetAreaPointer(fArea, offset, pointer);
    }
    template <typename T>
    void Slot(uint32_t k, T* const& pointer)
    {
        Pointer(PointerSlotOffset(k), pointer);
    }
    void Byte(uint32_t offset, const uint8_t& value)
    {
        if (fArea) fArea[offset] = value;
    }
    void Int16(uint32_t offset, const int16_t& value)
    {
        if (fArea) SetAreaInt16(fArea, offset, value);
    }
    void Int32(uint32_t offset, const int32_t& value)
    {
        if (fArea) SetAreaInt32(fArea, offset, value);
    }
    void Float64(uint32_t offset, const double& value)
    {
        if (fArea) std::memcpy(fArea + offset, &value, sizeof value);
    }
    // A fixed-size byte field (a length-prefixed name, an object reference) copied whole.
    template <size_t N>
    void Bytes(uint32_t offset, const uint8_t (&bytes)[N])
    {
        if (fArea) std::memcpy(fArea + offset, bytes, N);
    }
    template <size_t N>
    void Bytes(uint32_t offset, const std::array<uint8_t, N>& bytes)
    {
        if (fArea) std::memcpy(fArea + offset, bytes.data(), N);
    }

private:
    uint8_t* fArea;
};

class AreaReader {
public:
    explicit AreaReader(const uint8_t* area) : fArea(area) {}
    template <typename T>
    void Pointer(uint32_t offset, T*& pointer)
    {
        pointer = fArea ? static_cast<T*>(GetAreaPointer(fArea, offset)) : nullptr;
    }
    template <typename T>
    void Slot(uint32_t k, T*& pointer)
    {
        Pointer(PointerSlotOffset(k), pointer);
    }
    void Byte(uint32_t offset, uint8_t& value) { value = fArea ? fArea[offset] : 0; }
    void Int16(uint32_t offset, int16_t& value) { value = fArea ? GetAreaInt16(fArea, offset) : 0; }
    void Int32(uint32_t offset, int32_t& value) { value = fArea ? GetAreaInt32(fArea, offset) : 0; }
    void Float64(uint32_t offset, double& value)
    {
        value = 0;
        if (fArea) std::memcpy(&value, fArea + offset, sizeof value);
    }
    template <size_t N>
    void Bytes(uint32_t offset, uint8_t (&bytes)[N])
    {
        if (fArea) std::memcpy(bytes, fArea + offset, N);
        else std::memset(bytes, 0, N);
    }
    template <size_t N>
    void Bytes(uint32_t offset, std::array<uint8_t, N>& bytes)
    {
        bytes = {};
        if (fArea) std::memcpy(bytes.data(), fArea + offset, N);
    }

private:
    const uint8_t* fArea;
};

// One area.
template <typename Request>
void EncodeFields(const Request& request, uint8_t* area)
{
    AreaWriter writer(area);
    Request::Fields(request, writer);
}
template <typename Request>
Request DecodeFields(const uint8_t* area)
{
    Request request{};
    AreaReader reader(area);
    Request::Fields(request, reader);
    return request;
}

// Two areas (the first and the second pointer of the request block).
template <typename Request>
void EncodeFields(const Request& request, uint8_t* first, uint8_t* second)
{
    AreaWriter firstWriter(first);
    AreaWriter secondWriter(second);
    Request::Fields(request, firstWriter, secondWriter);
}
template <typename Request>
Request DecodeFields(const uint8_t* first, const uint8_t* second)
{
    Request request{};
    AreaReader firstReader(first);
    AreaReader secondReader(second);
    Request::Fields(request, firstReader, secondReader);
    return request;
}

}  // namespace busslots
