// The statuses of the reports, in one table: the report file and the export of the merged data. Each row gives a
// status's name, its number and the key of the error text an alert shows for it (error text n is shown for
// status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name.
#pragma once

#include <cstddef>
#include <cstdint>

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


#define REPORT_STATUS_ENUMERATOR(name, number, key) name = (number),
enum class ReportStatus : int16_t { REPORT_STATUSES(REPORT_STATUS_ENUMERATOR) };
#undef REPORT_STATUS_ENUMERATOR

#define REPORT_STATUS_CONSTANT(name, number, key) constexpr int16_t name = (number);
REPORT_STATUSES(REPORT_STATUS_CONSTANT)
#undef REPORT_STATUS_CONSTANT

// One row of the table.
struct ReportStatusEntry {
    ReportStatus status;
    const char* name;
    const char* messageKey;  // null: no text
};

// The rows, in the table's order.
const ReportStatusEntry* GetReportStatusTable(size_t* count);
// The first row of a status number, or null when the number is none of this table.
const ReportStatusEntry* FindReportStatus(int16_t status);
// The key of the error text shown for a status; null for a number that is none, or has no text.
const char* ReportStatusMessageKey(int16_t status);
