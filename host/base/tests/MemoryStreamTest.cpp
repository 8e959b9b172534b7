/*
 * Tests the memory-backed reader and writer on what they share: a position within the bytes,
 * seeking, and a stream state that decides whether transfers move anything. Seeks are limited to 0
 * through the size, and a refused one returns -1. The later tests show that a seek brings a reader
 * back from end of stream, and that a writer marked as failed stores nothing.
 */
#include "host/base/MemoryStream.h"

#include <gtest/gtest.h>

namespace MemoryStreamTestFile {

namespace {

using Bytes = std::vector<uint8_t>;
using From = IPMStream::SeekFrom;

TEST(MemoryStreamTest, WriteOverwritesAtThePositionThenExtends)
{
    MemoryStreamWrite out;
    uint8_t first[] = {1, 2, 3, 4};
    ASSERT_EQ(out.XferByte(first, 4), 4u);
    ASSERT_EQ(out.Seek(2, From::kStart), 2);
    // Writing three bytes at position 2 of 4 replaces the 3 and 4 and appends one more, so the
    // size becomes 5 and not 7.
    uint8_t second[] = {9, 9, 9};
    ASSERT_EQ(out.XferByte(second, 3), 3u);
    EXPECT_EQ(out.GetBytes(), (Bytes{1, 2, 9, 9, 9}));
    EXPECT_EQ(out.GetPosition(), 5);
}

TEST(MemoryStreamTest, SeeksStayWithinTheBytes)
{
    struct Case {
        const char* why;
        int64_t offset;
        From from;
        int64_t want;  // from position 2 of 5 bytes
    };
    // The target must lie from 0 to 5, and 5 itself is allowed since it is where appending begins.
    // From position 2, +3 gives 5 and -3 gives -1, which is refused. INT64_MAX + 2 would overflow
    // a signed integer, so the range has to be checked without forming that sum.
    const Case kCases[] = {
        {"to the start", 0, From::kStart, 0},
        {"to the end exactly", 5, From::kStart, 5},
        {"one past the end is refused", 6, From::kStart, -1},
        {"before the start is refused", -1, From::kStart, -1},
        {"relative forward", 3, From::kCurrent, 5},
        {"relative back past the start", -3, From::kCurrent, -1},
        {"from the end", -5, From::kEnd, 0},
        {"from the end forward is refused", 1, From::kEnd, -1},
        {"huge offset is refused without overflow", INT64_MAX, From::kCurrent, -1},
        {"huge negative offset is refused", INT64_MIN, From::kEnd, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MemoryStreamRead in(Bytes{1, 2, 3, 4, 5});
        ASSERT_EQ(in.Seek(2, From::kStart), 2);
        EXPECT_EQ(in.Seek(c.offset, c.from), c.want);
        // A refused seek leaves the position at 2, where the setup put it.
        EXPECT_EQ(in.GetPosition(), c.want >= 0 ? c.want : 2);

        MemoryStreamWrite out;
        uint8_t five[] = {1, 2, 3, 4, 5};
        out.XferByte(five, 5);
        ASSERT_EQ(out.Seek(2, From::kStart), 2);
        EXPECT_EQ(out.Seek(c.offset, c.from), c.want);
    }
}

TEST(MemoryStreamTest, SeekAfterEndOfStreamReadsAgain)
{
    MemoryStreamRead in(Bytes{7, 8});
    uint8_t buffer[4] = {};
    // A raw read hands over the bytes there are and returns their count, while still marking end
    // of stream.
    EXPECT_EQ(in.XferByte(buffer, 4), 2u);
    EXPECT_EQ(in.GetStreamState(), IPMStream::StreamState::kEndOfStream);
    EXPECT_EQ(in.XferByte(buffer, 1), 0u);
    // A successful seek sets the state back to good. The buffer held 7 from the first read, so
    // finding 8 proves that the new byte arrived.
    ASSERT_EQ(in.Seek(1, From::kStart), 1);
    EXPECT_EQ(in.GetStreamState(), IPMStream::StreamState::kGood);
    EXPECT_EQ(in.XferByte(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 8);
}

TEST(MemoryStreamTest, FailedWriteStreamMovesNothing)
{
    MemoryStreamWrite out;
    out.SetStreamState(IPMStream::StreamState::kFailure);
    uint8_t byte = 1;
    EXPECT_EQ(out.XferByte(&byte, 1), 0u);
    EXPECT_TRUE(out.GetBytes().empty());
    // Close reports the earlier failure, so a caller that checks just the final Close still learns
    // of it.
    EXPECT_FALSE(out.Close());
}

}  // namespace

}  // namespace MemoryStreamTestFile
