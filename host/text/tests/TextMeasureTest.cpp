// The measure of a text in a named face at a size: the composer's faces shaped by HarfBuzz, in points. What
// another renderer must agree with (Ghostscript's widths of the same faces) is the oracle test of the line tests.
#include "host/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <numeric>

#include "host/text/ComposerFonts.h"

namespace TextMeasureTestFile {

namespace {

bool HasFamily(const char* family)
{
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString(family), PMString());
    return resolved.face && !resolved.missing;
}

TEST(TextMeasure, WidthIsTheSumOfTheAdvancesAndGrowsWithTheSize)
{
    if (!HasFamily("Nimbus Sans")) GTEST_SKIP() << "Nimbus Sans is not installed";
    const PMString text("Lumenfield 2026");
    const MeasuredText at9 = MeasureText(PMString("Nimbus Sans"), PMString(), 9, text);
    const MeasuredText at18 = MeasureText(PMString("Nimbus Sans"), PMString(), 18, text);
    // Shaped as set text: "fi" is one glyph, the face's ligature.
    ASSERT_EQ(at9.glyphs.size(), 14u);
    EXPECT_FALSE(at9.missing);
    EXPECT_NEAR(at9.width, std::accumulate(at9.advances.begin(), at9.advances.end(), 0.0), 1e-9);
    EXPECT_NEAR(at18.width, 2 * at9.width, 1e-9);
    EXPECT_GT(at9.width, 9 * 0.3 * 15) << "15 characters of a sans face at 9 points are wider than that";
    EXPECT_LT(at9.width, 9 * 0.7 * 15);
}

TEST(TextMeasure, TheStyleNamesTheFaceMeasured)
{
    if (!HasFamily("Nimbus Sans")) GTEST_SKIP() << "Nimbus Sans is not installed";
    const PMString text("Harbour Street");
    const MeasuredText regular = MeasureText(PMString("Nimbus Sans"), PMString("Regular"), 12, text);
    const MeasuredText bold = MeasureText(PMString("Nimbus Sans"), PMString("Bold"), 12, text);
    EXPECT_FALSE(bold.missing);
    EXPECT_NE(regular.fontFile, bold.fontFile);
    EXPECT_GT(bold.width, regular.width);
    // The call without a style is the regular face.
    EXPECT_DOUBLE_EQ(MeasureText(PMString("Nimbus Sans"), 12, text).width, regular.width);
}

TEST(TextMeasure, AMeasureOfManyTextsGivesTheWidthsOfMeasureText)
{
    if (!HasFamily("Nimbus Sans")) GTEST_SKIP() << "Nimbus Sans is not installed";
    TextWidthMeasure measure(PMString("Nimbus Sans"), PMString("Bold"), 9);
    ASSERT_TRUE(measure.HasFace());
    EXPECT_FALSE(measure.Missing());
    for (const char* text : {"Wilhelmina", "AVA Tower", "Caf\xC3\xA9", "fi fl", ""}) {
        SCOPED_TRACE(text);
        const double expected = MeasureText(PMString("Nimbus Sans"), PMString("Bold"), 9, PMString(text)).width;
        EXPECT_DOUBLE_EQ(measure.WidthOfUTF8(text), expected);
        EXPECT_DOUBLE_EQ(measure.WidthOfUTF16(PMString(text).GetUTF16()), expected);
    }
    TextWidthMeasure missing(PMString("No Such Family Anywhere"), PMString(), 9);
    EXPECT_TRUE(missing.Missing());
}

TEST(TextMeasure, AMissingFaceIsMeasuredInTheFallbackAndSaysSo)
{
    const MeasuredText measured = MeasureText(PMString("No Such Family Anywhere"), PMString(), 10, PMString("abc"));
    if (measured.fontFile.empty()) GTEST_SKIP() << "the machine has no font at all";
    EXPECT_TRUE(measured.missing);
    EXPECT_GT(measured.width, 0);
    const MeasuredText empty = MeasureText(PMString("Nimbus Sans"), PMString(), 10, PMString());
    EXPECT_EQ(empty.width, 0);
    EXPECT_TRUE(empty.glyphs.empty());
}

}  // namespace

}  // namespace TextMeasureTestFile
