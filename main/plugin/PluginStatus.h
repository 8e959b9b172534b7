// The statuses of the plug-in's own requests, in one table. Each row gives a status's name, its number and the
// key of the error text an alert shows for it (error text n is shown for status n).
//
// The numbers are the engine's own: scripts, drivers and requests are answered them, so none may change.
// Statuses pass along the engine's status chain as int16, so each row also gives an int16 constant of its name. Negative statuses have
// no error text (an alert shows text n only for 1 <= n <= kErrorStringCount).
#pragma once

#include <cstddef>
#include <cstdint>

// X(name, number, message key)
#define PLUGIN_STATUSES(X)                                                                                             \
    /* Run set-up requests: a refused argument */                                                                      \
    X(kRunSetupArgumentOutOfRange, -6026, nullptr)


#define PLUGIN_STATUS_ENUMERATOR(name, number, key) name = (number),
enum class PluginStatus : int16_t { PLUGIN_STATUSES(PLUGIN_STATUS_ENUMERATOR) };
#undef PLUGIN_STATUS_ENUMERATOR

#define PLUGIN_STATUS_CONSTANT(name, number, key) constexpr int16_t name = (number);
PLUGIN_STATUSES(PLUGIN_STATUS_CONSTANT)
#undef PLUGIN_STATUS_CONSTANT

// One row of the table.
struct PluginStatusEntry {
    PluginStatus status;
    const char* name;
    const char* messageKey;  // null: no text
};

// The rows, in the table's order.
const PluginStatusEntry* GetPluginStatusTable(size_t* count);
// The first row of a status number, or null when the number is none of this table.
const PluginStatusEntry* FindPluginStatus(int16_t status);
// The key of the error text shown for a status; null for a number that is none, or has no text.
const char* PluginStatusMessageKey(int16_t status);
