/*
 * Expands the dialogs' status rows into one constant table, shared by reference.
 */
#include "main/dialogs/DialogStatus.h"

namespace {

constexpr StatusEntry kDialogStatuses[] = {DIALOG_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kDialogStatusTable(kDialogStatuses);

}  // namespace

const StatusTable& GetDialogStatusTable() { return kDialogStatusTable; }
