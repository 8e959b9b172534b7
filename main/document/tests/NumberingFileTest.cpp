// The numbering utility's file: the lines it writes up and down, the settings it reads from the preferences,
// the progress it gives, and a target that is replaced only by a file written whole.
#include "main/document/NumberingFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "main/foundation/MergePrefs.h"

namespace NumberingFileTestFile {

namespace {

// Builds the settings of one run. Left at their defaults, the last four give bare numbers: empty
// prefix and suffix, width 0 and padding 0, which stands for no padding character.
NumberingFileSettings Settings(int64_t first, int64_t last, std::string prefix = "", std::string suffix = "",
                               int32_t width = 0, uint8_t padding = 0)
{
    NumberingFileSettings settings;
    settings.first = first;
    settings.last = last;
    settings.prefix = std::move(prefix);
    settings.suffix = std::move(suffix);
    settings.width = width;
    settings.padding = padding;
    return settings;
}

// Fills a 64-byte preference field. Clearing it first matters because the tests set the same field
// more than once, and a shorter text would otherwise keep the tail of the longer one. Text of 64
// bytes or more is cut to the field and leaves no closing zero.
void SetField(uint8_t (&field)[64], const std::string& bytes)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), sizeof field));
}

TEST(NumberingFileTest, WritesTheHeaderThenOnePaddedLinePerNumberInEitherDirection)
{
    struct Case {
        const char* why;
        NumberingFileSettings settings;
        std::string want;
    };
    // The width covers the number alone, and the padding goes between prefix and number: 8 at
    // width 3 becomes 008, then A008B. A minus sign is one of the padded characters, so -2 at
    // width 3 becomes 0-2, with the zero ahead of the sign.
    const Case kCases[] = {
        {"counting up with prefix, suffix and zero padding",
         Settings(8, 11, "A", "B", 3, '0'), "Number\r\nA008B\r\nA009B\r\nA010B\r\nA011B\r\n"},
        {"counting down when the first is the larger", Settings(3, 1), "Number\r\n3\r\n2\r\n1\r\n"},
        {"one number when first and last agree", Settings(5, 5, "", "", 2, '*'), "Number\r\n*5\r\n"},
        {"numbers as long as the width or longer are not padded", Settings(99, 101, "", "", 2, '0'),
         "Number\r\n99\r\n100\r\n101\r\n"},
        {"the sign counts toward the width", Settings(-2, 0, "", "", 3, '0'), "Number\r\n0-2\r\n0-1\r\n000\r\n"},
        {"no padding character, no padding", Settings(1, 2, "#", "", 4, 0), "Number\r\n#1\r\n#2\r\n"},
        {"single-byte prefix and suffix go out as they are", Settings(1, 1, "N\xBA ", " \xE9t\xE9", 0, 0),
         "Number\r\nN\xBA 1 \xE9t\xE9\r\n"},
    };
    // The cases share one path, so from the second on each write must also replace the file of the
    // case before.
    ScratchFolder folder("numbering");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder / "numbers.txt";
        ASSERT_EQ(WriteNumberingFile(path, c.settings, "Number", nullptr), 0);
        EXPECT_EQ(ReadWholeFile(path), c.want);
    }
}

TEST(NumberingFileTest, LinesAcrossManyWriteBlocksAreAllThere)
{
    ScratchFolder folder("numbering");
    const std::string path = folder / "numbers.txt";
    // Each line takes 11 bytes (prefix, seven for the number, suffix, line end), so 200000 lines
    // and the 3-byte header come to 2200003 bytes.
    ASSERT_EQ(WriteNumberingFile(path, Settings(200000, 1, "n", ";", 7, ' '), "H", nullptr), 0);
    const std::string text = ReadWholeFile(path);
    std::string want = "H\r\n";
    for (int64_t n = 200000; n >= 1; --n) {
        const std::string digits = std::to_string(n);
        want += "n" + std::string(7 - digits.size(), ' ') + digits + ";\r\n";
    }
    EXPECT_EQ(text.size(), want.size());
    // Compared as a plain condition so that a mismatch does not print both texts of over two
    // megabytes.
    EXPECT_TRUE(text == want);
}

TEST(NumberingFileTest, ReadsTheSettingsUpToEachFieldsFirstZero)
{
    MergePrefsRecord prefs{};
    // The length is passed because a string built from the literal alone would end at the zero and
    // lose the 99 that the reader has to ignore.
    SetField(prefs.numbering.start, std::string("12\0"
                                                "99",
                                                5));
    SetField(prefs.numbering.end, " -7");
    SetField(prefs.numbering.prefix, std::string(64, 'p'));  // no zero at all
    SetField(prefs.numbering.suffix, std::string("s\0junk", 6));
    prefs.numberingWidth.Set(5);
    prefs.keywordLinkFillCharacter = '_';
    NumberingFileSettings settings = ReadNumberingFileSettings(prefs);
    EXPECT_EQ(settings.first, 12);
    EXPECT_EQ(settings.last, -7);
    EXPECT_EQ(settings.prefix, std::string(64, 'p'));
    EXPECT_EQ(settings.suffix, "s");
    EXPECT_EQ(settings.width, 5);
    EXPECT_EQ(settings.padding, '_');

    SetField(prefs.numbering.start, "abc");
    // Too large for 64 bits: the expected answer is 0, not the largest number that fits.
    SetField(prefs.numbering.end, "99999999999999999999999");
    settings = ReadNumberingFileSettings(prefs);
    EXPECT_EQ(settings.first, 0) << "not a number";
    EXPECT_EQ(settings.last, 0) << "past 64 bits";

    SetField(prefs.numbering.end, "5000000000");
    EXPECT_EQ(ReadNumberingFileSettings(prefs).last, 5000000000) << "numbers beyond 32 bits are kept whole";
}

TEST(NumberingFileTest, ProgressGoesByTenthsUpAndDown)
{
    ScratchFolder folder("numbering");
    std::vector<int16_t> shown;
    // Appends to the shared list, which therefore has to be cleared before each further run.
    const NumberingProgress record = [&](int16_t percent) { shown.push_back(percent); };

    ASSERT_EQ(WriteNumberingFile(folder / "up.txt", Settings(1, 100), "", record), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    shown.clear();
    // Counting 100 down to 0 covers 101 numbers, and the expected reports are eleven, starting at
    // 0.
    ASSERT_EQ(WriteNumberingFile(folder / "down.txt", Settings(100, 0), "", record), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

    shown.clear();
    // With four numbers a whole-number tenth is 0, so each number reports, in steps of 25.
    ASSERT_EQ(WriteNumberingFile(folder / "short.txt", Settings(1, 4), "", record), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{25, 50, 75, 100})) << "a tenth of 0: every number";
}

TEST(NumberingFileTest, RefusesPathsItCannotUseWithoutTouchingAnything)
{
    ScratchFolder folder("numbering");
    // The file name alone has the maximum length, so the whole path exceeds it wherever the
    // scratch folder lies.
    const std::string tooLong = folder.Path() + "/" + std::string(kNumberingFileMaxPath, 'x');
    EXPECT_EQ(WriteNumberingFile(tooLong, Settings(1, 2), "H", nullptr), kNumberingFileNotCreated);
    EXPECT_EQ(WriteNumberingFile("", Settings(1, 2), "H", nullptr), kNumberingFileNotCreated);
    EXPECT_EQ(WriteNumberingFile(folder / "missing/numbers.txt", Settings(1, 2), "H", nullptr),
              kNumberingFileNotCreated);
    // Also shows that the absent parent folder was not created on the way.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(NumberingFileTest, AFailedWriteKeepsTheFileThatWasThere)
{
    ScratchFolder folder("numbering");
    const std::string path = folder / "numbers.txt";
    WriteWholeFile(path, "old numbers\r\n");
    struct Case {
        const char* why;
        FileFaults::Op op;
        int call;
    };
    // The run writes 100000 lines of 10 bytes, enough output to reach a third write call.
    const Case kCases[] = {
        {"the first block", FileFaults::Op::kWrite, 1},
        {"a later block", FileFaults::Op::kWrite, 3},
        {"the rename over the target", FileFaults::Op::kRename, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Lives for one case only; the write after the loop has to run without a fault.
        FileFaults faults;
        faults.FailCall(c.op, c.call, FileFaults::Persistence::kPersistent, ENOSPC);
        EXPECT_EQ(WriteNumberingFile(path, Settings(1, 100000, "", "", 8, '0'), "H", nullptr), kFileLayerWriteError);
        EXPECT_EQ(ReadWholeFile(path), "old numbers\r\n");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"numbers.txt"}) << "no temporary file is left";
    }
    // The same path takes a new file once writing works again, so the failed attempts left nothing
    // that blocks it.
    ASSERT_EQ(WriteNumberingFile(path, Settings(1, 2), "H", nullptr), 0);
    EXPECT_EQ(ReadWholeFile(path), "H\r\n1\r\n2\r\n");
}

}  // namespace

}  // namespace NumberingFileTestFile
