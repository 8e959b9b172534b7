// Symbols as a document prints them: the font text set in the built symbol font (leading equal to the point
// size, as placing sets it), rendered by FreeType and read back by zxing-cpp.
#include <gtest/gtest.h>

#include <string>

#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/tests/font/SymbolFontRenderer.h"
#include "matrixcodes/tests/oracle/SymbolReader.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace {

// Turns ink coverage into grey levels, where dark is low: full coverage 255 becomes 0 and bare
// paper becomes 255. Both buffers must have the same size and pixel order.
GreyImage ToImage(const FontCanvas& canvas)
{
    GreyImage image(canvas.width, canvas.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(255 - canvas.coverage[i]);
    return image;
}

TEST(FontRenderingOracle, FontTextReadsBack)
{
#ifndef TINDREL_FONT_FILE
    GTEST_SKIP() << "the symbol font was not built";
#else
    SymbolFontRenderer font(TINDREL_FONT_FILE);
    ASSERT_TRUE(font.Loaded()) << font.Error();
    // A letter's module is a quarter of the em, so 22 pixels per em gives 5.5 pixels and module
    // edges that fall inside pixels. A PDF417 module is 0.112 em wide, 5.04 pixels at 45 per em.
    struct Case { const char* why; int32_t symbology; std::string data; int pixelsPerEm; };
    const Case kCases[] = {
        {"QR Code, modules of 8 pixels", kSymbologyQRCode, "https://example.com/tindrel?id=42", 32},
        {"QR Code, modules of 5.5 pixels", kSymbologyQRCode, "Mrs. Jane Q. Public, 42 Harbour Street, LEEDS", 22},
        {"Data Matrix 10 x 10", kSymbologyDataMatrix, "123", 32},
        {"Data Matrix with several regions", kSymbologyDataMatrix, std::string(120, 'D'), 24},
        {"PDF417, modules of 6.72 pixels", kSymbologyPDF417, "PDF417 in the symbol font", 60},
        {"PDF417 in byte compaction", kSymbologyPDF417, "caf\xc3\xa9 \xe2\x82\xac 12.50", 45},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SymbolParamsRecord params = TestSymbolParams(c.symbology);
        const SymbolBuild build = BuildSymbol(c.data, params);
        ASSERT_FALSE(build.failed) << build.text;
        // The em is passed a second time as the leading, so each line starts where the one above
        // ends. A larger leading would cut light stripes through the modules.
        const GreyImage image = ToImage(font.Render(build.text, c.pixelsPerEm, c.pixelsPerEm));
        const ReadSymbol read = ReadImage(image, c.symbology);
        ASSERT_TRUE(read.found) << read.error;
        EXPECT_EQ(read.bytes, c.data);
    }
#endif
}

}  // namespace
