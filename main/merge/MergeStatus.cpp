/*
 * Expands the header's status list into one constant table and hands it out.
 */
#include "main/merge/MergeStatus.h"

namespace {

constexpr StatusEntry kMergeStatuses[] = {MERGE_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kMergeStatusTable(kMergeStatuses);

}  // namespace

const StatusTable& GetMergeStatusTable()
{
    return kMergeStatusTable;
}
