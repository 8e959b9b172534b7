// The file, folder and archive work of the script methods DelF, VerF, ZipF and UnZF: missing paths answered
// first, archives written whole and read back, malicious archives refused with nothing unpacked, and the
// process's current folder left alone.
#include "scripting/FileFolderMethods.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipExtract.h"
#include "scripting/tests/OmbrelFixture.h"

namespace FileFolderMethodsTestFile {

namespace {

namespace fs = std::filesystem;

// Missing parent folders are made first, because opening a stream does not create them. An
// existing file is replaced, not appended to. The stream is a temporary that closes at the end of
// its statement, so the text is in the file when the function returns.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty text, so comparing the result with a text that is
// not empty also shows that the file exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names of the entries of an archive, as stored, in archive order (read back through the unpacking into a
// scratch folder).
std::vector<std::string> EntryNames(const fs::path& archive, const fs::path& scratch)
{
    fs::create_directories(scratch);
    const ZipExtractResult result = ExtractZipArchive(archive.string(), scratch.string());
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. After a failure the names gathered so far are still returned.
    EXPECT_TRUE(result.Ok()) << result.reason;
    return result.names;
}

// A raw archive with one stored entry under the name, its external attributes and "made by" as given: the
// malicious archives that the tools never write (layout from the ZIP application note, 4.3.7 and 4.3.12).
std::string RawArchive(const std::string& name, const std::string& data, uint16_t madeBy = 0x0314,
                       uint32_t externalAttributes = 0)
{
    // ZIP numbers are stored low byte first, so 0x0314 becomes 14 03. The 32-bit form writes its
    // low half first, and 0x04034b50 comes out as 50 4B 03 04.
    auto le16 = [](std::string& out, uint16_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    auto le32 = [&](std::string& out, uint32_t v) { le16(out, static_cast<uint16_t>(v)), le16(out, static_cast<uint16_t>(v >> 16)); };
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        // This is CRC-32 one bit at a time. Subtracting the lowest bit from 0 gives a mask of all
        // ones when the bit is set and 0 when it is not, so the polynomial is applied only for a
        // set bit. A wrong checksum would have the entry turned down for that instead of for its
        // name.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    const uint32_t size = static_cast<uint32_t>(data.size());
    std::string out;
    le32(out, 0x04034b50);
    // Method 0 means stored, which is why the two sizes on the next line are equal. The date 0x21
    // is day 1 plus month 1 shifted by five bits, 1 January 1980.
    le16(out, 10), le16(out, 0), le16(out, 0), le16(out, 0), le16(out, 0x21);
    le32(out, crc), le32(out, size), le32(out, size);
    le16(out, static_cast<uint16_t>(name.size())), le16(out, 0);
    out += name + data;
    // The central directory starts where the local header, name and data end. For "../escaped.txt"
    // with "out" that is 30 + 14 + 3 = 47. The offset must be taken before the directory is
    // appended.
    const uint32_t central = static_cast<uint32_t>(out.size());
    le32(out, 0x02014b50);
    le16(out, madeBy), le16(out, 10), le16(out, 0), le16(out, 0), le16(out, 0), le16(out, 0x21);
    le32(out, crc), le32(out, size), le32(out, size);
    le16(out, static_cast<uint16_t>(name.size())), le16(out, 0), le16(out, 0), le16(out, 0), le16(out, 0);
    // The second number is the offset of the local header, 0 because the only entry opens the
    // archive.
    le32(out, externalAttributes), le32(out, 0);
    out += name;
    // Taken before the end record is added, so that record is not counted: 46 bytes plus the name,
    // 60 for a name of 14 characters.
    const uint32_t centralSize = static_cast<uint32_t>(out.size()) - central;
    le32(out, 0x06054b50);
    le16(out, 0), le16(out, 0), le16(out, 1), le16(out, 1);
    le32(out, centralSize), le32(out, central), le16(out, 0);
    return out;
}

class FileFolderMethodsTest : public OmbrelFixture {
protected:
    // This only builds the path; the tests create what they need. The folder is one level below
    // the temporary folder, so that an entry climbing two levels out of Scratch()/D would land
    // where the test can still look for it.
    fs::path Scratch() const { return TempFolder() / "work"; }
};

TEST_F(FileFolderMethodsTest, MissingPathsAnswerMinus6000BeforeAnyWork)
{
    const std::string missing = (Scratch() / "missing").string();
    EXPECT_EQ(DeleteFolderContents(missing), kNoSuchFileOrFolder);
    EXPECT_EQ(VerifyFolderWritable(missing), kNoSuchFileOrFolder);
}

// Despite the function's name the folder goes together with its contents, so the second call meets
// a missing path.
TEST_F(FileFolderMethodsTest, DeletingATreeRemovesTheFolderItselfAndASecondCallFindsNothing)
{
    WriteFile(Scratch() / "Job" / "a.txt", "a");
    WriteFile(Scratch() / "Job" / "sub" / "deeper" / "b.txt", "b");
    const std::string job = (Scratch() / "Job").string();
    EXPECT_EQ(DeleteFolderContents(job), 0);
    EXPECT_FALSE(fs::exists(job));
    EXPECT_EQ(DeleteFolderContents(job), kNoSuchFileOrFolder);
}

TEST_F(FileFolderMethodsTest, TheWriteTestReplacesAnOldTestFileAndLeavesNothingBehind)
{
    WriteFile(Scratch() / "QVRTestFile.txt", "left from an earlier run");
    EXPECT_EQ(VerifyFolderWritable(Scratch().string()), 0);
    EXPECT_FALSE(fs::exists(Scratch() / "QVRTestFile.txt"));
    // A folder in the test file's place cannot be deleted: the folder does not pass.
    fs::create_directories(Scratch() / "blocked" / "QVRTestFile.txt" / "inside");
    EXPECT_EQ(VerifyFolderWritable((Scratch() / "blocked").string()), kFolderNotWritable);
    EXPECT_TRUE(fs::exists(Scratch() / "blocked" / "QVRTestFile.txt" / "inside"));
    // Permission bits do not stop the super-user, so the locked folder would pass. The skip leaves
    // the test here, after the checks that do not depend on the user.
    if (geteuid() == 0) GTEST_SKIP() << "the super-user writes into any folder";
    fs::create_directories(Scratch() / "locked");
    // Without the write bit the folder can be listed and entered, but no test file can be made in
    // it.
    fs::permissions(Scratch() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(VerifyFolderWritable((Scratch() / "locked").string()), kFolderNotWritable);
    EXPECT_TRUE(fs::is_empty(Scratch() / "locked"));
    // Write access is given back so that later work in the temporary tree does not meet a
    // read-only folder.
    fs::permissions(Scratch() / "locked", fs::perms::owner_all);
}

// A flat archive drops the folder part, so sub/b.txt is stored as b.txt. The whole-folder form
// starts with the folder's own name, and each folder has an entry ending in a slash ahead of its
// contents. The two archives are unpacked into separate folders so that their files do not mix.
TEST_F(FileFolderMethodsTest, ContentsOnlyArchivesAreFlatAndWholeFolderArchivesKeepTheTree)
{
    WriteFile(Scratch() / "Job" / "a.txt", "alpha");
    WriteFile(Scratch() / "Job" / "sub" / "b.txt", "beta");
    const fs::path flat = Scratch() / "flat.zip";
    const fs::path tree = Scratch() / "tree.zip";
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), flat.string(), true), 0);
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), tree.string(), false), 0);
    EXPECT_EQ(EntryNames(flat, Scratch() / "x1"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(EntryNames(tree, Scratch() / "x2"),
              (std::vector<std::string>{"Job/", "Job/a.txt", "Job/sub/", "Job/sub/b.txt"}));
    EXPECT_EQ(ReadFile(Scratch() / "x2" / "Job" / "sub" / "b.txt"), "beta");
}

TEST_F(FileFolderMethodsTest, ZippingAFolderIntoItselfLeavesTheArchiveOutOfTheArchive)
{
    WriteFile(Scratch() / "Job" / "a.txt", "alpha");
    const fs::path inside = Scratch() / "Job" / "Job.zip";
    WriteFile(inside, "an older archive of the same name");
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), inside.string(), true), 0);
    EXPECT_EQ(EntryNames(inside, Scratch() / "x"), (std::vector<std::string>{"a.txt"}));
    // Only the archive is left beside the file: no new file of the writer stayed behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Scratch() / "Job")) left.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted. Capitals come before
    // small letters, which puts Job.zip ahead of a.txt.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Job.zip", "a.txt"}));
}

TEST_F(FileFolderMethodsTest, ZipFailuresAnswerOneAndWriteNoArchive)
{
    WriteFile(Scratch() / "plain.txt", "not a folder");
    WriteFile(Scratch() / "Dup" / "one" / "same.txt", "1");
    WriteFile(Scratch() / "Dup" / "two" / "same.txt", "2");
    struct Case {
        const char* why;
        fs::path folder;
        bool contentsOnly;
    };
    const Case cases[] = {
        {"a plain file is not a folder", Scratch() / "plain.txt", false},
        {"a missing folder", Scratch() / "none", false},
        {"two files of one name cannot share a flat archive", Scratch() / "Dup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one archive path. The check that it does not exist after each case also
        // makes sure that the next one starts without it.
        const fs::path archive = Scratch() / "out.zip";
        EXPECT_EQ(ZipFolder(c.folder.string(), archive.string(), c.contentsOnly), kArchiveFailed);
        EXPECT_FALSE(fs::exists(archive));
    }
}

TEST_F(FileFolderMethodsTest, UnzippingAnswersTheFirstEntrysPathAndNeverChangesTheCurrentFolder)
{
    WriteFile(Scratch() / "Job" / "a.txt", "alpha");
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), (Scratch() / "job.zip").string(), false), 0);
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), (Scratch() / "flat.zip").string(), true), 0);
    fs::create_directories(Scratch() / "D");
    fs::create_directories(Scratch() / "E");
    const fs::path before = fs::current_path();
    std::string first;
    EXPECT_EQ(UnzipArchiveToFolder((Scratch() / "job.zip").string(), (Scratch() / "D").string(), &first), 0);
    // The first entry is "Job/", and the answer is its path under the destination without the
    // closing slash.
    EXPECT_EQ(first, (Scratch() / "D" / "Job").string());
    EXPECT_EQ(ReadFile(Scratch() / "D" / "Job" / "a.txt"), "alpha");
    // A first entry that is a file keeps its whole name.
    EXPECT_EQ(UnzipArchiveToFolder((Scratch() / "flat.zip").string(), (Scratch() / "E").string(), &first), 0);
    EXPECT_EQ(first, (Scratch() / "E" / "a.txt").string());
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FileFolderMethodsTest, UnreadableOrMaliciousArchivesAreRefusedWithNothingUnpacked)
{
    WriteFile(Scratch() / "Job" / "a.txt", "alpha");
    ASSERT_EQ(ZipFolder((Scratch() / "Job").string(), (Scratch() / "good.zip").string(), false), 0);
    WriteFile(Scratch() / "text.zip", "this is not an archive");
    WriteFile(Scratch() / "slip.zip", RawArchive("../escaped.txt", "out"));
    // The name enters "a", returns to D with the first ".." and reaches the folder above D with
    // the second, so looking at the start of the name alone would not be enough.
    WriteFile(Scratch() / "deepslip.zip", RawArchive("a/../../escaped.txt", "out"));
    WriteFile(Scratch() / "backslash.zip", RawArchive("a\\..\\..\\escaped.txt", "out"));
    // The absolute name points at the very file whose absence is checked below, so following it
    // would be noticed.
    WriteFile(Scratch() / "absolute.zip", RawArchive((Scratch() / "escaped.txt").string(), "out"));
    // The upper 16 bits of the external attributes hold the Unix mode, and the 3 in the high byte
    // of 0x0314 says that they are Unix attributes. For a symbolic link the stored data is the
    // link's target.
    WriteFile(Scratch() / "link.zip", RawArchive("link", "/etc/passwd", 0x0314, (S_IFLNK | 0777u) << 16));
    struct Case {
        const char* why;
        std::string archive;
        std::string destination;
    };
    const Case cases[] = {
        {"not an archive", "text.zip", "D"},
        {"a \"..\" part climbs out of the destination", "slip.zip", "D"},
        {"a \"..\" part deeper in the name", "deepslip.zip", "D"},
        {"backslashes count as separators", "backslash.zip", "D"},
        {"an absolute name", "absolute.zip", "D"},
        {"a symbolic link", "link.zip", "D"},
        {"a destination that does not exist", "good.zip", "missing"},
    };
    // The folder "a" exists beforehand so that "a/../.." is a path the file system can resolve; a
    // refusal cannot then come from a missing folder.
    fs::create_directories(Scratch() / "D" / "a");
    const fs::path before = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting from a text that is not empty shows that a failed call clears the answer and
        // does not just leave it alone.
        std::string first = "stale";
        EXPECT_EQ(UnzipArchiveToFolder((Scratch() / c.archive).string(), (Scratch() / c.destination).string(), &first),
                  kArchiveFailed);
        EXPECT_EQ(first, "");
        EXPECT_FALSE(fs::exists(Scratch() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(TempFolder() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(Scratch() / "D" / "link"));
    }
    EXPECT_FALSE(fs::exists(Scratch() / "missing"));
    EXPECT_EQ(fs::current_path(), before);
}

// Two bounds are checked here: a single entry is held to the size it declares, and all entries
// together to maxTotalBytes. The first leads to a skipped entry, the second to a refusal of the
// whole archive.
TEST_F(FileFolderMethodsTest, EntriesBeyondWhatTheyDeclareOrBeyondTheLimitAreNotWritten)
{
    // An entry that declares 3 bytes and inflates to 100,000: no more than the declared bytes are taken, the
    // checksum then fails, and the entry is skipped with nothing of it left.
    const fs::path understated = fs::path(VELDSPINNER_SOURCE_DIR) / "scripting/tests/data/archives/understated.zip";
    fs::create_directories(Scratch() / "D");
    const ZipExtractResult result = ExtractZipArchive(understated.string(), (Scratch() / "D").string());
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"big.txt"}));
    EXPECT_FALSE(fs::exists(Scratch() / "D" / "big.txt"));

    // An archive whose entries together pass the limit is refused before anything is written.
    WriteFile(Scratch() / "Big" / "one.txt", std::string(600, 'a'));
    WriteFile(Scratch() / "Big" / "two.txt", std::string(600, 'b'));
    ASSERT_EQ(ZipFolder((Scratch() / "Big").string(), (Scratch() / "big.zip").string(), true), 0);
    fs::create_directories(Scratch() / "E");
    ZipExtractLimits limits;
    // Each file has 600 bytes and would fit alone, but together they make 1200, over the limit of
    // 1000. The destination must stay empty, so the sum is taken before the first file is written.
    limits.maxTotalBytes = 1000;
    const ZipExtractResult capped = ExtractZipArchive((Scratch() / "big.zip").string(), (Scratch() / "E").string(), limits);
    EXPECT_EQ(capped.status, ZipStatus::kTooLarge);
    EXPECT_TRUE(fs::is_empty(Scratch() / "E"));
}

}  // namespace

}  // namespace FileFolderMethodsTestFile
