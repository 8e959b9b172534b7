/*
 * Builds the constant status table from the header's row list and hands out one shared reference.
 */
#include "main/reports/ReportStatus.h"

namespace {

constexpr StatusEntry kReportStatuses[] = {REPORT_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kReportStatusTable(kReportStatuses);

}  // namespace

const StatusTable& GetReportStatusTable()
{
    return kReportStatusTable;
}
