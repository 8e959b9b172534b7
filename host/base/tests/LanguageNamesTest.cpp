// The names of the interface languages by their locale: the English name, and the display name the language
// gives itself with its region.
#include "host/base/LanguageNames.h"

#include <gtest/gtest.h>

namespace LanguageNamesTestFile {

namespace {

TEST(LanguageNames, ALocaleGivesItsLanguagesNameAndDisplayName)
{
    struct Case {
        const char* locale;
        const char* name;
        const char* displayName;
    };
    const Case kCases[] = {
        {"enUS", "English", "English (United States)"},
        {"enGB", "English", "English (United Kingdom)"},
        {"deDE", "German", "Deutsch (Deutschland)"},
        {"frCA", "French", "Français (Canada)"},
        {"jaJP", "Japanese", "日本語 (日本)"},
        {"enAU", "English", "English"},  // a region the host does not list: the language alone
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.locale);
        LanguageNames names;
        ASSERT_TRUE(FindLanguageNames(c.locale, names));
        EXPECT_EQ(names.name, c.name);
        EXPECT_EQ(names.displayName, c.displayName);
    }
}

TEST(LanguageNames, AnUnknownOrMalformedLocaleLeavesTheNamesAlone)
{
    for (const char* locale : {"", "en", "en-US", "ENus", "enus", "xxYY", "enUSA"}) {
        SCOPED_TRACE(locale);
        LanguageNames names{"kept", "kept too"};
        EXPECT_FALSE(FindLanguageNames(locale, names));
        EXPECT_EQ(names.name, "kept");
        EXPECT_EQ(names.displayName, "kept too");
    }
}

}  // namespace

}  // namespace LanguageNamesTestFile
