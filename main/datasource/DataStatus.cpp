/*
 * Expands DATA_STATUSES into one compile-time table, so a row added there needs no edit here.
 */
#include "main/datasource/DataStatus.h"

namespace {

constexpr StatusEntry kDataStatuses[] = {DATA_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kDataStatusTable(kDataStatuses);

}  // namespace

const StatusTable& GetDataStatusTable()
{
    return kDataStatusTable;
}
