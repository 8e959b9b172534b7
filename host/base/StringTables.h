// The string tables of the loaded plug-ins: for each plug-in and locale, the translations of its string keys.
// The plug-in manager adds a plug-in's table when it loads the plug-in and removes it when it unloads it;
// PMString::Translate looks keys up here in the user interface's locale, falling back to "enUS".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/base/PMString.h"
#include "host/base/IDs.h"

// One translation of a string key; locale "enUS" is the default.
struct StringTableEntry {
    const char* locale;
    const char* key;
    const char* translation;  // UTF-8
};

class StringTables {
public:
    static constexpr const char* kDefaultLocale = "enUS";

    // The host's tables.
    static StringTables& Get();

    // Copies the plug-in's entries (entries with a null field are skipped). A plug-in that already has a table
    // gets the new one in its place. When two entries of one plug-in and locale share a key, the first counts.
    void AddTable(PluginID plugin, std::span<const StringTableEntry> entries);
    void RemoveTable(PluginID plugin);

    void SetLocale(std::string locale);
    const std::string& GetLocale() const { return fLocale; }

    // The translation of a key in the current locale, else in "enUS"; nothing when no table has the key.
    // Plug-ins are searched in the order their tables were added.
    std::optional<PMString> Lookup(const PMString& key) const;

private:
    using Translations = std::unordered_map<std::u16string, std::u16string>;
    struct PluginTable {
        PluginID plugin;
        std::unordered_map<std::string, Translations> locales;
    };

    const std::u16string* Find(const std::string& locale, const std::u16string& key) const;

    std::vector<PluginTable> fTables;
    std::string fLocale = kDefaultLocale;
};

// The translation of a string key with ^0 ... ^3 replaced by the given texts, in order; a key without a
// translation is answered as it is (with its replacements). The result is no longer translatable.
template <typename... Replacements>
PMString TranslateKey(const char* key, const Replacements&... replacements)
{
    static_assert(sizeof...(Replacements) <= 4, "a string key takes at most four replacement texts");
    PMString text(key);
    text.Translate();
    if constexpr (sizeof...(Replacements) > 0) text.SetReplaceStrings(PMString(replacements)...);
    return text;
}
