/*
 * Builds the status table at compile time from the FOUNDATION_STATUSES rows and shares one
 * constant instance.
 */
#include "main/foundation/FoundationStatus.h"

namespace {

constexpr StatusEntry kFoundationStatuses[] = {FOUNDATION_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kFoundationStatusTable(kFoundationStatuses);

}  // namespace

const StatusTable& GetFoundationStatusTable() { return kFoundationStatusTable; }
