/*
 * Expands the header's status list into one compile-time table that callers share by reference.
 */
#include "main/plugin/PluginStatus.h"

namespace {

constexpr StatusEntry kPluginStatuses[] = {PLUGIN_STATUSES(VELDSPINNER_STATUS_ROW)};
constexpr StatusTable kPluginStatusTable(kPluginStatuses);

}  // namespace

const StatusTable& GetPluginStatusTable()
{
    return kPluginStatusTable;
}
