// The field numbers of a definition's field table by name, for the lookups of field values: a field value names
// its field, and the field table is searched for that name ignoring ASCII case, in order, taking the first entry
// that matches (FindFieldNumberInTable). The table answers the same from a hash of the folded names, made once
// from the field table, so that a lookup costs the hash of one name instead of a walk over the table.
#pragma once

#include <cstdint>
#include <vector>

#include "main/datasource/RecordDefinition.h"

struct FieldNumberTable {
    const FieldNameEntry* entries = nullptr;  // the field table it was made from
    // Open addressing over the first entry of each folded name: the entry's position in the table, -1 empty.
    std::vector<int16_t> slots;
    uint32_t mask = 0;
    // The name asked last, as it was asked (length-prefixed), and its answer: a series of reads of one link
    // asks for one name again and again.
    uint8_t lastName[kNameSlotSize + 1] = {};
    bool lastHeld = false;
    int16_t lastNumber = -1;
};

// Makes the table of a field table (as FindFieldNumberInTable walks it: up to its first empty name, at most
// kMaxFieldNames entries). Null when no memory was found.
FieldNumberTable* MakeFieldNumberTable(const FieldNameEntry* entries);
void FreeFieldNumberTable(FieldNumberTable** table);
// FindFieldNumberInTable's answer from the table: the number of the first entry whose name equals fieldName
// (length-prefixed) ignoring ASCII case, or -1.
int16_t LookUpFieldNumber(FieldNumberTable& table, const uint8_t* fieldName);
