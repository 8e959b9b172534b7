// Codabar symbols read back from the font texts and compared with libzint's encoding of the same data.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "linearcodes/CodabarEncoder.h"
#include "linearcodes/tests/oracle/FontTextPatterns.h"
#include "linearcodes/tests/oracle/ZintPattern.h"

namespace CodabarOracleTestFile {

namespace {

// The data carries no start or stop character; each test adds its own frame for libzint. Between
// them the strings hold the ten digits and the six punctuation characters of Codabar.
const char* const kData[] = {"1234", "0123456789", "-$:/.+", "40156", "31117013206375"};

TEST(CodabarOracle, PairFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        // The ratio goes to our encoder alone, so all three ratios must read back as the same
        // pattern of widths.
        for (const double ratio : {2.0, 2.5, 3.0}) {
            SCOPED_TRACE(testing::Message() << data << " ratio " << ratio);
            const ZintSymbol zint = ZintEncode(BARCODE_CODABAR, std::string("A") + data + "B");
            ASSERT_EQ(zint.error, 0) << zint.message;
            std::string letters;
            // No frame letter is named in this call, yet the symbol must match libzint's for
            // A1234B, so the encoder has to supply A and B.
            ASSERT_EQ(CodabarPairsText(data, ratio, nullptr, nullptr, letters), 0);
            const auto widths = PairLettersToWidths(letters);
            ASSERT_TRUE(widths);
            EXPECT_EQ(WithoutTrailingSpace(*widths), WithoutTrailingSpace(ModulesToWidths(zint.modules)));
        }
    }
}

TEST(CodabarOracle, LegacyFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        // The three frames use each of the four letters A to D at least once.
        for (const char* frame : {"AD", "BC", "DA"}) {
            SCOPED_TRACE(testing::Message() << data << " frame " << frame);
            // The std::string conversion is needed: a char added to a plain C string would move
            // the pointer instead of joining text.
            const ZintSymbol zint = ZintEncode(BARCODE_CODABAR, frame[0] + std::string(data) + frame[1]);
            ASSERT_EQ(zint.error, 0) << zint.message;
            std::string text;
            ASSERT_EQ(CodabarLegacyText(data, frame[0], frame[1], text), 0);
            const auto widths = LegacyCodabarToWidths(text);
            ASSERT_TRUE(widths) << text;
            EXPECT_EQ(WithoutTrailingSpace(*widths), WithoutTrailingSpace(ModulesToWidths(zint.modules)));
        }
    }
}

}  // namespace

}  // namespace CodabarOracleTestFile
