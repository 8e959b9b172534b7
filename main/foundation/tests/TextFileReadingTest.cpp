/*
 * Checks ReadTextFile on real files, written byte for byte into a scratch folder. One text stored
 * in seven forms has to come back as the same string with its encoding reported, and a missing,
 * empty or too large file has to leave the string empty. The outputs start out with stale values,
 * so a read that leaves them alone fails the test.
 */
#include "main/foundation/TextFileReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ScratchFolder.h"

namespace TextFileReadingTestFile {

namespace {

std::string Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = (folder / name).string();
    // Binary mode keeps \r\n and the byte marks exactly as given. The stream is a temporary that
    // closes at the end of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(TextFileReadingTest, EveryEncodingTheDetectionTakesReadsAsTheSameText)
{
    ScratchFolder folder;
    // "1-5,\r\n9 é" in each form (é is U+00E9).
    struct Case {
        const char* why;
        std::string bytes;
        int16_t encoding;
    };
    // The length 18 (nine characters of two bytes) has to be passed because the text holds zero
    // bytes. The literal is split because \0 followed directly by 5 would read as the octal escape
    // \05.
    const std::string le = std::string("1\0-\0" "5\0,\0\r\0\n\0" "9\0 \0\xE9\0", 18);
    std::string be;
    // Swaps the bytes of each pair: 31 00 for "1" becomes 00 31.
    for (size_t i = 0; i < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    const Case kCases[] = {
        {"UTF-16 little-endian with its mark", "\xFF\xFE" + le, kTextFileUTF16},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + be, kTextFileUTF16},
        {"UTF-16 little-endian without a mark", le, kTextFileUTF16},
        {"UTF-16 big-endian without a mark", be, kTextFileUTF16},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "1-5,\r\n9 \xC3\xA9", kTextFileUTF8},
        {"UTF-8", "1-5,\r\n9 \xC3\xA9", kTextFileUTF8},
        {"the platform encoding", "1-5,\r\n9 \xE9", kTextFilePlatform},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text("stale");
        int16_t encoding = -1;
        ReadTextFile(text, IDFile(Write(folder.Path(), "list.txt", c.bytes)), &encoding);
        EXPECT_EQ(text.GetUTF8String(), "1-5,\r\n9 \xC3\xA9");
        EXPECT_FALSE(text.IsTranslatable());
        EXPECT_EQ(encoding, c.encoding);
    }
}

TEST(TextFileReadingTest, MissingEmptyAndTooLargeFilesGiveNoText)
{
    ScratchFolder folder;
    PMString text("stale");
    bool tooLarge = true;
    ReadTextFile(text, IDFile(folder / "missing.txt"), nullptr, SIZE_MAX, &tooLarge);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(tooLarge);
    ReadTextFile(text, IDFile(Write(folder.Path(), "empty.txt", "")), nullptr);
    EXPECT_TRUE(text.IsEmpty());
    const std::string big(200 * 1024, '7');
    // The first read left tooLarge false, so the true expected below can only come from this call.
    ReadTextFile(text, IDFile(Write(folder.Path(), "big.txt", big)), nullptr, 100 * 1024, &tooLarge);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(tooLarge);
    ReadTextFile(text, IDFile(Write(folder.Path(), "big.txt", big)), nullptr, 200 * 1024, &tooLarge);
    EXPECT_EQ(text.CharCount(), 200 * 1024) << "exactly the limit is read, across reading chunks";
    EXPECT_FALSE(tooLarge);
}

}  // namespace

}  // namespace TextFileReadingTestFile
