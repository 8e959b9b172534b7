/*
 * Builds a hash index over a field table's names and answers lookups from it. Making the table
 * enters the position of each distinct folded name's first entry; a lookup probes from the same
 * hash and reads the number through the borrowed entries, which must therefore outlive the table
 * and keep their names. A lookup that has to probe also rewrites the last-name memory, so threads
 * cannot share one table without a lock.
 */
#include "main/datasource/FieldNumberTable.h"

#include <cstring>
#include <new>

namespace {

uint8_t FoldNameByte(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }

// FNV-1a over the name's length and its bytes with A to Z folded, as the names are compared.
uint32_t HashFoldedName(const uint8_t* name)
{
    uint32_t hash = 2166136261u;
    const uint32_t length = name[0];
    hash = (hash ^ length) * 16777619u;
    for (uint32_t i = 1; i <= length; ++i) hash = (hash ^ FoldNameByte(name[i])) * 16777619u;
    return hash;
}

// EqualPStringsNoCase, inline for the lookups.
bool SameFoldedName(const uint8_t* a, const uint8_t* b)
{
    if (a[0] != b[0]) return false;
    for (uint32_t i = 1; i <= a[0]; ++i)
        if (a[i] != b[i] && FoldNameByte(a[i]) != FoldNameByte(b[i])) return false;
    return true;
}

}  // namespace

FieldNumberTable* MakeFieldNumberTable(const FieldNameEntry* entries)
{
    if (!entries) return nullptr;
    auto* table = new (std::nothrow) FieldNumberTable;
    if (!table) return nullptr;
    table->entries = entries;
    // Five names, for example, double the size from 8 to 16, since 8 is below 10, and the mask
    // becomes 15. The size must stay a power of two, or masking would not reach every slot.
    int32_t count = 0;
    while (count < kMaxFieldNames && entries[count].name[0] != 0) ++count;
    // At most half full, so that a probe ends soon at an empty slot.
    uint32_t size = 8;
    while (size < 2u * static_cast<uint32_t>(count)) size *= 2;
    try {
        table->slots.assign(size, -1);
    } catch (const std::bad_alloc&) {
        delete table;
        return nullptr;
    }
    table->mask = size - 1;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* name = entries[i].name;
        for (uint32_t slot = HashFoldedName(name) & table->mask;; slot = (slot + 1) & table->mask) {
            const int16_t held = table->slots[slot];
            if (held < 0) {
                // Positions are kept as int16_t, so kMaxFieldNames must not grow past 32768.
                table->slots[slot] = static_cast<int16_t>(i);
                break;
            }
            // An earlier entry of the same name answers for it.
            if (SameFoldedName(entries[held].name, name)) break;
        }
    }
    return table;
}

void FreeFieldNumberTable(FieldNumberTable** table)
{
    if (!table) return;
    delete *table;
    *table = nullptr;
}

int16_t LookUpFieldNumber(FieldNumberTable& table, const uint8_t* fieldName)
{
    if (!fieldName || table.slots.empty()) return -1;
    const size_t bytes = static_cast<size_t>(fieldName[0]) + 1;
    // Compared byte for byte without folding: the same name in another case misses here and is
    // left to the probe.
    if (table.lastHeld && bytes <= sizeof table.lastName && std::memcmp(table.lastName, fieldName, bytes) == 0)
        return table.lastNumber;
    int16_t number = -1;
    for (uint32_t slot = HashFoldedName(fieldName) & table.mask;; slot = (slot + 1) & table.mask) {
        const int16_t held = table.slots[slot];
        if (held < 0) break;
        const FieldNameEntry& entry = table.entries[held];
        if (SameFoldedName(entry.name, fieldName)) {
            number = entry.fieldNumber;
            break;
        }
    }
    // A failed search is remembered too, as -1; a name too long for the buffer clears the memory
    // instead.
    table.lastHeld = bytes <= sizeof table.lastName;
    if (table.lastHeld) {
        std::memcpy(table.lastName, fieldName, bytes);
        table.lastNumber = number;
    }
    return number;
}
