#include "main/reports/ReportStatus.h"

#include <iterator>

namespace {

#define REPORT_STATUS_ROW(name, number, key) {ReportStatus::name, #name, key},
constexpr ReportStatusEntry kReportStatuses[] = {REPORT_STATUSES(REPORT_STATUS_ROW)};
#undef REPORT_STATUS_ROW

}  // namespace

const ReportStatusEntry* GetReportStatusTable(size_t* count)
{
    *count = std::size(kReportStatuses);
    return kReportStatuses;
}

const ReportStatusEntry* FindReportStatus(int16_t status)
{
    for (const ReportStatusEntry& entry : kReportStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* ReportStatusMessageKey(int16_t status)
{
    const ReportStatusEntry* entry = FindReportStatus(status);
    return entry ? entry->messageKey : nullptr;
}
