#include "main/jobs/JobStatus.h"

#include <iterator>

namespace {

#define JOB_STATUS_ROW(name, number, key) {JobStatus::name, #name, key},
constexpr JobStatusEntry kJobStatuses[] = {JOB_STATUSES(JOB_STATUS_ROW)};
#undef JOB_STATUS_ROW

}  // namespace

const JobStatusEntry* GetJobStatusTable(size_t* count)
{
    *count = std::size(kJobStatuses);
    return kJobStatuses;
}

const JobStatusEntry* FindJobStatus(int16_t status)
{
    for (const JobStatusEntry& entry : kJobStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* JobStatusMessageKey(int16_t status)
{
    const JobStatusEntry* entry = FindJobStatus(status);
    return entry ? entry->messageKey : nullptr;
}
