// The built symbol font keeps the glyph contract the font text relies on: names, advances, and the modules
// each letter and digit draws; and fontconfig finds it by its family name.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/tests/font/SymbolFontRenderer.h"

namespace SymbolFontTestFile {

namespace {

class SymbolFont : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fFont.Loaded()) << fFont.Error(); }
    SymbolFontRenderer fFont{TINDREL_FONT_FILE};
};

TEST_F(SymbolFont, NamesAndNotice)
{
    EXPECT_EQ(fFont.FamilyName(), "QVRTindrel-Regular");
    EXPECT_EQ(fFont.PostScriptName(), "QVRTindrel-Regular");
    EXPECT_EQ(fFont.NameRecord(0), TINDREL_FONT_NOTICE) << "the notice the font check compares";
}

TEST_F(SymbolFont, Advances)
{
    const int em = fFont.UnitsPerEm();
    ASSERT_GT(em, 0);
    for (char letter = 'A'; letter <= 'P'; ++letter) {
        SCOPED_TRACE(letter);
        EXPECT_DOUBLE_EQ(static_cast<double>(fFont.Advance(letter)) / em, kFourModuleLetterWidth);
    }
    for (char digit = '0'; digit <= '7'; ++digit) {
        SCOPED_TRACE(digit);
        EXPECT_DOUBLE_EQ(static_cast<double>(fFont.Advance(digit)) / em, kThreeRowDigitWidth);
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(fFont.Advance(' ')) / em, kThreeRowDigitWidth) << "a PDF417 line's space";
    EXPECT_EQ(fFont.Advance('Q'), -1) << "no glyph outside the symbol characters";
}

TEST_F(SymbolFont, LettersDrawFourStackedModules)
{
    // At 40 pixels per em a module is 10 pixels: sample the middle of each of the four cells of the em.
    for (char letter = 'A'; letter <= 'P'; ++letter) {
        SCOPED_TRACE(letter);
        const FontCanvas canvas = fFont.Render(std::string(1, letter), 40);
        ASSERT_EQ(canvas.height, 40);
        const int value = 0x50 - letter;
        for (int cell = 0; cell < 4; ++cell) {
            const bool dark = (value >> (3 - cell) & 1) != 0;
            EXPECT_EQ(canvas.At(5, 10 * cell + 5), dark ? 255 : 0) << "cell " << cell;
            EXPECT_EQ(canvas.At(0, 10 * cell), dark ? 255 : 0) << "cell " << cell << " fills to its corner";
            EXPECT_EQ(canvas.At(9, 10 * cell + 9), dark ? 255 : 0) << "cell " << cell << " fills to its corner";
        }
        EXPECT_EQ(canvas.At(10, 5), 0) << "nothing beyond the advance";
    }
}

TEST_F(SymbolFont, DigitsDrawThreeStackedRowCells)
{
    // At 60 pixels per em a row cell is 20 pixels high; the digit is 6.72 pixels wide.
    for (char digit = '0'; digit <= '7'; ++digit) {
        SCOPED_TRACE(digit);
        const FontCanvas canvas = fFont.Render(std::string(1, digit), 60);
        const int value = digit - '0';
        for (int cell = 0; cell < 3; ++cell) {
            const bool dark = (value >> (2 - cell) & 1) != 0;
            EXPECT_EQ(canvas.At(3, 20 * cell + 10), dark ? 255 : 0) << "cell " << cell;
        }
        EXPECT_EQ(canvas.At(7, 10), 0) << "nothing beyond the advance";
    }
}

TEST_F(SymbolFont, LinesJoinWithoutGaps)
{
    // Two lines of "A" one em apart and side by side: solid from the top of the first to the bottom of the
    // second, across the glyphs' meeting edge.
    const FontCanvas canvas = fFont.Render("AA\rAA\r", 40);
    ASSERT_EQ(canvas.height, 80);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.At(x, y), 255) << x << ", " << y;
    }
}

TEST_F(SymbolFont, FontconfigFindsTheFamily)
{
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(TINDREL_FONT_FILE)));
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("QVRTindrel-Regular"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet* found = FcFontList(config, pattern, objects);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->nfont, 1);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(found->fonts[0], FC_FILE, 0, &file), FcResultMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(file), TINDREL_FONT_FILE);
    FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

}  // namespace

}  // namespace SymbolFontTestFile
