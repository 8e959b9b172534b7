/*
 * Checks the preferences record both as live state and as bytes on disk. The class's helpers read
 * and write the file that GetDravelPrefsFile names, so a test can store the defaults, change a few
 * bytes, call ReadDravelPrefs and look at what the state and the file hold afterwards. The state
 * belongs to GetDravelState() and outlives a single table case, which is why the table test resets
 * it before each one. The last test leaves the disk alone and passes bytes straight between the
 * encoder and the decoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/base/FileUtils.h"
#include "textfit/DravelPrefs.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelPrefsTestFile {

namespace {

class DravelPrefsTest : public DravelFixture {
protected:
    std::filesystem::path PrefsPath() const { return GetDravelPrefsFile().GetPath(); }
    std::vector<uint8_t> FileBytes() const
    {
        std::ifstream in(PrefsPath(), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Truncating matters for the shorter cases: without it the tail of the old file would survive.
    // The stream closes on return, so a read right after sees the new bytes.
    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(PrefsPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(DravelPrefsTest, StartUpWritesTheDefaults)
{
    const std::vector<uint8_t> bytes = FileBytes();
    // Stops the test here on a wrong size, since the indexes below reach byte 3332.
    ASSERT_EQ(bytes.size(), kDravelPrefsRecordSize);
    const DravelPrefsRecord& prefs = GetDravelState().prefs;
    EXPECT_EQ(prefs.name, "Dravel");
    EXPECT_EQ(prefs.version, 105);
    EXPECT_EQ(prefs.fitScope, 1);
    EXPECT_EQ(prefs.currentPreset, 0);
    EXPECT_EQ(prefs.presetNames[0], "Copy Fit Set 1");
    EXPECT_EQ(prefs.presetNames[9], "Copy Fit Set 10");
    // Hand-read bytes: name "\x06Dravel", version 105 at 32, the flag bytes at 3320 to 3332.
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 7), "Dravel");
    EXPECT_EQ(bytes[32], 105);
    // The end is exclusive: 13 bytes, 3320 to 3332. Index 4 is byte 3324, the white-space flag
    // that the next test turns on.
    const std::vector<uint8_t> flags(bytes.begin() + 3320, bytes.begin() + 3333);
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    // The first preset's fit mode (1) at 360 and the tenth's stepping policy (3) at 360 + 9 x 296 + 4.
    EXPECT_EQ(bytes[360], 1);
    EXPECT_EQ(bytes[360 + 9 * 296 + 4], 3);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(DravelPrefsTest, AFileOfAnotherVersionOrWithBrokenPresetsIsReplacedAfterAWarning)
{
    struct Case {
        const char* why;
        void (*change)(std::vector<uint8_t>&);
        // Kept apart from replaced because an empty file is replaced without a warning.
        bool warned;
        bool replaced;
    };
    const Case kCases[] = {
        {"version 104", [](std::vector<uint8_t>& b) { b[32] = 104; }, true, true},
        {"version 106", [](std::vector<uint8_t>& b) { b[32] = 106; }, true, true},
        {"another name", [](std::vector<uint8_t>& b) { b[1] = 'd'; }, true, true},
        {"a preset's step of 0 (preset 4, block 1, step at 360 + 3 x 296 + 8 + 40)",
         [](std::vector<uint8_t>& b) { std::fill(b.begin() + 360 + 3 * 296 + 48, b.begin() + 360 + 3 * 296 + 56, 0); },
         true, true},
        {"a shorter file", [](std::vector<uint8_t>& b) { b.resize(100); }, true, true},
        {"an empty file", [](std::vector<uint8_t>& b) { b.clear(); }, false, true},
        {"the current preset 9 and the white-space flag are kept",
         [](std::vector<uint8_t>& b) { b[38] = 9; b[3324] = 1; }, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starts from a valid default file and state, so that what an earlier case left behind
        // cannot decide this one.
        GetDravelState().prefs = DefaultDravelPrefs();
        ASSERT_TRUE(WriteDravelPrefs());
        std::vector<uint8_t> bytes = FileBytes();
        c.change(bytes);
        WriteFile(bytes);
        // Alerts pile up over the cases, so only the increase is compared.
        const size_t alerts = UI().Alerts().size();
        if (c.warned) UI().ExpectAlert("another version", 1);
        ReadDravelPrefs();
        EXPECT_EQ(UI().Alerts().size(), alerts + (c.warned ? 1 : 0));
        const std::vector<uint8_t> after = FileBytes();
        const auto defaults = EncodeDravelPrefs(DefaultDravelPrefs());
        if (c.replaced) {
            EXPECT_EQ(after, std::vector<uint8_t>(defaults.begin(), defaults.end()));
        } else {
            // The state was reset to preset 0 above, so a 9 can only have come from the file.
            EXPECT_EQ(GetDravelState().prefs.currentPreset, 9);
            EXPECT_EQ(GetDravelState().prefs.whiteSpace, 1);
        }
    }
}

// A name's length byte beyond its 32-byte slot reads as 31 characters, never more.
TEST_F(DravelPrefsTest, NamesAreCutTo31CharactersWhateverTheirLengthByteSays)
{
    DravelPrefsRecord record = DefaultDravelPrefs();
    auto bytes = EncodeDravelPrefs(record);
    bytes[40] = 200;  // preset 1's name
    // Fills 41 to 71, the 31 bytes after the length byte. The next slot starts at 72 and is left
    // alone, so its name shows whether the long length ran over.
    std::fill(bytes.begin() + 41, bytes.begin() + 72, 'x');
    const DravelPrefsRecord read = DecodeDravelPrefs(bytes.data());
    EXPECT_EQ(read.presetNames[0], std::string(31, 'x'));
    EXPECT_EQ(read.presetNames[1], "Copy Fit Set 2");
    record.presetNames[2] = std::string(40, 'y');
    EXPECT_EQ(DecodeDravelPrefs(EncodeDravelPrefs(record).data()).presetNames[2], std::string(31, 'y'));
}

}  // namespace

}  // namespace DravelPrefsTestFile
