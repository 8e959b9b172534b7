// The small routines of Ombrel: length-prefixed UTF-8 cut at a whole character, buffers always terminated,
// file routines' results and errors, path joining and the case-folding comparison.
#include "scripting/ScriptingUtilities.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ScratchFolder.h"

namespace ScriptingUtilitiesTestFile {

namespace {

namespace fs = std::filesystem;

// Byte 0 holds the length and the text follows it, so a buffer without a terminator reads
// correctly.
std::string PascalText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

TEST(ScriptingUtilitiesTest, LengthPrefixedUTF8IsCutAtAWholeCharacter)
{
    struct Case {
        const char* why;
        std::string text;  // UTF-8
        int32_t bufferSize;
        int16_t want;
        std::string stored;
    };
    // With a buffer of 90, one byte goes to the length and 89 remain. The 84 letters and one euro
    // sign take 87; a second would need 90, so the stored text ends after the first.
    const std::string euros = std::string(84, 'x') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";  // 96 bytes
    const Case cases[] = {
        {"300 bytes into 256 keep 255 and say so", std::string(300, 'a'), 256, -1, std::string(255, 'a')},
        {"a text that fits", "abc", 256, 0, "abc"},
        {"a three-byte character across the limit is left out whole", euros, 90, -1,
         std::string(84, 'x') + "\xE2\x82\xAC"},
        {"an empty text", "", 256, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        uint8_t buffer[256];
        // The fill makes a missing write visible: if the empty text did not set its length byte,
        // 0xEE would read as a length of 238.
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(PMStringToPascalUTF8(PMString(c.text), buffer, c.bufferSize), c.want);
        EXPECT_EQ(PascalText(buffer), c.stored);
        // A character cut in half would come back as a replacement character and fail here.
        EXPECT_EQ(PascalUTF8ToPMString(buffer).GetUTF8String(), c.stored) << "what was stored reads back whole";
    }
}

TEST(ScriptingUtilitiesTest, BufferCopiesAlwaysEndWithAZero)
{
    char buffer[6];
    std::memset(buffer, 'Z', sizeof buffer);
    // Six bytes hold five of text and the closing zero, so the copy is cut and the answer is
    // false.
    EXPECT_FALSE(CopyPMStringToUTF8Buffer(PMString("abcdefgh"), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abcde");
    // The text is six bytes long and would need seven with the zero. The cut falls before the
    // two-byte character, so four bytes are kept although five would fit.
    EXPECT_FALSE(CopyPMStringToUTF8Buffer(PMString("abcd\xC3\xA9"), buffer, sizeof buffer)) << "the e-acute does not fit";
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(CopyPMStringToUTF8Buffer(PMString("ab"), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ab");
    // Ill-formed UTF-8 read from a length-prefixed buffer becomes replacement characters, not an exception.
    const uint8_t broken[] = {3, 'a', 0xC3, 'b'};
    // 0xC3 opens a two-byte character, but b cannot continue it. Only the broken byte is replaced,
    // and b is kept.
    EXPECT_EQ(PascalUTF8ToPMString(broken).GetUTF8String(), "a\xEF\xBF\xBD" "b");
}

TEST(ScriptingUtilitiesTest, FileRoutinesAnswerTheirDefaultOnSuccessAndTheirCodeOnFailure)
{
    ScratchFolder folder("ombrelutil");
    const std::string file = folder / "made.txt";
    int error = -1;
    EXPECT_EQ(CreateFileAtUTF8Path(file.c_str(), error, 0), 0);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(fs::exists(file));
    // The parent folder does not exist and is not created, so the system's own error number comes
    // back beside the routine's code.
    EXPECT_EQ(CreateFileAtUTF8Path((folder / "none/x.txt").c_str(), error, 0), kCreateFileFailed);
    EXPECT_EQ(error, ENOENT);
    error = -1;
    // The last argument works as the status so far: if it is not 0 it is handed back and no file
    // is made, so calls can be chained after a failure.
    EXPECT_EQ(CreateFileAtUTF8Path((folder / "never.txt").c_str(), error, 5), 5) << "a non-zero default does nothing";
    EXPECT_FALSE(fs::exists(folder / "never.txt"));
    int status = 0;
    EXPECT_EQ(RenameFileAtUTF8Path(file.c_str(), (folder / "renamed.txt").c_str(), status, 0), 0);
    // The first rename took the source away, so the second has nothing to move.
    EXPECT_EQ(RenameFileAtUTF8Path(file.c_str(), (folder / "again.txt").c_str(), status, 0), kRenameFileFailed);
    EXPECT_EQ(DeleteFileAtUTF8Path((folder / "renamed.txt").c_str(), error, 0), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(DeleteFileAtUTF8Path((folder / "renamed.txt").c_str(), error, 0), 0) << "a missing file is no failure";
    // The result is 0 as for a real deletion; only the error value tells the two apart.
    EXPECT_EQ(error, kFileWasMissing);
    // The inner folder keeps sub from being empty, so the delete has to fail.
    fs::create_directories(fs::path(folder / "sub") / "inside");
    EXPECT_EQ(DeleteFileAtUTF8Path((folder / "sub").c_str(), error, 0), kDeleteFileFailed);
}

TEST(ScriptingUtilitiesTest, PathsJoinOnceAndNamesCompareWithAsciiCaseFolded)
{
    EXPECT_EQ(AppendPathComponentUTF8("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(AppendPathComponentUTF8("/a/b/", "c.txt"), "/a/b/c.txt");
    // An empty base adds no separator, which would turn a relative name into an absolute path.
    EXPECT_EQ(AppendPathComponentUTF8("", "c.txt"), "c.txt");
    const uint8_t abc[] = {3, 'A', 'B', 'C'};
    const uint8_t lower[] = {3, 'a', 'b', 'c'};
    const uint8_t longer[] = {4, 'a', 'b', 'c', 'd'};
    const uint8_t accented[] = {3, 'a', 'b', 0xE7};
    // Equal gives 0 and different gives -1, so the result must not be used as a truth value. The
    // -1 gives no order either.
    EXPECT_EQ(EqualPascalStringsNoCase(abc, lower), 0);
    EXPECT_EQ(EqualPascalStringsNoCase(lower, longer), -1);
    EXPECT_EQ(EqualPascalStringsNoCase(lower, accented), -1);
}

}  // namespace

}  // namespace ScriptingUtilitiesTestFile
