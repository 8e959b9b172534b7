// Golden files: the diff a failed comparison shows, the comparison through the file's stored form, and
// UPDATE_GOLDEN=1 writing the file from what the test made.
#include "host/testing/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/testing/ScratchFolder.h"

namespace GoldenFileTestFile {

namespace {

// Binary mode brings line ends back as they are stored. A file that cannot be opened gives an
// empty string, because the stream does not throw by default.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GoldenFileTest, TheDiffNamesTheLinesOnlyOneSideHas)
{
    struct Case {
        const char* what;
        std::string expected, actual, diff;
    };
    const Case cases[] = {
        {"equal", "a\nb\n", "a\nb\n", ""},
        {"one line changed", "a\nb\nc\n", "a\nx\nc\n", "-2: b\n+2: x\n"},
        {"a line added", "a\nc\n", "a\nb\nc\n", "+2: b\n"},
        {"a line taken out", "a\nb\nc\n", "a\nc\n", "-2: b\n"},
        {"a line end shown", "a\r\nb\n", "a\nb\n", "-1: a\\r\n+1: a\n"},
        {"only the last line end", "a\nb\n", "a\nb", "the texts differ only in the end of their last line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GoldenDiff(c.expected, c.actual), c.diff);
    }
}

// UPDATE_GOLDEN belongs to the whole process. TearDown also runs after a failed ASSERT, so the
// variable cannot leak into later tests and make them overwrite their files.
class GoldenFileUpdateTest : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("UPDATE_GOLDEN"); }
    ScratchFolder folder{"golden"};
};

TEST_F(GoldenFileUpdateTest, AComparisonReadsTheStoredFormAndFailsWithTheDiff)
{
    const std::filesystem::path golden = std::filesystem::path(folder.Path()) / "report.txt";
    std::ofstream(golden, std::ios::binary) << "Title\nline {N}\n";
    const GoldenForm form{[](const std::string& stored) {
                              std::string text = stored;
                              text.replace(text.find("{N}"), 3, "7");
                              return text;
                          },
                          nullptr};
    EXPECT_TRUE(MatchesGoldenFile("Title\nline 7\n", golden, form));
    const ::testing::AssertionResult differs = MatchesGoldenFile("Title\nline 8\n", golden, form);
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("-2: line 7\n+2: line 8\n"), std::string::npos) << differs.message();
    EXPECT_FALSE(MatchesGoldenFile("Title\n", std::filesystem::path(folder.Path()) / "missing.txt"));
}

TEST_F(GoldenFileUpdateTest, UpdateGoldenWritesTheFileInItsStoredForm)
{
    const std::filesystem::path golden = std::filesystem::path(folder.Path()) / "report.txt";
    std::ofstream(golden, std::ios::binary) << "old\n";
    const GoldenForm form{nullptr, [](const std::string& made) { return made + "(stored)\n"; }};
    setenv("UPDATE_GOLDEN", "1", 1);
    ASSERT_TRUE(UpdatingGoldenFiles());
    // In update mode the old content is overwritten, not compared, and the call reports a match.
    EXPECT_TRUE(MatchesGoldenFile("new\n", golden, form));
    EXPECT_EQ(ReadAll(golden), "new\n(stored)\n");
    EXPECT_TRUE(MatchesGoldenFile("made\n", std::filesystem::path(folder.Path()) / "added.txt"));
    EXPECT_EQ(ReadAll(std::filesystem::path(folder.Path()) / "added.txt"), "made\n") << "a new golden file is written";

    // Set to 0 instead of being removed, so that the value decides and not the mere presence of
    // the variable.
    setenv("UPDATE_GOLDEN", "0", 1);
    EXPECT_FALSE(UpdatingGoldenFiles()) << "only 1 updates";
    EXPECT_FALSE(MatchesGoldenFile("newer\n", golden, form));
    EXPECT_EQ(ReadAll(golden), "new\n(stored)\n") << "a comparison leaves the file alone";
}

}  // namespace

}  // namespace GoldenFileTestFile
