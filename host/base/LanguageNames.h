// The names of the host's interface languages, by the locale the session names its interface language with
// ("enUS": a language and a region, two letters each): the language's name in English ("English", "German"),
// and its display name as the language writes itself, with its region ("English (United States)",
// "Deutsch (Deutschland)"). A locale of a known language in a region the host does not list has the language's
// names alone ("enAU": "English", "English").
#pragma once

#include <string>

struct LanguageNames {
    std::string name;         // in English
    std::string displayName;  // in the language itself, UTF-8
};

// False, the names left as they were, for a locale of a language the host does not know (or not of that form).
bool FindLanguageNames(const std::string& locale, LanguageNames& names);
