// Code 128 against libzint: our font texts, turned back into modules, must equal libzint's symbol for the same
// data where both choose the same code sets, and must decode to the same data with a right check character
// everywhere.
#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>

#include "linearcodes/Code128Encoder.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/oracle/Code128Patterns.h"

namespace Code128OracleTestFile {

namespace {

using ZintSymbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

ZintSymbol ZintCode128(const std::string& data)
{
    ZintSymbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE128;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    if (error >= ZINT_ERROR) {
        ADD_FAILURE() << "libzint refused the data: " << symbol->errtxt;
        return ZintSymbol(nullptr, &ZBarcode_Delete);
    }
    return symbol;
}

std::string Modules(int value)
{
    const auto modules = ModulesFromCode128Letters(Code128Letters(value), false);
    return modules ? *modules : std::string();
}

TEST(Code128OracleTest, EverySymbolPatternEqualsLibzints)
{
    // A lone printable character is set B: start, the character, check, stop.
    for (int value = 0; value <= 94; ++value) {
        SCOPED_TRACE(value);
        const ZintSymbol symbol = ZintCode128(std::string(1, static_cast<char>(value + 32)));
        ASSERT_TRUE(symbol);
        const std::string theirs = ModulesFromZint(*symbol);
        EXPECT_EQ(theirs.substr(0, 11), Modules(kCode128StartB));
        EXPECT_EQ(theirs.substr(11, 11), Modules(value));
    }
    // A lone control character is set A (values 64-95).
    for (int value = 64; value <= 95; ++value) {
        SCOPED_TRACE(value);
        const ZintSymbol symbol = ZintCode128(std::string(1, static_cast<char>(value - 64)));
        ASSERT_TRUE(symbol);
        const std::string theirs = ModulesFromZint(*symbol);
        EXPECT_EQ(theirs.substr(0, 11), Modules(kCode128StartA));
        EXPECT_EQ(theirs.substr(11, 11), Modules(value));
    }
    // Four digits are set C: two digit pairs (values 0-99).
    for (int value = 0; value <= 99; ++value) {
        SCOPED_TRACE(value);
        const std::string pair = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        const ZintSymbol symbol = ZintCode128(pair + pair);
        ASSERT_TRUE(symbol);
        const std::string theirs = ModulesFromZint(*symbol);
        EXPECT_EQ(theirs.substr(0, 11), Modules(kCode128StartC));
        EXPECT_EQ(theirs.substr(11, 11), Modules(value));
    }
}

TEST(Code128OracleTest, SetChoosingEncoderAgreesWithLibzint)
{
    struct Case {
        const char* why;
        std::string data;      // what our encoder gets
        std::string meaning;   // the data the symbol carries (tilde codes expanded)
        bool sameSets;         // libzint chooses the same code sets, so the modules must be equal
    };
    const Case kCases[] = {
        {"letters and three digits", "ABC123", "ABC123", true},
        {"even digit run", "123456", "123456", true},
        {"odd digit run after a letter", "A1234567", "A1234567", true},
        {"odd digit run at the start", "12345", "12345", true},
        {"ten digits", "1234567890", "1234567890", true},
        {"mixed case and space", "Hello World", "Hello World", true},
        {"punctuation", "Code-128 (test)!", "Code-128 (test)!", true},
        // libzint shifts to set A for the lone control character (one character shorter); the encoder switches to
        // set A and back to B, as its set rules say. Both symbols carry the same data.
        {"a control character after lower case", std::string("ab\x01" "c"), std::string("ab\x01" "c"), false},
        {"control character first", std::string("\x01" "ABC"), std::string("\x01" "ABC"), true},
        // libzint starts in set A when a control character follows; the encoder chooses the start set from the first
        // byte alone (B) and switches to A at the control character.
        {"tab inside text", std::string("A\tB"), std::string("A\tB"), false},
        {"NUL in the data", std::string("A\0B", 3), std::string("A\0B", 3), false},
        {"digits, letters, digits", "1234AB5678", "1234AB5678", true},
        {"a digit run in the middle", "AB123456CD", "AB123456CD", true},
        {"tilde byte code", "~065BC", "ABC", true},
        {"tilde check digit", "12345~m05", "123457", true},
        // libzint shifts for each lone control character.
        {"lower case and control characters alternating", std::string("a\x01" "b\x02" "c"),
         std::string("a\x01" "b\x02" "c"), false},
        {"four digits after lower case", "abc1234", "abc1234", true},
        {"DEL is not written", std::string("AB\x7F" "C"), "ABC", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string letters;
        ASSERT_EQ(Code128Text(c.data, nullptr, nullptr, letters), 0);
        const auto ours = ModulesFromCode128Letters(letters);
        ASSERT_TRUE(ours.has_value()) << letters;
        const ZintSymbol symbol = ZintCode128(c.meaning);
        ASSERT_TRUE(symbol);
        const std::string theirs = ModulesFromZint(*symbol);
        if (c.sameSets) {
            EXPECT_EQ(*ours, theirs);
        }

        const auto decoded = DecodeCode128Modules(*ours);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(decoded->checkOK);
        EXPECT_EQ(decoded->data, c.meaning);
        const auto decodedTheirs = DecodeCode128Modules(theirs);
        ASSERT_TRUE(decodedTheirs.has_value());
        EXPECT_EQ(decodedTheirs->data, c.meaning);
    }
}

TEST(Code128OracleTest, LegacyGlyphsDrawLibzintsSymbol)
{
    struct Case {
        const char* why;
        char set;
        std::string data;
        bool sameSets;
    };
    const Case kCases[] = {
        {"set B, check 63", 'B', "Ab", true},
        {"set B with space and apostrophe", 'B', "It's ok", true},
        {"set B, lower case", 'B', "hello", true},
        {"set C, odd count gets a leading zero", 'C', "12345", true},
        {"set C, values 98 and 99", 'C', "9899", true},
        {"set C, values 95 to 97 drawn at 195 to 197", 'C', "959697", true},
        {"set C, zero and seven", 'C', "000700", true},
        {"set A, control characters", 'A', std::string("\x01" "AB\x02"), true},
        // libzint writes data without control characters in set B; the legacy set A symbol differs in its start and
        // check characters only and carries the same data.
        {"set A, upper case only", 'A', "ABC", false},
        {"set A, space", 'A', "A B", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string glyphs;
        ASSERT_EQ(Code128LegacyText(c.data, c.set, glyphs), 0);
        const auto ours = ModulesFromLegacyCode128Glyphs(glyphs);
        ASSERT_TRUE(ours.has_value());
        const std::string meaning = c.set == 'C' && c.data.size() % 2 ? "0" + c.data : c.data;
        const ZintSymbol symbol = ZintCode128(meaning);
        ASSERT_TRUE(symbol);
        if (c.sameSets) {
            EXPECT_EQ(*ours, ModulesFromZint(*symbol));
        }

        const auto decoded = DecodeCode128Modules(*ours);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(decoded->checkOK);
        EXPECT_EQ(decoded->data, meaning);
        EXPECT_EQ(decoded->values.front(), kCode128StartA + (c.set - 'A'));
    }
}

}  // namespace

}  // namespace Code128OracleTestFile
