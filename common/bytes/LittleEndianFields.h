// Little-endian number fields for fixed-layout records kept as raw bytes (preferences records and the like):
// one-byte aligned, so a record of them has no padding and its bytes are the file's bytes on any machine.
#pragma once

#include <cstdint>

struct LEInt16 {
    uint8_t bytes[2];
    int16_t Get() const { return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8))); }
    void Set(int16_t value)
    {
        const auto v = static_cast<uint16_t>(value);
        bytes[0] = static_cast<uint8_t>(v);
        bytes[1] = static_cast<uint8_t>(v >> 8);
    }
};

struct LEInt32 {
    uint8_t bytes[4];
    int32_t Get() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                    (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
    }
    void Set(int32_t value)
    {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

static_assert(sizeof(LEInt16) == 2 && alignof(LEInt16) == 1);
static_assert(sizeof(LEInt32) == 4 && alignof(LEInt32) == 1);
