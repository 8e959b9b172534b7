/*
 * Checks how the plug-in's preferences record is given its defaults, read from its file, judged
 * and saved again, and how single fields are reached. Many expectations name byte offsets instead
 * of record fields, so that a shifted declaration cannot shift the expectation along with it.
 * ReadMergePrefs fills a record kept for the session, which the tests see through GetMergePrefs; a
 * test that reads several files in a row resets that state before each read. StoredRecord builds
 * files to be judged, ReadLE and ReadPString take written files apart, and RecordRows turns a
 * record into text for the golden files.
 */
#include "main/foundation/MergePrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/testing/FileFaults.h"
#include "host/testing/GoldenFile.h"
#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"

namespace MergePrefsTestFile {

namespace fs = std::filesystem;

namespace {

// Reads of the file's bytes, independent of the record's declaration.
int32_t ReadLE(const std::string& bytes, size_t offset, int width)
{
    // The bytes are joined from the highest down, since the file is little-endian. Two-byte values
    // are sign-extended, so FF FF reads as -1, but a single byte stays unsigned: 0x5A is 90 and
    // 0xFF would be 255. An offset past the end throws instead of reading stray memory.
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    if (width == 1) return static_cast<int32_t>(value);
    if (width == 2) return static_cast<int16_t>(value);
    return static_cast<int32_t>(value);
}

// A length byte leads the text and no zero ends it, so at most 255 characters can be stored.
std::string ReadPString(const std::string& bytes, size_t offset)
{
    const auto length = static_cast<uint8_t>(bytes.at(offset));
    return bytes.substr(offset + 1, length);
}

// A record of the given header, every other byte 0x5A, so that taking it or not shows.
std::string StoredRecord(const std::string& name, int32_t version, size_t size = kMergePrefsRecordSize)
{
    std::string bytes(size, '\x5A');
    // The header is the name's length byte, the name padded with zeros up to byte 31, and the
    // version in bytes 32 to 35, low byte first: 225 is stored as E1 00 00 00. The name has to fit
    // in 31 characters, or the version overwrites its end.
    std::string header(36, '\0');
    header[0] = static_cast<char>(name.size());
    std::memcpy(header.data() + 1, name.data(), name.size());
    for (int i = 0; i < 4; ++i) header[32 + i] = static_cast<char>(static_cast<uint32_t>(version) >> (8 * i));
    // Both lengths are limited to the file's size, so a file of 20 bytes keeps the name but ends
    // before the version.
    bytes.replace(0, std::min(size, size_t{36}), header.substr(0, std::min(size, size_t{36})));
    return bytes;
}

class MergePrefsTest : public LumenfieldHostTest {
protected:
    // This is the place used while no maker folder has been found beside the application; a test
    // that sets one up has to look there instead.
    fs::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf"; }
};

// Where each expected value comes from: the default column of the preferences record's table, read at the
// listed offset of the file (little-endian).
struct NumberDefault {
    size_t offset;
    // In bytes: 1, 2 or 4. It also decides whether ReadLE takes the value as signed.
    int width;
    int32_t value;
};
// Sums in the offsets step through arrays. From 40 and from 1582 the step is 257 bytes, a flag and
// a 256-byte text: 40 + 257 * 5 = 1325 is the sixth flag, and one step more is 1582, where the
// second group begins. Likewise 23860 + 84 * 9 is the tenth entry of the driver table, so checking
// the first and last entry also checks the entry size.
constexpr NumberDefault kNumberDefaults[] = {
    {32, 4, 225}, {36, 1, 0},
    {40, 1, 1}, {40 + 257 * 5, 1, 1}, {1582, 1, 1}, {1582 + 257 * 5, 1, 1},
    {3124, 1, 1}, {3125, 1, 1}, {3126, 2, 12}, {3128, 1, 0}, {3130, 1, 1}, {3131, 1, 0}, {3132, 1, 0},
    {3134, 1, 1}, {3136, 2, 1}, {3138, 1, 1}, {3139, 1, 0}, {3140, 1, 1}, {3141, 1, 0}, {3142, 1, 1},
    {3143, 1, 1}, {3145, 1, 0}, {3146, 1, 1}, {3147, 1, 1}, {3148, 2, 1}, {3151, 1, 0},
    {3152, 1, 0}, {3153, 1, 1}, {3154, 1, 1}, {3155, 1, 0}, {3158, 1, 1}, {3159, 1, 0}, {3160, 1, 1},
    {3946, 2, 0}, {4206, 2, 0}, {4272, 2, 0}, {6076, 1, 0}, {6078, 4, 0x40000}, {6150, 2, 0},
    {6476, 4, 2}, {6480, 2, 0}, {7724, 1, 1},
    {9430, 1, 0}, {9431, 1, 0}, {9432, 1, 0}, {9433, 1, 1}, {9434, 1, 1}, {9435, 1, 1}, {9436, 4, 1},
    {9440, 4, 1}, {9452, 4, 2}, {9464, 4, 3}, {9476, 4, 4}, {9488, 4, 5}, {9500, 4, 7}, {9512, 4, 0}, {9548, 4, 0},
    {9560, 1, 1}, {9562, 2, 2}, {9568, 1, 0}, {9572, 4, 5},
    {9576, 1, 1}, {9577, 1, 1}, {9578, 1, 1}, {9579, 1, 1}, {9580, 1, 0}, {9581, 1, 1}, {9582, 1, 0}, {9583, 1, 1},
    {9584, 1, 1}, {9588, 4, 2500}, {9592, 2, 1}, {9594, 2, 1}, {9596, 1, 1}, {9597, 1, 1}, {9602, 2, 2},
    {9604, 1, 1}, {9605, 1, 1}, {9606, 1, 0}, {9607, 1, 1}, {9608, 1, 0}, {9608 + 9 * 1024, 1, 0},
    {19853, 1, 0}, {19854, 1, 1}, {19855, 1, 0}, {19856, 1, 1}, {19857, 1, 1},
    {19881, 1, 1}, {19882, 1, 1}, {19883, 1, 1}, {19884, 1, 0}, {19885, 1, 1},
    {19888, 4, -1}, {19892, 4, -1}, {19896, 4, 100}, {19900, 4, -1}, {19904, 4, -1}, {19908, 2, -1},
    {19910, 1, 0}, {20166, 2, 0}, {20168, 1, 0}, {20424, 2, 0}, {20426, 1, 1}, {20427, 1, 0}, {20428, 1, 0},
    {20429, 1, 1}, {20430, 1, 0}, {20431, 1, 1}, {20432, 1, 1}, {20433, 1, 0}, {20434, 1, 1}, {20435, 1, 0},
    {20436, 1, 0}, {20437, 1, 0}, {20440, 4, 0}, {20444, 2, 1}, {20446, 2, 0},
    {20448, 1, 1}, {20449, 1, 1}, {20450, 1, 1}, {20451, 1, 0}, {20452, 1, 0}, {20453, 1, 0}, {20454, 1, 0},
    {20456, 4, 0}, {20460, 4, 0}, {20464, 4, 1}, {20468, 2, 0}, {20470, 1, 1}, {20472, 4, 2}, {20476, 2, 0},
    {20478, 1, 1}, {20545, 1, 0}, {20546, 1, 1}, {20548, 2, 0}, {20550, 1, 1},
    {20552, 1, 1}, {20553, 1, 0}, {20554, 1, 1}, {20555, 1, 1}, {20556, 1, 0}, {20557, 1, 1}, {20558, 1, 1},
    {20559, 1, 1}, {20560, 1, 1}, {20561, 1, 1}, {20562, 1, 1}, {20563, 1, 1}, {20564, 1, 1}, {20565, 1, 1},
    {20566, 1, 1}, {20567, 1, 0}, {20568, 1, 1}, {20577, 1, 0}, {20578, 2, 0}, {20581, 1, 0},
    {20583, 1, 1}, {20584, 1, 1}, {20586, 2, 2}, {20588, 2, 2}, {20590, 2, 2}, {20592, 2, 2},
    {20594, 1, 0}, {20595, 1, 1}, {20596, 1, 1}, {20597, 1, 1}, {20598, 1, 1}, {20599, 1, 1},
    {20600, 1, 0}, {20601, 1, 1}, {20602, 1, 1}, {20603, 1, 0}, {20605, 1, 0},
    {20862, 1, 0}, {20863, 1, 1}, {20872, 1, 0}, {20874, 2, 2}, {20876, 2, 1}, {20878, 2, 0},
    {20881, 1, 0}, {20882, 1, 0}, {20883, 1, 0}, {20884, 2, 1}, {20886, 1, 0}, {21142, 2, 1}, {21144, 1, 0},
    {21400, 1, 0}, {21402, 2, 1}, {21404, 4, 20}, {21408, 2, 3}, {21412, 2, 1}, {21414, 1, 0},
    {21416, 1, 0}, {21482, 2, 1}, {21549, 1, 0}, {21614, 2, 1}, {21681, 1, 1}, {21682, 1, 0}, {21940, 1, 0},
    {22248, 1, 1}, {22249, 1, 1}, {22250, 1, 1}, {23348, 2, 1}, {23350, 2, 1},
    {23360, 1, 1}, {23361, 1, 1}, {23362, 1, 1}, {23363, 1, 1}, {23364, 4, 1}, {23368, 4, 1},
    {23372, 1, 0}, {23373, 1, 1}, {23376, 1, 0}, {23377, 1, 0}, {23380, 4, 0}, {23384, 4, 0}, {23388, 4, 1},
    {23392, 1, 0}, {23648, 4, 1}, {23652, 1, 0}, {23653, 1, 1}, {23654, 1, 0}, {23719, 1, 0}, {23784, 1, 0},
    {23852, 4, 1000}, {23856, 4, 0},
    {23860, 4, 1000}, {23864, 4, 0}, {23868, 2, 0}, {23870, 2, 1}, {23872, 2, 0}, {23940, 4, 0},
    {23860 + 84, 4, 0}, {23860 + 84 * 9, 4, 0},
    {25360, 1, 1}, {25361, 1, 1}, {25362, 1, 1}, {25364, 4, 99}, {25368, 1, 1}, {25369, 1, 0}, {25370, 1, 1},
    {25371, 1, 0}, {25374, 1, 1}, {25375, 1, 0}, {25376, 1, 2}, {25377, 1, 13}, {25378, 1, 10}, {25384, 4, 1},
    {25836, 1, 1}, {25837, 1, 1}, {25844, 2, 1}, {25846, 2, 1}, {25848, 2, 1}, {25852, 4, 1}, {25856, 4, 1},
    {25860, 4, 72}, {25864, 1, 0}, {25865, 1, 0}, {25866, 1, 1}, {25868, 4, 0}, {25868 + 24 * 9, 4, 0},
    {26108, 1, 0}, {27144, 4, 0}, {27148, 4, 0}, {27152, 4, 0}, {27156, 1, 0}, {27348, 1, 0},
    {27412, 4, 0}, {27416, 1, '0'}, {27420, 4, 1}, {27424, 4, 1}, {27428, 4, 0}, {27432, 2, 1}, {27434, 2, 0},
    {27436, 2, 0}, {27438, 1, 0},
    {27440, 1, 0}, {27444, 4, 0}, {27448, 4, 1}, {27452, 1, 0}, {27706, 1, 0}, {27707, 1, 0}, {27708, 4, 1}, {27712, 1, 0},
    {28736, 4, 0}, {28740, 4, 4}, {28744, 1, 0}, {29768, 4, 0}, {29772, 4, 1}, {29776, 1, 0},
    {30800, 4, 0}, {30804, 4, 1}, {30808, 1, 0}, {31832, 4, 0}, {31836, 1, 0}, {31840, 4, 0}, {31844, 4, 0},
};

struct TextDefault {
    size_t offset;
    const char* text;  // in the platform's encoding
};
// Offsets point at the length byte of each text. 41 + 257 * 3 = 812 follows the flag at 811. The
// file extensions lie 12 bytes apart, each 4 bytes after the output kind it belongs to: kind 3 at
// 9464 goes with ".pdf" at 9468.
constexpr TextDefault kTextDefaults[] = {
    {0, "Lumenfield"},
    {41, "<no data>"},              // translated through the plug-in's string table
    {41 + 257 * 3, "<missing article>"},
    {1583 + 257 * 3, "<missing picture>"},
    {41 + 257 * 4, "<end of data>"},
    {3162, "<none>"}, {3226, "<none>"}, {3298, "<none>"},
    {4208, ""}, {6152, "0"},
    {9444, ".indd"}, {9456, ".eps"}, {9468, ".pdf"}, {9480, ".ps"}, {9492, ".ppml"}, {9504, ".vps"}, {9516, ""},
    {9564, "_"}, {9598, "!"}, {20479, "Document"}, {20569, "ttxt"}, {20864, ".P"}, {23284, ".eps"},
    {23655, "Copies"}, {23720, "Job Name"}, {23785, "dravel"}, {25516, "Untitled"},
    {23874, "PostScript\xAE Driver Not Installed"},
};

constexpr StringTableEntry kTestStrings[] = {
    {"enUS", "0x1B9E00kORVSDefaultNoDataString", "<no data>"},
    {"enUS", "0x1B9E00kORVSDefaultMissingArticleString", "<missing article>"},
    {"enUS", "0x1B9E00kORVSDefaultMissingPictureString", "<missing picture>"},
    {"enUS", "0x1B9E00kORVSDefaultNoneString", "none"},
};
constexpr PluginID kTestStringsPlugin{0x7F0500};

// With no file present, the defaults are built, written to disk and kept in memory in a single
// call, and the user is told nothing.
TEST_F(MergePrefsTest, AFirstStartWritesTheDefaultsWithoutAnAlert)
{
    // The table has to be in place before the read, because the default texts are looked up while
    // the record is being filled. It is removed right after, so that later tests do not find its
    // strings.
    StringTables::Get().AddTable(kTestStringsPlugin, kTestStrings);
    EXPECT_EQ(ReadMergePrefs(), 0);
    StringTables::Get().RemoveTable(kTestStringsPlugin);

    const std::string file = ReadWholeFile(PrefsFile());
    // A wrong size stops the test here, before offsets are read. The last default is 4 bytes at
    // 31844 and ends exactly at 31848.
    ASSERT_EQ(file.size(), 31848u);
    for (const NumberDefault& d : kNumberDefaults) {
        SCOPED_TRACE("offset " + std::to_string(d.offset));
        EXPECT_EQ(ReadLE(file, d.offset, d.width), d.value);
    }
    for (const TextDefault& d : kTextDefaults) {
        SCOPED_TRACE("offset " + std::to_string(d.offset));
        EXPECT_EQ(ReadPString(file, d.offset), d.text);
    }
    // Ranges without a default are zero after a full reset.
    for (size_t offset : {37u, 3362u, 5000u, 19848u, 20606u, 24700u, 26364u, 27460u, 31000u})
        EXPECT_EQ(file.at(offset), '\0') << "offset " << offset;
    // The file is the session's record.
    EXPECT_EQ(std::memcmp(file.data(), &GetMergePrefs(), file.size()), 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(MergePrefsTest, ProductModeDefaults)
{
    struct Case {
        const char* why;
        ProductMode mode;
        // Each name carries the offset of the byte it checks, so a case can be compared directly
        // with the record's layout.
        uint8_t at3129, at3133, at3144, at3156, at3150, at9425, at23352;
        int32_t at23356;
    };
    const Case kCases[] = {
        {"merge mode", ProductMode::kMerge, 1, 0, 1, 1, 1, 1, 1, 0x1000000},
        {"pricing mode: the merge-mode defaults stay clear", ProductMode::kPricing, 0, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord record;
        // Starting from 0xFF makes a skipped field show: a byte the reset leaves alone would read
        // 255, which matches neither mode.
        std::memset(&record, 0xFF, sizeof record);
        ResetMergePrefsToDefaults(record, PrefsReset::kAll, c.mode);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        EXPECT_EQ(bytes[3129], c.at3129);
        EXPECT_EQ(bytes[3133], c.at3133);
        EXPECT_EQ(bytes[3144], c.at3144);
        EXPECT_EQ(bytes[3156], c.at3156);
        EXPECT_EQ(bytes[3150], c.at3150);
        EXPECT_EQ(bytes[9425], c.at9425);
        EXPECT_EQ(bytes[23352], c.at23352);
        EXPECT_EQ(record.linkPanelSize.Get(), c.at23356);
    }
}

TEST_F(MergePrefsTest, RestoreDefaultsKeepsTheDriverTableAndTheStartUpSwitches)
{
    MergePrefsRecord record;
    // 0x33 differs from the values checked below, so a byte that still holds it was left alone and
    // a byte that does not was rewritten.
    std::memset(&record, 0x33, sizeof record);
    ResetMergePrefsToDefaults(record, PrefsReset::kRestoreDefaults, ProductMode::kMerge);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    // These 14 bytes are kept, while 20470, just after them, is expected to get its default of 1
    // below; together the two checks fix where the kept range ends.
    for (size_t offset = 20456; offset <= 20469; ++offset) EXPECT_EQ(bytes[offset], 0x33) << offset;
    for (size_t offset = 23852; offset < 23856; ++offset) EXPECT_EQ(bytes[offset], 0x33) << offset;
    // The driver table is ten entries of 84 bytes, 840 in all. ASSERT stops at the first changed
    // byte, so that a rewritten table gives one failure instead of hundreds.
    for (size_t offset = 23860; offset < 23860 + 840; ++offset) ASSERT_EQ(bytes[offset], 0x33) << offset;
    // Ranges without a default are kept too.
    for (size_t offset : {37u, 3362u, 5000u, 24700u, 27441u}) EXPECT_EQ(bytes[offset], 0x33) << offset;
    // Defaulted fields are rewritten.
    EXPECT_TRUE(IsMergePrefsRecordCurrent(record));
    EXPECT_EQ(bytes[3124], 1);
    EXPECT_EQ(record.copyFitSettingsIndex.Get(), 12);
    EXPECT_EQ(bytes[20470], 1);
    EXPECT_EQ(record.currentJobOutputKind.Get(), 0);
    EXPECT_EQ(record.mostIndexFilesKept.Get(), 100);
}

// The record's bytes as text: one line of sixteen bytes in hex for each row that holds a byte other than the
// fill byte the record was cleared with, led by the row's offset; a run of rows equal to the one before it is one
// line, "=" and the offset of the run's last row.
std::string RecordRows(const MergePrefsRecord& record, uint8_t fill)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    // Padding to five digits keeps the rows aligned. The largest offset is below 31848, so 5 -
    // digits.size() cannot wrap round.
    auto offsetText = [](size_t offset) {
        const std::string digits = std::to_string(offset);
        return std::string(5 - digits.size(), '0') + digits;
    };
    std::string text;
    // Zero can mean "none" because row 0 has no row before it and so cannot belong to a run.
    size_t runEnd = 0;  // the last row of a run of equal rows not yet written, 0 when none
    for (size_t row = 0; row < sizeof record; row += 16) {
        const size_t end = std::min(row + 16, sizeof record);
        // Only full rows are compared. The record's 31848 bytes make 1990 rows of 16 and a last
        // one of 8, which is written out in full unless it holds just the fill byte.
        const bool same = row >= 16 && end - row == 16 && std::memcmp(bytes + row, bytes + row - 16, 16) == 0;
        // Rows of the fill byte are kept out of runs, so that they vanish from the text instead of
        // showing up as a repeat line.
        if (same && !std::all_of(bytes + row, bytes + end, [fill](uint8_t b) { return b == fill; })) {
            runEnd = row;
            continue;
        }
        // A pending run is closed before anything else is written, which keeps the lines in the
        // order of their offsets. If rows 16, 32 and 48 are equal, the text has the bytes of 00016
        // and then "= 00048".
        if (runEnd != 0) text += "= " + offsetText(runEnd) + "\n";
        runEnd = 0;
        if (std::all_of(bytes + row, bytes + end, [fill](uint8_t b) { return b == fill; })) continue;
        text += offsetText(row) + ":";
        for (size_t i = row; i < end; ++i) {
            text += ' ';
            text += kHex[bytes[i] >> 4];
            text += kHex[bytes[i] & 15];
        }
        text += '\n';
    }
    if (runEnd != 0) text += "= " + offsetText(runEnd) + "\n";
    return text;
}

// Every byte the defaults write, for both product modes and both kinds of reset, against the files written by
// this version; a change of the record's declaration or of its defaults table that moves one byte fails here.
TEST_F(MergePrefsTest, TheDefaultsWriteTheBytesOfThisVersion)
{
    struct Case {
        const char* why;
        ProductMode mode;
        PrefsReset keep;
        uint8_t fill;  // every byte of the record before the reset
        const char* golden;
    };
    const Case kCases[] = {
        // A full reset clears the record first (checked above): the rows of zeros are left out.
        {"a full reset in merge mode", ProductMode::kMerge, PrefsReset::kAll, 0x00, "defaults-225-merge.txt"},
        {"a full reset in pricing mode", ProductMode::kPricing, PrefsReset::kAll, 0x00, "defaults-225-pricing.txt"},
        {"restore defaults keeps what it does not default", ProductMode::kMerge, PrefsReset::kRestoreDefaults, 0x5A,
         "restore-defaults-225-merge.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto record = std::make_unique<MergePrefsRecord>();
        // The fill here must be the one given to RecordRows below, since rows of that byte are
        // dropped as untouched. With 0x5A under a restore, the rows that remain are those in which
        // the reset wrote something.
        std::memset(record.get(), c.fill, sizeof *record);
        ResetMergePrefsToDefaults(*record, c.keep, c.mode);
        // The path leads into the source tree, so the test does not depend on the folder it is
        // started from.
        const fs::path golden = fs::path(VELDSPINNER_SOURCE_DIR) / "main/foundation/tests/golden" / c.golden;
        EXPECT_TRUE(MatchesGoldenFile(RecordRows(*record, c.fill), golden));
    }
}

// A record is taken when its size, name and version all match, the name to the letter and in the
// same case. Anything else is replaced by the defaults on disk and in memory, and the read still
// answers 0. Most replacements warn the user; an empty file and version -1 are replaced silently.
TEST_F(MergePrefsTest, AStoredRecordIsTakenOnlyWhenItIsThisPlugInsOfThisVersion)
{
    struct Case {
        const char* why;
        std::string stored;
        bool taken;
        bool warned;
    };
    const Case kCases[] = {
        {"this plug-in's record of version 225 is taken", StoredRecord("Lumenfield", 225), true, false},
        {"version 224 is replaced with a warning", StoredRecord("Lumenfield", 224), false, true},
        {"version 226 is replaced with a warning", StoredRecord("Lumenfield", 226), false, true},
        {"version -1 is replaced without a warning", StoredRecord("Lumenfield", -1), false, false},
        {"another plug-in's record is replaced with a warning", StoredRecord("Ombrel", 225), false, true},
        {"a name that only starts alike", StoredRecord("Lumenfields", 225), false, true},
        {"a name in another case", StoredRecord("LUMENFIELD", 225), false, true},
        {"a record cut short is damaged", StoredRecord("Lumenfield", 225, 20000), false, true},
        {"a header cut short is damaged", StoredRecord("Lumenfield", 225, 20), false, true},
        {"an empty file is replaced without a warning", std::string(), false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The session's record from the previous case has to be forgotten, so that this read goes
        // by the file and not by what was loaded before.
        GetMergePrefsState().Reset();
        WriteWholeFile(PrefsFile(), c.stored);
        // The expected alert is announced before the read, because it is raised and answered
        // during the call.
        if (c.warned) UI().ExpectAlert("belongs to another plug-in or another version", 1);
        // Alerts pile up over the cases, so the difference is counted and not the total.
        const size_t alertsBefore = UI().Alerts().size();

        EXPECT_EQ(ReadMergePrefs(), 0);
        EXPECT_EQ(UI().Alerts().size() - alertsBefore, c.warned ? 1u : 0u);
        const std::string file = ReadWholeFile(PrefsFile());
        ASSERT_EQ(file.size(), 31848u);
        if (c.taken) {
            // The filler survives the range check on counts as well: four bytes of 0x5A make
            // 1515870810, a positive number, so nothing in the file needs correcting.
            EXPECT_EQ(file, c.stored) << "a current file is not rewritten";
            // The filler byte in memory proves that the record came from the file; the default of
            // this field is 1.
            EXPECT_EQ(GetMergePrefs().pictureMergeSwitch, 0x5A);
        } else {
            EXPECT_EQ(ReadLE(file, 32, 4), 225);
            EXPECT_EQ(ReadPString(file, 0), "Lumenfield");
            // The stored files carry 0x5A at this offset, or end before it, so a 1 here can come
            // only from the defaults.
            EXPECT_EQ(file.at(3124), 1) << "defaults written";
            EXPECT_EQ(file.at(31836), 0);
            EXPECT_EQ(std::memcmp(file.data(), &GetMergePrefs(), file.size()), 0);
        }
        UI().ExpectAllAnswered();
    }
}

// A bad count costs just that one field: it is replaced in the file and in memory while the rest
// of the record stays. For the count at 19896 the lowest accepted value is 1; at 19900 it is 1
// too, with -1 allowed beside it to mean the whole file.
TEST_F(MergePrefsTest, CountsAndSizesOutOfTheirRangeFallBackToTheirDefaultsWithAWarning)
{
    // A "most index files kept" of 0 would make the pruning delete the index made just now, so that every
    // data file fails to open; the defaults come from the preferences record's table (100 and -1).
    struct Case {
        const char* why;
        size_t offset;
        int32_t stored;
        int32_t want;
    };
    const Case kCases[] = {
        {"no index file kept", 19896, 0, 100},
        {"a negative count of index files", 19896, -5, 100},
        {"one index file kept is a count", 19896, 1, 1},
        {"a large count is kept", 19896, 100000, 100000},
        {"the whole file is read to classify it", 19900, -1, -1},
        {"no byte read to classify a data file", 19900, 0, -1},
        {"a negative byte count other than -1", 19900, -2, -1},
        {"a byte count", 19900, 4096, 4096},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord record{};
        ResetMergePrefsToDefaults(record, PrefsReset::kAll, ProductMode::kMerge);
        std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
        // The number is patched in at its file offset, low byte first, so -5 becomes FB FF FF FF.
        // The rest is a valid current record, which leaves the count as the sole reason for a
        // warning.
        for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<char>(static_cast<uint32_t>(c.stored) >> (8 * i));
        WriteWholeFile(PrefsFile(), bytes);
        GetMergePrefsState().Reset();
        // A warning is due exactly when the value had to be changed; the boundary value 1 and the
        // special value -1 must pass without one.
        const bool warned = c.stored != c.want;
        if (warned) UI().ExpectAlert("out of range", 1);
        EXPECT_EQ(ReadMergePrefs(), 0);
        const std::string file = ReadWholeFile(PrefsFile());
        EXPECT_EQ(ReadLE(file, c.offset, 4), c.want) << "the file holds the value in force";
        EXPECT_EQ(std::memcmp(file.data(), &GetMergePrefs(), file.size()), 0);
        EXPECT_EQ(GetMergePrefs().pictureMergeSwitch, 1) << "the other fields are taken from the file";
        UI().ExpectAllAnswered();
        // The alert must quote the rejected number, such as "-5", so that the user can tell what
        // was wrong. EXPECT does not stop a test, so the check for an empty list keeps back() from
        // being called when no alert came.
        if (warned && !UI().Alerts().empty()) {
            EXPECT_NE(UI().Alerts().back().text.find(std::to_string(c.stored)), std::string::npos);
        }
    }
}

TEST_F(MergePrefsTest, ThePrefsFileFollowsTheMakerFolder)
{
    // The folder has to exist before the location is detected, and detection has to come before
    // the read, since it decides where the file is written. Nothing may then appear in the roaming
    // folder.
    std::filesystem::create_directories(AppFolder() / "Plug-Ins" / "Talvern" / "Config");
    DetectMakerFolderLocation();
    EXPECT_EQ(ReadMergePrefs(), 0);
    EXPECT_EQ(fs::file_size(AppFolder() / "Plug-Ins" / "Talvern" / "Config" / "Lumenfield.prf"), 31848u);
    EXPECT_FALSE(fs::exists(RoamingFolder() / "Talvern"));
}

TEST_F(MergePrefsTest, SavingReplacesTheFileWholeOrNotAtAll)
{
    ASSERT_EQ(ReadMergePrefs(), 0);
    const std::string before = ReadWholeFile(PrefsFile());
    GetMergePrefs().outputRunRecordCount.Set(1234);
    // The first byte is the length and the next four hold the text "/srv", so the path is complete
    // without a closing zero.
    GetMergePrefs().searchPaths[3][0] = 4;
    std::memcpy(&GetMergePrefs().searchPaths[3][1], "/srv", 4);
    // This copy of the record in memory is what a successful save must leave on disk, byte for
    // byte.
    std::string after(reinterpret_cast<const char*>(&GetMergePrefs()), sizeof(MergePrefsRecord));

    // A fault is tried in each kind of file operation that a save goes through, since a
    // half-written file or a leftover could arise at any of these steps.
    for (FileFaults::Op op : {FileFaults::Op::kWrite, FileFaults::Op::kOpen, FileFaults::Op::kRename, FileFaults::Op::kSync}) {
        SCOPED_TRACE(static_cast<int>(op));
        bool saved = false;
        RunFaultLoop(op, FileFaults::Persistence::kTransient,
                     [&] {
                         // Each trial begins with the old contents, otherwise a save that worked
                         // in an earlier trial would hide a later one that failed.
                         WriteWholeFile(PrefsFile(), before);  // written past the seam, so that no fault reaches it
                         saved = SaveMergePrefs();
                     },
                     [&](const FaultTrial& trial) {
                         const std::string now = ReadWholeFile(PrefsFile());
                         // Whatever step fails, a reader finds either the complete old file or the
                         // complete new one, not a mixture.
                         EXPECT_TRUE(now == before || now == after) << "torn file at call " << trial.n;
                         // A trial in which no fault struck must succeed. If one struck and the
                         // save reports failure, the old file must still be there; if the save
                         // reports success all the same, the check above is enough.
                         if (!trial.fired) {
                             EXPECT_TRUE(saved);
                             EXPECT_EQ(now, after);
                         } else if (!saved) {
                             EXPECT_EQ(now, before);
                         }
                         std::vector<std::string> names;
                         for (const auto& entry : fs::directory_iterator(PrefsFile().parent_path()))
                             names.push_back(entry.path().filename().string());
                         // The folder must hold the preferences file alone, so a failed save has
                         // to clear away whatever it had written beside it.
                         EXPECT_EQ(names, std::vector<std::string>{"Lumenfield.prf"}) << "no temporary file left";
                     });
    }
    // The changed count lies at 9588, where the default is 2500, so 1234 shows that the edit in
    // memory reached the disk.
    EXPECT_EQ(ReadLE(ReadWholeFile(PrefsFile()), 9588, 4), 1234);
}

TEST_F(MergePrefsTest, AFileThatCannotBeWrittenIsNotReported)
{
    // A file where the maker folder should be: neither the folders nor the file can be made.
    WriteWholeFile(RoamingFolder() / "Talvern", "in the way");
    // Reading answers 0 even though the defaults could not be stored, so this result does not tell
    // a caller whether a file exists. SaveMergePrefs does report the failure, by returning false.
    EXPECT_EQ(ReadMergePrefs(), 0);
    EXPECT_TRUE(IsMergePrefsRecordCurrent(GetMergePrefs())) << "the defaults are kept in memory";
    EXPECT_FALSE(SaveMergePrefs());
    EXPECT_EQ(ReadWholeFile(RoamingFolder() / "Talvern"), "in the way");
    EXPECT_TRUE(UI().Alerts().empty());
}

// The two look-ups answer differently: the extension comes with a status, 0 when found and 59500
// when not, whereas the driver look-up returns an index, where 0 is the first entry and -1 means
// none.
TEST_F(MergePrefsTest, OutputExtensionLookup)
{
    MergePrefsRecord record;
    ResetMergePrefsToDefaults(record, PrefsReset::kAll, ProductMode::kMerge);
    struct Case {
        int32_t kind;
        int32_t want;
        const char* extension;
    };
    const Case kCases[] = {
        {1, 0, ".indd"}, {2, 0, ".eps"}, {3, 0, ".pdf"}, {4, 0, ".ps"}, {5, 0, ".ppml"}, {7, 0, ".vps"},
        {6, 59500, ""}, {8, 59500, ""}, {1000, 59500, ""}, {-1, 59500, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // The buffer starts out with the text "old", so an unknown kind passes only if the
        // function empties it instead of leaving the earlier text.
        uint8_t extension[8] = {3, 'o', 'l', 'd'};
        EXPECT_EQ(GetOutputFileExtension(record, c.kind, extension), c.want);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(extension + 1), extension[0]), c.extension);
    }
    // The first entry of a kind wins.
    record.outputExtensions[8].outputKind.Set(3);
    // Entry 2 already holds kind 3 with ".pdf". Entry 8 now claims the same kind with "x", and
    // must lose because it comes later.
    record.outputExtensions[8].extension[0] = 1;
    record.outputExtensions[8].extension[1] = 'x';
    uint8_t extension[8] = {};
    EXPECT_EQ(GetOutputFileExtension(record, 3, extension), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(extension + 1), extension[0]), ".pdf");

    EXPECT_EQ(FindOutputDriverEntry(record, kHostPostScriptOutputKind), 0);
    EXPECT_EQ(FindOutputDriverEntry(record, 1001), -1);
}

}  // namespace

TEST(MergePrefsFields, TheMergeMethodIsTheLittleEndianInt32At9436)
{
    struct Case {
        MergeMethod method;
        uint8_t stored[4];
    };
    const Case kCases[] = {
        {MergeMethod::kStepBy, {1, 0, 0, 0}},
        {MergeMethod::kCutAndStack, {3, 0, 0, 0}},
        {MergeMethod::kStackRange, {4, 0, 0, 0}},
        {MergeMethod::kStackSubset, {5, 0, 0, 0}},
    };
    MergePrefsRecord record{};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int32_t>(c.method));
        // Surrounding bytes of 0xEE show a write that is too wide or misplaced: the method takes
        // up 9436 to 9439, and its neighbours on both sides are checked.
        std::memset(&record, 0xEE, sizeof record);
        SetMergeMethod(record, c.method);
        EXPECT_TRUE(std::equal(c.stored, c.stored + 4, bytes + 9436));
        EXPECT_EQ(bytes[9435], 0xEE) << "the bytes around it stay";
        EXPECT_EQ(bytes[9440], 0xEE);
        EXPECT_EQ(GetMergeMethod(record), c.method);
    }
    // A number that names no method (the second method, label sort in the saved ranges) reads back unchanged, so
    // that the run can refuse it and a save keeps it.
    const uint8_t second[4] = {2, 0, 0, 0};
    // The bytes are put in directly, because 2 has no name among the methods used above and has to
    // arrive as it would from a file.
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + 9436, second, 4);
    EXPECT_EQ(static_cast<int32_t>(GetMergeMethod(record)), 2);
    SetMergeMethod(record, GetMergeMethod(record));
    EXPECT_TRUE(std::equal(second, second + 4, bytes + 9436));
}

TEST(MergePrefsFields, TheCustomRangeTextFillsTheKilobyteFrom26108)
{
    // The text is zero-terminated in 1,024 bytes from 26108, past the 256 bytes of jobStartText: a text longer
    // than 255 bytes is kept whole up to 1,023.
    struct Case {
        const char* why;
        std::string text;
        // The number of characters expected to survive: the length of the text, but at most 1023,
        // as the last of the 1,024 bytes must stay zero.
        size_t kept;
    };
    const Case kCases[] = {
        {"a short range", "1-7, 12", 7},
        {"past the first 256 bytes", std::string(700, '9'), 700},
        {"the most the area holds", std::string(1023, '3'), 1023},
        {"cut to leave the zero", std::string(1500, '5'), 1023},
    };
    MergePrefsRecord record{};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The area is filled again for each case, so the zeros found after the text were written
        // by this call and are not left from the one before.
        std::memset(&record, 0xEE, sizeof record);
        SetCustomRangeText(record, c.text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 26108), c.kept), c.text.substr(0, c.kept));
        // The tail counts the closing zero too. After 700 characters, 324 zero bytes follow; after
        // 1023, or after 1500 cut to 1023, a single one at 27131.
        EXPECT_TRUE(std::all_of(bytes + 26108 + c.kept, bytes + 26108 + 1024, [](uint8_t b) { return b == 0; }))
            << "the rest of the area is zero";
        EXPECT_EQ(bytes[26107], 0xEE) << "the bytes around it stay";
        // 26108 + 1024 = 27132 is the first byte past the area; a closing zero written after 1024
        // characters instead of 1023 would land there.
        EXPECT_EQ(bytes[26108 + 1024], 0xEE);
    }
}
}  // namespace MergePrefsTestFile
