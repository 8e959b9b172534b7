// The statuses of the reports, in one table: the report file and the export of the merged data. Each row gives a
// status's name, its number and the key of the error text an alert shows for it (error text n is shown for
// status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name.
#pragma once

#include <cstdint>

#include "main/foundation/StatusTable.h"

// X(name, number, message key)
#define REPORT_STATUSES(X)                                                                                             \
    /* The report file */                                                                                              \
    X(kReportStatusCreateFailed, 72, "0x1B9B00kORVSErrStr72Key") /* the report file could not be made */               \
    X(kReportStatusOpenFailed, 73, "0x1B9B00kORVSErrStr73Key") /* the report file could not be opened for writing */   \
    X(kReportStatusWriteFailed, 74, "0x1B9B00kORVSErrStr74Key")                                                        \
    X(kReportStatusUnassignedKeysWriteFailed, 142, "0x1B9B00kORVSErrStr142Key")                                        \
    /* Exporting the merged data */                                                                                    \
    X(kExportStatusNoBuffer, 131, "0x1B9B00kORVSErrStr131Key")                                                         \
    X(kExportStatusNoDefinition, 132, "0x1B9B00kORVSErrStr132Key") /* the entries' record definition is gone */        \
    X(kExportStatusWriteFailed, 133, "0x1B9B00kORVSErrStr133Key")


VELDSPINNER_STATUS_TYPES(ReportStatus, REPORT_STATUSES)

// The table of these statuses, in the order above.
const StatusTable& GetReportStatusTable();
