/*
 * Checks that the plug-in's preferences survive the trip between one in-memory record and one
 * 324-byte file, and that length-prefixed strings are stored, copied and compared within their
 * bounds. The fixture has already started the plug-in when a test body runs, so a file is on disk
 * from the outset. The tests then edit that file or the shared record from GetPlexifigState(),
 * call the save, read or start-up function, and compare both sides byte by byte. The record is
 * global state, so a test sets it up before relying on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigStartup.h"
#include "groupedpictures/tests/PlexifigFixture.h"

namespace PlexifigPrefsTestFile {

namespace {

class PlexifigPrefsTest : public PlexifigFixture {
protected:
    std::filesystem::path PrefsPath() const { return GetPlexifigPrefsFile().GetPath(); }
    // Views the record as raw memory, so a comparison with the file covers its whole layout, not
    // just the named fields.
    static std::vector<uint8_t> Bytes(const PlexifigPrefsRecord& record)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(b, b + sizeof record);
    }
};

// With no file, start-up makes the Config folder and writes the defaults without a word.
TEST_F(PlexifigPrefsTest, StartUpWritesTheDefaults)
{
    const std::filesystem::path config = RoamingFolder() / "Talvern" / "Config";
    EXPECT_EQ(PrefsPath(), config / "QVR Plexifig.prf");
    const std::vector<uint8_t> bytes = ReadBytes(PrefsPath());
    // Stops the test on a wrong size, because the fixed offsets below would run past the end of a
    // shorter vector.
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_TRUE(GetPlexifigState().started);
    // Hand-read bytes: "\x08Plexifig", version 8, "\x09Test Data" at 48, then the flags.
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 9), "Plexifig");
    // The version takes four bytes, lowest first, so 8 is stored as 8, 0, 0, 0.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 36), (std::vector<uint8_t>{8, 0, 0, 0}));
    EXPECT_EQ(bytes[48], 9);
    EXPECT_EQ(std::string(bytes.begin() + 49, bytes.begin() + 58), "Test Data");
    const std::vector<uint8_t> flags(bytes.begin() + 304, bytes.end());
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Bytes(GetPlexifigState().prefs), bytes);
    // Every other byte is zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 36, bytes.begin() + 48, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(bytes.begin() + 58, bytes.begin() + 304, [](uint8_t b) { return b == 0; }));
}

TEST_F(PlexifigPrefsTest, OnlyAWholeRecordOfTodaysNameAndVersionIsTaken)
{
    // One edit to a good file: warned tells whether an alert must follow, replaced whether the
    // defaults must end up in both memory and file. They differ for an empty file, which is
    // replaced silently.
    struct Case {
        const char* why;
        void (*change)(std::vector<uint8_t>&);
        bool warned;
        bool replaced;
    };
    // The literal "\x06" "Dravel" is split because D is a hexadecimal digit and would otherwise
    // join the escape. Moving the 8 to byte 35 makes the version 134217728, which catches a reader
    // that looks at single bytes. The user's settings at 306, 308, 316 and 322 all differ from the
    // defaults, so a record wrongly reset would show.
    const Case kCases[] = {
        {"another plug-in's file", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "\x06" "Dravel", 7); }, true, true},
        {"the name in other letter case", [](std::vector<uint8_t>& b) { b[1] = 'p'; }, true, true},
        {"version 7", [](std::vector<uint8_t>& b) { b[32] = 7; }, true, true},
        {"version 8 in the high byte", [](std::vector<uint8_t>& b) { b[32] = 0; b[35] = 8; }, true, true},
        {"a good header but only 200 bytes", [](std::vector<uint8_t>& b) { b.resize(200); }, true, true},
        {"one byte short", [](std::vector<uint8_t>& b) { b.resize(323); }, true, true},
        {"an empty file", [](std::vector<uint8_t>& b) { b.clear(); }, false, true},
        {"today's record with the user's settings",
         [](std::vector<uint8_t>& b) { b[306] = 1; b[308] = 2; b[316] = 1; b[322] = 0; }, false, false},
        {"a longer file begins with today's record", [](std::vector<uint8_t>& b) { b[308] = 1; b.resize(400, 0xEE); },
         false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a freshly saved default file, so the previous edit cannot leak in.
        GetPlexifigState().prefs = DefaultPlexifigPrefs();
        ASSERT_TRUE(SavePlexifigPrefs());
        std::vector<uint8_t> bytes = ReadBytes(PrefsPath());
        c.change(bytes);
        WriteBytes(PrefsPath(), bytes);
        // The filler ensures that a matching record afterwards came from the read and not from the
        // save above.
        std::memset(&GetPlexifigState().prefs, 0xAA, sizeof(PlexifigPrefsRecord));
        // Alerts pile up over the loop, so only the increase since this point counts.
        const size_t alerts = UI().Alerts().size();
        if (c.warned) UI().ExpectAlert("another version", 1);
        ReadPlexifigPrefs();
        EXPECT_EQ(UI().Alerts().size(), alerts + (c.warned ? 1 : 0));
        const std::vector<uint8_t> defaults = Bytes(DefaultPlexifigPrefs());
        if (c.replaced) {
            EXPECT_EQ(Bytes(GetPlexifigState().prefs), defaults);
            EXPECT_EQ(ReadBytes(PrefsPath()), defaults);
        } else {
            // Cuts the 400-byte case back to the record, dropping its 0xEE tail; the other
            // accepted case is already 324 bytes long.
            bytes.resize(324);
            EXPECT_EQ(Bytes(GetPlexifigState().prefs), bytes);
        }
    }
}

// Every start rewrites the file from the record it took; what the user set survives the restart.
TEST_F(PlexifigPrefsTest, SavingWritesExactlyTheRecordAndStartUpKeepsIt)
{
    // A reference to the live record, so the assignments below change what the save writes.
    PlexifigPrefsRecord& prefs = GetPlexifigState().prefs;
    prefs.frameAction.Set(kPXFrameFit);
    prefs.groupWithFrame = 1;
    prefs.placeMode.Set(kPXPlaceBack);
    ASSERT_TRUE(SavePlexifigPrefs());
    EXPECT_EQ(ReadBytes(PrefsPath()), Bytes(prefs));
    const std::vector<uint8_t> saved = Bytes(prefs);
    // Wipes the live record, leaving the file as the only place from which start-up can recover
    // the settings.
    prefs = PlexifigPrefsRecord{};
    StartPlexifigPlugIn();
    EXPECT_EQ(Bytes(GetPlexifigState().prefs), saved);
    EXPECT_EQ(ReadBytes(PrefsPath()), saved);
    EXPECT_EQ(GetPlexifigState().prefs.frameAction.Get(), 2);
    EXPECT_TRUE(UI().Alerts().empty());
}

// A Config "folder" that is a file cannot take the preferences: nothing is written, the record stays.
TEST_F(PlexifigPrefsTest, AnUnwritableConfigFolderLeavesTheRecordInMemory)
{
    const std::filesystem::path config = PrefsPath().parent_path();
    // The folder made at start-up has to go first, since a plain file cannot be created under the
    // same name while it exists.
    std::filesystem::remove_all(config);
    WriteBytes(config, {1, 2, 3});
    GetPlexifigState().prefs.includeHidden = 0;
    EXPECT_FALSE(SavePlexifigPrefs());
    EXPECT_EQ(GetPlexifigState().prefs.includeHidden, 0);
    // The failed save must also leave the file standing in the folder's place untouched.
    EXPECT_EQ(ReadBytes(config), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(PlexifigPascalStrings, SetCopyAndCompare)
{
    uint8_t field[32];
    // Filling with 0xFF shows that the length byte and the letters were really written by the
    // call.
    std::memset(field, 0xFF, sizeof field);
    EXPECT_EQ(SetPascalFromCString(field, sizeof field, "Plexifig"), 8);
    EXPECT_EQ(field[0], 8);
    EXPECT_EQ(std::memcmp(field + 1, "Plexifig", 8), 0);
    // A text longer than the field keeps to the field.
    EXPECT_EQ(SetPascalFromCString(field, sizeof field, std::string(40, 'x')), 31);
    // A text longer than 255 bytes keeps to 255.
    uint8_t wide[300];
    // The length is a single byte, so 255 is the limit even though the buffer has room for 299
    // characters.
    EXPECT_EQ(SetPascalFromCString(wide, sizeof wide, std::string(300, 'y')), 255);
    // Only 255 of the 300 characters are stored, yet the result is equal: a match does not prove
    // that the text was stored whole.
    EXPECT_EQ(ComparePascalWithCString(wide, std::string(300, 'y')), 0);

    // Eight bytes hold the length and seven letters: "Grouped" just fits, and "Grouped Pictures"
    // is cut to the same seven.
    uint8_t copy[8];
    SetPascalFromCString(field, sizeof field, "Grouped");
    CopyPascalString(field, copy, sizeof copy);
    EXPECT_EQ(ComparePascalWithCString(copy, "Grouped"), 0);
    SetPascalFromCString(field, sizeof field, "Grouped Pictures");
    CopyPascalString(field, copy, sizeof copy);
    EXPECT_EQ(ComparePascalWithCString(copy, "Grouped"), 0);

    struct Case {
        const char* stored;
        const char* text;
        int order;
    };
    // Order goes by byte value, so 'A' (65) sorts before 'a' (97), and a text that is the
    // beginning of another sorts first. The results are exactly -1, 0 or 1, not just a sign.
    for (const Case& c : {Case{"abc", "abc", 0}, Case{"abc", "abd", -1}, Case{"abd", "abc", 1}, Case{"ab", "abc", -1},
                          Case{"abc", "ab", 1}, Case{"", "", 0}, Case{"Abc", "abc", -1}}) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.text);
        SetPascalFromCString(field, sizeof field, c.stored);
        EXPECT_EQ(ComparePascalWithCString(field, c.text), c.order);
    }
}

}  // namespace

}  // namespace PlexifigPrefsTestFile
