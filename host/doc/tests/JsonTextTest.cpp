// The document file's two codecs: JSON text (numbers back exactly as written, zero however its exponent reads,
// damage refused with its place) and base64 (one text for each byte string, everything else refused).
#include "host/doc/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/doc/Base64.h"
#include "host/doc/tests/JsonTreeDifference.h"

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

TEST(JsonTextTest, DecimalsReadAsTheNearestDouble)
{
    // Short decimals take a quicker way than long ones or ones with an exponent: each must read as the C
    // library's correctly rounded conversion of its text, with its sign (minus zero too).
    const char* const kTexts[] = {"0.0",     "-0.0",          "612.0",           "0.1",
                                  "-828.0",  "59616.0",       "123456789012.345", "0.000000000000001",
                                  "999999999999999.0", "9999999999999999.0", "0.30000000000000004", "1.5e1",
                                  "0.5",     "-100.25",       "3.14159265358979", "1234567.8901234567"};
    std::string list = "[";
    for (const char* text : kTexts) list += std::string(list.size() > 1 ? "," : "") + text;
    list += "]";
    JsonDocument json;
    ASSERT_TRUE(json.Parse(list)) << json.GetError();
    ASSERT_EQ(json.Root().Size(), std::size(kTexts));
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        SCOPED_TRACE(kTexts[i]);
        const double expected = std::strtod(kTexts[i], nullptr);
        const double read = json.Root().At(i).GetDouble();
        EXPECT_EQ(read, expected);
        EXPECT_EQ(std::signbit(read), std::signbit(expected));
    }
}

TEST(JsonTextTest, ListsOfNumbersReadAtOnce)
{
    struct Case {
        const char* text;
        size_t count;
        bool good;
    };
    const Case cases[] = {
        {"[1.5,-2,3e2,4]", 4, true},    // numbers of each kind
        {"[1,2,3,-4]", 4, true},        // packed whole numbers
        {"[1,2,3]", 4, false},          // too few
        {"[1,2,3,4,5]", 4, false},      // too many
        {"[1,2,\"3\",4]", 4, false},  // a text among them
        {"[1,2,null,4]", 4, false},
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4}", 4, false},  // an object of four members
        {"7", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument json;
        ASSERT_TRUE(json.Parse(c.text)) << json.GetError();
        double out[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(json.Root().GetNumbers(out, c.count), c.good);
        for (size_t i = 0; i < c.count; ++i) {
            const JsonValue element = json.Root().At(i);
            EXPECT_EQ(out[i], c.good ? element.GetDouble() : 9.0) << i;
        }
    }
    JsonDocument json;
    ASSERT_TRUE(json.Parse("[[1,2]]"));
    double out[2] = {};
    EXPECT_FALSE(json.Root().At(0).At(0).GetNumbers(out, 0));  // a packed element is no list
    EXPECT_FALSE(json.Root().At(5).GetNumbers(out, 0));        // an absent value
    EXPECT_TRUE(json.Root().At(0).GetNumbers(out, 2));
    EXPECT_EQ(out[1], 2.0);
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
        // Text that is not ASCII throughout has the UTF-8 of every string checked, wherever the other bytes are.
        {"a byte that starts no UTF-8 sequence", "[\"a\xFF\"]", false, 0, 3},
        {"a bad sequence after good ones", "[\"\xC3\xA9\",\"\xC3\"]", false, 0, 7},
        {"a bad sequence before a text of ASCII", "[\"\xE2\x82\",\"abc\"]", false, 0, 2},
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

TEST(JsonTextTest, DeepNestingIsRefusedWhereItGoesTooDeep)
{
    const size_t limit = JsonDocument::kMaxNesting;
    struct Case {
        std::string text;
        bool good;
    };
    const Case cases[] = {
        {std::string(limit, '[') + std::string(limit, ']'), true},
        {std::string(limit - 1, '[') + "{\"a\":1}" + std::string(limit - 1, ']'), true},
        {std::string(limit + 1, '[') + std::string(limit + 1, ']'), false},
        {std::string(limit, '[') + "{\"a\":1}" + std::string(limit, ']'), false},
        // Empty containers at the bound and one past it.
        {std::string(limit - 1, '[') + "{}" + std::string(limit - 1, ']'), true},
        {std::string(limit - 1, '[') + "[ ]" + std::string(limit - 1, ']'), true},
        {std::string(limit, '[') + "{}" + std::string(limit, ']'), false},
        {std::string(limit, '[') + "[]" + std::string(limit, ']'), false},
        {std::string(200000, '['), false},  // far deeper, and never closed
        {" " + std::string(limit, '[') + "{\"a\":" + std::string(100000, '{'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonDocument json;
        EXPECT_EQ(json.Parse(c.text), c.good);
        if (c.good) continue;
        EXPECT_EQ(json.GetError(), "values nested deeper than " + std::to_string(limit) + " levels");
        EXPECT_EQ(json.GetErrorOffset(), limit + (c.text[0] == ' ')) << "at the bracket that opens one level too many";
        EXPECT_TRUE(json.Root().IsNull());
    }
}

TEST(JsonTextTest, TextThatBeginsWithAClosingBracketIsEmpty)
{
    struct Case {
        const char* text;
        const char* error;
        size_t offset;
    };
    const Case cases[] = {
        {"]", "The document is empty.", 0},
        {" \n}", "The document is empty.", 2},
        {":1", "The document is empty.", 0},
        {"\t,", "The document is empty.", 1},
        {"", "The document is empty.", 0},
        {"x", "Invalid value.", 0},
        {"[}", "Invalid value.", 1},
        {"[1,]", "Invalid value.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument json;
        EXPECT_FALSE(json.Parse(c.text));
        EXPECT_EQ(json.GetError(), c.error);
        EXPECT_EQ(json.GetErrorOffset(), c.offset);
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

TEST(JsonTextTest, ListsOfWholeNumbersReadAsAnyOtherList)
{
    // The tree packs a list while its elements are all 32-bit whole numbers: each of these lists holds the same
    // five numbers first, packed or not, and they must answer alike.
    const std::string numbers = "0,1,-1,2147483647,-2147483648";
    const std::string texts[] = {
        "[" + numbers + "]",                       // packed whole
        "[" + numbers + ",\"x\"]",                 // unpacked by a text after them
        "[" + numbers + ",2147483648]",            // unpacked by a number too large for 32 bits
        "[" + numbers + ",[1]]",                   // unpacked by a list
        "[" + numbers + ",0.5]",                   // unpacked by a fraction
    };
    struct Expected {
        int32_t int32;
        bool isUint32;
        uint32_t uint32;
        double number;
    };
    const Expected expected[] = {
        {0, true, 0, 0}, {1, true, 1, 1}, {-1, false, 0, -1}, {2147483647, true, 2147483647u, 2147483647.0},
        {INT32_MIN, false, 0, -2147483648.0},
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JsonDocument json;
        ASSERT_TRUE(json.Parse(text)) << json.GetError();
        const JsonValue list = json.Root();
        ASSERT_TRUE(list.IsArray());
        ASSERT_EQ(list.Size(), text == texts[0] ? 5u : 6u);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const JsonValue element = list.At(i);
            EXPECT_TRUE(element.IsPresent());
            EXPECT_TRUE(element.IsNumber());
            EXPECT_TRUE(element.IsInt32());
            EXPECT_FALSE(element.IsString() || element.IsArray() || element.IsObject() || element.IsNull() || element.IsBool());
            EXPECT_EQ(element.GetInt32(), expected[i].int32);
            EXPECT_EQ(element.IsUint32(), expected[i].isUint32);
            EXPECT_EQ(element.GetUint32(), expected[i].uint32);
            EXPECT_EQ(element.GetDouble(), expected[i].number);
            EXPECT_EQ(element.Size(), 0u);
            EXPECT_FALSE(element.At(0).IsPresent());
            EXPECT_FALSE(element.Get("x").IsPresent());
        }
        EXPECT_FALSE(list.At(list.Size()).IsPresent());
    }
    JsonDocument large;
    ASSERT_TRUE(large.Parse("[2147483648,4294967295,4294967296,-2147483649]"));
    EXPECT_FALSE(large.Root().At(0).IsInt32());
    EXPECT_TRUE(large.Root().At(1).IsUint32());
    EXPECT_EQ(large.Root().At(1).GetUint32(), 4294967295u);
    EXPECT_FALSE(large.Root().At(2).IsUint32());
    EXPECT_EQ(large.Root().At(2).GetDouble(), 4294967296.0);
    EXPECT_FALSE(large.Root().At(3).IsInt32());
    EXPECT_EQ(large.Root().At(3).GetDouble(), -2147483649.0);
}

TEST(JsonTextTest, NestedValuesKeepTheirPlacesAndClearLetsThemGo)
{
    JsonDocument json;
    ASSERT_TRUE(json.Parse("{\"a\":[[1,2],[3,[4]],[]],\"b\":{\"c\":\"d\\u00e9\",\"e\":[true,null,1.5]},\"f\":-7,"
                           "\"g\":{},\"h\":false}"))
        << json.GetError();
    const JsonValue root = json.Root();
    ASSERT_EQ(root.MemberCount(), 5u);
    const char* names[] = {"a", "b", "f", "g", "h"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(root.MemberName(i), names[i]);
    const JsonValue a = root.Get("a");
    ASSERT_EQ(a.Size(), 3u);
    EXPECT_EQ(a.At(0).Size(), 2u);
    EXPECT_EQ(a.At(0).At(1).GetInt32(), 2);
    EXPECT_EQ(a.At(1).At(0).GetInt32(), 3);
    EXPECT_EQ(a.At(1).At(1).At(0).GetInt32(), 4);
    EXPECT_TRUE(a.At(2).IsArray());
    EXPECT_EQ(a.At(2).Size(), 0u);
    const JsonValue b = root.Get("b");
    EXPECT_EQ(b.Get("c").GetString(), "d\xC3\xA9");
    EXPECT_TRUE(b.Get("e").At(0).GetBool());
    EXPECT_TRUE(b.Get("e").At(1).IsNull());
    EXPECT_EQ(b.Get("e").At(2).GetDouble(), 1.5);
    EXPECT_FALSE(b.Get("e").At(2).IsInt32());
    EXPECT_EQ(root.MemberValue(2).GetInt32(), -7);
    EXPECT_TRUE(root.Get("g").IsObject());
    EXPECT_EQ(root.Get("g").MemberCount(), 0u);
    EXPECT_TRUE(root.Get("h").IsBool());
    EXPECT_FALSE(root.Get("h").GetBool());
    EXPECT_FALSE(root.Get("z").IsPresent());
    EXPECT_FALSE(root.MemberValue(5).IsPresent());

    json.Clear();
    EXPECT_TRUE(json.Root().IsNull());
    // A failed parse leaves null, not the values of the text before.
    ASSERT_TRUE(json.Parse("[1,2]"));
    EXPECT_FALSE(json.Parse("[1,"));
    EXPECT_TRUE(json.Root().IsNull());
}

// The host reads text with a reader of its own and leaves what it is not sure of to the library's: the two read
// every text alike, good or bad, whichever of them reads it in the end.
TEST(JsonTextTest, TheHostsReaderReadsAsTheLibrarysDoes)
{
    const std::string deep(JsonDocument::kMaxNesting, '[');
    const std::string cases[] = {
        // Escapes decoded in place, among them a pair of surrogates and a lone low one (the library takes it).
        R"({"a":"x\ny\"z\\\/\b\f\r\t","b":"\u00e9\u20AC\uD83D\uDE00","d":"\u0000"})",
        R"(["\uDC00"])", R"(["\uD83D"])", R"(["\uD83Dx"])", R"(["\uD83D\u0041"])", R"(["\q"])", R"(["\u12G4"])",
        // Numbers of every form: whole numbers past 32 and 64 bits, decimals of 15 and 16 digits, exponents.
        "[0,-0,-0.0,1.5,-12.25,123456789012345,1234567890123456,0.123456789012345,0.1234567890123456,"
        "18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,1e2,1E-5,2.5e+99,"
        "1e-400,-5e-0009]",
        "[1e100]", "[1e400]", "[-]", "[01]", "[1.]", "[.5]", "[1e]", "[1e+]", "[" + std::string(400, '7') + "]",
        // Spacing, empty containers, a name given twice, UTF-8 good and bad.
        " {\n\t\"k\" : [ true , false , null , { } , [ ] ] ,\"k\":{\"x\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}}\r\n",
        "[\"\xED\xA0\x80\"]", "[\"\xC0\xAF\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]", "[\"a\x01\"]",
        // Faults of the syntax.
        R"({"a":1,})", R"({"a" 1})", R"({a:1})", "[1 2]", "[tru]", "[nul]", "[1]]", "{\"a\":[1}", "\"open", "",
        "  ", "[1] [2]", deep + std::string(JsonDocument::kMaxNesting, ']'), "[" + deep,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        JsonDocument host, library;
        const bool read = host.Parse(text);
        EXPECT_EQ(read, library.ParseWithLibrary(text));
        EXPECT_EQ(host.GetError(), library.GetError());
        EXPECT_EQ(host.GetErrorOffset(), library.GetErrorOffset());
        EXPECT_EQ(host.HasDuplicateNames(), library.HasDuplicateNames());
        EXPECT_EQ(JsonTreeDifference(host.Root(), library.Root()), "");
    }
    // The decoded texts themselves.
    JsonDocument json;
    ASSERT_TRUE(json.Parse(cases[0]));
    EXPECT_EQ(json.Root().Get("a").GetString(), "x\ny\"z\\/\b\f\r\t");
    EXPECT_EQ(json.Root().Get("b").GetString(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(json.Root().Get("d").GetString(), std::string(1, '\0'));
}

// Members asked for in the order they stand are found by their place, and in any other order by their name;
// where an object names a member twice, the first is the one found, as Get finds it.
TEST(JsonTextTest, MembersAreFoundInAnyOrder)
{
    JsonDocument json;
    ASSERT_TRUE(json.Parse(R"({"a":1,"b":2,"c":3})"));
    size_t next = 0;
    EXPECT_EQ(json.Root().Get("a", next).GetInt32(), 1);
    EXPECT_EQ(json.Root().Get("c", next).GetInt32(), 3);
    EXPECT_EQ(json.Root().Get("b", next).GetInt32(), 2);
    EXPECT_FALSE(json.Root().Get("d", next).IsPresent());
    EXPECT_EQ(json.Root().Get("a", next).GetInt32(), 1);
    JsonDocument twice;
    ASSERT_TRUE(twice.Parse(R"({"a":1,"b":2,"a":3})"));
    next = 2;
    EXPECT_EQ(twice.Root().Get("a", next).GetInt32(), 1);
}

// Members looked for all at once answer what Get answers for each name, whatever the members' order, names
// absent or unknown, names given twice in the object, and places remembered from an object laid out otherwise.
TEST(JsonTextTest, MembersLookedForAtOnceAreWhatGetFinds)
{
    const std::vector<std::string_view> names = {"uid", "class", "alpha", std::string_view(), "beta", "data"};
    // One after another, with one set of places: each object is laid out as the one before it or otherwise.
    const char* const objects[] = {
        R"({"uid":1,"class":"x","alpha":{"v":1},"beta":{"v":2}})",
        R"({"uid":2,"class":"y","alpha":{"v":3},"beta":{"v":4}})",             // laid out alike
        R"({"uid":3,"class":"y","beta":{"v":5},"alpha":{"v":6}})",             // two members swapped
        R"({"uid":4,"class":"y","alpha":{"v":7},"beta":{"v":8},"data":[1]})",  // one more, at the end
        R"({"uid":5,"class":"y","alpha":{"v":9},"beta":{"v":10}})",            // one fewer again
        R"({"uid":5,"class":"y","alpha":{"v":9},"beta":{"v":10},"data":[2]})", // one more where none was
        R"({"uid":6,"class":"y","alpha":{"v":11},"other":0,"beta":{"v":12}})", // a member of another name
        R"({"uid":7,"alpha":{"v":13}})",                                       // places past the end
        R"({"uid":8,"class":"z","alpha":{"v":14},"alpha":{"v":15},"beta":1})", // a name given twice
        R"({"uid":8,"class":"z","alpha":{"v":17},"alpha":{"v":18},"beta":2})", // so again: the places hold
        R"({"uid":9,"class":"z","alpha":{"v":16},"beta":1})",                  // as the one before it, less one
        R"({"":0,"uid":10})",                                                  // an empty name matches no null name
        R"({})",
        R"([1,2])",
    };
    std::vector<size_t> places(names.size(), JsonValue::kNoPlace);
    for (const bool remembered : {false, true}) {
        for (const char* text : objects) {
            SCOPED_TRACE(std::string(text) + (remembered ? " (with places)" : ""));
            JsonDocument json;
            ASSERT_TRUE(json.Parse(text));
            const JsonValue object = json.Root();
            std::vector<JsonValue> out(names.size());
            const size_t found = object.GetMembers(names.data(), names.size(), out.data(), remembered ? places.data() : nullptr);
            size_t expected = 0;
            for (size_t i = 0; i < names.size(); ++i) {
                const JsonValue wanted = names[i].data() ? object.Get(names[i]) : JsonValue();
                EXPECT_EQ(out[i].IsPresent(), wanted.IsPresent()) << i;
                EXPECT_TRUE(out[i].SameAs(wanted)) << i;
                expected += wanted.IsPresent();
                if (!remembered) continue;
                // The places now say where each was found.
                if (!wanted.IsPresent()) {
                    EXPECT_EQ(places[i], JsonValue::kNoPlace) << i;
                } else {
                    ASSERT_LT(places[i], object.MemberCount()) << i;
                    EXPECT_EQ(object.MemberName(places[i]), names[i]) << i;
                    EXPECT_TRUE(object.MemberValue(places[i]).SameAs(wanted)) << i;
                }
            }
            EXPECT_EQ(found, expected);
        }
    }
}

// An object of more members than a block of the parsed values holds: each member is found, in order or not.
TEST(JsonTextTest, MembersOfALargeObjectAreFound)
{
    std::string text = "{";
    constexpr int kMembers = 3000;
    for (int i = 0; i < kMembers; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i * 7);
    text += "}";
    JsonDocument json;
    ASSERT_TRUE(json.Parse(text));
    const JsonValue root = json.Root();
    size_t next = 0;
    for (const int i : {0, 1, 1023, 1024, 1500, 2047, 2048, 2999, 5, 2998}) {
        const std::string name = "m" + std::to_string(i);
        EXPECT_EQ(root.Get(name, next).GetInt32(), i * 7) << name;
        EXPECT_EQ(next, static_cast<size_t>(i) + 1) << name;
        EXPECT_EQ(root.Get(name).GetInt32(), i * 7) << name;
    }
    EXPECT_FALSE(root.Get("m3000", next).IsPresent());
    const std::vector<std::string> owned = {"m2999", "m0", "m1024", "nothing"};
    const std::vector<std::string_view> names(owned.begin(), owned.end());
    std::vector<JsonValue> out(names.size());
    EXPECT_EQ(root.GetMembers(names.data(), names.size(), out.data()), 3u);
    EXPECT_EQ(out[0].GetInt32(), 2999 * 7);
    EXPECT_EQ(out[1].GetInt32(), 0);
    EXPECT_EQ(out[2].GetInt32(), 1024 * 7);
    EXPECT_FALSE(out[3].IsPresent());
}

// A list read at once as 32-bit unsigned whole numbers holds what its elements read one by one hold, and only
// a list whose every element is one reads so.
TEST(JsonTextTest, ListsOfUnsignedNumbersReadAtOnceAsElementByElement)
{
    const char* const lists[] = {
        "[1,2,3]", "[]", "[0]", "[2147483647,2147483648,4294967295]", "[4294967296]", "[1,-1]", "[-1]",
        "[1.0]", "[1,\"2\"]", "[1,null]", "[[1]]", "{\"a\":1}", "7", "\"text\"",
    };
    for (const char* text : lists) {
        SCOPED_TRACE(text);
        JsonDocument json;
        ASSERT_TRUE(json.Parse(text));
        const JsonValue list = json.Root();
        bool each = list.IsArray();
        std::vector<uint32_t> expected;
        for (size_t i = 0; each && i < list.Size(); ++i) {
            each = list.At(i).IsUint32();
            expected.push_back(list.At(i).GetUint32());
        }
        if (!each) expected.clear();
        std::vector<uint32_t> read = {99, 98};
        EXPECT_EQ(list.GetUint32s(read), each);
        EXPECT_EQ(read, expected);
    }
    JsonDocument json;
    ASSERT_TRUE(json.Parse("[5,6]"));
    std::vector<uint32_t> read = {1};
    EXPECT_FALSE(json.Root().At(0).GetUint32s(read));  // an element of a packed list is no list
    EXPECT_TRUE(read.empty());
}

// A list of more numbers than a block of the parsed values holds is read at once as element by element; one
// that is not all numbers leaves what it was read into as it was.
TEST(JsonTextTest, LongListsOfNumbersReadAtOnce)
{
    constexpr size_t kCount = 5000;
    for (const bool numbersOnly : {true, false}) {
        std::string text = "[";
        for (size_t i = 0; i < kCount; ++i)
            text += (i ? "," : "") + (!numbersOnly && i == kCount - 1 ? std::string("true") : std::to_string(i) + ".5");
        text += "]";
        JsonDocument json;
        ASSERT_TRUE(json.Parse(text));
        std::vector<double> numbers(kCount, -1);
        EXPECT_EQ(json.Root().GetNumbers(numbers.data(), kCount), numbersOnly);
        for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(numbers[i], numbersOnly ? json.Root().At(i).GetDouble() : -1) << i;
    }
}

// Two values read alike only when they are written alike: a whole number is not its decimal, zero not minus
// zero, members in another order differ, and numbers beyond a double's precision are told apart.
TEST(JsonTextTest, ValuesAreTheSameOnlyWhenTheyReadTheSame)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {R"({"x":1,"y":[1,2,-3],"z":{"t":"a\u00e9"}})", R"({"x":1,"y":[1,2,-3],"z":{"t":"a\u00e9"}})", true},
        {"[]", "[]", true},
        {"{}", "{}", true},
        {"null", "null", true},
        {"[true,false]", "[true,false]", true},
        {"100.0", "100.0", true},
        {"100.0", "100", false},
        {"0.0", "-0.0", false},
        {"1", "-1", false},
        {"4294967296", "4294967297", false},
        {"9007199254740993", "9007199254740992", false},
        {"-2147483649", "-2147483649", true},
        {"[1,2]", "[1,2,3]", false},
        {"[1,2]", "[1,2.0]", false},  // a packed list and one of nodes
        {"[1,\"a\"]", "[1,\"a\"]", true},
        {"[]", "{}", false},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},
        {R"({"a":1})", R"({"a":1,"b":2})", false},
        {R"({"a":"x"})", R"({"a":"y"})", false},
        {R"({"a":"x"})", R"({"b":"x"})", false},
        {"true", "false", false},
        {"null", "false", false},
        {R"("1")", "1", false},
        {R"([[[1]]])", R"([[[2]]])", false},
    };
    for (const Case& c : cases) {
        JsonDocument a, b;
        ASSERT_TRUE(a.Parse(c.a)) << c.a;
        ASSERT_TRUE(b.Parse(c.b)) << c.b;
        EXPECT_EQ(a.Root().SameAs(b.Root()), c.same) << c.a << " against " << c.b;
        EXPECT_EQ(b.Root().SameAs(a.Root()), c.same) << c.b << " against " << c.a;
    }
    JsonDocument json;
    ASSERT_TRUE(json.Parse(R"({"a":[1]})"));
    EXPECT_FALSE(json.Root().Get("missing").SameAs(json.Root()));
    EXPECT_TRUE(json.Root().Get("missing").SameAs(json.Root().Get("other")));
    // Elements of a packed list against whole numbers of nodes.
    JsonDocument packed, nodes;
    ASSERT_TRUE(packed.Parse("[7,-7]"));
    ASSERT_TRUE(nodes.Parse(R"([7,-7,"x"])"));
    EXPECT_TRUE(packed.Root().At(0).SameAs(nodes.Root().At(0)));
    EXPECT_TRUE(packed.Root().At(1).SameAs(nodes.Root().At(1)));
    EXPECT_FALSE(packed.Root().At(0).SameAs(nodes.Root().At(1)));
}

// The parse tells whether any object, at any depth and of any size, names a member twice.
TEST(JsonTextTest, NamesGivenTwiceAreNoticedAtAnyDepth)
{
    std::string large = "{", largeTwice;
    for (int i = 0; i < 40; ++i) large += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    largeTwice = large + ",\"m17\":0}";
    large += "}";
    const struct {
        std::string text;
        bool twice;
    } cases[] = {
        {R"({"a":1,"b":2,"ab":3,"ba":4,"":5})", false},
        {R"({"a":1,"b":2,"a":3})", true},
        {R"({"":1,"":2})", true},
        {R"({"class":1,"frame":2,"geometry":3,"override":4})", false},  // lengths and ends alike, names not
        {R"([{"x":1},{"x":2},{"y":{"z":[{"q":1,"q":2}]}}])", true},
        {R"({"a":{"a":{"a":1}}})", false},
        {large, false},
        {largeTwice, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        JsonDocument json;
        ASSERT_TRUE(json.Parse(c.text)) << json.GetError();
        EXPECT_EQ(json.HasDuplicateNames(), c.twice);
    }
}

// Plain bytes of a string are passed over several at a time: whatever ends the run (the closing quote, an escape,
// a byte of UTF-8, a control character) is found at every place of the run, in strings of every length up to
// past two runs, and in a string left open where the text ends.
TEST(JsonTextTest, StringsEndWhereverTheirLastPlainByteStands)
{
    const struct {
        std::string stop;      // what follows the plain bytes
        std::string decoded;   // what the string holds after them, when the text is JSON
        bool json;
    } stops[] = {
        {"\"", "", true},
        {"\\n\"", "\n", true},
        {"\xC3\xA9\"", "\xC3\xA9", true},
        {"\x7F\"", "\x7F", true},
        {"\x1F\"", "", false},
        {"\xFF\"", "", false},
        {"", "", false},  // the text ends inside the string
    };
    for (const auto& stop : stops) {
        for (size_t plain = 0; plain <= 40; ++plain) {
            const std::string run(plain, 'p');
            const std::string text = "[\"" + run + stop.stop + (stop.stop.empty() ? "" : "]");
            SCOPED_TRACE(text);
            JsonDocument host, library;
            EXPECT_EQ(host.Parse(text), stop.json);
            EXPECT_EQ(library.ParseWithLibrary(text), stop.json);
            EXPECT_EQ(host.GetError(), library.GetError());
            EXPECT_EQ(host.GetErrorOffset(), library.GetErrorOffset());
            if (stop.json) {
                EXPECT_EQ(host.Root().At(0).GetString(), run + stop.decoded);
            }
        }
    }
}

// A text read element by element: each element of the named list is handed over as it is read, with the
// values Parse gives it; a text not read so is given back as it was, escapes and all, and so is one that was.
TEST(JsonTextTest, ListsAreHandedOverElementByElement)
{
    const std::string text =
        R"({"head":"a\"b","items":[{"n":1,"s":"x\ty"},[2,3],"\u00e9",{"n":4}],"tail":[5]})";
    std::vector<std::string> seen;
    JsonDocument each;
    std::string given = text;
    ASSERT_TRUE(each.ParseEach(given, "items", [&](JsonValue element, size_t index) {
        JsonDocument whole;
        EXPECT_TRUE(whole.Parse(text));
        EXPECT_EQ(JsonTreeDifference(element, whole.Root().Get("items").At(index)), "") << index;
        seen.push_back(std::to_string(index));
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(each.Root().Get("head").GetString(), "a\"b");
    EXPECT_EQ(each.Root().Get("items").Size(), 0u);
    EXPECT_EQ(each.Root().Get("tail").At(0).GetInt32(), 5);
    EXPECT_EQ(each.GiveBackText(), text);

    struct Case {
        const char* why;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"a refused element", text, false},
        {"bad text after the list", R"({"items":["\n",1],"x":tru})", false},
        {"an element naming a member twice", R"({"items":[{"a":"\"","a":2}]})", false},
        {"a name given twice in the root", R"({"x":"\"","items":[],"x":1})", true},
        {"no list of that name", R"({"other":["\""]})", true},
        {"a root that is no object", R"(["items"])", false},
        // An element stands two levels deep: it may nest two levels less than a text.
        {"an element nested as deep as it may", "{\"items\":[" + std::string(JsonDocument::kMaxNesting - 2, '[') +
                                                   std::string(JsonDocument::kMaxNesting - 2, ']') + "]}", true},
        {"an element nested too deep", "{\"items\":[" + std::string(JsonDocument::kMaxNesting - 1, '[') +
                                           std::string(JsonDocument::kMaxNesting - 1, ']') + "]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        JsonDocument json;
        std::string back = c.text;
        const bool read = json.ParseEach(back, "items", [&](JsonValue, size_t index) { return index < 3; });
        EXPECT_EQ(read, c.read);
        if (read) back = json.GiveBackText();
        EXPECT_EQ(back, c.text);
    }
}

// Elements of many values, nested, of numbers that turn to other values, and between them small ones: each is
// handed over as Parse reads it, however much more or less than the element before it holds.
TEST(JsonTextTest, LargeAndSmallElementsAreHandedOverAsParseReadsThem)
{
    const auto large = [](int members) {
        std::string element = "{";
        for (int m = 0; m < members; ++m) {
            const std::string n = std::to_string(m);
            element += (m ? ",\"m" : "\"m") + n + "\":[" + n + ",{\"x\":" + n + ",\"y\":[]},[" + n + "," + n + ".5],{}]";
        }
        std::string numbers = "[";
        for (int i = 0; i < 3 * members; ++i) numbers += std::to_string(i * 7919 - 1000) + ",";
        return element + ",\"numbers\":" + numbers + "\"x\",[1]]}";
    };
    const std::string text = "{\"items\":[" + large(40) + ",{},[]," + large(300) + ",{\"a\":1}," + large(5) + "]}";
    JsonDocument whole;
    ASSERT_TRUE(whole.Parse(text)) << whole.GetError();
    const JsonValue items = whole.Root().Get("items");
    JsonDocument each;
    std::string given = text;
    size_t seen = 0;
    ASSERT_TRUE(each.ParseEach(given, "items", [&](JsonValue element, size_t index) {
        EXPECT_EQ(JsonTreeDifference(element, items.At(index)), "") << index;
        EXPECT_TRUE(element.SameAs(items.At(index))) << index;
        ++seen;
        return true;
    }));
    EXPECT_EQ(seen, items.Size());
    EXPECT_EQ(items.At(3).Get("m299").At(1).Get("x").GetInt32(), 299);
    EXPECT_EQ(items.At(3).Get("numbers").Size(), 902u);
}

// The members of an element handed over keep the text they were read from, spaces around them left out, while
// nothing in the element was decoded in place; nested values, other elements' values and values of parsed texts
// keep none.
TEST(JsonTextTest, MembersOfAnElementKnowTheTextTheyWereReadFrom)
{
    const std::string text = "{\"items\":[{\"a\": [1, 2] ,\"b\":\"x\" , \"c\":{\"d\":{}},\"e\":-0.5e1,\"f\":true},"
                             "{\"a\":\"\\n\",\"b\":1},[1,{\"a\":2}],{},{ \"a\" : 1 , \"b\"\t:[ 2 ]\n}],\"x\":{\"y\":1}}";
    std::vector<std::vector<std::string>> seen;
    JsonDocument each;
    std::string given = text;
    ASSERT_TRUE(each.ParseEach(given, "items", [&](JsonValue element, size_t) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < element.MemberCount(); ++i) texts.emplace_back(element.MemberValue(i).SourceText());
        if (element.IsObject() && element.MemberCount() > 0) {
            EXPECT_TRUE(element.SourceText().empty());
            EXPECT_TRUE(element.MemberValue(0).At(0).SourceText().empty());
        }
        if (element.IsArray()) {
            EXPECT_TRUE(element.At(1).Get("a").SourceText().empty());
        }
        seen.push_back(texts);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"[1, 2]", "\"x\"", "{\"d\":{}}", "-0.5e1", "true"},
                                                           {"", ""},  // an escape was decoded in it
                                                           {},
                                                           {},
                                                           {"1", "[ 2 ]"}}));
    EXPECT_TRUE(each.Root().Get("x").Get("y").SourceText().empty());
    EXPECT_TRUE(each.Root().Get("x").SourceText().empty());
    JsonDocument whole;
    ASSERT_TRUE(whole.Parse(R"({"a":1})"));
    EXPECT_TRUE(whole.Root().Get("a").SourceText().empty());
}

}  // namespace

}  // namespace JsonTextTestFile
