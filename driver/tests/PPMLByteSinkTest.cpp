// The Base64 sink over inputs larger than the slice it encodes at a time: whatever the writes, the text is whole
// lines of 64 characters ended by "\r" (the last one shorter), it decodes back to the input, and a failed write of
// the next sink stops the encoding with its status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/PPMLByteSink.h"

namespace PPMLByteSinkTestFile {

namespace {

std::string Input(size_t n)
{
    std::string bytes(n, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Standard Base64 decoded with a bit accumulator, line ends skipped; "" on a character outside the alphabet.
std::string Decode(const std::string& text)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '\r' || c == '=') continue;
        const size_t value = alphabet.find(c);
        if (value == std::string::npos) return "";
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Each line but the last holds 64 characters; every line ends in "\r".
void ExpectLines(const std::string& text)
{
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\r');
    size_t start = 0;
    for (size_t end = text.find('\r'); end != std::string::npos; end = text.find('\r', start)) {
        if (end + 1 < text.size()) {
            ASSERT_EQ(end - start, 64u) << "the line at " << start;
        } else {
            EXPECT_LE(end - start, 64u);
            EXPECT_GT(end - start, 0u);
        }
        start = end + 1;
    }
}

// A sink that takes bytes until a limit and then answers a disk-full status.
class FillingSink final : public ByteSink {
public:
    explicit FillingSink(size_t limit) : fLimit(limit) {}
    int16_t Write(const void* bytes, size_t count) override
    {
        if (fBytes.size() + count > fLimit) return 28;
        fBytes.append(static_cast<const char*>(bytes), count);
        ++fWrites;
        return 0;
    }
    using ByteSink::Write;
    std::string fBytes;
    size_t fWrites = 0;

private:
    size_t fLimit;
};

TEST(PPMLByteSinkTest, LargeInputsEncodeAlikeWhateverTheWrites)
{
    // 4,096 lines of 48 bytes are one slice: inputs around one and several slices, and writes that leave a
    // group or a line open across them.
    const size_t kSlice = 4096 * 48;
    for (const size_t size : {kSlice - 1, kSlice, kSlice + 1, 3 * kSlice + 50, size_t{1000000}}) {
        const std::string input = Input(size);
        StringByteSink once;
        {
            Base64ByteSink encoder(once);
            ASSERT_EQ(encoder.Write(input), 0);
            ASSERT_EQ(encoder.Finish(), 0);
        }
        SCOPED_TRACE(size);
        ExpectLines(once.Bytes());
        EXPECT_EQ(once.Bytes().size(), (size + 2) / 3 * 4 + ((size + 2) / 3 + 15) / 16);
        EXPECT_EQ(Decode(once.Bytes()), input);
        for (const std::vector<size_t>& pieces :
             {std::vector<size_t>{1, kSlice, 7}, std::vector<size_t>{kSlice + 2, 47}, std::vector<size_t>{65537}}) {
            StringByteSink split;
            Base64ByteSink encoder(split);
            size_t at = 0;
            for (size_t piece = 0; at < size; ++piece) {
                const size_t n = std::min(pieces[piece % pieces.size()], size - at);
                ASSERT_EQ(encoder.Write(input.data() + at, n), 0);
                at += n;
            }
            ASSERT_EQ(encoder.Finish(), 0);
            EXPECT_EQ(split.Bytes(), once.Bytes());
        }
    }
}

TEST(PPMLByteSinkTest, ASliceGoesOnInOneWriteAndAFailedWriteStopsTheEncoding)
{
    const std::string input = Input(3 * 4096 * 48);
    FillingSink all(size_t{1} << 30);
    {
        Base64ByteSink encoder(all);
        ASSERT_EQ(encoder.Write(input), 0);
        ASSERT_EQ(encoder.Finish(), 0);
    }
    EXPECT_EQ(all.fWrites, 3u);  // three slices, and no tail

    // Room for one slice only: the second write fails, the sink keeps the status and takes nothing more.
    FillingSink small(4096 * 65);
    Base64ByteSink encoder(small);
    EXPECT_EQ(encoder.Write(input), 28);
    EXPECT_EQ(small.fBytes.size(), 4096u * 65);
    EXPECT_EQ(encoder.Write("more"), 28);
    EXPECT_EQ(encoder.Finish(), 28);
    EXPECT_EQ(small.fBytes.size(), 4096u * 65);
}

}  // namespace

}  // namespace PPMLByteSinkTestFile
