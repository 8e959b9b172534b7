// Ombrel's preferences file: the defaults written at the first start, a file of another version or a damaged
// file replaced (with the warning only for a whole record of another version), a good file kept, and the file
// always whole.
#include "scripting/ScriptingPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/base/StringTables.h"
#include "scripting/OmbrelState.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingPrefsTestFile {

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The default record as the table gives it, byte by byte (hand-made from the field table).
std::string DefaultRecordBytes()
{
    std::string bytes(320, '\0');
    bytes[0] = 6;
    std::memcpy(bytes.data() + 1, "Ombrel", 6);
    bytes[32] = 1;
    bytes[48] = 9;
    std::memcpy(bytes.data() + 49, "Test Data", 9);
    bytes[304] = 1;
    bytes[306] = 1;
    bytes[308] = 1;
    bytes[309] = 1;
    bytes[310] = 1;
    bytes[312] = 1;
    bytes[316] = 'A';
    bytes[318] = 'D';
    return bytes;
}

class ScriptingPrefsTest : public OmbrelFixture {
protected:
    fs::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Ombrel.prf"; }
};

TEST_F(ScriptingPrefsTest, TheFirstStartWritesTheDefaultRecordWithoutAWord)
{
    EXPECT_EQ(ReadBytes(PrefsFile()), DefaultRecordBytes());
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(ScriptingPrefsTest, AFileIsTakenOnlyWhenItHoldsTheWholeRecordOfTheRightNameAndVersion)
{
    std::string kept = DefaultRecordBytes();
    kept[306] = 7;  // a setting the plug-in never writes itself
    std::string otherVersion = DefaultRecordBytes();
    otherVersion[32] = 2;
    std::string otherName = DefaultRecordBytes();
    otherName[1] = 'X';
    struct Case {
        const char* why;
        std::string file;
        bool warned;
        std::string after;
    };
    const Case cases[] = {
        {"a good file is kept as it is", kept, false, kept},
        {"version 2 is replaced by the defaults, with the warning", otherVersion, true, DefaultRecordBytes()},
        {"another name is replaced, with the warning", otherName, true, DefaultRecordBytes()},
        {"a short file with the right header is as good as none", kept.substr(0, 100), false, DefaultRecordBytes()},
        {"an empty file is as good as none", std::string(), false, DefaultRecordBytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes(PrefsFile(), c.file);
        if (c.warned) UI().ExpectAlert("another version", 1);
        EXPECT_EQ(ReadScriptingPrefs(), 0);
        WriteScriptingPrefs();  // start-up writes the record again after reading it
        EXPECT_EQ(ReadBytes(PrefsFile()), c.after);
        EXPECT_EQ(std::memcmp(&GetOmbrelState().prefs, c.after.data(), 320), 0);
    }
    EXPECT_EQ(UI().Alerts().size(), 2u);
}

TEST_F(ScriptingPrefsTest, TheWarningFollowsTheLanguageOfTheUserInterface)
{
    struct Case {
        const char* locale;
        uint16_t code;
        bool warned;
    };
    const Case cases[] = {
        {"enUS", 0x0900, true},   {"enGB", 0x0900, true},  {"deDE", 0x0700, true}, {"jaJP", 0x1100, true},
        {"zhCN", 0x0400, false},  {"zhTW", 0x0400, false},  // Chinese: high byte 0x04
        {"xxYY", 0xFF00, false},  {"", 0xFF00, false},       // no number: high byte 0xFF
    };
    std::string otherVersion = DefaultRecordBytes();
    otherVersion[32] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(UILanguageCode(c.locale), c.code);
        StringTables::Get().SetLocale(c.locale);
        WriteBytes(PrefsFile(), otherVersion);
        const size_t before = UI().Alerts().size();
        if (c.warned) UI().ExpectAlert("another version", 1);
        EXPECT_EQ(ReadScriptingPrefs(), 0);
        EXPECT_EQ(UI().Alerts().size(), before + (c.warned ? 1 : 0));
        EXPECT_EQ(ReadBytes(PrefsFile()), DefaultRecordBytes()) << "replaced by the defaults either way";
    }
    StringTables::Get().SetLocale(StringTables::kDefaultLocale);
}

}  // namespace

}  // namespace ScriptingPrefsTestFile
