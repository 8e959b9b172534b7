// POSTNET and USPS Intelligent Mail against libzint: our font texts, turned back into bar heights, must equal the
// bars of libzint's symbols for the same data.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <memory>
#include <string>

#include "linearcodes/IntelligentMailEncoder.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/PostnetEncoder.h"
#include "linearcodes/tests/oracle/PostalPatterns.h"

namespace PostalOracleTestFile {

namespace {

using ZintSymbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// libzint's symbol of the data, or null with the reason as a test failure.
ZintSymbol ZintEncode(int symbology, const std::string& data)
{
    ZintSymbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = symbology;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    if (error >= ZINT_ERROR) {
        ADD_FAILURE() << "libzint refused " << data << ": " << symbol->errtxt;
        return ZintSymbol(nullptr, &ZBarcode_Delete);
    }
    return symbol;
}

std::string DigitsOf(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

TEST(PostalOracleTest, PostnetLegacyGlyphsDrawLibzintsBars)
{
    // ZIP, ZIP+4 (with and without the hyphen), ZIP+4 and delivery point; check digits 0 to 9 among them.
    const char* kInputs[] = {"12345", "00000", "99999", "55555", "123456789", "12345-6789", "12345678901",
                             "90210", "20500-0003", "10001", "60614", "94043135101"};
    for (const char* input : kInputs) {
        SCOPED_TRACE(input);
        std::string glyphs;
        ASSERT_EQ(PostnetLegacyText(input, glyphs), 0);
        const auto ours = PostnetBarsFromLegacyGlyphs(glyphs);
        ASSERT_TRUE(ours.has_value()) << glyphs;
        const ZintSymbol symbol = ZintEncode(BARCODE_POSTNET, DigitsOf(input));
        ASSERT_TRUE(symbol);
        EXPECT_EQ(*ours, PostnetBarsFromZint(*symbol));
    }
}

TEST(PostalOracleTest, PostnetPairLettersDrawLibzintsBars)
{
    // The pair font takes any count of digits; libzint warns about lengths other than 5, 9 and 11 but draws them.
    const char* kInputs[] = {"1", "12", "12345", "123456", "1234567", "123456789", "12345678901", "9876543210",
                             "00000", "1-2-3"};
    for (const char* input : kInputs) {
        for (const int16_t check : {1, 0}) {
            SCOPED_TRACE(std::string(input) + (check ? " with check" : " without check"));
            std::string letters;
            ASSERT_EQ(PostnetPairsText(input, check, letters), 0);
            const auto ours = PostnetBarsFromPairLetters(letters);
            ASSERT_TRUE(ours.has_value()) << letters;
            const ZintSymbol symbol = ZintEncode(BARCODE_POSTNET, DigitsOf(input));
            ASSERT_TRUE(symbol);
            std::string theirs = PostnetBarsFromZint(*symbol);
            // libzint always adds the check digit: its five bars stand before the closing frame bar.
            if (!check && theirs.size() >= 6) theirs.erase(theirs.size() - 6, 5);
            EXPECT_EQ(*ours, theirs);
        }
    }
}

TEST(PostalOracleTest, IntelligentMailBarsEqualLibzints)
{
    struct Case {
        const char* why;
        const char* tracking;
        const char* routing;
    };
    const Case kCases[] = {
        {"USPS-B-3200 example, no routing", "01234567094987654321", ""},
        {"USPS-B-3200 example, ZIP", "01234567094987654321", "01234"},
        {"USPS-B-3200 example, ZIP+4", "01234567094987654321", "012345678"},
        {"USPS-B-3200 example, ZIP+4+DP", "01234567094987654321", "01234567891"},
        {"all zeros", "00000000000000000000", ""},
        {"all zeros with a zero ZIP", "00000000000000000000", "00000"},
        {"largest value", "94999999999999999999", "99999999999"},
        {"second digit 4", "14270123456123456789", "90210"},
        {"second digit 0, nine-digit mailer", "00040123456789123456", "123456789"},
        {"first-class, full service", "00270123456200800001", "98765432101"},
        {"delivery point 00", "53379777234994544928", "51135759461"},
        {"ZIP+4 of nines", "21040111111111111111", "999999999"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char bars[kIntelligentMailOutputSize] = {};
        ASSERT_EQ(IMbEncodeChecked(c.tracking, c.routing, bars), 0);
        std::string input = c.tracking;
        if (*c.routing) input += std::string("-") + c.routing;
        const ZintSymbol symbol = ZintEncode(BARCODE_USPS_IMAIL, input);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(std::string(bars), IntelligentMailBarsFromZint(*symbol));

        // The encoder of type 2 takes the same digits run together and gives the same letters.
        std::string letters;
        bool keepData = false;
        EXPECT_EQ(IntelligentMailLegacyText(std::string(c.tracking) + c.routing, nullptr, nullptr, letters, keepData),
                  0);
        EXPECT_EQ(letters, bars);
    }
}

}  // namespace

}  // namespace PostalOracleTestFile
