// The driver table inside Lumenfield's preferences file, as the drivers' registration tests read it back: ten
// entries of 84 bytes from byte 23,860 of the record (kind at 0, length-prefixed name at 14, module code at 80).
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct RegisteredDriverEntry {
    int32_t kind = 0;
    std::string name;
    int32_t code = 0;
};

// The ten entries, or none when the file is missing or short.
inline std::vector<RegisteredDriverEntry> ReadRegisteredDrivers(const std::filesystem::path& lumenfieldPrefs)
{
    constexpr size_t kDriverTableOffset = 23860;
    constexpr size_t kDriverEntrySize = 84;
    std::ifstream in(lumenfieldPrefs, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<RegisteredDriverEntry> table;
    if (bytes.size() < kDriverTableOffset + 10 * kDriverEntrySize) return table;
    auto int32At = [&](size_t offset) {
        int32_t value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    for (size_t i = 0; i < 10; ++i) {
        const size_t at = kDriverTableOffset + i * kDriverEntrySize;
        RegisteredDriverEntry entry;
        entry.kind = int32At(at);
        entry.name.assign(reinterpret_cast<const char*>(bytes.data() + at + 15), bytes[at + 14]);
        entry.code = int32At(at + 80);
        table.push_back(entry);
    }
    return table;
}
