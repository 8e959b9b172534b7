#include "main/plugin/PluginStatus.h"

#include <iterator>

namespace {

#define PLUGIN_STATUS_ROW(name, number, key) {PluginStatus::name, #name, key},
constexpr PluginStatusEntry kPluginStatuses[] = {PLUGIN_STATUSES(PLUGIN_STATUS_ROW)};
#undef PLUGIN_STATUS_ROW

}  // namespace

const PluginStatusEntry* GetPluginStatusTable(size_t* count)
{
    *count = std::size(kPluginStatuses);
    return kPluginStatuses;
}

const PluginStatusEntry* FindPluginStatus(int16_t status)
{
    for (const PluginStatusEntry& entry : kPluginStatuses)
        if (static_cast<int16_t>(entry.status) == status) return &entry;
    return nullptr;
}

const char* PluginStatusMessageKey(int16_t status)
{
    const PluginStatusEntry* entry = FindPluginStatus(status);
    return entry ? entry->messageKey : nullptr;
}
