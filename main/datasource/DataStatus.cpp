#include "main/datasource/DataStatus.h"

#include <iterator>

namespace {

#define DATA_STATUS_ROW(name, number, key) {DataStatus::name, #name, key},
constexpr DataStatusEntry kDataStatuses[] = {DATA_STATUSES(DATA_STATUS_ROW)};
#undef DATA_STATUS_ROW

}  // namespace

const DataStatusEntry* GetDataStatusTable(size_t* count)
{
    *count = std::size(kDataStatuses);
    return kDataStatuses;
}

const DataStatusEntry* FindDataStatus(int16_t status)
{
    for (const DataStatusEntry& entry : kDataStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* DataStatusMessageKey(int16_t status)
{
    const DataStatusEntry* entry = FindDataStatus(status);
    return entry ? entry->messageKey : nullptr;
}
