// The names of an output run's files: the base-name character rules, control-box names, extensions, drive
// roots and the clearing of temporary folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/foundation/FileLayer.h"
#include "driver/OutputNames.h"
#include "driver/tests/QuorrelFixture.h"

namespace OutputNamesTestFile {

namespace fs = std::filesystem;

std::basic_string<uint8_t> P(const std::string& text)
{
    std::basic_string<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) p[i + 1] = static_cast<uint8_t>(text[i]);
    return p;
}

std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class OutputNamesTest : public QuorrelFixture {};

TEST_F(OutputNamesTest, SanitizeFileNameReplacesUnsafeCharacters)
{
    struct Row {
        std::string in, out;
    } rows[] = {
        {"A.B ?", "A-B__"},                               // 0: full stop, space, question mark
        {"#\xE9t\xC3\xA9", "#\xE9t\xC3\xA9"},             // 1: number sign and accented letters stay
        {"a!\"%&'*/:<>?\\^|~b", "a_______________b"},     // 2: the whole replaced set
        {std::string("x\x01\x1Fy\x7F", 5), std::string("x__y\x7F", 5)},  // 3: controls replaced, DEL kept
        {"", ""},                                         // 4
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto name = P(rows[i].in);
        SanitizeFileName(name.data());
        EXPECT_EQ(Text(name.data()), rows[i].out) << "row " << i;
    }
}

TEST_F(OutputNamesTest, FindInvalidFileNameCharReportsTheFirstOffender)
{
    uint8_t character[2] = {0, 0};
    EXPECT_FALSE(FindInvalidFileNameChar(P("Job.Name?").data(), character));
    EXPECT_EQ(character[0], 1);
    EXPECT_EQ(character[1], '.');
    EXPECT_TRUE(FindInvalidFileNameChar(P("Job_Name").data(), character));
    EXPECT_FALSE(FindInvalidFileNameChar(P("Job Name").data(), nullptr));
    EXPECT_FALSE(FindInvalidFileNameChar(P("a|b").data(), character));
    EXPECT_EQ(character[1], '|');
}

TEST_F(OutputNamesTest, CleanControlBoxFileNameTable)
{
    struct Row {
        const char* in;
        const char* out;  // null: no name is left
    } rows[] = {
        {"  ..word..\t", "__word__"},  // 0: spaces and tab trimmed, end dots made underscores
        {"a<b", "a_b"},                // 1
        {"...", "___"},                // 2
        {"my.word", "my.word"},        // 3: a dot inside stays
        {"a>b:c\"d/e\\f|g?h*i", "a_b_c_d_e_f_g_h_i"},  // 4
        {"../../etc", "___.._etc"},    // 5: no separator survives
        {" \t \r\n", nullptr},         // 6: only blanks: no name at all
        {"", nullptr},                 // 7
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        Ptr name = nullptr;
        if (*rows[i].in) {
            ASSERT_EQ(CopyTextToBlock(&name, rows[i].in), 0);
        }
        CleanControlBoxFileName(&name);
        if (rows[i].out) {
            ASSERT_NE(name, nullptr) << "row " << i;
            EXPECT_EQ(std::string(name), rows[i].out) << "row " << i;
        } else {
            EXPECT_EQ(name, nullptr) << "row " << i;
        }
        (void)FreeBlockAndClear(&name);
    }
}

TEST_F(OutputNamesTest, ReplaceExtensionTable)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"job.1.pdf", "job.1.zip"},  // only what follows the last full stop
        {"job", "job.zip"},
        {".pdf", ".zip"},            // the only full stop is the first character
        {"", ".zip"},
    };
    for (const Row& row : rows) {
        auto name = P(row.in);
        ReplaceExtension(P(".zip").data(), name.data());
        EXPECT_EQ(Text(name.data()), row.out) << row.in;
    }
    // A name too long for the extension gives way to it.
    auto longName = P(std::string(254, 'n'));
    ReplaceExtension(P(".zip").data(), longName.data());
    EXPECT_EQ(Text(longName.data()), std::string(251, 'n') + ".zip");
}

TEST_F(OutputNamesTest, IsDriveRootPath)
{
    uint8_t separator[2] = {0, 0};
    EXPECT_TRUE(IsDriveRootPath("C:\\jobs", separator));
    EXPECT_EQ(separator[0], 1);
    EXPECT_EQ(separator[1], '\\');
    EXPECT_TRUE(IsDriveRootPath("z:\\", nullptr));
    for (const char* text : {"C:", "C:/jobs", "/jobs", "1:\\x", "", "CC:\\"}) EXPECT_FALSE(IsDriveRootPath(text, nullptr)) << text;
    EXPECT_FALSE(IsDriveRootPath(nullptr, nullptr));
}

TEST_F(OutputNamesTest, DeleteFolderContentsKeepsTheFolderAndLeavesLinkedFoldersAlone)
{
    const fs::path folder = TempFolder() / "TempFiles";
    const fs::path outside = TempFolder() / "outside";
    fs::create_directories(folder / "sub" / "deeper");
    fs::create_directories(outside);
    std::ofstream(folder / "a.pdf") << "a";
    std::ofstream(folder / "sub" / "b.pdf") << "b";
    std::ofstream(folder / "sub" / "deeper" / "c.pdf") << "c";
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, folder / "link");

    EXPECT_EQ(DeleteFolderContents(folder.c_str(), false, true), 0);
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));

    // Without recursing, subfolders are passed over; with remove the folder itself goes.
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "a.pdf") << "a";
    EXPECT_EQ(DeleteFolderContents(folder.c_str(), false, false), 0);
    EXPECT_FALSE(fs::exists(folder / "a.pdf"));
    EXPECT_TRUE(fs::exists(folder / "sub"));
    EXPECT_EQ(DeleteFolderContents(folder.c_str(), true, true), 0);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(DeleteFolderContents((TempFolder() / "missing").c_str(), true, true), 0);
}

}  // namespace OutputNamesTestFile
