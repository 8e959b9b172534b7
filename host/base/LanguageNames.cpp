#include "host/base/LanguageNames.h"

#include <cstring>

namespace {

struct Language {
    const char* code;
    const char* name;
    const char* nativeName;
};

constexpr Language kLanguages[] = {
    {"en", "English", "English"},       {"de", "German", "Deutsch"},        {"fr", "French", "Français"},
    {"es", "Spanish", "Español"},       {"it", "Italian", "Italiano"},      {"nl", "Dutch", "Nederlands"},
    {"pt", "Portuguese", "Português"},  {"sv", "Swedish", "Svenska"},       {"da", "Danish", "Dansk"},
    {"nb", "Norwegian", "Norsk"},       {"fi", "Finnish", "Suomi"},         {"pl", "Polish", "Polski"},
    {"cs", "Czech", "Čeština"},         {"hu", "Hungarian", "Magyar"},      {"ru", "Russian", "Русский"},
    {"tr", "Turkish", "Türkçe"},        {"ja", "Japanese", "日本語"},        {"ko", "Korean", "한국어"},
    {"zh", "Chinese", "中文"},
};

struct Region {
    const char* locale;
    const char* nativeRegion;  // as the locale's language writes it
};

constexpr Region kRegions[] = {
    {"enUS", "United States"}, {"enGB", "United Kingdom"}, {"enCA", "Canada"},       {"deDE", "Deutschland"},
    {"deCH", "Schweiz"},       {"deAT", "Österreich"},     {"frFR", "France"},       {"frCA", "Canada"},
    {"frCH", "Suisse"},        {"esES", "España"},         {"esMX", "México"},       {"itIT", "Italia"},
    {"nlNL", "Nederland"},     {"ptBR", "Brasil"},         {"ptPT", "Portugal"},     {"svSE", "Sverige"},
    {"daDK", "Danmark"},       {"nbNO", "Norge"},          {"fiFI", "Suomi"},        {"plPL", "Polska"},
    {"csCZ", "Česko"},         {"huHU", "Magyarország"},   {"ruRU", "Россия"},       {"trTR", "Türkiye"},
    {"jaJP", "日本"},          {"koKR", "대한민국"},        {"zhCN", "中国"},         {"zhTW", "台灣"},
};

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool FindLanguageNames(const std::string& locale, LanguageNames& names)
{
    if (locale.size() != 4 || !IsLower(locale[0]) || !IsLower(locale[1]) || !IsUpper(locale[2]) ||
        !IsUpper(locale[3]))
        return false;
    for (const Language& language : kLanguages) {
        if (locale.compare(0, 2, language.code) != 0) continue;
        names.name = language.name;
        names.displayName = language.nativeName;
        for (const Region& region : kRegions)
            if (locale == region.locale) names.displayName += std::string(" (") + region.nativeRegion + ")";
        return true;
    }
    return false;
}
