// The document file's two codecs: JSON text (numbers back exactly as written, zero however its exponent reads,
// damage refused with its place) and base64 (one text for each byte string, everything else refused).
#include "host/doc/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/doc/Base64.h"

namespace JsonTextTestFile {

namespace {

TEST(JsonTextTest, NumbersReadBackAsTheyWereWritten)
{
    const double kValues[] = {0.1, 1.0 / 3, 612.0, -0.25, 1e-300, 1.7976931348623157e308, 5e-324, 123456789.125};
    JsonWriter writer;
    writer.BeginValue();
    writer.StartArray();
    for (double value : kValues) writer.Double(value);
    writer.EndArray();
    JsonDocument json;
    ASSERT_TRUE(json.Parse(std::string(writer.GetText(), writer.GetLength()))) << json.GetError();
    ASSERT_EQ(json.Root().Size(), std::size(kValues));
    for (size_t i = 0; i < std::size(kValues); ++i) EXPECT_EQ(json.Root().At(i).GetDouble(), kValues[i]) << i;
}

TEST(JsonTextTest, TextThatIsNotJsonSaysWhereItFails)
{
    struct Case {
        const char* why;
        std::string text;
        bool good;
        double first;  // the first element, when good
        size_t offset; // where it fails, when not
    };
    const Case cases[] = {
        {"zero with an exponent (from the reader's fuzz target)", "[0e44, -0.0E-7, 1e2]", true, 0, 0},
        {"an exponent of zeros on a number", "[2.5e000]", true, 2.5, 0},
        {"a string that looks like a number keeps its text", "[\"0e44\"]", true, 0, 0},
        {"a number too large", "[1e400]", false, 0, 1},
        // From the reader's fuzz target: long significands with large exponents.
        {"a long significand times a large power of ten is too large", "[7," + std::string(100, '3') + "e000300]",
         false, 0, 3},
        {"a long significand far below the smallest double is zero", "[" + std::string(80, '3') + ".4444E-0418]",
         true, 0, 0},
        {"a long exact decimal reads as its nearest double",
         "[0.1000000000000000055511151231257827021181583404541015625]", true, 0.1, 0},
        {"one past the largest double's digits rounds down to it",
         "[179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207"
         "0963302864166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644"
         "7573027006985557136695962284291481986083493647529271907416844436551070434271155969950809304288017790"
         "4174497791.9]",
         true, 1.7976931348623157e308, 0},
        {"text after the value", "[1] x", false, 0, 4},
        {"a cut UTF-8 sequence (from the reader's fuzz target)", "[\"\xF3", false, 0, 2},
        {"a comment", "[1 /* one */]", false, 0, 3},
        {"a zero byte", std::string("[1,\0 2]", 7), false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        JsonDocument json;
        EXPECT_EQ(json.Parse(c.text), c.good) << json.GetError();
        if (c.good && json.Root().At(0).IsNumber()) {
            EXPECT_EQ(json.Root().At(0).GetDouble(), c.first);
        }
        if (c.good && json.Root().At(0).IsString()) {
            EXPECT_EQ(json.Root().At(0).GetString(), "0e44");
        }
        if (!c.good) {
            EXPECT_FALSE(json.GetError().empty());
            EXPECT_EQ(json.GetErrorOffset(), c.offset);
        }
    }
}

TEST(JsonTextTest, Base64HasOneTextForEachByteString)
{
    struct Case {
        const char* text;
        bool good;
        const char* bytes;  // when good
    };
    const Case cases[] = {
        {"", true, ""},              // RFC 4648's test vectors
        {"Zg==", true, "f"},
        {"Zm8=", true, "fo"},
        {"Zm9v", true, "foo"},
        {"Zm9vYmFy", true, "foobar"},
        {"Zm9", false, nullptr},     // not a multiple of four
        {"Zh==", false, nullptr},    // bits left over that are not zero
        {"Zm9=", false, nullptr},
        {"Z===", false, nullptr},    // too much padding
        {"Zg==Zg==", false, nullptr},// padding inside
        {"Zm9v!A==", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> bytes{9};
        EXPECT_EQ(Base64::Decode(c.text, bytes), c.good);
        if (!c.good) {
            EXPECT_EQ(bytes, std::vector<uint8_t>{9});
            continue;
        }
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        EXPECT_EQ(Base64::Encode(bytes), c.text);
    }
}

}  // namespace

}  // namespace JsonTextTestFile
