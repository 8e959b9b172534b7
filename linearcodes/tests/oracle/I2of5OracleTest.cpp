// Interleaved 2 of 5 symbols read back from the font texts and compared with libzint's encoding of the same data,
// which pads odd counts with a leading zero and adds the same modulo 10 check digit.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "linearcodes/I2of5Encoder.h"
#include "linearcodes/tests/oracle/FontTextPatterns.h"
#include "linearcodes/tests/oracle/ZintPattern.h"

namespace I2of5OracleTestFile {

namespace {

// Odd and even digit counts both matter, because the symbol encodes digits in pairs: 12 fills one
// pair alone, while its check digit makes three digits and brings in the leading zero.
const char* const kData[] = {"0", "1", "12", "123", "1234", "12345", "9876543210", "00000000000000",
                             "31415926535897932"};

TEST(I2of5Oracle, PairFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        for (const bool check : {false, true}) {
            // The ratio may change the letters but not the expected pattern, as both sides are
            // reduced to narrow and wide before they are compared.
            for (const double ratio : {2.0, 2.5, 3.0}) {
                SCOPED_TRACE(testing::Message() << data << " check " << check << " ratio " << ratio);
                const ZintSymbol zint = ZintEncode(BARCODE_C25INTER, data, check ? 1 : 0);
                // Zero is demanded, so even a libzint warning ends the test here, before the
                // symbol is used.
                ASSERT_EQ(zint.error, 0) << zint.message;
                std::string letters;
                ASSERT_EQ(I2of5PairsText(data, check ? 1 : 0, ratio, nullptr, nullptr, false, letters), 0);
                const auto widths = PairLettersToWidths(letters);
                ASSERT_TRUE(widths);
                EXPECT_EQ(WithoutTrailingSpace(*widths), ModulesToWidths(zint.modules));
            }
        }
    }
}

TEST(I2of5Oracle, LegacyFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        for (const bool check : {false, true}) {
            SCOPED_TRACE(testing::Message() << data << " check " << check);
            const ZintSymbol zint = ZintEncode(BARCODE_C25INTER, data, check ? 1 : 0);
            ASSERT_EQ(zint.error, 0) << zint.message;
            std::string text;
            ASSERT_EQ(I2of5LegacyText(data, check, false, text), 0);
            const auto widths = LegacyI2of5ToWidths(text);
            ASSERT_TRUE(widths) << text;
            // No trimming here: the stop character decodes to wnn, which already ends on a bar.
            EXPECT_EQ(ModulesToWidths(zint.modules), *widths);
        }
    }
}

}  // namespace

}  // namespace I2of5OracleTestFile
