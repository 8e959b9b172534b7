// Little-endian numbers in raw bytes: reading and writing one at an address (index files, tag blocks), and
// number fields for fixed-layout records kept as raw bytes (preferences records and the like), one-byte aligned,
// so a record of them has no padding and its bytes are the file's bytes on any machine.
#pragma once

#include <cstdint>

namespace LittleEndian {

inline uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline uint32_t Get32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

inline int32_t GetSigned32(const uint8_t* at) { return static_cast<int32_t>(Get32(at)); }

inline void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace LittleEndian

struct LEInt16 {
    uint8_t bytes[2];
    int16_t Get() const { return static_cast<int16_t>(LittleEndian::Get16(bytes)); }
    void Set(int16_t value) { LittleEndian::Put16(bytes, static_cast<uint16_t>(value)); }
};

struct LEInt32 {
    uint8_t bytes[4];
    int32_t Get() const { return LittleEndian::GetSigned32(bytes); }
    void Set(int32_t value) { LittleEndian::Put32(bytes, static_cast<uint32_t>(value)); }
};

static_assert(sizeof(LEInt16) == 2 && alignof(LEInt16) == 1);
static_assert(sizeof(LEInt32) == 4 && alignof(LEInt32) == 1);
