/*
 * Expands the shared status list into one constant table and returns a reference to it.
 */
#include "main/jobs/JobStatus.h"

namespace {

constexpr StatusEntry kJobStatuses[] = {JOB_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kJobStatusTable(kJobStatuses);

}  // namespace

const StatusTable& GetJobStatusTable()
{
    return kJobStatusTable;
}
