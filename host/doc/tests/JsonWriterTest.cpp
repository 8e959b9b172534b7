// The document file's JSON writer: RapidJSON's compact form, byte for byte.
#include "host/doc/JsonText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/internal/dtoa.h>

namespace JsonWriterTestFile {

namespace {

// The writer writes RapidJSON's compact form to the byte: whole numbers as its shortest form writes them (its
// dtoa, without the search for the shortest digits), texts escaped as it escapes them (the quote, the backslash
// and control characters, \b \f \n \r \t by name and the others as \u00XX; bytes beyond ASCII as they are), a
// comma between elements and members and a colon after names.
TEST(JsonWriterTest, WritesTheLibrarysCompactForm)
{
    const auto shortest = [](double value) {
        char text[32];
        return std::string(text, rapidjson::internal::dtoa(value, text));
    };
    const double numbers[] = {0.0, -0.0, 1.0, -1.0, 612.0, 792.0, 18216.0, -4.0e6, 1e15, 123456789012345.0,
                              9007199254740991.0, -9007199254740991.0, 9007199254740992.0, 1e21, 1e22, 0.5, -2.25,
                              1.0 / 3.0, 5e-324};
    std::vector<double> all(std::begin(numbers), std::end(numbers));
    for (int64_t value = -2000; value <= 200000; value += 7) all.push_back(static_cast<double>(value));
    for (const double value : all) {
        JsonWriter one;
        one.Double(value);
        ASSERT_EQ(std::string(one.GetText(), one.GetLength()), shortest(value)) << value;
    }
    const struct {
        std::string text;
        std::string written;
    } texts[] = {
        {"", R"("")"},
        {"frame", R"("frame")"},
        {"a\"b", R"("a\"b")"},
        {"back\\slash/", R"("back\\slash/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1F\x7F", 3) + std::string(1, '\0'), "\"\\u0001\\u001F\x7F\\u0000\""},
        {"caf\xC3\xA9 \xFF", "\"caf\xC3\xA9 \xFF\""},
        // Bytes to escape and bytes beyond ASCII at every place of eight.
        {"01234567\"abcdefg\x01hijklmn\xC3\xA9opqrst\\uvwxyz", "\"01234567\\\"abcdefg\\u0001hijklmn\xC3\xA9opqrst\\\\uvwxyz\""},
        {std::string(64, 'x') + "\n", "\"" + std::string(64, 'x') + "\\n\""},
    };
    for (const auto& t : texts) {
        JsonWriter one;
        one.String(t.text);
        EXPECT_EQ(std::string(one.GetText(), one.GetLength()), t.written) << t.written;
    }
    JsonWriter writer;
    writer.StartObject();
    writer.Key("a");
    writer.StartArray();
    writer.Int(-3);
    writer.Uint(18446744073709551615u);
    writer.Double(2.5);
    writer.Bool(true);
    writer.Bool(false);
    writer.String("x");
    writer.StartObject();
    writer.EndObject();
    writer.StartArray();
    writer.EndArray();
    writer.EndArray();
    writer.Key("b");
    writer.StartObject();
    writer.Key("c");
    writer.Double(1.0);
    writer.EndObject();
    writer.EndObject();
    writer.Raw(",\n");
    writer.BeginValue();
    writer.StartArray();
    writer.EndArray();
    EXPECT_EQ(std::string(writer.GetText(), writer.GetLength()),
              R"({"a":[-3,18446744073709551615,2.5,true,false,"x",{},[]],"b":{"c":1.0}})" ",\n[]");
}

}  // namespace

}  // namespace JsonWriterTestFile
