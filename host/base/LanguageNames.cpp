/*
 * Turns a four-letter locale into language names with two fixed tables. The first two letters
 * choose the language and decide success; the whole locale then chooses an optional region to add
 * to the display name.
 */
#include "host/base/LanguageNames.h"

#include <cstring>

namespace {

struct LanguageEntry {
    const char* code;
    const char* name;
    const char* nativeName;
};

// Searched from the top by code, so a code listed twice would only ever give its first entry.
constexpr LanguageEntry kLanguageEntries[] = {
    {"en", "English", "English"},       {"de", "German", "Deutsch"},        {"fr", "French", "Français"},
    {"es", "Spanish", "Español"},       {"it", "Italian", "Italiano"},      {"nl", "Dutch", "Nederlands"},
    {"pt", "Portuguese", "Português"},  {"sv", "Swedish", "Svenska"},       {"da", "Danish", "Dansk"},
    {"nb", "Norwegian", "Norsk"},       {"fi", "Finnish", "Suomi"},         {"pl", "Polish", "Polski"},
    {"cs", "Czech", "Čeština"},         {"hu", "Hungarian", "Magyar"},      {"ru", "Russian", "Русский"},
    {"tr", "Turkish", "Türkçe"},        {"ja", "Japanese", "日本語"},        {"ko", "Korean", "한국어"},
    {"zh", "Chinese", "中文"},
};

struct LanguageRegionEntry {
    const char* locale;
    const char* nativeRegion;  // as the locale's language writes it
};

// Keyed by the whole locale because a region's name depends on the language: Switzerland is
// "Schweiz" under "deCH" and "Suisse" under "frCH".
constexpr LanguageRegionEntry kLanguageRegions[] = {
    {"enUS", "United States"}, {"enGB", "United Kingdom"}, {"enCA", "Canada"},       {"deDE", "Deutschland"},
    {"deCH", "Schweiz"},       {"deAT", "Österreich"},     {"frFR", "France"},       {"frCA", "Canada"},
    {"frCH", "Suisse"},        {"esES", "España"},         {"esMX", "México"},       {"itIT", "Italia"},
    {"nlNL", "Nederland"},     {"ptBR", "Brasil"},         {"ptPT", "Portugal"},     {"svSE", "Sverige"},
    {"daDK", "Danmark"},       {"nbNO", "Norge"},          {"fiFI", "Suomi"},        {"plPL", "Polska"},
    {"csCZ", "Česko"},         {"huHU", "Magyarország"},   {"ruRU", "Россия"},       {"trTR", "Türkiye"},
    {"jaJP", "日本"},          {"koKR", "대한민국"},        {"zhCN", "中国"},         {"zhTW", "台灣"},
};

// Plain ASCII ranges, so the C locale has no influence on what counts as a letter.
bool IsLowerLocaleLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperLocaleLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool FindLanguageNames(const std::string& locale, LanguageNames& names)
{
    // The length is tested first, which makes the four index accesses valid.
    if (locale.size() != 4 || !IsLowerLocaleLetter(locale[0]) || !IsLowerLocaleLetter(locale[1]) ||
        !IsUpperLocaleLetter(locale[2]) || !IsUpperLocaleLetter(locale[3]))
        return false;
    for (const LanguageEntry& language : kLanguageEntries) {
        if (locale.compare(0, 2, language.code) != 0) continue;
        // The names are first touched here, after a match, so a failed search leaves them alone.
        names.name = language.name;
        names.displayName = language.nativeName;
        // "deAT" becomes "Deutsch (Österreich)". The loop does not stop at a match, so a locale
        // must be listed only once.
        for (const LanguageRegionEntry& region : kLanguageRegions)
            if (locale == region.locale) names.displayName += std::string(" (") + region.nativeRegion + ")";
        return true;
    }
    return false;
}
