// The text form of symbols in the matrix-symbol font.
#include "matrixcodes/SymbolFontText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/PDF417Encoder.h"
#include "matrixcodes/QRCodeEncoder.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace SymbolFontTextTestFile {

namespace {

std::vector<std::string> SplitLines(const std::string& text, const std::string& end)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + end.size();
    }
    EXPECT_EQ(start, text.size()) << "every line ends with its line end";
    return lines;
}

ModuleMatrix MatrixOf(const std::vector<std::string>& rows)
{
    ModuleMatrix matrix(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.front().size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) matrix.Set(static_cast<int32_t>(r), static_cast<int32_t>(c), rows[r][c] == '1');
    }
    return matrix;
}

TEST(SymbolFontText, FourModuleLetters)
{
    // The letter table of the font, top module first.
    struct Case { const char* modules; char letter; };
    const Case kCases[] = {
        {"1111", 'A'}, {"1110", 'B'}, {"1101", 'C'}, {"1100", 'D'}, {"1011", 'E'}, {"1010", 'F'}, {"1001", 'G'},
        {"1000", 'H'}, {"0111", 'I'}, {"0110", 'J'}, {"0101", 'K'}, {"0100", 'L'}, {"0011", 'M'}, {"0010", 'N'},
        {"0001", 'O'}, {"0000", 'P'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.modules);
        EXPECT_EQ(FourModuleLetter(c.modules[0] == '1', c.modules[1] == '1', c.modules[2] == '1', c.modules[3] == '1'),
                  c.letter);
    }
}

TEST(SymbolFontText, MatricesAsText)
{
    // Five rows: the second line covers row 4 alone, its lower modules light.
    const ModuleMatrix five = MatrixOf({"100", "010", "001", "000", "101"});
    EXPECT_EQ(FourModuleLetterText(five), "HLN\rHPH\r");
    // Four rows of digits: the second line covers row 3 alone.
    const ModuleMatrix four = MatrixOf({"1010", "0110", "0011", "1100"});
    EXPECT_EQ(ThreeRowDigitText(four), "4271 \r\n4400 \r\n");
    EXPECT_EQ(FourModuleLetterText(ModuleMatrix()), "");
    EXPECT_EQ(ThreeRowDigitText(ModuleMatrix()), "");
}

TEST(SymbolFontText, QRCodeVersion1)
{
    const SymbolParamsRecord params = TestSymbolParams(kSymbologyQRCode);
    const QRSymbol symbol = EncodeQRCodeData("ABC123", params);
    ASSERT_EQ(symbol.version, 1);
    const std::vector<std::string> lines = SplitLines(FontEncodeQRMatrix(symbol), "\r");
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 21u);
    // Rows 0 to 3 of the top-left finder and its separator column; the top-right finder mirrored.
    EXPECT_EQ(lines[0].substr(0, 8), "AHEEEHAP");
    EXPECT_EQ(lines[0].substr(13), "PAHEEEHA");
    // The sixth line holds row 20 alone: "H" for a dark module, "P" for a light one; it begins with the
    // bottom row of the bottom-left finder.
    EXPECT_EQ(lines[5].find_first_not_of("HP"), std::string::npos);
    EXPECT_EQ(lines[5].substr(0, 8), "HHHHHHHP");
}

TEST(SymbolFontText, QRCodeWithoutSymbol)
{
    QRSymbol none;
    EXPECT_EQ(FontEncodeQRMatrix(none), "");
    QRSymbol mismatched;
    mismatched.version = 2;
    mismatched.matrix = ModuleMatrix(21, 21);
    EXPECT_EQ(FontEncodeQRMatrix(mismatched), "") << "a matrix of the wrong size for its version";
}

TEST(SymbolFontText, DataMatrix10x10)
{
    SymbolParamsRecord params = TestSymbolParams(kSymbologyDataMatrix);
    const std::vector<std::string> lines = SplitLines(EncodeDataMatrixText("123", params), "\r");
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 10u);
    // The third line covers rows 8 and 9, its two lower modules light; row 9 is the solid bottom of the finder,
    // so every letter has its second module dark: "L" or "D".
    EXPECT_EQ(lines[2].find_first_not_of("DL"), std::string::npos);
    // The left column is solid: every line starts with a letter whose four (or two) modules are dark.
    EXPECT_EQ(lines[0][0], 'A');
    EXPECT_EQ(lines[1][0], 'A');
    EXPECT_EQ(lines[2][0], 'D');
}

TEST(SymbolFontText, PDF417Lines)
{
    SymbolParamsRecord params = TestSymbolParams(kSymbologyPDF417);
    params.pdfRows = 4;
    params.pdfColumns = 3;
    params.pdfCorrection = 1;
    const std::vector<std::string> lines = SplitLines(EncodePDF417Text("PDF417", params), " \r\n");
    ASSERT_EQ(lines.size(), 2u) << "four rows: rows 0 to 2, then row 3 alone";
    EXPECT_EQ(lines[0].size(), 17u * 3 + 69);
    EXPECT_EQ(lines[1].size(), lines[0].size());
    EXPECT_EQ(lines[1].find_first_not_of("04"), std::string::npos);
    // The start pattern 11111111010101000 over all rows: eight columns of "7", then "0" and "7" by turns.
    EXPECT_EQ(lines[0].substr(0, 17), "77777777070707000");
}

TEST(SymbolFontText, TextForFrame)
{
    struct Case { const char* why; std::string text; std::string want; };
    const Case kCases[] = {
        {"CR lines become LF lines, the last LF dropped", "AB\rCD\r", "AB\nCD"},
        {"PDF417 lines keep their trailing space", "01 \r\n23 \r\n", "01 \n23 "},
        {"a one-line symbol has no line break", "AB\r", "AB"},
        {"LF CR is two line ends", "A\n\rB", "A\n\nB"},
        {"only the very last LF goes", "A\n\n", "A\n"},
        {"an error text stays", " ***Bad QR Code***", " ***Bad QR Code***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SymbolTextForFrame(c.text), c.want);
    }
}

}  // namespace

}  // namespace SymbolFontTextTestFile
