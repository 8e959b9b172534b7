// Code 39 symbols read back from the font texts and compared with libzint's encoding of the same data.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "linearcodes/Code39Encoder.h"
#include "linearcodes/tests/oracle/FontTextPatterns.h"
#include "linearcodes/tests/oracle/ZintPattern.h"

namespace Code39OracleTestFile {

namespace {

// These strings keep to the plain Code 39 character set, including its seven special characters
// with the space, so no shift pairs are needed.
const char* const kData[] = {"A", "ABC-12", "CODE 39", "$/+%.-", "0123456789", "ZZ9 W", "HELLO WORLD 2026"};

TEST(Code39Oracle, PairFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        for (const bool check : {false, true}) {
            for (const double ratio : {2.0, 2.5, 3.0}) {
                SCOPED_TRACE(testing::Message() << data << " check " << check << " ratio " << ratio);
                // libzint gets the same choice of check character but no ratio. The three ratios
                // must therefore give the same pattern of narrow and wide elements.
                const ZintSymbol zint = ZintEncode(BARCODE_CODE39, data, check ? 1 : 0);
                ASSERT_EQ(zint.error, 0) << zint.message;
                std::string letters;
                ASSERT_EQ(Code39PairEngine(data, ratio, check, letters), 0);
                const auto widths = PairLettersToWidths(letters);
                ASSERT_TRUE(widths);
                // Only our side is trimmed: the font text may end with the gap that follows a
                // character, while libzint's row must already end with the last bar.
                EXPECT_EQ(WithoutTrailingSpace(*widths), ModulesToWidths(zint.modules));
            }
        }
    }
}

TEST(Code39Oracle, LegacyFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        // Mode 0 is compared with a symbol without a check character and mode 2 with one that has
        // it.
        for (const int16_t mode : {0, 2}) {
            SCOPED_TRACE(testing::Message() << data << " mode " << mode);
            const ZintSymbol zint = ZintEncode(BARCODE_CODE39, data, mode == 2 ? 1 : 0);
            ASSERT_EQ(zint.error, 0) << zint.message;
            std::string text;
            ASSERT_EQ(Code39LegacyText(data, false, mode, true, text), 0);
            const auto widths = LegacyCode39ToWidths(text);
            ASSERT_TRUE(widths) << text;
            EXPECT_EQ(WithoutTrailingSpace(*widths), ModulesToWidths(zint.modules));
        }
    }
}

// In full ASCII one byte can take two symbol characters: "abc" is written as +A+B+C. Mode 2 also
// shows that the check character is computed over these pairs and not over the original bytes.
TEST(Code39Oracle, FullASCIIAgreesWithLibzint)
{
    // Lower case, punctuation and control characters go through the shift pairs of the full ASCII table.
    const std::string kFullData[] = {"abc", "Code 39!", "a{|}~", std::string("\x01\x1b\x1f\x7f", 4), "[x]_@`;?",
                                     "mixed-Case.123/+%$"};
    for (const std::string& data : kFullData) {
        for (const int16_t mode : {0, 2}) {
            SCOPED_TRACE(testing::Message() << data << " mode " << mode);
            const ZintSymbol zint = ZintEncode(BARCODE_EXCODE39, data, mode == 2 ? 1 : 0);
            // libzint gets the unexpanded data too and makes its own shift pairs, so the two
            // expansions are compared independently.
            ASSERT_EQ(zint.error, 0) << zint.message;
            std::string text;
            // The second argument is true here and false in the plain test above; it turns on the
            // full ASCII expansion.
            ASSERT_EQ(Code39LegacyText(data, true, mode, false, text), 0);
            const auto widths = LegacyCode39ToWidths(text);
            ASSERT_TRUE(widths) << text;
            EXPECT_EQ(WithoutTrailingSpace(*widths), ModulesToWidths(zint.modules));
        }
    }
}

}  // namespace

}  // namespace Code39OracleTestFile
