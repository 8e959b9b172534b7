/*
 * Keeps one table per plug-in, in a list whose order decides which plug-in's translation wins.
 * Lookup is the way in for readers: it calls Find for the current locale and then, if needed, for
 * the default one.
 */
#include "host/base/StringTables.h"

#include <algorithm>
#include <utility>

namespace {

StringTables gStringTables;

}  // namespace

StringTables& StringTables::Get() { return gStringTables; }

void StringTables::AddTable(PluginID plugin, std::span<const StringTableEntry> entries)
{
    PluginTable table{plugin, {}};
    for (const StringTableEntry& entry : entries) {
        if (!entry.locale || !entry.key || !entry.translation) continue;
        // emplace leaves an existing key alone, which is why the first of two equal keys counts.
        table.locales[entry.locale].emplace(UTF8ToUTF16(entry.key), UTF8ToUTF16(entry.translation));
    }
    const auto existing = std::find_if(fTables.begin(), fTables.end(),
                                       [plugin](const PluginTable& t) { return t.plugin == plugin; });
    // Replacing in place keeps the plug-in's rank in the search order.
    if (existing != fTables.end()) *existing = std::move(table);
    else fTables.push_back(std::move(table));
}

void StringTables::RemoveTable(PluginID plugin)
{
    std::erase_if(fTables, [plugin](const PluginTable& t) { return t.plugin == plugin; });
}

void StringTables::SetLocale(std::string locale) { fLocale = std::move(locale); }

const std::u16string* StringTables::Find(const std::string& locale, const std::u16string& key) const
{
    for (const PluginTable& table : fTables) {
        const auto inLocale = table.locales.find(locale);
        if (inLocale == table.locales.end()) continue;
        const auto found = inLocale->second.find(key);
        if (found != inLocale->second.end()) return &found->second;
    }
    return nullptr;
}

std::optional<PMString> StringTables::Lookup(const PMString& key) const
{
    const std::u16string* text = Find(fLocale, key.GetUTF16());
    // The fallback starts only after all tables failed, so a later plug-in's text in the current
    // locale beats an earlier one's default text.
    if (!text && fLocale != kDefaultLocale) text = Find(kDefaultLocale, key.GetUTF16());
    if (!text) return std::nullopt;
    PMString translation(*text);
    translation.SetTranslatable(false);
    return translation;
}
