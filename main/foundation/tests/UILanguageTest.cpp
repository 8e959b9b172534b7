// The interface language as the plug-in reads it from the running host: its name and display name, nothing for
// a locale the host does not know, nothing without a host.
#include "main/foundation/UILanguage.h"

#include <gtest/gtest.h>

#include <string>

#include "host/base/StringTables.h"
#include "host/testing/HostFixture.h"

namespace UILanguageTestFile {

namespace {

class UILanguageTest : public HostFixture {
protected:
    void TearDown() override
    {
        StringTables::Get().SetLocale("enUS");
        HostFixture::TearDown();
    }
};

TEST_F(UILanguageTest, TheNamesAreThoseOfTheSessionsInterfaceLocale)
{
    struct Case {
        const char* locale;
        int16_t answer;
        const char* name;         // what a name that was "before" holds afterwards
        const char* displayName;  // the display name is cleared first
    };
    const Case kCases[] = {
        {"enUS", 0, "English", "English (United States)"},
        {"deDE", 0, "German", "Deutsch (Deutschland)"},
        {"xxYY", 1, "before", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.locale);
        StringTables::Get().SetLocale(c.locale);
        PMString name("before");
        PMString display("before");
        EXPECT_EQ(GetUILanguageName(name), c.answer);
        EXPECT_EQ(GetUILanguageDisplayName(display), c.answer);
        EXPECT_EQ(name.GetUTF8String(), c.name);
        EXPECT_EQ(display.GetUTF8String(), c.displayName);
    }
}

// The display name as the session's locale gives it ("Deutsch (Deutschland)" for deDE), case aside.
TEST_F(UILanguageTest, TheCurrentLanguageIsItsDisplayNameInAnyCase)
{
    struct Case {
        const char* locale;
        const char* name;
        bool current;
    };
    const Case kCases[] = {
        {"enUS", "English (United States)", true},
        {"enUS", "english (UNITED states)", true},
        {"enUS", "English", false},  // the language's name is not its display name
        {"enUS", "English (United States) ", false},
        {"enUS", "", false},
        {"enUS", nullptr, false},
        {"deDE", "deutsch (deutschland)", true},
        {"deDE", "English (United States)", false},
        {"xxYY", "", false},  // a locale the host does not know is no language at all
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.locale) + " " + (c.name ? c.name : "null"));
        StringTables::Get().SetLocale(c.locale);
        EXPECT_EQ(IsCurrentUILanguage(c.name), c.current);
    }
}

TEST(UILanguageWithoutHost, NothingIsFoundWithoutASession)
{
    PMString name("before");
    EXPECT_EQ(GetUILanguageName(name), 1);
    EXPECT_EQ(name.GetUTF8String(), "before");
    EXPECT_EQ(GetUILanguageDisplayName(name), 1);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(IsCurrentUILanguage("English (United States)"));
}

}  // namespace

}  // namespace UILanguageTestFile
