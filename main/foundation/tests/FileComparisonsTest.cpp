// Which of two files changed first, and whether two path texts name one file.
#include "main/foundation/FileComparisons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/testing/ScratchFolder.h"

namespace FileComparisonsTestFile {

namespace {

namespace fs = std::filesystem;

// False does not mean that the second file is the older one: equal dates and a missing file on
// either side answer false as well, so a caller has to test for existence separately.
TEST(FileComparisonsTest, AnOlderFileIsTheOneChangedFirstAndAMissingOneIsNeverOlder)
{
    ScratchFolder folder("file-comparisons");
    WriteWholeFile(folder / "old.txt", "old");
    WriteWholeFile(folder / "new.txt", "new");
    // Both dates are set by hand, two hours and one hour before a single reading of the clock,
    // because two files written back to back may end up with the same date.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder / "old.txt", now - std::chrono::hours(2));
    fs::last_write_time(folder / "new.txt", now - std::chrono::hours(1));
    const IDFile older(folder / "old.txt");
    const IDFile newer(folder / "new.txt");
    const IDFile missing(folder / "missing.txt");
    EXPECT_TRUE(IsFileOlder(older, newer));
    EXPECT_FALSE(IsFileOlder(newer, older));
    EXPECT_FALSE(IsFileOlder(older, older)) << "the same date is not earlier";
    EXPECT_FALSE(IsFileOlder(missing, newer));
    EXPECT_FALSE(IsFileOlder(older, missing));
}

TEST(FileComparisonsTest, TwoSpellingsOfOnePathNameTheSameFile)
{
    ScratchFolder folder("file-comparisons");
    WriteWholeFile(folder / "data/records.txt", "x");
    WriteWholeFile(folder / "data/other.txt", "y");
    // The link's spelling differs from the plain one in a folder name, so tidying dots and slashes
    // in the text cannot make the two equal; the file system has to resolve it.
    fs::create_symlink(folder / "data", folder / "link");
    const PMString plain((folder / "data/records.txt").c_str());
    struct Case {
        const char* why;
        std::string other;
        bool same;
    };
    const Case kCases[] = {
        {"the same text", folder / "data/records.txt", true},
        {"with a dot and a doubled slash", folder.Path() + "/data/.//records.txt", true},
        {"through the parent", folder.Path() + "/data/../data/records.txt", true},
        {"through a link to the folder", folder / "link/records.txt", true},
        {"another file", folder / "data/other.txt", false},
        {"a file that is not there", folder / "data/missing.txt", false},
        {"an empty text", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsSameFilePath(plain, PMString(c.other.c_str())), c.same);
        // The answer must not depend on which path comes first, so each case is asked both ways
        // round.
        EXPECT_EQ(IsSameFilePath(PMString(c.other.c_str()), plain), c.same);
    }
    // Neither path exists here, yet they match: identical texts need no file behind them, unlike
    // the differing texts above.
    EXPECT_TRUE(IsSameFilePath(PMString("nowhere/at/all"), PMString("nowhere/at/all"))) << "equal texts";
}

}  // namespace

}  // namespace FileComparisonsTestFile
