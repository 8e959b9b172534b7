// PDF417: compaction, error correction, layout, row indicators, the codeword patterns and the drawn rows.
#include "matrixcodes/PDF417Encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "matrixcodes/PDF417Patterns.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace PDF417EncoderTestFile {

namespace {

using Codewords = std::vector<uint16_t>;

// Builds on the shared test record and sets only the encoding choice, so a test that needs a
// correction level, rows, columns or tilde processing has to set that field itself afterwards. The
// cases below use 0 for automatic, 1 for binary and 2 for text.
SymbolParamsRecord PDFParams(int32_t encoding)
{
    SymbolParamsRecord params = TestSymbolParams(kSymbologyPDF417);
    params.pdfEncoding = encoding;
    return params;
}

TEST(PDF417Encoder, CompactionOfTheOptions)
{
    struct Case { const char* why; int32_t encoding; std::string data; PDF417Compaction want; };
    const Case kCases[] = {
        {"automatic: printable text", 0, "Hello, World!", PDF417Compaction::kText},
        {"automatic: 0x7F stays text", 0, "A\x7f", PDF417Compaction::kText},
        {"automatic: a tab makes it binary", 0, "A\tB", PDF417Compaction::kBinary},
        {"automatic: a byte of 0x80 makes it binary", 0, "A\x80", PDF417Compaction::kBinary},
        {"automatic: a line feed makes it binary", 0, "A\nB", PDF417Compaction::kBinary},
        {"forced binary", 1, "ABC", PDF417Compaction::kBinary},
        {"forced text", 2, "\xc3\xa9", PDF417Compaction::kText},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PDF417SettingsFor(PDFParams(c.encoding), c.data).compaction, c.want);
    }
    // Each value is one past the largest accepted: levels end at 8, rows at 90, columns at 30, and
    // the truncated flag is 0 or 1. Such values are dropped to 0 or false instead of being clamped
    // to the nearest limit, so 91 rows become 0 and not 90.
    SymbolParamsRecord params = PDFParams(0);
    params.pdfCorrection = 9;
    params.pdfRows = 91;
    params.pdfColumns = 31;
    params.pdfTruncated = 2;
    const PDF417Settings outOfRange = PDF417SettingsFor(params, "A");
    EXPECT_EQ(outOfRange.level, 0);
    EXPECT_EQ(outOfRange.rows, 0);
    EXPECT_EQ(outOfRange.columns, 0);
    EXPECT_FALSE(outOfRange.truncated);
}

TEST(PDF417Encoder, TextCompaction)
{
    // Values by hand from the sub-mode tables: alpha A-Z 0-25, lower a-z 0-25, space 26; mixed digits 0-9;
    // punctuation ';' 0, '<' 1, '!' 10; switches ll 27, as 27, ml 28, al 28 (from mixed), pl 25, ps 29,
    // al 29 (from punctuation). Two values make a codeword, 30 h + l.
    struct Case { const char* why; std::string data; Codewords want; };
    // The pairing can be checked by hand. P 15 and D 3 give 15 x 30 + 3 = 453, F 5 and ml 28 give
    // 178. An odd last value is paired with 29, as in 7 x 30 + 29 = 239. In the 0x7F case the byte
    // shift 913 has to start on a codeword of its own, so A is first completed to 0 x 30 + 29 =
    // 29. The literal there is split because B would otherwise be read as part of the hexadecimal
    // escape.
    const Case kCases[] = {
        {"the standard's example PDF417: P D F ml 4 1 7 ps", "PDF417", {453, 178, 121, 239}},
        {"a lone capital in lower case is shifted", "aBc", {810, 811, 89}},
        {"two capitals in lower case latch through mixed", "ab CD", {810, 56, 868, 63}},
        {"one punctuation character is shifted", "A!B", {29, 301}},
        {"two latch, and the pad then latches to alpha", "A;<", {28, 750, 59}},
        {"a byte outside the tables is shifted, the sub-mode kept", "A\x7f" "B", {29, 913, 127, 59}},
        {"mixed and back to alpha", "A1B", {28, 30 + 28, 30 + 29}},
        {"a blank in every sub-mode", "a b", {810, 26 * 30 + 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PDF417TextCodewords(c.data), c.want);
    }
}

TEST(PDF417Encoder, ByteCompaction)
{
    // 0x414243444546 in base 900, by hand: 109 326 368 127 330.
    struct Case { const char* why; std::string data; Codewords want; };
    // Six bytes are one 48-bit number written as five base-900 digits, which fit because 900^5 is
    // larger than 2^48. Latch 924 is expected only where the length is a multiple of six; with a
    // remainder the latch is 901, the full groups are still packed and the remaining bytes follow
    // one to a codeword. The zero bytes must keep all five digits, since a shortened group would
    // shift everything after it.
    const Case kCases[] = {
        {"six bytes: latch 924 and five codewords", "ABCDEF", {924, 109, 326, 368, 127, 330}},
        {"fewer than six: latch 901 and one codeword a byte", "AB", {901, 65, 66}},
        {"six and one", "ABCDEF\xff", {901, 109, 326, 368, 127, 330, 255}},
        {"six zero bytes", std::string(6, '\0'), {924, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PDF417ByteCodewords(c.data), c.want);
    }
}

// The codeword polynomial, highest power first, at x mod 929.
int64_t Evaluate(const Codewords& codewords, int64_t x)
{
    // Horner's scheme, reduced at every step so the value stays below 929 and the product cannot
    // overflow. For {5, 4} at 3 it gives 5 x 3 + 4 = 19.
    int64_t value = 0;
    for (const uint16_t c : codewords) value = (value * x + c) % 929;
    return value;
}

TEST(PDF417Encoder, ErrorCorrectionMakesTheSymbolAMultipleOfTheGenerator)
{
    // The standard's worked example: descriptor 5 and "PDF417" at level 1.
    EXPECT_EQ(PDF417ErrorCorrection({5, 453, 178, 121, 239}, 1), (Codewords{452, 327, 657, 619}));
    // Zero codewords (a zero factor in every product) lead nothing: leading zeros keep the correction, and only
    // zeros have only zeros as their correction.
    EXPECT_EQ(PDF417ErrorCorrection({0, 0, 5, 453, 178, 121, 239}, 1), (Codewords{452, 327, 657, 619}));
    EXPECT_EQ(PDF417ErrorCorrection({0, 0, 0}, 2), Codewords(8, 0));

    // Every symbol polynomial vanishes at 3, 3^2 ... 3^k: the check a reader makes.
    std::mt19937 random(929);
    // The generator has a fixed seed, so a failing level fails again with the same codewords.
    // Values go up to 928, the whole range of the arithmetic modulo 929, and the lengths grow from
    // 20 to 76.
    for (int32_t level = 0; level <= 8; ++level) {
        SCOPED_TRACE(level);
        Codewords codewords(static_cast<size_t>(20 + level * 7));
        for (uint16_t& c : codewords) c = static_cast<uint16_t>(random() % 929);
        const Codewords correction = PDF417ErrorCorrection(codewords, level);
        // The number of correction codewords doubles with each level: 2 at level 0, 8 at level 2,
        // 512 at level 8.
        ASSERT_EQ(correction.size(), static_cast<size_t>(2) << level);
        // The correction goes behind the data because it holds the lowest powers of the
        // polynomial; in another order the roots below would not give zero.
        Codewords symbol = codewords;
        symbol.insert(symbol.end(), correction.begin(), correction.end());
        // Starts at 3^0 and is multiplied before each check, so the first point tested is 3 and
        // the last is 3 to the number of correction codewords.
        int64_t root = 1;
        for (size_t i = 1; i <= correction.size(); ++i) {
            root = root * 3 % 929;
            ASSERT_EQ(Evaluate(symbol, root), 0) << "at 3^" << i;
        }
    }
}

TEST(PDF417Encoder, Layout)
{
    struct Case { const char* why; size_t dataCount; PDF417Settings settings; int32_t rows; int32_t columns;
                  int32_t level; };
    // For 40 data codewords: 40 + 1 + 16 = 57, the root of 57 / 3 is about 4.4, so 4 columns and
    // 57 / 4 rounded up to 15 rows. With 923 the total is exactly 928, and 17 x 55 = 935 or 18 x
    // 52 = 936 near the root would pass the limit, hence the wider 29 x 32. With 900, level 4
    // would need 901 + 32 = 933, while level 3 needs 917 and fits 54 x 17 = 918.
    const Case kCases[] = {
        // Automatic levels: up to 40 data codewords 2, up to 160 3, up to 320 4, up to 863 5.
        {"small: level 2, columns about sqrt(total / 3)", 3, {}, 6, 2, 2},
        {"40 codewords with the descriptor: level 2", 39, {}, 12, 4, 2},
        {"41: level 3", 40, {}, 15, 4, 3},
        {"forced columns", 10, {PDF417Compaction::kText, 1, 0, 5}, 3, 5, 1},
        {"forced rows", 10, {PDF417Compaction::kText, 1, 5, 0}, 5, 3, 1},
        {"forced rows and columns with room to spare", 10, {PDF417Compaction::kText, 1, 10, 10}, 10, 10, 1},
        {"forced rows and columns with one codeword of pad", 10, {PDF417Compaction::kText, 1, 4, 4}, 4, 4, 1},
        {"one or two rows count as three", 1, {PDF417Compaction::kText, 1, 1, 2}, 3, 2, 1},
        {"level 8 needs 512 codewords", 1, {PDF417Compaction::kText, 8, 0, 0}, 40, 13, 8},
        {"largest data at level 1 fills 928 = 32 x 29", 923, {PDF417Compaction::kText, 1, 0, 0}, 32, 29, 1},
        {"automatic level drops from 6 to 3 to fit", 900, {}, 54, 17, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The codewords all have the value 1, as only their number matters for the shape; it also
        // lets the pads be told from the data.
        const auto layout = PDF417LayoutFor(Codewords(c.dataCount, 1), c.settings);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->rows, c.rows);
        EXPECT_EQ(layout->columns, c.columns);
        EXPECT_EQ(layout->level, c.level);
        ASSERT_EQ(layout->codewords.size(), static_cast<size_t>(layout->rows * layout->columns));
        // Slots are what remains after the correction: descriptor, data, then pads. In the 4 x 4
        // case 16 - 4 = 12 slots hold the descriptor, ten data codewords and one pad at index 11.
        const size_t slots = layout->codewords.size() - (size_t{2} << layout->level);
        EXPECT_EQ(layout->codewords[0], slots) << "the descriptor counts data and pad codewords";
        for (size_t i = 1 + c.dataCount; i < slots; ++i) EXPECT_EQ(layout->codewords[i], kPDF417TextLatch);
    }
    EXPECT_FALSE(PDF417LayoutFor(Codewords(924, 1), {PDF417Compaction::kText, 1, 0, 0})) << "929 codewords";
    // The 416 slots are 928 - 512 and include the descriptor, while 500 data codewords need 501.
    EXPECT_FALSE(PDF417LayoutFor(Codewords(500, 1), {PDF417Compaction::kText, 8, 0, 0})) << "level 8 leaves 416";
}

TEST(PDF417Encoder, AForcedShapeHoldsTheCodewordsOrMakesNoSymbol)
{
    // n data codewords at level 1 make n + 1 (the descriptor) + 4 (correction) codewords. A symbol has 3 to 90
    // rows, 1 to 30 data columns and at most 928 codewords (ISO/IEC 15438). A forced shape that cannot hold
    // them makes no symbol, never one of another shape.
    struct Case { const char* why; size_t dataCount; int32_t level; int32_t rows; int32_t columns; int32_t wantRows;
                  int32_t wantColumns; };
    // A 0 in rows or columns leaves that side free, and 0 as wanted rows stands for no symbol.
    // With one column, 85 + 1 + 4 = 90 codewords just fill 90 rows. The 90 x 30 shape fails
    // although its data is tiny, because its 2,700 codewords exceed 928.
    const Case kCases[] = {
        {"3 x 3 holds 9 codewords", 4, 1, 3, 3, 3, 3},
        {"3 x 3, one codeword past it", 5, 1, 3, 3, 0, 0},
        {"5 x 5 holds 25", 20, 1, 5, 5, 5, 5},
        {"5 x 5, one past it", 21, 1, 5, 5, 0, 0},
        {"one row forced counts as three: 3 x 3", 4, 1, 1, 3, 3, 3},
        {"one row forced, one past 3 x 3", 5, 1, 1, 3, 0, 0},
        {"one column forced: at most 90 rows", 85, 1, 0, 1, 90, 1},
        {"one column forced, 91 rows needed", 86, 1, 0, 1, 0, 0},
        {"three rows forced: at most 30 columns", 85, 1, 3, 0, 3, 30},
        {"three rows forced, 31 columns needed", 86, 1, 3, 0, 0, 0},
        {"level 8 in 30 x 20 (512 correction codewords)", 1, 8, 30, 20, 30, 20},
        {"level 8 in 25 x 20, too small", 1, 8, 25, 20, 0, 0},
        {"a shape larger than any symbol", 1, 1, 90, 30, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const PDF417Settings settings{PDF417Compaction::kText, c.level, c.rows, c.columns};
        const auto layout = PDF417LayoutFor(Codewords(c.dataCount, 1), settings);
        ASSERT_EQ(layout.has_value(), c.wantRows != 0);
        // Cases that want no symbol end here, since the optional must not be read when empty.
        if (!layout) continue;
        EXPECT_EQ(layout->rows, c.wantRows);
        EXPECT_EQ(layout->columns, c.wantColumns);
        EXPECT_EQ(layout->level, c.level);
    }
    // Through the options as the symbol's record holds them: 30 capitals are 15 text codewords, with the
    // descriptor and level 1 20 codewords, which 4 x 5 holds and 4 x 4 does not.
    SymbolParamsRecord params = PDFParams(2);
    params.pdfCorrection = 1;
    params.pdfRows = 4;
    params.pdfColumns = 5;
    const std::string capitals(30, 'A');
    // Text starts in the alpha sub-mode, so the capitals need no switch and pack two to a
    // codeword. If this count changed, the two shapes tried below would no longer lie on either
    // side of the limit.
    ASSERT_EQ(PDF417TextCodewords(capitals).size(), 15u);
    EXPECT_EQ(EncodePDF417Data(capitals, params).rows, 4);
    params.pdfColumns = 4;
    EXPECT_TRUE(EncodePDF417Data(capitals, params).IsEmpty());
    EXPECT_EQ(EncodePDF417Text(capitals, params), "");
}

TEST(PDF417Encoder, RowIndicators)
{
    // 10 rows, 5 columns, level 2: (rows - 1) / 3 = 3, level x 3 + (rows - 1) mod 3 = 6, columns - 1 = 4; each
    // group of three rows adds 30.
    PDF417Layout layout;
    layout.rows = 10;
    layout.columns = 5;
    layout.level = 2;
    struct Case { int32_t row; uint16_t left; uint16_t right; };
    // The row's remainder by 3 picks the value. On the left the order is rows, level, columns (3,
    // 6, 4), on the right columns, rows, level (4, 3, 6). Row 7 is in group 2 with remainder 1, so
    // it has 60 + 6 = 66 and 60 + 3 = 63.
    const Case kCases[] = {{0, 3, 4}, {1, 6, 3}, {2, 4, 6}, {3, 33, 34}, {7, 66, 63}, {9, 93, 94}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(PDF417LeftRowIndicator(layout, c.row), c.left);
        EXPECT_EQ(PDF417RightRowIndicator(layout, c.row), c.right);
    }
}

// The element widths of a 17-module pattern, bar first; empty when it does not have eight.
std::vector<int> Elements(uint32_t pattern)
{
    std::vector<int> widths;
    // No module equals -1, so the first bit always opens a run and back() is not called on an
    // empty vector. The start pattern 11111111010101000 gives 8, 1, 1, 1, 1, 1, 1, 3.
    int previous = -1;
    for (int bit = 16; bit >= 0; --bit) {
        const int module = (pattern >> bit) & 1;
        if (module == previous) {
            ++widths.back();
        } else {
            widths.push_back(1);
            previous = module;
        }
    }
    return widths;
}

TEST(PDF417Encoder, CodewordPatternsHaveTheShapeOfTheirCluster)
{
    // Kept outside both loops, so a pattern may not occur twice even in different clusters.
    std::set<uint32_t> seen;
    for (int32_t cluster = 0; cluster < 3; ++cluster) {
        for (int32_t codeword = 0; codeword < kPDF417CodewordCount; ++codeword) {
            SCOPED_TRACE(testing::Message() << "cluster " << cluster * 3 << " codeword " << codeword);
            const uint32_t pattern = kPDF417Patterns[cluster][codeword];
            // Comparing the shifted value with 1 also rules out bits above the 17 modules.
            // Beginning with a bar puts the bars at the even indices that the cluster formula
            // uses.
            ASSERT_EQ(pattern >> 16, 1u) << "begins with a bar";
            ASSERT_EQ(pattern & 1, 0u) << "ends with a space";
            const std::vector<int> e = Elements(pattern);
            ASSERT_EQ(e.size(), 8u);
            for (const int width : e) ASSERT_TRUE(width >= 1 && width <= 6);
            // The four bars fill at most 13 of the 17 modules, so the alternating sum is not below
            // -9, and adding 9 keeps the remainder from being negative. The table index 0, 1, 2
            // stands for cluster 0, 3, 6.
            EXPECT_EQ((e[0] - e[2] + e[4] - e[6] + 9) % 9, cluster * 3);
            EXPECT_TRUE(seen.insert(pattern).second) << "each pattern once";
        }
    }
}

TEST(PDF417Encoder, RowsOfTheSymbol)
{
    const ModuleMatrix full = EncodePDF417Symbol("PDF417", {PDF417Compaction::kText, 1, 4, 3});
    ASSERT_EQ(full.rows, 4);
    // Around the three data columns stand the start pattern (17), two row indicators (17 each) and
    // the stop pattern (18), 69 modules together. The truncated form keeps the start and the left
    // indicator and ends with two modules, 36 together.
    ASSERT_EQ(full.columns, 17 * 3 + 69);
    const ModuleMatrix truncated = EncodePDF417Symbol("PDF417", {PDF417Compaction::kText, 1, 4, 3, true});
    ASSERT_EQ(truncated.rows, 4);
    ASSERT_EQ(truncated.columns, 17 * 3 + 36);
    const std::string start = "11111111010101000";
    const std::string stop = "111111101000101001";
    for (int32_t row = 0; row < 4; ++row) {
        std::string modules;
        for (int32_t c = 0; c < full.columns; ++c) modules += full.Dark(row, c) ? '1' : '0';
        EXPECT_EQ(modules.substr(0, 17), start);
        EXPECT_EQ(modules.substr(modules.size() - 18), stop);
        std::string cut;
        for (int32_t c = 0; c < truncated.columns; ++c) cut += truncated.Dark(row, c) ? '1' : '0';
        // Compares the first 85 modules, which are the start, the left indicator and the three
        // data columns. Truncating must not change the codewords or the indicator.
        EXPECT_EQ(cut.substr(0, cut.size() - 2), modules.substr(0, cut.size() - 2)) << "the same left part";
        EXPECT_EQ(cut.substr(cut.size() - 2), "10") << "one dark and one light module";
    }
}

TEST(PDF417Encoder, CapacityAndFailures)
{
    // Level 1 leaves 923 data codewords: the latch, 184 groups of six bytes in 920 codewords and two single
    // bytes: 1,106 bytes.
    EXPECT_FALSE(EncodePDF417Symbol(std::string(1106, '\x80'), {PDF417Compaction::kBinary}).IsEmpty());
    // One byte more needs 924 codewords, 929 with descriptor and level 1. Level 0 with its two
    // correction codewords would still fit at 927, so the empty result also shows that the
    // automatic level does not go below 1.
    EXPECT_TRUE(EncodePDF417Symbol(std::string(1107, '\x80'), {PDF417Compaction::kBinary}).IsEmpty());
    EXPECT_TRUE(EncodePDF417Symbol("", {}).IsEmpty());
    EXPECT_TRUE(EncodePDF417Symbol(std::string(100000, 'A'), {}).IsEmpty());
    // A forced level that leaves no room is not lowered.
    EXPECT_TRUE(EncodePDF417Symbol(std::string(900, 'A'), {PDF417Compaction::kText, 8}).IsEmpty());
}

TEST(PDF417Encoder, TildeSequencesOnlyWhenAsked)
{
    // The sequence gives the character by its decimal code, 65 for A. With processing off the same
    // four characters are encoded as they stand, so the two expected symbols differ.
    SymbolParamsRecord params = PDFParams(0);
    params.tildeProcessing = 1;
    EXPECT_EQ(EncodePDF417Data("~065", params), EncodePDF417Symbol("A", {}));
    params.tildeProcessing = 0;
    EXPECT_EQ(EncodePDF417Data("~065", params), EncodePDF417Symbol("~065", {}));
}

}  // namespace

}  // namespace PDF417EncoderTestFile
