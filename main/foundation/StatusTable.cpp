/*
 * Scans the rows in order for a status number; MessageKey goes through Find, so both settle on the
 * same row.
 */
#include "main/foundation/StatusTable.h"

const StatusEntry* StatusTable::Find(int16_t status) const
{
    for (const StatusEntry& entry : *this)
        if (entry.number == status) return &entry;
    return nullptr;
}

const char* StatusTable::MessageKey(int16_t status) const
{
    const StatusEntry* entry = Find(status);
    return entry ? entry->messageKey : nullptr;
}
