// The bar font the build makes, read with FreeType: each letter's bar and space, and a whole Code 128 symbol
// drawn from the encoder's letters read back as the standard's element widths.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>
#include <vector>

#include "linearcodes/BarFont.h"
#include "linearcodes/Code128Encoder.h"

namespace {

class BarFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, WEXMOOR_FONT_FILE, 0, &face), 0) << WEXMOOR_FONT_FILE;
    }
    void TearDown() override
    {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TEST_F(BarFont, FamilyIsTheOneThePlugInLooksFor)
{
    EXPECT_STREQ(face->family_name, kBarFontFamily);
    EXPECT_EQ(face->units_per_EM, 1000);
}

// Font units: a module is a tenth of the em; the ratio 2.5's wide element two and a half modules.
TEST_F(BarFont, EachLetterIsOneBarAndTheSpaceAfterIt)
{
    struct Case {
        char letter;
        int bar, space;
    };
    std::vector<Case> cases;
    for (int b = 1; b <= 4; ++b)
        for (int s = 1; s <= 4; ++s) cases.push_back({static_cast<char>('A' + 4 * (b - 1) + (s - 1)), 100 * b, 100 * s});
    cases.push_back({'W', 100, 100});
    cases.push_back({'X', 100, 250});
    cases.push_back({'Y', 250, 100});
    cases.push_back({'Z', 250, 250});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c.letter), FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(face->glyph->advance.x, c.bar + c.space);
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        EXPECT_EQ(box.xMin, 0);
        EXPECT_EQ(box.xMax, c.bar);
        // The bar spans the whole em, so that stacked lines and scanners see one height.
        EXPECT_EQ(box.yMax, face->ascender);
        EXPECT_EQ(box.yMin, face->descender);
    }
    // Letters the encoders never write have no glyph.
    EXPECT_EQ(FT_Get_Char_Index(face, 'Q'), 0u);
    EXPECT_EQ(FT_Get_Char_Index(face, 'a'), 0u);
}

// The symbol drawn at 40 pixels per em (four pixels a module), one row through its middle, read as runs of dark
// and light pixels: the standard's widths of start B, "V", "S", Code C, 10, 47, 29, the check value 79 and the stop.
TEST_F(BarFont, Code128LettersDrawTheStandardElementWidths)
{
    std::string letters;
    ASSERT_EQ(Code128PairEngine("VS104729", 8, false, letters), 0);
    std::string expected;
    for (int value : {kCode128StartB, 54, 51, kCode128CodeC, 10, 47, 29, 79}) expected += Code128Widths(value);
    expected += "2331112";

    const int pixelsPerEm = 40, module = 4;
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, pixelsPerEm), 0);
    std::vector<int> row;
    for (const char letter : letters) {
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(letter), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0) << letter;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int advance = static_cast<int>(face->glyph->advance.x >> 6);
        const int middle = static_cast<int>(bitmap.rows) / 2;
        for (int x = 0; x < advance; ++x) {
            const int bx = x - face->glyph->bitmap_left;
            bool dark = false;
            if (bx >= 0 && bx < static_cast<int>(bitmap.width)) {
                const unsigned char byte = bitmap.buffer[middle * bitmap.pitch + bx / 8];
                dark = (byte >> (7 - bx % 8)) & 1;
            }
            row.push_back(dark);
        }
    }
    std::string widths;
    for (size_t i = 0; i < row.size();) {
        size_t j = i;
        while (j < row.size() && row[j] == row[i]) ++j;
        const size_t run = j - i;
        EXPECT_EQ(run % module, 0u) << "a run of " << run << " pixels at " << i;
        widths += std::to_string(run / module);
        i = j;
    }
    // The last letter's space is the quiet zone's start: four modules after the stop's last bar.
    EXPECT_EQ(widths, expected + "4");
}

}  // namespace
