/*
 * Tests how string keys become text. Each plug-in registers a table of locale, key and text in the
 * one shared StringTables object, and a lookup searches all tables for the current locale before
 * it tries English. PMString::Translate and TranslateKey build on that lookup, and caret
 * placeholders are filled in afterwards. The fixture adds two tables for each test and removes
 * them again, since tables and locale would otherwise carry over.
 */
#include "host/base/StringTables.h"

#include <gtest/gtest.h>

namespace StringTablesTestFile {

namespace {

const PluginID kFirstPlugin{0x7F0100};
const PluginID kSecondPlugin{0x7F0200};

// The keys are spread over the two tables on purpose: kSharedKey is in both for enUS, while
// kOnlyEnglishKey is English here and German in the second table. The last entry has a null locale
// and must be passed over without being read as a string.
const StringTableEntry kFirstStrings[] = {
    {"enUS", "kGreetingKey", "Hello"},
    {"deDE", "kGreetingKey", "Hallo"},
    {"enUS", "kOnlyEnglishKey", "Only in English"},
    {"enUS", "kRecordsKey", "Record ^0 of ^1"},
    {"deDE", "kRecordsKey", "Datensatz ^0 von ^1"},
    {"enUS", "kSharedKey", "from the first plug-in"},
    {"enUS", "kAccentKey", "Aperçu"},
    {nullptr, "kBrokenKey", "entries with a null field are skipped"},
};

const StringTableEntry kSecondStrings[] = {
    {"enUS", "kSharedKey", "from the second plug-in"},
    {"deDE", "kOnlyEnglishKey", "zweites Plug-in"},
};

class StringTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: for kSharedKey both tables have an enUS entry, and the one added
        // first wins.
        StringTables::Get().AddTable(kFirstPlugin, kFirstStrings);
        StringTables::Get().AddTable(kSecondPlugin, kSecondStrings);
    }
    void TearDown() override
    {
        StringTables::Get().RemoveTable(kFirstPlugin);
        StringTables::Get().RemoveTable(kSecondPlugin);
        // The locale is restored as well, because SetUp does not set it and some tests rely on
        // starting in English.
        StringTables::Get().SetLocale(StringTables::kDefaultLocale);
    }
};

TEST_F(StringTablesTest, LookupUsesTheLocaleThenEnglish)
{
    struct Case { const char* why; const char* locale; const char* key; const char* want; };  // want null: none
    // Locale goes before table order. For kOnlyEnglishKey in deDE, the first table has just an
    // English entry, yet the search goes on to the second table and finds its German one; English
    // is tried after no table has the locale.
    const Case kCases[] = {
        {"English key in English", "enUS", "kGreetingKey", "Hello"},
        {"German translation in German", "deDE", "kGreetingKey", "Hallo"},
        {"missing German entry falls back to English", "deDE", "kRecordsKey", "Datensatz ^0 von ^1"},
        {"a locale without any table falls back to English", "frFR", "kGreetingKey", "Hello"},
        {"first table added wins for a shared key", "enUS", "kSharedKey", "from the first plug-in"},
        {"the locale's entry of a later plug-in wins over English", "deDE", "kOnlyEnglishKey", "zweites Plug-in"},
        {"UTF-8 translations are decoded", "enUS", "kAccentKey", "Aperçu"},
        {"unknown key", "enUS", "kNoSuchKey", nullptr},
        {"keys are case-sensitive", "enUS", "kgreetingkey", nullptr},
        {"entries with a null locale are skipped", "enUS", "kBrokenKey", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        StringTables::Get().SetLocale(c.locale);
        const std::optional<PMString> got = StringTables::Get().Lookup(PMString(c.key));
        // Leaves before the value is used, since an empty optional must not be dereferenced.
        if (!c.want) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->GetUTF8String(), c.want);
        // The result is marked as not translatable, so found text is not taken for another key
        // later.
        EXPECT_FALSE(got->IsTranslatable());
    }
}

TEST_F(StringTablesTest, RemovingOrReplacingATableChangesLookups)
{
    StringTables::Get().RemoveTable(kFirstPlugin);
    EXPECT_FALSE(StringTables::Get().Lookup(PMString("kGreetingKey")).has_value());
    // With the first table gone, the second one's entry for the shared key, hidden until now,
    // comes to light.
    ASSERT_TRUE(StringTables::Get().Lookup(PMString("kSharedKey")).has_value());
    EXPECT_EQ(StringTables::Get().Lookup(PMString("kSharedKey"))->GetUTF8String(), "from the second plug-in");

    const StringTableEntry replacement[] = {{"enUS", "kSharedKey", "replaced"}};
    // Adding under an id already in use replaces that plug-in's whole table instead of merging.
    // The German kOnlyEnglishKey is therefore gone, and its English fallback left with the first
    // table, so the last lookup finds nothing.
    StringTables::Get().AddTable(kSecondPlugin, replacement);
    EXPECT_EQ(StringTables::Get().Lookup(PMString("kSharedKey"))->GetUTF8String(), "replaced");
    StringTables::Get().SetLocale("deDE");
    EXPECT_FALSE(StringTables::Get().Lookup(PMString("kOnlyEnglishKey")).has_value());
}

TEST_F(StringTablesTest, TranslateReplacesKeysOfTranslatableStringsOnly)
{
    StringTables::Get().SetLocale("deDE");
    struct Case { const char* why; PMString text; const char* want; };
    const Case kCases[] = {
        {"translatable key", PMString("kGreetingKey"), "Hallo"},
        {"key without translation stays", PMString("kNoSuchKey"), "kNoSuchKey"},
        {"text marked not translatable stays", PMString("kGreetingKey", PMString::kDontTranslateDuringCall),
         "kGreetingKey"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Translate changes the string in place, so it works on a copy of the const case.
        PMString text = c.text;
        text.Translate();
        EXPECT_EQ(text.GetUTF8String(), c.want);
        // The mark is cleared even when no translation was found, so an unknown key is not
        // searched for again.
        EXPECT_FALSE(text.IsTranslatable());
        text.Translate();  // a translated text is not looked up again
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
    // With this flag the constructor translates at once, without a call to Translate.
    EXPECT_EQ(PMString("kGreetingKey", PMString::kTranslateDuringCall).GetUTF8String(), "Hallo");
}

TEST_F(StringTablesTest, TranslatedTextIsNotTranslatedAgainEvenWhenItIsAKey)
{
    // The translation is itself a key: a second lookup would turn kGreetingKey into Hello, so the
    // unchanged text proves that the second Translate did nothing.
    const StringTableEntry chain[] = {{"enUS", "kFirstKey", "kGreetingKey"}};
    const PluginID chainPlugin{0x7F0300};
    StringTables::Get().AddTable(chainPlugin, chain);
    PMString text("kFirstKey");
    text.Translate();
    text.Translate();
    EXPECT_EQ(text.GetUTF8String(), "kGreetingKey");
    // TearDown does not know this id, so the test removes the table itself.
    StringTables::Get().RemoveTable(chainPlugin);
}

TEST(PMStringReplaceTest, SetReplaceStringsReplacesCaretDigitsInOnePass)
{
    struct Case { const char* why; const char* text; const char* r0; const char* r1; const char* want; };
    // One pass over the original text, with ^0 to ^3 as placeholders. For "^0!" the inserted ^1 is
    // kept as text; replacing one number after another would give "one!". In "^^0" the first caret
    // is not followed by a digit and stays, then ^0 becomes x.
    const Case kCases[] = {
        {"in any order", "^1 of ^0", "3", "5", "5 of 3"},
        {"repeated", "^0-^0", "x", "", "x-x"},
        {"a replacement holding ^1 is not replaced again", "^0!", "^1", "one", "^1!"},
        {"missing replacements are empty", "a^2b^3c", "x", "y", "abc"},
        {"^4 and a caret at the end stay", "^4 ^", "x", "y", "^4 ^"},
        {"double caret keeps the first one", "^^0", "x", "y", "^x"},
        {"no carets", "plain", "x", "y", "plain"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text(c.text);
        text.SetReplaceStrings(PMString(c.r0), PMString(c.r1));
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
}

TEST_F(StringTablesTest, TranslateKeyTranslatesThenReplaces)
{
    StringTables::Get().SetLocale("deDE");
    // Lookup comes first and needs the key with its text unfilled; the numbers then go into the
    // German sentence at the places that sentence chose.
    EXPECT_EQ(TranslateKey("kRecordsKey", "2", PMString("7")).GetUTF8String(), "Datensatz 2 von 7");
    // Without any replacement the placeholders stay, unlike in SetReplaceStrings, where a missing
    // one becomes empty.
    EXPECT_EQ(TranslateKey("kRecordsKey").GetUTF8String(), "Datensatz ^0 von ^1");
    // The whole string is taken as the key. It is not found and so stays, and its placeholder is
    // still filled in.
    EXPECT_EQ(TranslateKey("kNoSuchKey ^0", "x").GetUTF8String(), "kNoSuchKey x");
    EXPECT_FALSE(TranslateKey("kGreetingKey").IsTranslatable());
}

}  // namespace

}  // namespace StringTablesTestFile
