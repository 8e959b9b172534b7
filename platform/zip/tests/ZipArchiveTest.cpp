// Writing ZIP archives: what goes in (names, bytes, dates, order), what a refused or failed write leaves behind
// (the archive already there byte for byte, no temporary file), and the write under injected file faults. The
// archives are read back with minizip's reader, the library's other half.
#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <unzip.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"

namespace ZipArchiveTestFile {

namespace {

// What a test can compare of one entry: flag holds the entry's general purpose bits as stored, and
// date is minizip's broken-down time, with the full year and months counted from 0.
struct ReadEntry {
    std::string name;
    std::string bytes;
    uLong flag = 0;
    tm_unz date {};
};

// The archive's entries in their order, read with minizip; a damaged archive fails the running test.
std::vector<ReadEntry> ReadArchive(const std::string& path)
{
    std::vector<ReadEntry> entries;
    unzFile archive = unzOpen64(path.c_str());
    EXPECT_NE(archive, nullptr) << path << " is not a ZIP archive";
    // The checks here are EXPECT because gtest's ASSERT needs a function returning void; the null
    // handle therefore has to be caught by hand before minizip uses it.
    if (archive == nullptr) return entries;
    for (int at = unzGoToFirstFile(archive); at == UNZ_OK; at = unzGoToNextFile(archive)) {
        unz_file_info64 info {};
        // Zeroed and far longer than the names used in these tests, so the name always ends in a
        // zero byte.
        char name[1024] = {};
        EXPECT_EQ(unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        ReadEntry entry;
        entry.name = name;
        entry.flag = info.flag;
        entry.date = info.tmu_date;
        EXPECT_EQ(unzOpenCurrentFile(archive), UNZ_OK) << name;
        char buffer[4096];
        int got = 0;
        while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) entry.bytes.append(buffer, got);
        // The read loop stops at 0 for the end of the entry and at a negative number for an error;
        // this check tells the two apart.
        EXPECT_EQ(got, 0) << "reading " << name;
        EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << "the CRC of " << name;
        entries.push_back(std::move(entry));
    }
    EXPECT_EQ(unzClose(archive), UNZ_OK);
    return entries;
}

// Bytes that do not compress away, so that a file spans several reads of the writer.
std::string NoisyBytes(size_t size)
{
    std::string bytes(size, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The byte is
    // taken from bits 16 to 23 because the low bits of such a generator repeat after short cycles;
    // the first state is 3554416254, which gives 0xDC.
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Only ever compared byte for byte, never opened with ReadArchive, so it need not be a readable
// archive. Its text differs from anything the tests write, which makes an unwanted replacement
// show.
const std::string kOldArchive = "PK\x05\x06 the archive of the last run";

}  // namespace

TEST(ZipArchiveTest, WritesEachFileUnderItsNameWithItsBytesInOrder)
{
    ScratchFolder folder("zip");
    // 300 KiB is several times ReadArchive's 4096-byte buffer, so the entry is also put together
    // from many reads on the way back.
    const std::string big = NoisyBytes(300 * 1024);
    WriteWholeFile(folder / "job_1.pdf", "%PDF-1.7 job one");
    WriteWholeFile(folder / "big.bin", big);
    WriteWholeFile(folder / "empty.txt", "");
    const std::string archive = folder / "out.zip";

    const ZipResult result = WriteZipArchive(archive, {{folder / "job_1.pdf", "job_1.pdf"},
                                                       {folder / "big.bin", "data/big.bin"},
                                                       {folder / "empty.txt", "empty.txt"}});
    ASSERT_EQ(result.status, ZipStatus::kOk) << result.reason;
    EXPECT_EQ(result.reason, "");

    const std::vector<ReadEntry> entries = ReadArchive(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "job_1.pdf");
    EXPECT_EQ(entries[0].bytes, "%PDF-1.7 job one");
    EXPECT_EQ(entries[1].name, "data/big.bin");
    // Compared with EXPECT_TRUE so that a mismatch prints only the size and not 300 KiB of noise.
    EXPECT_TRUE(entries[1].bytes == big) << "the 300 KiB file came back with " << entries[1].bytes.size() << " bytes";
    EXPECT_EQ(entries[2].name, "empty.txt");
    EXPECT_EQ(entries[2].bytes, "");
    // The complete listing also proves that no temporary file stayed beside the archive.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.bin", "empty.txt", "job_1.pdf", "out.zip"}));
}

TEST(ZipArchiveTest, ReplacesAnArchiveAlreadyThereKeepingItsPermissions)
{
    ScratchFolder folder("zip");
    const std::string archive = folder / "job.zip";
    WriteWholeFile(archive, kOldArchive);
    // The new archive is a different file renamed over the old one, so the old mode survives only
    // if the writer carries it over. 0640 is unlike the usual 0644 of a fresh file, so a lost mode
    // is noticed.
    ASSERT_EQ(chmod(archive.c_str(), 0640), 0);
    WriteWholeFile(folder / "job.pdf", "new job");

    const ZipResult result = WriteZipArchive(archive, {{folder / "job.pdf", "job.pdf"}});
    ASSERT_TRUE(result.Ok()) << result.reason;
    const std::vector<ReadEntry> entries = ReadArchive(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bytes, "new job");
    struct stat info {};
    ASSERT_EQ(stat(archive.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(TemporaryNamesIn(folder.Path()).empty());
}

TEST(ZipArchiveTest, ArchivingAFileOverItselfKeepsItsOldBytesInTheArchive)
{
    ScratchFolder folder("zip");
    const std::string path = folder / "job.zip";
    WriteWholeFile(path, "bytes read before the rename");
    // Source and target are the same path. This works only while the old file stays untouched
    // until its bytes have been read; a writer that emptied the target first would archive
    // nothing.
    const ZipResult result = WriteZipArchive(path, {{path, "job.zip"}});
    ASSERT_TRUE(result.Ok()) << result.reason;
    const std::vector<ReadEntry> entries = ReadArchive(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bytes, "bytes read before the rename");
}

TEST(ZipArchiveTest, EntriesAreDatedWithTheirSourcesModificationTime)
{
    ScratchFolder folder("zip");
    const std::string source = folder / "dated.pdf";
    WriteWholeFile(source, "x");
    std::tm when {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 5;  // June
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_min = 34;
    when.tm_sec = 56;  // DOS dates keep even seconds
    // Lets mktime work out whether summer time applies. The stamp is made from local time because
    // a DOS date carries no time zone, and the hour read back is expected to be the local one.
    when.tm_isdst = -1;
    const time_t stamp = mktime(&when);
    const struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimes(source.c_str(), times), 0);

    ASSERT_TRUE(WriteZipArchive(folder / "out.zip", {{source, "dated.pdf"}}).Ok());
    const std::vector<ReadEntry> entries = ReadArchive(folder / "out.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].date.tm_year, 2021u);
    EXPECT_EQ(entries[0].date.tm_mon, 5u);
    EXPECT_EQ(entries[0].date.tm_mday, 15u);
    EXPECT_EQ(entries[0].date.tm_hour, 12u);
    EXPECT_EQ(entries[0].date.tm_min, 34u);
    // DOS dates store seconds halved: 56 is kept as 28 and comes back as 56, whereas 57 would also
    // come back as 56.
    EXPECT_EQ(entries[0].date.tm_sec, 56u);
}

TEST(ZipArchiveTest, OnlyNamesBeyondAsciiAreMarkedAsUtf8)
{
    ScratchFolder folder("zip");
    WriteWholeFile(folder / "a.txt", "a");
    // Each accented letter is two bytes in UTF-8, both above 0x7F, while the other name is plain
    // ASCII.
    const std::string accented = "R\xC3\xA9sum\xC3\xA9.pdf";
    // One source under two names is allowed; only a repeated name inside the archive is refused,
    // as the table in the next test shows.
    ASSERT_TRUE(WriteZipArchive(folder / "out.zip", {{folder / "a.txt", "plain.pdf"}, {folder / "a.txt", accented}})
                    .Ok());
    const std::vector<ReadEntry> entries = ReadArchive(folder / "out.zip");
    ASSERT_EQ(entries.size(), 2u);
    // 0x0800 is bit 11 of the general purpose flag, by which a ZIP entry says that its name is
    // UTF-8.
    EXPECT_EQ(entries[0].flag & 0x0800, 0u);
    EXPECT_EQ(entries[1].name, accented);
    EXPECT_EQ(entries[1].flag & 0x0800, 0x0800u);
}

// Every refusal and every failure leaves the archive of the last run as it was and no temporary file.
TEST(ZipArchiveTest, ARefusedOrFailedArchiveLeavesTheOldOneByteForByte)
{
    ScratchFolder folder("zip");
    const std::string archive = folder / "job.zip";
    const std::string good = folder / "good.pdf";
    WriteWholeFile(good, "good");
    // Serves twice below: as a source that is not a regular file, and as an archive path that is
    // already taken by a folder.
    ASSERT_EQ(mkdir((folder / "subfolder").c_str(), 0755), 0);
    // One refused call: the status it must answer and a piece of text its reason must hold, so
    // that a right status given for the wrong cause still fails.
    struct Case {
        const char* why;
        std::string archivePath;
        std::vector<ZipEntry> entries;
        ZipStatus want;
        const char* reasonHolds;
    };
    // Most rows aim at the existing archive and spoil an entry; the rows for the folder, the
    // missing folder and the empty path spoil the target instead. The name with a zero byte is
    // built with its length, 3, because a plain literal would end at "a". The missing source comes
    // second, after a good file, so the failure strikes when the archive may already be under way.
    const std::vector<Case> kCases = {
        {"no files", archive, {}, ZipStatus::kBadArgument, "no files to archive"},
        {"a file without a path", archive, {{"", "x.pdf"}}, ZipStatus::kBadArgument, "has no path"},
        {"an empty name", archive, {{good, ""}}, ZipStatus::kBadName, "an empty name"},
        {"an absolute name", archive, {{good, "/etc/x.pdf"}}, ZipStatus::kBadName, "an absolute path"},
        {"a name climbing out", archive, {{good, "../x.pdf"}}, ZipStatus::kBadName, "\"..\""},
        {"a name climbing out deeper", archive, {{good, "a/../../x.pdf"}}, ZipStatus::kBadName, "\"..\""},
        {"a dot folder", archive, {{good, "a/./x.pdf"}}, ZipStatus::kBadName, "\".\""},
        {"an empty folder name", archive, {{good, "a//x.pdf"}}, ZipStatus::kBadName, "an empty folder name"},
        {"a name ending in a slash", archive, {{good, "a/"}}, ZipStatus::kBadName, "an empty folder name"},
        {"a name with a zero byte", archive, {{good, std::string("a\0b", 3)}}, ZipStatus::kBadName, "zero byte"},
        {"the same name twice", archive, {{good, "x.pdf"}, {good, "x.pdf"}}, ZipStatus::kDuplicateName, "x.pdf"},
        {"a missing source file", archive, {{good, "good.pdf"}, {folder / "missing.pdf", "missing.pdf"}},
         ZipStatus::kCannotReadSource, "missing.pdf"},
        {"a folder as the source", archive, {{folder / "subfolder", "subfolder"}}, ZipStatus::kCannotReadSource,
         "not a regular file"},
        {"a folder at the archive path", folder / "subfolder", {{good, "good.pdf"}}, ZipStatus::kCannotCreate,
         "subfolder"},
        {"a missing folder", folder / "gone/job.zip", {{good, "good.pdf"}}, ZipStatus::kCannotCreate, "gone"},
        {"no archive path", "", {{good, "good.pdf"}}, ZipStatus::kBadArgument, "no archive path"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Written afresh for each case, so damage done by one case cannot show up as a failure of
        // the next.
        WriteWholeFile(archive, kOldArchive);
        const ZipResult result = WriteZipArchive(c.archivePath, c.entries);
        EXPECT_EQ(result.status, c.want) << ZipStatusText(result.status) << ": " << result.reason;
        EXPECT_NE(result.reason.find(c.reasonHolds), std::string::npos) << result.reason;
        EXPECT_EQ(ReadWholeFile(archive), kOldArchive);
        // Listing the whole folder catches leftovers under any name, as well as a "gone" folder
        // made by mistake.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"good.pdf", "job.zip", "subfolder"}));
    }
}

TEST(ZipArchiveTest, AFolderThatCannotBeWrittenLeavesTheOldArchive)
{
    if (geteuid() == 0) GTEST_SKIP() << "the super-user writes into any folder; the fault test covers it";
    ScratchFolder folder("zip");
    const std::string locked = folder / "locked";
    WriteWholeFile(locked + "/job.zip", kOldArchive);
    WriteWholeFile(folder / "job.pdf", "job");
    // Without write permission on the folder no file can be created or renamed in it, even though
    // job.zip itself may be writable.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    const ZipResult result = WriteZipArchive(locked + "/job.zip", {{folder / "job.pdf", "job.pdf"}});
    // Restored before the checks, whatever the write answered, because files in a folder without
    // write permission cannot be removed afterwards.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(result.status, ZipStatus::kCannotCreate);
    // The first letter is left out so that the check holds for "Permission" and "permission"
    // alike.
    EXPECT_NE(result.reason.find("ermission denied"), std::string::npos) << result.reason;
    EXPECT_EQ(ReadWholeFile(locked + "/job.zip"), kOldArchive);
    EXPECT_TRUE(TemporaryNamesIn(locked).empty());
}

TEST(ZipArchiveTest, FileFaultsFailTheArchiveWithTheirStatus)
{
    ScratchFolder folder("zip");
    const std::string archive = folder / "job.zip";
    WriteWholeFile(folder / "job.pdf", NoisyBytes(100 * 1024));
    const std::vector<ZipEntry> entries = {{folder / "job.pdf", "job.pdf"}};
    // The n-th call of the operation op fails with the given error. The status wanted depends on
    // which call it is: the first open is that of the new archive, the second that of the source.
    struct Case {
        const char* why;
        FileFaults::Op op;
        int n;
        int error;
        ZipStatus want;
    };
    const Case kCases[] = {
        {"the folder refuses the new file", FileFaults::Op::kOpen, 1, EACCES, ZipStatus::kCannotCreate},
        {"the source cannot be opened", FileFaults::Op::kOpen, 2, EACCES, ZipStatus::kCannotReadSource},
        {"the source cannot be read", FileFaults::Op::kRead, 1, EIO, ZipStatus::kCannotReadSource},
        {"a write fails", FileFaults::Op::kWrite, 1, EIO, ZipStatus::kCannotWrite},
        {"the sync fails", FileFaults::Op::kSync, 1, EIO, ZipStatus::kCannotWrite},
        {"the rename fails", FileFaults::Op::kRename, 1, EXDEV, ZipStatus::kCannotWrite},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WriteWholeFile(archive, kOldArchive);
        ZipResult result;
        {
            // The faults live only in this block, so setting up the old archive before it and
            // reading files back after it are not disturbed.
            FileFaults faults;
            faults.FailCall(c.op, c.n, FileFaults::Persistence::kTransient, c.error);
            result = WriteZipArchive(archive, entries);
            // Without this a case whose call never happens would be testing nothing.
            EXPECT_TRUE(faults.Fired());
        }
        EXPECT_EQ(result.status, c.want) << result.reason;
        // The reason must carry the system's own text for the injected error, not just the name of
        // the file.
        EXPECT_NE(result.reason.find(std::strerror(c.error)), std::string::npos) << result.reason;
        EXPECT_EQ(ReadWholeFile(archive), kOldArchive);
        EXPECT_TRUE(TemporaryNamesIn(folder.Path()).empty());
    }
    {
        SCOPED_TRACE("the disk fills up");
        WriteWholeFile(archive, kOldArchive);
        ZipResult result;
        {
            FileFaults faults;
            faults.DiskFull(2, 10);
            result = WriteZipArchive(archive, entries);
        }
        // The new file could be made and only its bytes found no room, hence kCannotWrite and not
        // kCannotCreate.
        EXPECT_EQ(result.status, ZipStatus::kCannotWrite) << result.reason;
        EXPECT_EQ(ReadWholeFile(archive), kOldArchive);
        EXPECT_TRUE(TemporaryNamesIn(folder.Path()).empty());
    }
}

// Any one file call failing fails the whole archive and changes nothing; once no fault fires, the archive is new.
TEST(ZipArchiveTest, EveryFailingFileCallLeavesTheOldArchiveOrWritesTheNewOne)
{
    ScratchFolder folder("zip");
    const std::string archive = folder / "job.zip";
    WriteWholeFile(folder / "a.pdf", NoisyBytes(70 * 1024));
    WriteWholeFile(folder / "b.pdf", "second file");
    const std::vector<ZipEntry> entries = {{folder / "a.pdf", "a.pdf"}, {folder / "b.pdf", "b.pdf"}};
    // Shared by both lambdas through their reference captures: the first stores the answer of a
    // trial, the second judges it.
    ZipResult result;
    const int trials = RunFaultLoop(
        FileFaults::Op::kAny, FileFaults::Persistence::kTransient,
        [&] {
            // Each trial starts from the old archive, because an earlier trial may have succeeded
            // and replaced it.
            WriteWholeFile(archive, kOldArchive);
            result = WriteZipArchive(archive, entries);
        },
        [&](const FaultTrial& trial) {
            EXPECT_TRUE(TemporaryNamesIn(folder.Path()).empty()) << "trial " << trial.n;
            // A fault that fired does not have to fail the write, so the answer decides which
            // state is expected: a complete new archive, or the old bytes with a reason.
            if (!trial.fired || result.Ok()) {
                // A failed close of a source or of the stat of a missing target does not spoil the archive.
                const std::vector<ReadEntry> read = ReadArchive(archive);
                // ASSERT leaves only this lambda, which is enough to keep read[1] from reaching
                // past a short vector; the loop goes on.
                ASSERT_EQ(read.size(), 2u) << "trial " << trial.n;
                EXPECT_EQ(read[1].bytes, "second file");
            } else {
                EXPECT_FALSE(result.reason.empty()) << "trial " << trial.n;
                EXPECT_EQ(ReadWholeFile(archive), kOldArchive) << "trial " << trial.n << ": " << result.reason;
            }
        });
    // Guards against a loop that ends at once because hardly any call passes through the fault
    // kit; writing two sources and an archive must take more than ten trials.
    EXPECT_GT(trials, 10);
}

TEST(ZipArchiveTest, AFileIsArchivedUnderTheLastPartOfItsPath)
{
    // A trailing slash is dropped before the last part is taken, so "/out/folder/" gives "folder".
    // A path without any name gives an empty string, which WriteZipArchive answers with kBadName.
    const struct {
        const char* path;
        const char* want;
    } kCases[] = {
        {"/tmp/TempFiles/job_0001.pdf", "job_0001.pdf"},
        {"job.pdf", "job.pdf"},
        {"/out/folder/", "folder"},
        {"/", ""},  // no name: the archive refuses it
        {"", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(ZipNameOfFile(c.path), c.want) << c.path;
}

}  // namespace ZipArchiveTestFile
