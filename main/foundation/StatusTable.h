// An area's statuses in one table: each row gives a status's number, its name and the key of the error text an
// alert shows for it (null: no text). An area writes its statuses once, as an X-macro list of
// X(name, number, message key), and gets from it an enum class, an int16 constant of each name (statuses pass
// along the engine's status chain as int16) and the table's rows:
//
//   #define JOB_STATUSES(X) X(kRunListTooLong, -6026, nullptr) ...
//   VELDSPINNER_STATUS_TYPES(JobStatus, JOB_STATUSES)            // in the area's header
//   const StatusTable& GetJobStatusTable();
//
//   constexpr StatusEntry kJobStatuses[] = {JOB_STATUSES(VELDSPINNER_STATUS_ROW)};   // in its source
//
// Several names may share a number (one for each part that returns it); the look-ups answer the first row.
#pragma once

#include <cstddef>
#include <cstdint>

struct StatusEntry {
    int16_t number;
    const char* name;
    const char* messageKey;  // null: no text
};

class StatusTable {
public:
    template <size_t N>
    constexpr explicit StatusTable(const StatusEntry (&rows)[N]) : fRows(rows), fCount(N)
    {
    }

    const StatusEntry* begin() const { return fRows; }
    const StatusEntry* end() const { return fRows + fCount; }
    size_t size() const { return fCount; }

    // The first row of a status number, or null when the number is none of this table.
    const StatusEntry* Find(int16_t status) const;
    // The key of the error text shown for a status; null for a number that is none, or has no text.
    const char* MessageKey(int16_t status) const;

private:
    const StatusEntry* fRows;
    size_t fCount;
};

#define VELDSPINNER_STATUS_ENUMERATOR(name, number, key) name = (number),
#define VELDSPINNER_STATUS_CONSTANT(name, number, key) constexpr int16_t name = (number);
#define VELDSPINNER_STATUS_ROW(name, number, key) {(number), #name, key},
#define VELDSPINNER_STATUS_TYPES(Type, LIST)                                                                           \
    enum class Type : int16_t { LIST(VELDSPINNER_STATUS_ENUMERATOR) };                                                 \
    LIST(VELDSPINNER_STATUS_CONSTANT)
