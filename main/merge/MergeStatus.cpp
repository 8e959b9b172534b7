#include "main/merge/MergeStatus.h"

#include <iterator>

namespace {

#define MERGE_STATUS_ROW(name, number, key) {MergeStatus::name, #name, key},
constexpr MergeStatusEntry kMergeStatuses[] = {MERGE_STATUSES(MERGE_STATUS_ROW)};
#undef MERGE_STATUS_ROW

}  // namespace

const MergeStatusEntry* GetMergeStatusTable(size_t* count)
{
    *count = std::size(kMergeStatuses);
    return kMergeStatuses;
}

const MergeStatusEntry* FindMergeStatus(int16_t status)
{
    for (const MergeStatusEntry& entry : kMergeStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* MergeStatusMessageKey(int16_t status)
{
    const MergeStatusEntry* entry = FindMergeStatus(status);
    return entry ? entry->messageKey : nullptr;
}
