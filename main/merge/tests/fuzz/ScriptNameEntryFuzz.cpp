// Fuzz target of the script-name entry reader: any bytes are read within the entry (held in a block of exactly
// their size, so a read past it is caught), and a name that is read is the entry's bytes after the version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "main/merge/ItemCollectionVisitors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    const std::unique_ptr<char[]> entry(new char[size == 0 ? 1 : size]);
    if (size) std::memcpy(entry.get(), data, size);
    uint8_t name[256];
    std::memset(name, 0xAA, sizeof name);
    const int16_t read = ReadScriptNameEntry(size ? entry.get() : nullptr, static_cast<int32_t>(size), name);
    if (read == 1) {
        if (size < 5 || data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 1) std::abort();
        if (name[0] != data[4] || static_cast<size_t>(name[0]) + 5 > size) std::abort();
        if (std::memcmp(name + 1, data + 5, name[0]) != 0) std::abort();
    } else if (read != 0 || name[0] != 0) {
        std::abort();
    }
    return 0;
}
