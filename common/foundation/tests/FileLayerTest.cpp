/*
 * Exercises the file layer's C-style calls against real files, with FileFaults making chosen
 * system calls fail and counting them. Calls that take an incoming status do nothing but pass it
 * on when it is not 0, apart from deletion, which still runs. Outputs are preset to values such as
 * 99 or -5, so a call that leaves them alone can be told from one that writes 0 or -1.
 * FileLayerTest needs only a temporary folder, while FileLayerHostTest runs on the session memory
 * fixture, because its helpers hand out blocks that must be freed before the live-block count is
 * compared.
 */
#include "common/foundation/FileLayer.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "host/testing/FileFaults.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace FileLayerTestFile {

namespace {

using Op = FileFaults::Op;
using Persistence = FileFaults::Persistence;

// ---- Descriptor operations and path queries: a plain temporary folder is enough.

class FileLayerTest : public ::testing::Test {
protected:

    // Returns a temporary string. Its c_str() holds for the whole call it is written in, but a
    // pointer kept in a table needs a named string behind it.
    std::string Path(const char* name) const { return fFolder + "/" + name; }
    // A file of n bytes where byte i is i mod 251, so that a misplaced chunk shows.
    static std::string Pattern(size_t n)
    {
        // 251 does not divide the 65534-byte chunk: 65534 = 261 * 251 + 23, so the second chunk
        // begins with byte value 23. A chunk stored at the wrong offset, or the first chunk
        // repeated, therefore differs from the expected bytes.
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
        return bytes;
    }
    // Opens a file that the test expects to exist. The check is not fatal, so after a failed open
    // the caller still runs on with the descriptor it got; the caller closes it.
    int OpenAt(const std::string& path, int16_t mode)
    {
        int fd = -1;
        int16_t error = 0;
        EXPECT_EQ(OpenFileAtPath(path.c_str(), mode, &fd, &error, 0), 0);
        return fd;
    }

    // Must stay above fFolder: members are initialised in the order they are declared, and fFolder
    // takes its value from this object.
    ScratchFolder fScratch{"filelayer"};
    std::string fFolder = fScratch.Path();
};

// Judges a mode by what the descriptor can then do, trying one read and one write for each row
// instead of looking at open flags.
TEST_F(FileLayerTest, OpenModesGiveTheAccessAsked)
{
    struct Case {
        const char* why;
        int16_t mode;
        bool canRead;
        bool canWrite;
    };
    const Case kCases[] = {
        {"mode 0 is read-write", 0, true, true},
        {"mode 3 is read-write", 3, true, true},
        {"mode 2 is write-only", 2, false, true},
        {"mode 1 is read-only", 1, true, false},
        {"any other mode is read-only", 7, true, false},
        {"a negative mode is read-only", -1, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path("f");
        // Written anew for each row, because a writable row changes the file: in mode 0 the read
        // moves to offset 3 and the write makes it "abcz", in mode 2 the write at offset 0 makes
        // it "zbc".
        WriteWholeFile(path, "abc");
        int fd = -5;
        int16_t error = 99;
        ASSERT_EQ(OpenFileAtPath(path.c_str(), c.mode, &fd, &error, 0), 0);
        // Above 0, not merely non-negative: closing and setting the length treat descriptor 0 as
        // no file, so an open that returned 0 would give a handle those calls ignore.
        EXPECT_GT(fd, 0);
        EXPECT_EQ(error, 0);
        char buffer[3] = {};
        int32_t count = 3;
        EXPECT_EQ(ReadFileBytes(fd, buffer, &count, &error, 0) == 0, c.canRead);
        // The count is both input and output, so it holds the result of the read by now and has to
        // be set again for the write.
        count = 1;
        EXPECT_EQ(WriteFileBytes(fd, "z", &count, &error, 0) == 0, c.canWrite);
        CloseFileHandle(fd);
    }
}

// Separates two kinds of outcome: a real failure sets the descriptor to -1 and stores an error
// number, while a skipped call leaves -5 and 99 as they were.
TEST_F(FileLayerTest, OpenFailures)
{
    WriteWholeFile(Path("f"), "abc");
    // Kept in a named string because the table below stores only its c_str() pointer.
    const std::string missing = Path("missing");
    // The byte 0xff never occurs in valid UTF-8, so the path is refused with EILSEQ.
    const std::string invalid = fFolder + "/bad\xff";
    struct Case {
        const char* why;
        const char* path;
        FileLayerStatus incoming;
        FileLayerStatus want;
        int wantFD;
        int16_t wantError;  // 99: untouched
    };
    const Case kCases[] = {
        {"missing file", missing.c_str(), 0, kFileLayerOpenError, -1, ENOENT},
        {"a folder is not a file", fFolder.c_str(), 0, kFileLayerOpenError, -1, EISDIR},
        {"path that is not UTF-8", invalid.c_str(), 0, kFileLayerOpenError, -1, EILSEQ},
        {"null path does nothing", nullptr, 0, 0, -5, 99},
        {"incoming status is passed on", missing.c_str(), 45, 45, -5, 99},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int fd = -5;
        int16_t error = 99;
        EXPECT_EQ(OpenFileAtPath(c.path, 0, &fd, &error, c.incoming), c.want);
        EXPECT_EQ(fd, c.wantFD);
        EXPECT_EQ(error, c.wantError);
    }
    int16_t error = 99;
    // Without a place for the descriptor the call returns 0 and opens nothing for the caller; the
    // error staying at 99 shows that it stopped before reporting anything.
    EXPECT_EQ(OpenFileAtPath(Path("f").c_str(), 0, nullptr, &error, 0), 0);
    EXPECT_EQ(error, 99);
    // A failing open leaves no descriptor behind: the folder check closes what it opened.
    FileFaults faults;
    // Lets the open itself succeed and fails the file check after it. That is the path on which a
    // descriptor could leak, hence one open and one close are expected below.
    faults.FailCall(Op::kFileStat, 1);
    int fd = -5;
    // The error pointer may be null; the failure is then told by the status and the -1 alone.
    EXPECT_EQ(OpenFileAtPath(Path("f").c_str(), 0, &fd, nullptr, 0), kFileLayerOpenError);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(faults.CallCount(Op::kOpen), 1);
    EXPECT_EQ(faults.CallCount(Op::kClose), 1);
}

TEST_F(FileLayerTest, CreateEmptyFile)
{
    const std::string path = Path("new");
    int16_t error = 99;
    // The error is set to 0 on success, replacing the 99, so a caller need not clear it
    // beforehand.
    EXPECT_EQ(CreateEmptyFile(path.c_str(), 0x54455854, 0x4F725874, &error, 0), 0);
    EXPECT_EQ(error, 0);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    // The mask 0700 keeps the user's three bits, and 0600 among them means read and write without
    // execute. The next check wants the group and other bits all clear.
    EXPECT_EQ(info.st_mode & 0700, 0600u);  // readable and writable by the user only
    EXPECT_EQ(info.st_mode & 0077, 0u);

    // Exclusive: an existing file is a failure with "file exists", and keeps its bytes.
    WriteWholeFile(path, "keep");
    // The error still holds 0 from the first call, so EEXIST can only come from this one.
    EXPECT_EQ(CreateEmptyFile(path.c_str(), 0, 0, &error, 0), kFileLayerCreateError);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadWholeFile(path), "keep");

    // The parent folder "no" does not exist and is not created on the way: the call fails with
    // ENOENT.
    EXPECT_EQ(CreateEmptyFile(Path("no/such").c_str(), 0, 0, &error, 0), kFileLayerCreateError);
    EXPECT_EQ(error, ENOENT);

    error = 99;
    // An incoming status stops creation before anything reaches the disk, which the exists check
    // two lines down confirms.
    EXPECT_EQ(CreateEmptyFile(Path("other").c_str(), 0, 0, &error, 12), 12);
    EXPECT_EQ(error, 99);
    EXPECT_FALSE(std::filesystem::exists(Path("other")));
    // A null path counts as nothing to do and gives 0, whereas a path that cannot be converted is
    // an error, as the next call shows.
    EXPECT_EQ(CreateEmptyFile(nullptr, 0, 0, &error, 0), 0);
    EXPECT_EQ(CreateEmptyFile((fFolder + "/bad\xc0").c_str(), 0, 0, &error, 0), kFileLayerCreateError);
    EXPECT_EQ(error, EILSEQ);
}

// Deletion is the clean-up step of a status chain, so it runs whatever came before. Its own
// failure replaces the incoming status; otherwise the incoming status is returned. A missing file
// is no failure, yet its ENOENT is still stored in the error.
TEST_F(FileLayerTest, DeleteAlwaysRuns)
{
    struct Case {
        const char* why;
        bool present;
        FileLayerStatus incoming;
        int failUnlinkWith;  // 0: no fault
        FileLayerStatus want;
        int16_t wantError;
        bool goneAfter;
    };
    const Case kCases[] = {
        {"present, status 0", true, 0, 0, 0, 0, true},
        {"present, incoming status kept and file still deleted", true, 45, 0, 45, 0, true},
        {"missing file with status 45 (worked example)", false, 45, 0, 45, ENOENT, true},
        {"missing file is no failure", false, 0, 0, 0, ENOENT, true},
        {"refused deletion", true, 0, EACCES, kFileLayerDeleteError, EACCES, false},
        {"refused deletion beats the incoming status", true, 45, EACCES, kFileLayerDeleteError, EACCES, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path("victim");
        // The refused rows leave the file in place, so it is removed before the next row decides
        // whether one should be present.
        std::filesystem::remove(path);
        if (c.present) WriteWholeFile(path, "x");
        FileFaults faults;
        // Only the first unlink is made to fail, with the error number of the row. With EACCES the
        // file survives, and status 45 gives way to the delete error.
        if (c.failUnlinkWith != 0) faults.FailCall(Op::kUnlink, 1, Persistence::kTransient, c.failUnlinkWith);
        int16_t error = 99;
        EXPECT_EQ(DeleteFileAtPath(path.c_str(), &error, c.incoming), c.want);
        EXPECT_EQ(error, c.wantError);
        EXPECT_EQ(!std::filesystem::exists(path), c.goneAfter);
    }
    int16_t error = 99;
    // A null path deletes nothing and hands the incoming 7 back.
    EXPECT_EQ(DeleteFileAtPath(nullptr, &error, 7), 7);
    EXPECT_EQ(DeleteFileAtPath(fFolder.c_str(), &error, 0), kFileLayerDeleteError);  // a folder
    EXPECT_EQ(error, EISDIR);
}

// A read is split into system calls of at most 65534 bytes, each asking for what is still missing.
// The sizes recorded by FileFaults pin down that split, including the extra call that meets the
// end of the file.
TEST_F(FileLayerTest, ReadsInChunksAndStopsAtTheEnd)
{
    const std::string bytes = Pattern(70000);
    WriteWholeFile(Path("data"), bytes);
    struct Case {
        const char* why;
        int32_t asked;
        int32_t wantCount;
        int16_t wantError;
        std::vector<size_t> wantCalls;  // byte counts asked of the system
    };
    // In the first row the second call asks for 100000 - 65534 = 34466 bytes and gets 4466, so the
    // third asks for the remaining 30000 and gets none. When exactly 70000 are asked, nothing
    // remains after the second call, so there is no third and no end-of-file error.
    const Case kCases[] = {
        // Worked example: 100,000 asked of 70,000 bytes arrive as 65,534 + 4,466; the third call finds the end.
        {"more than the file holds", 100000, 70000, kFileLayerEndOfFile, {65534, 34466, 30000}},
        {"exactly the file", 70000, 70000, 0, {65534, 4466}},
        {"one chunk exactly", 65534, 65534, 0, {65534}},
        {"one byte past a chunk", 65535, 65535, 0, {65534, 1}},
        {"nothing asked", 0, 0, 0, {}},
        {"a negative count reads nothing", -4, 0, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int fd = OpenAt(Path("data"), 1);
        std::string buffer(100000, '\0');
        int32_t count = c.asked;
        int16_t error = 99;
        FileFaults faults;
        // Reaching the end of the file is not a failure: the status stays 0 and only the error
        // value and the smaller count tell the caller.
        EXPECT_EQ(ReadFileBytes(fd, buffer.data(), &count, &error, 0), 0);
        EXPECT_EQ(count, c.wantCount);
        EXPECT_EQ(error, c.wantError);
        EXPECT_EQ(faults.ReadSizes(), c.wantCalls);
        // Compares only the bytes that were counted; the rest of the 100000-byte buffer is not
        // looked at.
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.wantCount)), bytes.substr(0, static_cast<size_t>(c.wantCount)));
        CloseFileHandle(fd);
    }
}

TEST_F(FileLayerTest, FailedReadReportsTheBytesBeforeIt)
{
    WriteWholeFile(Path("data"), Pattern(70000));
    const int fd = OpenAt(Path("data"), 1);
    FileFaults faults;
    // The first chunk of 65534 bytes arrives and the call for the remaining 4466 fails. The count
    // must then cover the first chunk only, so the caller knows how much of the buffer is valid.
    faults.FailCall(Op::kRead, 2);
    std::string buffer(70000, '\0');
    int32_t count = 70000;
    int16_t error = 0;
    EXPECT_EQ(ReadFileBytes(fd, buffer.data(), &count, &error, 0), kFileLayerReadError);
    EXPECT_EQ(count, 65534);
    EXPECT_EQ(error, EIO);

    // With an incoming status nothing is read and nothing is touched.
    count = 10;
    error = 99;
    EXPECT_EQ(ReadFileBytes(fd, buffer.data(), &count, &error, -5), -5);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(error, 99);
    CloseFileHandle(fd);
}

// Writing uses the same 65534-byte chunks as reading. After a failure the count covers complete
// chunks only, so it can be smaller than what the file really holds.
TEST_F(FileLayerTest, WritesInChunksAndReportsShortWrites)
{
    const std::string bytes = Pattern(70000);
    struct Case {
        const char* why;
        int fullFrom;    // write call from which the disk is full, 0 for never
        size_t partial;  // bytes that the first full write still stores
        FileLayerStatus want;
        int32_t wantCount;
        int16_t wantError;
        size_t wantFileSize;
    };
    // In the second row the disk takes 65534 bytes and then 100 of the 4466 in the second chunk:
    // the file has 65634 bytes but the count says 65534. The error is 0 there because the system
    // reported a short write, not an error; ENOSPC appears only when a write stores nothing.
    const Case kCases[] = {
        {"everything fits", 0, 0, 0, 70000, 0, 70000},
        // A chunk written only in part: -6 with the count before that chunk (a worked example of the file layer).
        {"second chunk written in part", 2, 100, kFileLayerWriteError, 65534, 0, 65634},
        {"first chunk written in part", 1, 10, kFileLayerWriteError, 0, 0, 10},
        {"disk full at the second chunk", 2, 0, kFileLayerWriteError, 65534, ENOSPC, 65534},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path("out");
        // Emptied for each row, since the file size is part of the result and an earlier row may
        // have left 70000 bytes.
        WriteWholeFile(path, "");
        const int fd = OpenAt(path, 0);
        int32_t count = 70000;
        int16_t error = 99;
        {
            // Lives only for the write, so closing the file and reading it back happen outside its
            // scope.
            FileFaults faults;
            if (c.fullFrom > 0) faults.DiskFull(c.fullFrom, c.partial);
            EXPECT_EQ(WriteFileBytes(fd, bytes.data(), &count, &error, 0), c.want);
            EXPECT_EQ(faults.WriteSizes().front(), 65534u);
            if (c.want == 0) {
                EXPECT_EQ(faults.WriteSizes(), (std::vector<size_t>{65534, 4466}));
            }
        }
        EXPECT_EQ(count, c.wantCount);
        EXPECT_EQ(error, c.wantError);
        CloseFileHandle(fd);
        // Checks what is really on disk, including the part of a chunk that the returned count
        // leaves out.
        EXPECT_EQ(ReadWholeFile(path), bytes.substr(0, c.wantFileSize));
    }
    int32_t count = 3;
    int16_t error = 99;
    // A bad descriptor sets the count to 0, while with an incoming status, as in the second call,
    // the 3 stays as it was.
    EXPECT_EQ(WriteFileBytes(-1, "abc", &count, &error, 0), kFileLayerWriteError);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, EBADF);
    count = 3;
    error = 99;
    EXPECT_EQ(WriteFileBytes(-1, "abc", &count, &error, 33), 33);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(error, 99);
}

// Modes 0 and 1 both count from the start, 2 from the end and 3 from the current position. Other
// modes are refused without touching the error or the position.
TEST_F(FileLayerTest, SeekModesAndPositions)
{
    WriteWholeFile(Path("data"), "0123456789");
    struct Case {
        const char* why;
        int16_t mode;
        int32_t offset;
        FileLayerStatus incoming;
        FileLayerStatus want;
        int32_t wantPosition;  // starting from 4
        int16_t wantError;     // 99: untouched
    };
    // Every row starts at offset 4 of a 10-byte file: mode 2 with -3 gives 10 - 3 = 7, mode 3 with
    // 3 gives 4 + 3 = 7, and mode 3 with -4 gives 0. The last row shows that the incoming status
    // is looked at before the mode.
    const Case kCases[] = {
        {"mode 0 from the start", 0, 2, 0, 0, 2, 0},
        {"mode 1 from the start too", 1, 7, 0, 0, 7, 0},
        {"mode 2 from the end", 2, -3, 0, 0, 7, 0},
        {"mode 3 from the current position", 3, 3, 0, 0, 7, 0},
        {"mode 3 backwards", 3, -4, 0, 0, 0, 0},
        {"mode 4 is unknown: -8 without moving", 4, 1, 0, kFileLayerSeekError, 4, 99},
        {"negative mode is unknown", -1, 1, 0, kFileLayerSeekError, 4, 99},
        {"before the start fails", 0, -1, 0, kFileLayerSeekError, 4, EINVAL},
        {"incoming status: nothing happens", 0, 2, 9, 9, 4, 99},
        {"incoming status beats an unknown mode", 4, 2, 9, 9, 4, 99},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const int fd = OpenAt(Path("data"), 1);
        // Starting at 4 and not at 0 lets a seek that did nothing be told from one that went to
        // the start.
        ASSERT_EQ(SeekFile(fd, 0, 4, nullptr, 0), 0);
        int16_t error = 99;
        EXPECT_EQ(SeekFile(fd, c.mode, c.offset, &error, c.incoming), c.want);
        EXPECT_EQ(error, c.wantError);
        int32_t position = -1;
        EXPECT_EQ(GetFilePosition(fd, &position, nullptr, 0), 0);
        EXPECT_EQ(position, c.wantPosition);
        CloseFileHandle(fd);
    }
}

TEST_F(FileLayerTest, LengthAndPositionKeepTheirPlace)
{
    WriteWholeFile(Path("data"), "0123456789");
    const int fd = OpenAt(Path("data"), 0);
    // A place in the middle, so that a length query which forgot to go back would leave the
    // position at 10 and not at 3.
    ASSERT_EQ(SeekFile(fd, 0, 3, nullptr, 0), 0);
    int32_t length = -1;
    int16_t error = 99;
    EXPECT_EQ(GetFileLength(fd, &length, &error, 0), 0);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(error, 0);
    int32_t position = -1;
    EXPECT_EQ(GetFilePosition(fd, &position, &error, 0), 0);
    EXPECT_EQ(position, 3);

    EXPECT_EQ(GetFileLength(fd, nullptr, &error, 0), 0);
    length = -1;
    EXPECT_EQ(GetFileLength(fd, &length, &error, 6), 6);
    EXPECT_EQ(length, -1);
    {
        FileFaults faults;
        // The length is found by seeking, so a seek can fail halfway. The position is read again
        // after this block to show that it is still 3.
        faults.FailCall(Op::kSeek, 2);  // the seek to the end
        EXPECT_EQ(GetFileLength(fd, &length, &error, 0), kFileLayerLengthError);
        EXPECT_EQ(error, EIO);
        faults.FailCall(Op::kSeek, 1);
        EXPECT_EQ(GetFilePosition(fd, &position, &error, 0), kFileLayerPositionError);
        EXPECT_EQ(error, EIO);
    }
    EXPECT_EQ(GetFilePosition(fd, &position, nullptr, 0), 0);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(GetFilePosition(-1, &position, &error, 0), kFileLayerPositionError);
    EXPECT_EQ(error, EBADF);

    // Setting the length: truncate, extend with zeros, a descriptor of 0 left alone, failures -4.
    EXPECT_EQ(SetFileLength(fd, 4, &error, 0), 0);
    EXPECT_EQ(ReadWholeFile(Path("data")), "0123");
    EXPECT_EQ(SetFileLength(fd, 6, &error, 0), 0);
    // The explicit length 6 is needed because a string built from the literal alone would stop at
    // the first zero byte.
    EXPECT_EQ(ReadWholeFile(Path("data")), std::string("0123\0\0", 6));
    EXPECT_EQ(SetFileLength(fd, 1, &error, 8), 8);
    EXPECT_EQ(ReadWholeFile(Path("data")).size(), 6u);
    error = 99;
    // Descriptor 0 stands for no file here: the call returns 0 and leaves the error alone.
    // Descriptor -1, by contrast, is passed on and fails with EBADF.
    EXPECT_EQ(SetFileLength(0, 1, &error, 0), 0);
    EXPECT_EQ(error, 99);
    EXPECT_EQ(SetFileLength(-1, 1, &error, 0), kFileLayerSetLengthError);
    EXPECT_EQ(error, EBADF);
    // A negative length is refused with EINVAL, although the descriptor itself is good.
    EXPECT_EQ(SetFileLength(fd, -1, &error, 0), kFileLayerSetLengthError);
    EXPECT_EQ(error, EINVAL);
    CloseFileHandle(fd);
}

TEST_F(FileLayerTest, FlushAndClose)
{
    int16_t error = 99;
    // Flushing descriptor -1 gives status 0 and sets the error to 0, so this call does not tell a
    // caller whether the descriptor was open.
    EXPECT_EQ(FlushFileHandle(-1, 0, &error, 0), 0);
    EXPECT_EQ(error, 0);
    error = 99;
    EXPECT_EQ(FlushFileHandle(-1, 0, &error, 4), 4);
    EXPECT_EQ(error, 99);

    WriteWholeFile(Path("f"), "x");
    const int fd = OpenAt(Path("f"), 1);
    {
        FileFaults faults;
        // Closing 0 or -1 must not reach the system, so a caller can close a handle that was never
        // opened without shutting descriptor 0.
        CloseFileHandle(0);
        CloseFileHandle(-1);
        EXPECT_EQ(faults.CallCount(Op::kClose), 0);
        CloseFileHandle(fd);
        EXPECT_EQ(faults.CallCount(Op::kClose), 1);
    }
    // Asks the system directly: F_GETFD gives -1 for a number that is no longer open. This works
    // because nothing has been opened since the close.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // really closed
}

// Hands one status variable through a whole sequence, which is how callers can leave out a check
// after each step. The first failure has to survive to the end and the later steps must not touch
// the disk.
TEST_F(FileLayerTest, StatusChainingSkipsEveryStepAfterAFailure)
{
    // A chain as the engine writes it: open fails, the following steps pass -2 on, deletion still runs.
    FileLayerStatus status = 0;
    int fd = -1;
    int16_t error = 0;
    char buffer[4];
    int32_t count = 4;
    int32_t length = 0;
    WriteWholeFile(Path("temp"), "t");
    // Created after the temporary file is written, so that the counts below concern the chain.
    FileFaults faults;
    status = OpenFileAtPath(Path("missing").c_str(), 0, &fd, &error, status);
    status = SeekFile(fd, 0, 0, &error, status);
    status = ReadFileBytes(fd, buffer, &count, &error, status);
    status = WriteFileBytes(fd, buffer, &count, &error, status);
    status = GetFileLength(fd, &length, &error, status);
    status = SetFileLength(fd, 0, &error, status);
    status = CreateEmptyFile(Path("made").c_str(), 0, 0, &error, status);
    status = ExchangeFiles(Path("temp").c_str(), Path("made").c_str(), status);
    status = DeleteFileAtPath(Path("temp").c_str(), &error, status);
    EXPECT_EQ(status, kFileLayerOpenError);
    // The one open is the failed one.
    EXPECT_EQ(faults.CallCount(Op::kOpen), 1);
    EXPECT_EQ(faults.CallCount(Op::kSeek) + faults.CallCount(Op::kRead) + faults.CallCount(Op::kWrite) +
                  faults.CallCount(Op::kTruncate) + faults.CallCount(Op::kRename),
              0);
    EXPECT_EQ(faults.CallCount(Op::kUnlink), 1);
    // An empty folder shows two things at once: "made" was never created and "temp" was deleted in
    // spite of the failed status.
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{});
}

TEST_F(FileLayerTest, ExchangeSwapsTwoFiles)
{
    WriteWholeFile(Path("one"), "first");
    WriteWholeFile(Path("two"), "second");
    EXPECT_EQ(ExchangeFiles(Path("one").c_str(), Path("two").c_str(), 0), 0);
    EXPECT_EQ(ReadWholeFile(Path("one")), "second");
    EXPECT_EQ(ReadWholeFile(Path("two")), "first");
    // Just the two names are left, so any helper file used during the swap is gone.
    EXPECT_EQ(fScratch.Names(), (std::vector<std::string>{"one", "two"}));

    EXPECT_EQ(ExchangeFiles(nullptr, Path("two").c_str(), 0), 0);
    EXPECT_EQ(ExchangeFiles(Path("one").c_str(), nullptr, 0), 0);
    EXPECT_EQ(ExchangeFiles(Path("one").c_str(), Path("two").c_str(), 3), 3);
    // None of the three calls above may have swapped anything: a single further swap would have
    // brought "first" back here.
    EXPECT_EQ(ReadWholeFile(Path("one")), "second");
}

// An exchange that cannot be completed must leave both names and contents as they were, and no
// extra file behind.
TEST_F(FileLayerTest, ExchangeFailuresKeepPathOneIntact)
{
    struct Case {
        const char* why;
        bool onePresent;
        bool twoPresent;
        Op failing;  // kAny: no fault
    };
    const Case kCases[] = {
        {"path 2 missing (worked example)", true, false, Op::kAny},
        {"path 1 missing", false, true, Op::kAny},
        {"no temporary file can be made", true, true, Op::kOpen},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(Path("one"));
        std::filesystem::remove(Path("two"));
        if (c.onePresent) WriteWholeFile(Path("one"), "first");
        if (c.twoPresent) WriteWholeFile(Path("two"), "second");
        FileFaults faults;
        // Persistent, so that a second attempt at making a temporary file would fail like the
        // first.
        if (c.failing != Op::kAny) faults.FailCall(c.failing, 1, Persistence::kPersistent);
        EXPECT_EQ(ExchangeFiles(Path("one").c_str(), Path("two").c_str(), 0), kFileLayerExchangeError);
        EXPECT_EQ(std::filesystem::exists(Path("one")), c.onePresent);
        if (c.onePresent) {
            EXPECT_EQ(ReadWholeFile(Path("one")), "first");
        }
        if (c.twoPresent) {
            EXPECT_EQ(ReadWholeFile(Path("two")), "second");
        }
        // The expected names are added in the order in which the folder listing gives them, "one"
        // before "two".
        std::vector<std::string> want;
        if (c.onePresent) want.push_back("one");
        if (c.twoPresent) want.push_back("two");
        EXPECT_EQ(fScratch.Names(), want);
    }
}

TEST_F(FileLayerTest, ExchangeNeverTouchesAStrangersFile)
{
    // The fixed temporary name of older versions belongs to whoever made it.
    WriteWholeFile(Path("NW072548.TMP"), "not ours");
    WriteWholeFile(Path("one"), "first");
    WriteWholeFile(Path("two"), "second");
    EXPECT_EQ(ExchangeFiles(Path("one").c_str(), Path("two").c_str(), 0), 0);
    EXPECT_EQ(ReadWholeFile(Path("NW072548.TMP")), "not ours");
    EXPECT_EQ(fScratch.Names(), (std::vector<std::string>{"NW072548.TMP", "one", "two"}));
}

// Fails the renames inside an exchange one trial at a time, once with a single failing rename and
// once with renames failing from then on. The first callback prepares and swaps, the second judges
// the result by whether the fault fired.
TEST_F(FileLayerTest, ExchangeUnderRenameFaults)
{
    for (const Persistence persistence : {Persistence::kTransient, Persistence::kPersistent}) {
        SCOPED_TRACE(persistence == Persistence::kTransient ? "transient" : "persistent");
        // Declared outside both callbacks because the first stores the result here and the second
        // checks it.
        FileLayerStatus status = 0;
        RunFaultLoop(
            Op::kRename, persistence,
            [&] {
                // The whole folder is rebuilt, not just the two files: a trial with persistent
                // faults may leave content under a temporary name that would disturb the next one.
                std::filesystem::remove_all(fFolder);
                std::filesystem::create_directory(fFolder);
                WriteWholeFile(Path("one"), "first");
                WriteWholeFile(Path("two"), "second");
                status = ExchangeFiles(Path("one").c_str(), Path("two").c_str(), 0);
            },
            [&](const FaultTrial& trial) {
                EXPECT_EQ(status, trial.fired ? kFileLayerExchangeError : 0);
                // A trial in which no fault fired is an undisturbed exchange, so the full swap is
                // expected.
                if (!trial.fired) {
                    EXPECT_EQ(ReadWholeFile(Path("one")), "second");
                    EXPECT_EQ(ReadWholeFile(Path("two")), "first");
                    return;
                }
                if (persistence == Persistence::kTransient) {
                    // One failing rename: the put-back renames work, both files are as they were.
                    EXPECT_EQ(ReadWholeFile(Path("one")), "first");
                    EXPECT_EQ(ReadWholeFile(Path("two")), "second");
                    EXPECT_EQ(fScratch.Names(), (std::vector<std::string>{"one", "two"}));
                } else {
                    // Nothing can be put back, but no content is lost: both are still in the folder.
                    std::vector<std::string> contents;
                    // Looks at contents and not at names, because after an interrupted swap a text
                    // may sit under a temporary name.
                    for (const std::string& name : fScratch.Names()) contents.push_back(ReadWholeFile(Path(name.c_str())));
                    std::sort(contents.begin(), contents.end());
                    EXPECT_NE(std::find(contents.begin(), contents.end(), "first"), contents.end());
                    EXPECT_NE(std::find(contents.begin(), contents.end(), "second"), contents.end());
                }
            });
    }
}

TEST_F(FileLayerTest, PathQueries)
{
    WriteWholeFile(Path("f.txt"), Pattern(70000));
    const struct utimbuf times = {1234567890, 1234567890};  // 2009-02-13 23:31:30 UTC
    ASSERT_EQ(::utime(Path("f.txt").c_str(), &times), 0);

    EXPECT_EQ(FileExistsAtPath(Path("f.txt").c_str()), 1);
    // Existence means an existing file: a folder gives 0, just like a missing, null or empty path.
    EXPECT_EQ(FileExistsAtPath(fFolder.c_str()), 0);
    EXPECT_EQ(FileExistsAtPath(Path("missing").c_str()), 0);
    EXPECT_EQ(FileExistsAtPath(nullptr), 0);
    EXPECT_EQ(FileExistsAtPath(""), 0);

    uint32_t date = 0;
    EXPECT_EQ(GetFileModificationDate(Path("f.txt").c_str(), &date), 0);
    EXPECT_EQ(date, 1234567890u);
    const std::string missing = Path("missing");
    // The cast gives the null entry the same type as the others; a plain nullptr in this list
    // would keep the compiler from finding one element type. In each case the date must keep its
    // 7.
    for (const char* path : {fFolder.c_str(), missing.c_str(), "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(path != nullptr ? path : "(null)");
        date = 7;
        EXPECT_EQ(GetFileModificationDate(path, &date), kPathHelperFailed);
        EXPECT_EQ(date, 7u);
    }

    int16_t error = 99;
    EXPECT_EQ(GetFileSizeAtPath(Path("f.txt").c_str(), &error), 70000);
    EXPECT_EQ(error, 0);
    // A file that cannot be opened gives size 0, the same as an empty file, so a caller has to
    // look at the error to tell them apart.
    EXPECT_EQ(GetFileSizeAtPath(Path("missing").c_str(), &error), 0);  // the file layer's worked example: 0, error 2
    EXPECT_EQ(error, 2);
    EXPECT_EQ(GetFileSizeAtPath(fFolder.c_str(), &error), 0);
    EXPECT_EQ(error, EISDIR);
    {
        FileFaults faults;
        // Here the file opens but measuring it fails, which gives -1 and not 0.
        faults.FailCall(Op::kSeek, 2);
        EXPECT_EQ(GetFileSizeAtPath(Path("f.txt").c_str(), &error), -1);
        EXPECT_EQ(error, EIO);
        EXPECT_EQ(faults.CallCount(Op::kClose), 1);  // the file is closed again
    }
}

// The extension starts at the last dot, dot included, provided that the dot comes after the last
// separator and is not the first character of the path.
TEST_F(FileLayerTest, PathExtension)
{
    struct Case {
        const char* why;
        const char* path;
        const char* want;
    };
    const Case kCases[] = {
        {"ordinary", "/data/file.ddf", ".ddf"},
        {"last dot", "/data/a.b.txt", ".txt"},
        // The file layer's worked example 'C:\data.v2\file', written with '/': a folder's dot is no file's extension.
        {"dot only in a folder name", "/data.v2/file", ""},
        {"relative, dot only in a folder name", "data.v2/file", ""},
        {"dot in the folder and the file", "/data.v2/file.txt", ".txt"},
        {"only dot is the first character", ".profile", ""},
        {"dot at index 1", "a.b", ".b"},
        {"trailing dot", "/x/name.", "."},
        {"no dot", "/x/name", ""},
        {"null path", nullptr, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[64];
        // Filled with a non-zero byte so that a missing terminating zero shows, above all in the
        // rows that expect an empty text.
        std::memset(buffer, 'q', sizeof buffer);
        GetPathExtension(c.path, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.want);
    }
    // ".ddf" needs 5 bytes with its terminating zero.
    char five[5];
    GetPathExtension("/x/a.ddf", five, sizeof five);
    EXPECT_STREQ(five, ".ddf");
    // One byte too small for ".ddf" and its zero: the result is empty, not a cut ".dd" that would
    // pass for another extension.
    char four[4];
    GetPathExtension("/x/a.ddf", four, sizeof four);
    EXPECT_STREQ(four, "");
}

TEST_F(FileLayerTest, FolderPathOfFileAndSeparator)
{
    struct Case {
        const char* why;
        const char* path;
        int32_t size;
        const char* want;
    };
    // With size 4, "/data/" is cut to three characters and the terminating zero, "/da". Unlike the
    // extension, a folder path that does not fit is shortened and not emptied.
    const Case kCases[] = {
        {"folder with its separator", "/data/x.txt", 64, "/data/"},
        {"file in the root", "/x.txt", 64, "/"},
        {"no folder", "x.txt", 64, ""},
        {"cut to the buffer", "/data/x.txt", 4, "/da"},
        {"UTF-8 folder", "/d\xc3\xa9j\xc3\xa0/x", 64, "/d\xc3\xa9j\xc3\xa0/"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[64];
        std::memset(buffer, 'q', sizeof buffer);
        // Passes the size of the row, not of the array, so that the cut can be tested with a
        // buffer that is really larger.
        GetFolderPathOfFile(c.path, buffer, c.size);
        EXPECT_STREQ(buffer, c.want);
    }
    EXPECT_EQ(GetPathSeparatorChar(), '/');
    EXPECT_STREQ(GetPathSeparatorString(), "/");
}

TEST_F(FileLayerTest, NativeToPosixPath)
{
    // The separator is '/', so a native path's separators stay '/' and the '/'-to-':' rule has no '/' left
    // to act on; worked by hand from the conversion rules.
    struct Case {
        const char* why;
        const char* path;
        int16_t flag;
        uint16_t want;
        const char* wantText;
    };
    // With the flag clear, a path not starting with '/' gets "/Volumes/" in front. With the flag
    // set, everything before the first separator goes, so "C:/a/b" becomes "/a/b"; a name without
    // a separator is kept and gets a leading '/'.
    const Case kCases[] = {
        {"absolute path is copied", "/Users/a/b", 0, 0, "/Users/a/b"},
        {"relative path goes under /Volumes", "C:/a/b", 0, 0, "/Volumes/C:/a/b"},
        {"single name under /Volumes", "Disk", 0, 0, "/Volumes/Disk"},
        {"flag set drops the first component", "C:/a/b", 1, 0, "/a/b"},
        {"flag set without separator keeps the name", "file", 1, 0, "/file"},
        {"empty path", "", 0, kPathHelperFailed, ""},
        {"null path", nullptr, 0, kPathHelperFailed, "untouched"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[64] = "untouched";
        EXPECT_EQ(NativePathToPosixPath(buffer, sizeof buffer, c.path, c.flag), c.want);
        // For an empty path only the returned status is checked, not what the buffer holds. The
        // null path must leave the buffer untouched.
        if (c.path == nullptr || *c.path != '\0') {
            EXPECT_STREQ(buffer, c.wantText);
        }
    }
    EXPECT_EQ(NativePathToPosixPath(nullptr, 10, "a", 0), kPathHelperFailed);
    // "/Volumes/" has 9 characters and "C:/a/b" has 6, which makes 16 bytes with the zero. In 12
    // bytes the call fails and leaves an empty text, not part of a path.
    char small[12];
    EXPECT_EQ(NativePathToPosixPath(small, sizeof small, "C:/a/b", 0), kPathHelperFailed);  // needs 16 bytes
    EXPECT_STREQ(small, "");
}

TEST_F(FileLayerTest, PosixToNativePath)
{
    // Worked by hand with '/' as the platform separator: the backslash form 'Disk:\a\b' becomes "Disk:/a/b".
    struct Case {
        const char* why;
        const char* path;
        const char* want;
    };
    // After the prefix or the leading '/' is dropped, the first component gets a ':'. "/Volumes"
    // on its own has no separator after it, so it is an ordinary first component and becomes
    // "Volumes:".
    const Case kCases[] = {
        {"/Volumes is dropped", "/Volumes/Disk/a/b", "Disk:/a/b"},
        {"/Volumes compared without case", "/volumes/Disk/a", "Disk:/a"},
        {"single leading separator dropped", "/a/b", "a:/b"},
        {"one component", "/a", "a:"},
        {"/Volumes without its separator is a name", "/Volumes", "Volumes:"},
        {"relative paths are copied", "a/b", "a/b"},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Preset with text so that the empty path has to write its terminating zero to pass.
        char buffer[64] = "junk";
        EXPECT_EQ(PosixPathToNativePath(c.path, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, c.want);
        // The buffer may be the path itself.
        char inPlace[64];
        // Source and target are the same memory here, so the conversion must not overwrite
        // characters it still has to read, such as when "/a" becomes "a:".
        std::strcpy(inPlace, c.path);
        EXPECT_EQ(PosixPathToNativePath(inPlace, inPlace, sizeof inPlace), 0);
        EXPECT_STREQ(inPlace, c.want);
    }
    char small[5];
    // "Disk:/a" needs 8 bytes with its zero and only 5 are there, so the call fails.
    EXPECT_EQ(PosixPathToNativePath("/Volumes/Disk/a", small, sizeof small), kPathHelperFailed);  // "Disk:/a"
    EXPECT_EQ(PosixPathToNativePath(nullptr, small, sizeof small), kPathHelperFailed);
}

// ---- Path texts in memory blocks and the folder chooser: a running host with the memory service.

class FileLayerHostTest : public SessionMemoryFixture {
protected:
    // Makes a new block from a null pointer. The test owns it and has to free it, or the
    // live-block comparison at the end of the test fails.
    static Ptr Block(const char* text)
    {
        Ptr block = nullptr;
        EXPECT_EQ(CopyTextToBlock(&block, text), 0);
        return block;
    }
    // The block's text, and a check that the block is exactly the text plus its terminating zero.
    static std::string Text(Ptr block)
    {
        if (block == nullptr) return "(null)";
        const int32_t size = MemGetPtrSize(block);
        EXPECT_GT(size, 0);
        EXPECT_EQ(block[size - 1], '\0');
        // Equality shows that the text has no zero inside it and that the block has no spare bytes
        // behind it.
        EXPECT_EQ(std::strlen(block), static_cast<size_t>(size - 1));
        return std::string(block);
    }
    // n counts from 1, so FailAllocation(1) refuses the next allocation. A test that needs several
    // failures arms it again before each call.
    void FailAllocation(int n) { Faults().FailAllocation(n, false); }
};

TEST_F(FileLayerHostTest, AppendPathComponent)
{
    struct Case {
        const char* why;
        const char* path;  // null: no block
        const char* name;
        const char* want;
    };
    // A separator is added only when the path has text and does not already end in one. An empty
    // or absent path gives the bare name, since "/x.txt" would point to the root.
    const Case kCases[] = {
        // The file layer's worked examples of a name joined to 'C:\data\' and to 'C:\data', written with '/'.
        {"path ending in the separator", "/data/", "x.txt", "/data/x.txt"},
        {"path without the separator", "/data", "x.txt", "/data/x.txt"},
        {"empty path", "", "x.txt", "x.txt"},
        {"absent path", nullptr, "x.txt", "x.txt"},
        {"null name adds only the separator", "/data", nullptr, "/data/"},
        {"root", "/", "x", "/x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr block = c.path != nullptr ? Block(c.path) : nullptr;
        // Takes the address of the pointer because the call creates a block when there is none and
        // may replace the one it is given.
        EXPECT_EQ(AppendPathComponent(&block, c.name), 0);
        EXPECT_EQ(Text(block), c.want);
        EXPECT_EQ(FreeBlockAndClear(&block), 0);
        EXPECT_EQ(block, nullptr);
    }
    EXPECT_EQ(AppendPathComponent(nullptr, "x"), kPathHelperFailed);
    // Holds only if each block replaced while appending was freed as well, not just the final ones
    // freed in the loop.
    EXPECT_EQ(LiveBlocks(), LiveBlocksAtStart());
}

TEST_F(FileLayerHostTest, CopyFolderPartAndText)
{
    struct Case {
        const char* why;
        const char* path;
        const char* want;
    };
    const Case kCases[] = {
        {"file in a folder", "/data/x.txt", "/data/"},
        {"no separator", "x.txt", ""},
        {"null path", nullptr, ""},
        {"folder path", "/data/", "/data/"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starts with other text, so the test covers replacing an existing block and not only
        // filling a null pointer.
        Ptr block = Block("old");
        EXPECT_EQ(CopyFolderPart(&block, c.path), 0);
        // Where there is no folder part the block holds an empty text and is not null; a null
        // block would read "(null)" here.
        EXPECT_EQ(Text(block), c.want);
        FreeBlockAndClear(&block);
    }
    EXPECT_EQ(CopyFolderPart(nullptr, "/a/b"), kPathHelperFailed);

    Ptr text = Block("first");
    EXPECT_EQ(CopyTextToBlock(&text, "second text"), 0);
    EXPECT_EQ(Text(text), "second text");
    // Null text is stored as an empty text in a real block, which still has to be freed.
    EXPECT_EQ(CopyTextToBlock(&text, nullptr), 0);
    EXPECT_EQ(Text(text), "");
    EXPECT_EQ(CopyTextToBlock(nullptr, "x"), kPathHelperFailed);
    EXPECT_EQ(FreeBlockAndClear(&text), 0);
    // Freeing twice through the same variable does no harm because the first call set it to null.
    // Only a missing address of the variable gives -1.
    EXPECT_EQ(FreeBlockAndClear(&text), 0);  // already null
    EXPECT_EQ(FreeBlockAndClear(nullptr), -1);
    EXPECT_EQ(LiveBlocks(), LiveBlocksAtStart());
}

// Shows what a caller still holds after an allocation fails, which decides whether the old text
// can go on being used.
TEST_F(FileLayerHostTest, BlockHelpersWithoutMemory)
{
    // Append and folder part keep the old block; copying text has freed it and leaves null.
    Ptr block = Block("/data");
    FailAllocation(1);
    EXPECT_EQ(AppendPathComponent(&block, "x"), kPathHelperFailed);
    EXPECT_EQ(Text(block), "/data");
    FailAllocation(1);
    EXPECT_EQ(CopyFolderPart(&block, "/a/b"), kPathHelperFailed);
    EXPECT_EQ(Text(block), "/data");
    FailAllocation(1);
    // The old block is gone at this point, so a caller that needs the former text after a failure
    // has to keep its own copy.
    EXPECT_EQ(CopyTextToBlock(&block, "new"), kPathHelperFailed);
    EXPECT_EQ(block, nullptr);
    // No free is needed at the end: the failed copy has released the old block, and the count
    // confirms it.
    EXPECT_EQ(LiveBlocks(), LiveBlocksAtStart());
}

TEST_F(FileLayerHostTest, ChooseFolderPath)
{
    // The first byte, 0x0d, is the length 13, the number of characters in the title. The 0xf6
    // counts as one of them, although it takes two bytes in the UTF-8 title that the chooser
    // receives.
    const unsigned char title[] = "\x0d" "Pick a f\xf6lder";  // length-prefixed, Windows-1252 "ö"
    char buffer[32];

    UI().ExpectFolderChosen("/work/chosen");
    EXPECT_EQ(ChooseFolderPath(title, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/work/chosen");
    ASSERT_EQ(UI().Choosers().size(), 1u);
    EXPECT_EQ(UI().Choosers()[0].title, "Pick a f\xc3\xb6lder");

    UI().ExpectChooserCancelled();
    // The buffer still holds "/work/chosen" from the first choice, so the empty text below shows
    // that cancelling clears it.
    EXPECT_EQ(ChooseFolderPath(title, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // A path that does not fit would name another folder: no choice.
    UI().ExpectFolderChosen("/a/folder/name/much/longer/than/the/buffer");
    // The chosen path has 42 characters and the buffer 32 bytes. The call reports 0 and an empty
    // text, the same as a cancelled choice, so the caller cannot tell the two apart.
    EXPECT_EQ(ChooseFolderPath(title, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // No answer is prepared for the chooser here; a null buffer gives 0 whatever size is passed
    // with it.
    EXPECT_EQ(ChooseFolderPath(title, nullptr, 10), 0);
}

}  // namespace

}  // namespace FileLayerTestFile
