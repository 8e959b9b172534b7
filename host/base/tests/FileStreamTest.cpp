/*
 * Tests the file streams on real files in a scratch folder: typed values and byte order, buffered
 * reading with seeks, and writing that changes the target only on commit. A writer collects its
 * bytes away from the target until Close, or a normal destruction, puts them in place. Failures
 * are produced by FileFaults, which makes chosen system calls fail while it is alive. After a
 * failure the tests check the target's bytes and, in most cases, that no other file is left in the
 * folder.
 */
#include "host/base/FileStream.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/testing/FileFaults.h"

namespace FileStreamTestFile {

namespace {

using Bytes = std::vector<uint8_t>;
using Op = FileFaults::Op;
using Persistence = FileFaults::Persistence;

// Gives each test a scratch folder of its own and short ways to name and rewrite files in it.
class FileStreamTest : public ::testing::Test {
protected:

    IDFile File(const char* name) const { return IDFile(fFolder).Append(name); }


    // Replaces the file's content through a write stream and answers whether that succeeded. The
    // count from XferByte is not looked at, because a failed write also makes Close answer false.
    static bool Rewrite(const IDFile& file, const std::string& bytes)
    {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        if (!out) return false;
        // XferByte serves reading and writing alike and takes a pointer to bytes it may change, so
        // it gets a copy.
        std::string copy = bytes;
        out->XferByte(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
        return out->Close();
    }

    ScratchFolder fScratch{"filestream"};
    // Must stay below fScratch: members are initialized in the order of their declaration, and
    // this one asks fScratch for its path.
    std::string fFolder = fScratch.Path();
};

// Writes three values, checks the raw bytes, then reads the values back in the same order and with
// the same byte order.
TEST_F(FileStreamTest, TypedValuesRoundTripThroughAFileInBothOrders)
{
    for (const auto order : {IPMStream::ByteOrder::kBigEndian, IPMStream::ByteOrder::kLittleEndian}) {
        SCOPED_TRACE(order == IPMStream::ByteOrder::kBigEndian ? "big-endian" : "little-endian");
        const IDFile file = File("values.bin");
        {
            auto out = StreamUtil::CreateFileStreamWrite(file);
            ASSERT_TRUE(out);
            out->SetByteOrder(order);
            int32_t a = 0x01020304;
            uint16_t b = 0xBEEF;
            double c = -2.25;
            out->XferInt32(a);
            out->XferUInt16(b);
            out->XferReal(c);
            // The file has to be closed before it is read, since the bytes reach the target only
            // then.
            ASSERT_TRUE(out->Close());
        }
        const std::string raw = ReadWholeFile(file);
        // 4 bytes of int32, 2 of uint16 and 8 of double, with no padding between them.
        ASSERT_EQ(raw.size(), 14u);
        // 0x01020304 puts 0x01 first in big-endian, 0x04 first in little-endian.
        EXPECT_EQ(static_cast<uint8_t>(raw[0]), order == IPMStream::ByteOrder::kBigEndian ? 0x01 : 0x04);

        auto in = StreamUtil::CreateFileStreamRead(file);
        ASSERT_TRUE(in);
        in->SetByteOrder(order);
        int32_t a = 0;
        uint16_t b = 0;
        double c = 0;
        in->XferInt32(a);
        in->XferUInt16(b);
        in->XferReal(c);
        EXPECT_EQ(a, 0x01020304);
        EXPECT_EQ(b, 0xBEEF);
        EXPECT_EQ(c, -2.25);
        uint8_t extra = 0;
        // The 14 bytes are used up, so one more read takes nothing and the state turns to end of
        // stream.
        EXPECT_EQ(in->XferByte(&extra, 1), 0u);
        EXPECT_EQ(in->GetStreamState(), IPMStream::StreamState::kEndOfStream);
    }
}

TEST_F(FileStreamTest, ReadStreamCrossesItsBufferAndSeeks)
{
    // 200,000 bytes spans several 64 KiB buffers; byte i holds i mod 251.
    std::string bytes(200000, '\0');
    // 251 does not divide the buffer size, so data from the wrong buffer shows: byte 0 holds 0,
    // but byte 65536 holds 65536 mod 251 = 25.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    WriteWholeFile(File("big"), bytes);
    auto in = FileStreamRead::Open(File("big"));
    ASSERT_TRUE(in);
    std::string got(bytes.size(), '\0');
    EXPECT_EQ(in->XferByte(reinterpret_cast<uint8_t*>(got.data()), got.size()), bytes.size());
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(in->GetPosition(), 200000);

    EXPECT_EQ(in->Seek(-1, IPMStream::SeekFrom::kEnd), 199999);
    // A position past the end is refused with -1; the end itself is 200000.
    EXPECT_EQ(in->Seek(1, IPMStream::SeekFrom::kEnd), -1);
    EXPECT_EQ(in->Seek(70000, IPMStream::SeekFrom::kStart), 70000);
    uint8_t one = 0;
    ASSERT_EQ(in->XferByte(&one, 1), 1u);
    EXPECT_EQ(one, 70000 % 251);
    // The one-byte read moved the position from 70000 to 70001, and two back from there is 69999.
    EXPECT_EQ(in->Seek(-2, IPMStream::SeekFrom::kCurrent), 69999);
    ASSERT_EQ(in->XferByte(&one, 1), 1u);
    EXPECT_EQ(one, 69999 % 251);
}

TEST_F(FileStreamTest, ReadsOfEverySizeKeepTheirPlaceAsTheyPassTheBuffer)
{
    // Small reads go through the buffer; a read that fills it at least once takes what the buffer still holds
    // and then reads straight into the caller's bytes. Either way each read answers the file's next bytes and
    // the position follows, across seeks and up to the end.
    std::string bytes(300000, '\0');
    // i * 7 alone repeats every 256 bytes and would look the same one buffer further on. The term
    // i / 251 breaks that: byte 0 holds 0, byte 65536 holds 261 mod 256 = 5.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    WriteWholeFile(File("mixed"), bytes);
    auto in = FileStreamRead::Open(File("mixed"));
    ASSERT_TRUE(in);
    struct Step {
        int64_t seekTo;  // -1: read on from where the last read ended
        size_t count;
    };
    // 65536 just fills the buffer and 65535 is one byte short of it, so both ways of reading are
    // met at their border. The last two steps run into the end: from 299990 only 10 bytes are
    // left, and then none.
    const Step steps[] = {{-1, 10},      {-1, 100000}, {-1, 3},     {-1, 65536}, {-1, 65535},
                          {5, 65536},    {-1, 1},      {131072, 2}, {-1, 131072}, {299990, 65536},
                          {-1, 65536}};
    size_t at = 0;
    for (const Step& step : steps) {
        if (step.seekTo >= 0) {
            ASSERT_EQ(in->Seek(step.seekTo, IPMStream::SeekFrom::kStart), step.seekTo);
            at = static_cast<size_t>(step.seekTo);
        }
        std::string got(step.count, '\0');
        // What the file can still give: min(65536, 300000 - 299990) = 10 for the read that meets
        // the end.
        const size_t expected = std::min(step.count, bytes.size() - at);
        ASSERT_EQ(in->XferByte(reinterpret_cast<uint8_t*>(got.data()), step.count), expected) << "at " << at;
        EXPECT_EQ(got.substr(0, expected), bytes.substr(at, expected)) << "at " << at << ", " << step.count;
        at += expected;
        EXPECT_EQ(in->GetPosition(), static_cast<int64_t>(at));
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(in->GetStreamState(), IPMStream::StreamState::kEndOfStream);
}

// Opening answers an empty pointer for a missing file, a folder and an empty path, and for a write
// whose parent folder does not exist.
TEST_F(FileStreamTest, ReadStreamRefusesWhatIsNotAFile)
{
    EXPECT_FALSE(StreamUtil::CreateFileStreamRead(File("missing")));
    EXPECT_FALSE(StreamUtil::CreateFileStreamRead(IDFile(fFolder)));
    EXPECT_FALSE(StreamUtil::CreateFileStreamRead(IDFile()));
    EXPECT_FALSE(StreamUtil::CreateFileStreamWrite(File("no-such-folder/x")));
}

TEST_F(FileStreamTest, ReadFailureSetsFailureState)
{
    WriteWholeFile(File("f"), "abc");
    auto in = FileStreamRead::Open(File("f"));
    ASSERT_TRUE(in);
    // Made after Open, so that the first read it counts is one made by XferByte.
    FileFaults faults;
    faults.FailCall(Op::kRead, 1);
    uint8_t buffer[3];
    EXPECT_EQ(in->XferByte(buffer, 3), 0u);
    EXPECT_EQ(in->GetStreamState(), IPMStream::StreamState::kFailure);
    // Close passes on the earlier failure, so a caller who looks only at its result still learns
    // of it.
    EXPECT_FALSE(in->Close());
}

TEST_F(FileStreamTest, WriteStreamReplacesTheTargetOnlyWhenClosed)
{
    const IDFile file = File("doc");
    WriteWholeFile(file, "old bytes");
    auto out = StreamUtil::CreateFileStreamWrite(file);
    ASSERT_TRUE(out);
    uint8_t data[] = {'n', 'e', 'w'};
    out->XferByte(data, 3);
    // Flush must not publish anything: the old bytes stay readable until Close.
    out->Flush();
    EXPECT_EQ(ReadWholeFile(file), "old bytes");
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(ReadWholeFile(file), "new");
    // The target is the only name left, so the commit leaves no temporary file behind.
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"doc"});
    // A closed stream takes no more bytes and says so with a count of 0.
    EXPECT_EQ(out->XferByte(data, 3), 0u);
}

TEST_F(FileStreamTest, WriterThatSetsFailureLeavesTheTarget)
{
    const IDFile file = File("doc");
    WriteWholeFile(file, "old bytes");
    {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        uint8_t data[] = {'x'};
        out->XferByte(data, 1);
        // Setting the failure state is how a writer calls off its work. Without it the destructor
        // would commit the "x", as the next test shows.
        out->SetStreamState(IPMStream::StreamState::kFailure);
    }  // destroyed without a successful close
    EXPECT_EQ(ReadWholeFile(file), "old bytes");
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"doc"});
}

// Leaving the scope without Close counts as success, provided that the stream has not failed and
// no exception is destroying it.
TEST_F(FileStreamTest, DestructorCommitsAnUnclosedStream)
{
    const IDFile file = File("doc");
    {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        uint8_t data[] = {'o', 'k'};
        out->XferByte(data, 2);
    }
    EXPECT_EQ(ReadWholeFile(file), "ok");
}

TEST_F(FileStreamTest, AStreamDroppedByAnExceptionLeavesTheTarget)
{
    // Memory running out half-way through a writer: the half-written stream is dropped, not committed.
    const IDFile file = File("doc");
    WriteWholeFile(file, "old bytes");
    try {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        uint8_t data[] = {'h', 'a', 'l', 'f'};
        out->XferByte(data, 4);
        // Unwinding destroys the stream while this exception is in flight, which is what must keep
        // its destructor from committing.
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(ReadWholeFile(file), "old bytes");
    EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"doc"});
    // A stream made while an exception is handled, and dropped there unclosed, is committed as usual.
    try {
        throw std::runtime_error("being handled");
    } catch (const std::runtime_error&) {
        // Here the exception is already caught, and the stream dies by the normal end of the
        // handler's block. A destructor that only asked whether some exception exists would
        // wrongly drop these bytes.
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        uint8_t data[] = {'n', 'e', 'w'};
        out->XferByte(data, 3);
    }
    EXPECT_EQ(ReadWholeFile(file), "new");
}

// New content must not widen access: a file readable by its owner alone stays so after a rewrite.
TEST_F(FileStreamTest, RewriteKeepsTheTargetsPermissions)
{
    const IDFile file = File("private");
    WriteWholeFile(file, "secret");
    ASSERT_EQ(::chmod(file.GetPath().c_str(), 0600), 0);
    ASSERT_TRUE(Rewrite(file, "still secret"));
    struct stat info {};
    ASSERT_EQ(::stat(file.GetPath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Repeats one rewrite with faults injected into each kind of system call, once passing and once
// lasting. After every trial the target must hold the old bytes or the new ones in full, and the
// result must tell which.
TEST_F(FileStreamTest, RewriteIsNeverTornUnderTheFaultLoop)
{
    // A new content bigger than one buffer, so that several writes happen.
    std::string newBytes(150000, 'N');
    const std::string oldBytes = "the old content";
    const Op kOps[] = {Op::kOpen, Op::kWrite, Op::kSync, Op::kClose, Op::kRename, Op::kStat, Op::kChangeMode, Op::kAny};
    for (const Op op : kOps) {
        for (const Persistence persistence : {Persistence::kTransient, Persistence::kPersistent}) {
            SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(op) << ", persistent "
                                              << (persistence == Persistence::kPersistent));
            const IDFile file = File("target");
            bool ok = false;
            const int trials = RunFaultLoop(
                op, persistence,
                [&] {
                    // Each trial starts from the old bytes again, because the one before may have
                    // put the new ones in place.
                    WriteWholeFile(file, oldBytes);
                    ASSERT_EQ(::chmod(file.GetPath().c_str(), 0644), 0);
                    ok = Rewrite(file, newBytes);
                },
                [&](const FaultTrial& trial) {
                    const std::string now = ReadWholeFile(file);
                    EXPECT_TRUE(now == oldBytes || now == newBytes) << "torn file of " << now.size() << " bytes";
                    // Success is reported exactly when the new bytes are in place.
                    EXPECT_EQ(ok, now == newBytes);
                    // No call failed in such a trial, so the rewrite has no excuse for failing.
                    if (!trial.fired) {
                        EXPECT_TRUE(ok);
                    }
                    // When every call fails from some point on, removing the new file fails too; a stray
                    // temporary file is all that may remain then, never a changed target.
                    if (op != Op::kAny || persistence != Persistence::kPersistent) {
                        EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"target"});
                    }
                });
            EXPECT_GE(trials, 1);
        }
    }
}

// The disk fills at write number fullFrom, which may still store the first partial bytes. A short
// write must count as a failure too, and must not reach the target.
TEST_F(FileStreamTest, DiskFullKeepsTheOldBytes)
{
    struct Case {
        const char* why;
        int fullFrom;
        size_t partial;
    };
    const Case kCases[] = {
        {"first write finds the disk full", 1, 0},
        {"first write stores part, then the disk is full", 1, 1000},
        {"second write stores part", 2, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const IDFile file = File("target");
        WriteWholeFile(file, "old");
        // Starts as true, so that the false expected below has to come from Rewrite.
        bool ok = true;
        {
            FileFaults faults;
            faults.DiskFull(c.fullFrom, c.partial);
            // 100000 bytes exceed one 64 KiB buffer, so there is a second write for the third case
            // to hit.
            ok = Rewrite(file, std::string(100000, 'N'));
            EXPECT_TRUE(faults.Fired());
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadWholeFile(file), "old");
        EXPECT_EQ(fScratch.Names(), std::vector<std::string>{"target"});
    }
}

// Writes a length field before the length is known, then goes back to fill it in. Only the four
// bytes of the placeholder are replaced, and the file keeps all 7 bytes although the position is 4
// at Close.
TEST_F(FileStreamTest, WriteStreamSeeksBackToPatchAHeader)
{
    const IDFile file = File("patched");
    auto out = StreamUtil::CreateFileStreamWrite(file);
    ASSERT_TRUE(out);
    int32_t placeholder = 0;
    out->XferInt32(placeholder);
    uint8_t body[] = {'a', 'b', 'c'};
    out->XferByte(body, 3);
    EXPECT_EQ(out->GetPosition(), 7);
    ASSERT_EQ(out->Seek(0, IPMStream::SeekFrom::kStart), 0);
    int32_t length = 3;
    out->XferInt32(length);
    ASSERT_TRUE(out->Close());
    // The explicit size 7 is needed, as the string would otherwise end at its first zero byte. The
    // 3 comes last because the order, left unset here, is big-endian.
    EXPECT_EQ(ReadWholeFile(file), std::string("\0\0\0\3abc", 7));
}

}  // namespace

}  // namespace FileStreamTestFile
