// The shared byte helpers: little-endian numbers at an address and in record fields, and the stream form of a
// block that may be absent (int32 length, -1 for none, then the bytes) as the workspace bytes keep it: round
// trips, and lengths the stream does not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes/LengthPrefixedBytes.h"
#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/WorkspaceBytes.h"
#include "host/base/MemoryStream.h"

namespace ByteHelpersTestFile {

namespace {

TEST(ByteHelpersTest, LittleEndianNumbersAtAnAddressAndInFields)
{
    uint8_t bytes[4] = {};
    LittleEndian::Put32(bytes, 0x12345678u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(LittleEndian::Get32(bytes), 0x12345678u);
    const uint8_t negative[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(LittleEndian::GetSigned32(negative), -2);
    EXPECT_EQ(LittleEndian::Get32(negative), 0xFFFFFFFEu);
    LittleEndian::Put16(bytes, 0xBEEF);
    EXPECT_EQ(bytes[0], 0xEF);
    EXPECT_EQ(bytes[1], 0xBE);
    EXPECT_EQ(LittleEndian::Get16(bytes), 0xBEEF);

    LEInt32 field{};
    field.Set(-123456);
    EXPECT_EQ(field.Get(), -123456);
    EXPECT_EQ(LittleEndian::GetSigned32(field.bytes), -123456);
    LEInt16 small{};
    small.Set(-3);
    EXPECT_EQ(small.Get(), -3);
    EXPECT_EQ(small.bytes[0], 0xFD);
    EXPECT_EQ(small.bytes[1], 0xFF);
}

// The bytes of a stream that holds the length (big-endian, the stream's order) and then the given bytes.
std::vector<uint8_t> Form(int32_t length, const std::string& bytes)
{
    const auto n = static_cast<uint32_t>(length);
    std::vector<uint8_t> out{uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

TEST(ByteHelpersTest, ABlockThatMayBeAbsentIsWrittenAsItsLengthAndBytes)
{
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        std::vector<uint8_t> stored;
    };
    const Case cases[] = {
        {"none", std::nullopt, Form(-1, "")},
        {"empty", std::string(), Form(0, "")},
        {"three bytes", std::string("abc"), Form(3, "abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStreamWrite out;
        std::optional<std::string> written = c.bytes;
        ReadWriteWorkspaceBytes(&out, written);
        EXPECT_EQ(out.GetBytes(), c.stored);
        MemoryStreamRead in(out.GetBytes());
        std::optional<std::string> read = std::string("old");
        ReadWriteWorkspaceBytes(&in, read);
        EXPECT_EQ(read, c.bytes);
        EXPECT_EQ(in.GetStreamState(), IPMStream::StreamState::kGood);
    }
}

TEST(ByteHelpersTest, ALengthTheStreamDoesNotHoldReadsNoneAndMarksTheStream)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        IPMStream::StreamState onDamage;
        IPMStream::StreamState after;
    };
    const Case cases[] = {
        {"one byte short", Form(4, "abc"), IPMStream::StreamState::kFailure, IPMStream::StreamState::kFailure},
        {"far past the end", Form(0x7FFFFFFF, "abc"), IPMStream::StreamState::kEndOfStream,
         IPMStream::StreamState::kEndOfStream},
        {"a negative length other than -1", Form(-5, "abc"), IPMStream::StreamState::kFailure,
         IPMStream::StreamState::kGood},
        {"no length at all", {0x00, 0x01}, IPMStream::StreamState::kFailure, IPMStream::StreamState::kEndOfStream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStreamRead in(c.stream);
        EXPECT_EQ(LengthPrefixedBytes::Read(&in, c.onDamage), std::nullopt);
        EXPECT_EQ(in.GetStreamState(), c.after);
    }
    // The bytes that are there are read when the length fits them exactly.
    MemoryStreamRead exact(Form(3, "abc"));
    EXPECT_EQ(LengthPrefixedBytes::Read(&exact), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

}  // namespace

}  // namespace ByteHelpersTestFile
