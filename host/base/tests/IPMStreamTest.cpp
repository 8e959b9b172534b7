/*
 * Checks how typed values become bytes and back through the stream interface, using the memory
 * streams as the concrete ends. The same Xfer calls serve both directions: a write stream takes
 * the value from its argument, and a read stream stores into it. The tests cover the exact byte
 * layout in both orders, values at the edge of their types, and what a reader leaves in the
 * variables when bytes run out.
 */
#include "host/base/IPMStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/base/MemoryStream.h"

namespace IPMStreamTestFile {

namespace {

using Bytes = std::vector<uint8_t>;
using Order = IPMStream::ByteOrder;

// Writes one value of each kind in the given order.
Bytes WriteAll(Order order, int16_t i16, uint16_t u16, int32_t i32, uint32_t u32, int64_t i64, double real, bool flag)
{
    // The values arrive as copies because the Xfer methods take references, which a literal
    // argument could not bind to. The order of calls is the layout that the expected bytes and the
    // reads below follow: 2 + 2 + 4 + 4 + 8 + 8 + 1 = 29 bytes.
    MemoryStreamWrite out;
    out.SetByteOrder(order);
    out.XferInt16(i16);
    out.XferUInt16(u16);
    out.XferInt32(i32);
    out.XferUInt32(u32);
    out.XferInt64(i64);
    out.XferReal(real);
    out.XferBool(flag);
    return out.GetBytes();
}

TEST(IPMStreamTest, TypedTransfersUseTheStreamByteOrder)
{
    // Expected bytes worked out by hand: -2 is 0xFFFE, -3 is 0xFFFFFFFD, 1.5 is 0x3FF8000000000000 in IEEE-754.
    struct Case {
        const char* why;
        Order order;
        Bytes want;
    };
    // Each number is reversed within its own width, not the record as a whole: 0xA1B2 is A1 B2 or
    // B2 A1 but stays in second place. The final bool is one byte and is the same in both orders.
    const Case kCases[] = {
        {"big-endian: most significant byte first", Order::kBigEndian,
         {0xFF, 0xFE, 0xA1, 0xB2, 0xFF, 0xFF, 0xFF, 0xFD, 0x12, 0x34, 0x56, 0x78,
          0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0x01}},
        {"little-endian: least significant byte first", Order::kLittleEndian,
         {0xFE, 0xFF, 0xB2, 0xA1, 0xFD, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
          0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x01}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WriteAll(c.order, -2, 0xA1B2, -3, 0x12345678u, 0x0102030405060708, 1.5, true), c.want);

        // Reads from the expected bytes and not from the writer's output, so matching mistakes in
        // writer and reader cannot cancel out.
        MemoryStreamRead in(c.want);
        in.SetByteOrder(c.order);
        int16_t i16 = 0;
        uint16_t u16 = 0;
        int32_t i32 = 0;
        uint32_t u32 = 0;
        int64_t i64 = 0;
        double real = 0;
        bool flag = false;
        in.XferInt16(i16);
        in.XferUInt16(u16);
        in.XferInt32(i32);
        in.XferUInt32(u32);
        in.XferInt64(i64);
        in.XferReal(real);
        in.XferBool(flag);
        EXPECT_EQ(i16, -2);
        EXPECT_EQ(u16, 0xA1B2);
        EXPECT_EQ(i32, -3);
        EXPECT_EQ(u32, 0x12345678u);
        EXPECT_EQ(i64, 0x0102030405060708);
        EXPECT_EQ(real, 1.5);
        EXPECT_TRUE(flag);
        // Consuming exactly the last byte keeps the state good; end of stream is set by asking for
        // more than is there.
        EXPECT_EQ(in.GetStreamState(), IPMStream::StreamState::kGood);
    }
}

TEST(IPMStreamTest, ExtremeValuesRoundTripInBothOrders)
{
    for (const Order order : {Order::kBigEndian, Order::kLittleEndian}) {
        SCOPED_TRACE(order == Order::kBigEndian ? "big-endian" : "little-endian");
        MemoryStreamWrite out;
        out.SetByteOrder(order);
        // These values catch conversions that lose bits: the minimums have no positive counterpart
        // in their type, and the subnormal becomes 0 if denormals are flushed.
        int64_t minimum = INT64_MIN;
        int32_t minimum32 = INT32_MIN;
        double negativeZero = -0.0;
        double tiny = 4.9406564584124654e-324;  // the smallest subnormal
        out.XferInt64(minimum);
        out.XferInt32(minimum32);
        out.XferReal(negativeZero);
        out.XferReal(tiny);
        ASSERT_EQ(out.GetBytes().size(), 8u + 4u + 8u + 8u);

        MemoryStreamRead in(out.GetBytes());
        in.SetByteOrder(order);
        int64_t a = 0;
        int32_t b = 0;
        // Starts at 1 so that a transfer which stores nothing cannot pass for a zero.
        double z = 1;
        double t = 0;
        in.XferInt64(a);
        in.XferInt32(b);
        in.XferReal(z);
        in.XferReal(t);
        EXPECT_EQ(a, INT64_MIN);
        EXPECT_EQ(b, INT32_MIN);
        // -0.0 == 0.0 is true, so the comparison alone would accept a lost sign; signbit checks
        // the sign itself.
        EXPECT_TRUE(z == 0.0 && std::signbit(z));
        EXPECT_EQ(t, tiny);
    }
}

TEST(IPMStreamTest, ReadingBoolTakesAnyNonZeroByteAsTrue)
{
    MemoryStreamRead in(Bytes{0x00, 0x02, 0xFF});
    // Each element starts as the opposite of what is expected, so all three must really be
    // written.
    bool values[3] = {true, false, false};
    for (bool& v : values) in.XferBool(v);
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
}

TEST(IPMStreamTest, ShortReadLeavesZeroAndEndOfStream)
{
    MemoryStreamRead in(Bytes{0x12, 0x34, 0x56});
    // Three bytes cannot fill an int32. The result is 0, neither the old 77 nor a number made from
    // 12 34 56.
    int32_t value = 77;
    in.XferInt32(value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(in.GetStreamState(), IPMStream::StreamState::kEndOfStream);
    // Nothing moves once the state is not good.
    int16_t after = 5;
    // Later reads also clear their variable, so a caller may read a whole record and check the
    // state once at the end.
    in.XferInt16(after);
    EXPECT_EQ(after, 0);
    bool flag = true;
    in.XferBool(flag);
    EXPECT_FALSE(flag);
}

}  // namespace

}  // namespace IPMStreamTestFile
