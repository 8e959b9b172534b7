// Data Matrix: the options as encoder settings, the forced sizes, hexadecimal input and the symbol's finder.
#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/tests/SymbolTestParams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SymbolParamsRecord DMParams(int32_t encoding, int32_t size)
{
    SymbolParamsRecord params = TestSymbolParams(kSymbologyDataMatrix);
    params.dmEncoding = encoding;
    params.dmSize = size;
    return params;
}

TEST(DataMatrixEncoder, SettingsOfTheOptions)
{
    struct Case { const char* why; int32_t encoding; int32_t size; std::string data; DataMatrixScheme scheme;
                  int32_t choice; };
    const Case kCases[] = {
        {"automatic: ASCII data", 0, 0, "ABC", DataMatrixScheme::kASCII, 1},
        {"automatic: the first byte of a UTF-8 letter makes Base256", 0, 0, "caf\xc3\xa9", DataMatrixScheme::kBase256, 1},
        {"automatic: 0x7F is still ASCII", 0, 0, "\x7f", DataMatrixScheme::kASCII, 1},
        {"forced ASCII", 1, 3, "a", DataMatrixScheme::kASCII, 3},
        {"forced C40", 2, 24, "a", DataMatrixScheme::kC40, 24},
        {"forced Text", 3, 25, "a", DataMatrixScheme::kText, 25},
        {"forced Base256", 4, 30, "a", DataMatrixScheme::kBase256, 30},
        {"hexadecimal input is Base256", 5, 0, "41", DataMatrixScheme::kBase256, 1},
        {"unknown choices are automatic and the first size", 9, 31, "A", DataMatrixScheme::kASCII, 1},
        {"a negative size is the first", 0, -1, "A", DataMatrixScheme::kASCII, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const DataMatrixSettings settings = DataMatrixSettingsFor(DMParams(c.encoding, c.size), c.data);
        EXPECT_EQ(settings.scheme, c.scheme);
        EXPECT_EQ(settings.sizeChoice, c.choice);
    }
}

TEST(DataMatrixEncoder, EveryForcedSize)
{
    // The sizes of ISO/IEC 16022 table 7, in the order of the choice.
    const DataMatrixSize kWant[] = {
        {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18}, {20, 20}, {22, 22}, {24, 24}, {26, 26}, {32, 32},
        {36, 36}, {40, 40}, {44, 44}, {48, 48}, {52, 52}, {64, 64}, {72, 72}, {80, 80}, {88, 88}, {96, 96},
        {104, 104}, {120, 120}, {132, 132}, {144, 144}, {8, 18}, {8, 32}, {12, 26}, {12, 36}, {16, 36}, {16, 48},
    };
    for (int32_t choice = 1; choice <= kDataMatrixSizeCount; ++choice) {
        SCOPED_TRACE(choice);
        const ModuleMatrix matrix = EncodeDataMatrixSymbol("1", {DataMatrixScheme::kASCII, choice});
        EXPECT_EQ(matrix.rows, kWant[choice - 1].rows);
        EXPECT_EQ(matrix.columns, kWant[choice - 1].columns);
        EXPECT_EQ(DataMatrixSizeOfChoice(choice).rows, kWant[choice - 1].rows);
    }
    EXPECT_EQ(DataMatrixSizeOfChoice(0).rows, 0);
    EXPECT_EQ(DataMatrixSizeOfChoice(31).columns, 0);
}

TEST(DataMatrixEncoder, DataTooLargeForTheSizeTakesTheSmallestSquare)
{
    // Data codewords per size: 10x10 holds 3, 12x12 5, 14x14 8; 8x18 holds 5. Eight letters are eight ASCII
    // codewords.
    struct Case { const char* why; std::string data; int32_t choice; int32_t rows; int32_t columns; };
    const Case kCases[] = {
        {"fits the first size", "ABC", 1, 10, 10},
        {"eight codewords from the first size", "ABCDEFGH", 1, 14, 14},
        {"eight codewords from a rectangle", "ABCDEFGH", 25, 14, 14},
        {"a larger size than needed is kept", "A", 10, 32, 32},
        {"digit pairs are one codeword each", "1234567890", 2, 12, 12},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const ModuleMatrix matrix = EncodeDataMatrixSymbol(c.data, {DataMatrixScheme::kASCII, c.choice});
        EXPECT_EQ(matrix.rows, c.rows);
        EXPECT_EQ(matrix.columns, c.columns);
    }
    // 144x144 holds 1,558 codewords: 3,116 digits, and not one pair more.
    EXPECT_EQ(EncodeDataMatrixSymbol(std::string(3116, '7'), {DataMatrixScheme::kASCII, 1}).rows, 144);
    EXPECT_TRUE(EncodeDataMatrixSymbol(std::string(3118, '7'), {DataMatrixScheme::kASCII, 1}).IsEmpty());
    EXPECT_TRUE(EncodeDataMatrixSymbol("", {DataMatrixScheme::kASCII, 1}).IsEmpty());
}

TEST(DataMatrixEncoder, FinderPatternIsUpright)
{
    // ECC 200: solid left column and bottom row, alternating top row (dark first) and right column (dark at the
    // bottom).
    for (const int32_t choice : {1, 10, 25}) {
        SCOPED_TRACE(choice);
        const ModuleMatrix m = EncodeDataMatrixSymbol("Tindrel", {DataMatrixScheme::kASCII, choice});
        ASSERT_FALSE(m.IsEmpty());
        for (int32_t r = 0; r < m.rows; ++r) {
            EXPECT_TRUE(m.Dark(r, 0)) << "row " << r;
            EXPECT_EQ(m.Dark(r, m.columns - 1), (m.rows - 1 - r) % 2 == 0) << "row " << r;
        }
        for (int32_t c = 0; c < m.columns; ++c) {
            EXPECT_TRUE(m.Dark(m.rows - 1, c)) << "column " << c;
            EXPECT_EQ(m.Dark(0, c), c % 2 == 0) << "column " << c;
        }
    }
}

TEST(DataMatrixEncoder, OwnPlacementAgreesWithTheLibrary)
{
    // The plug-in places the codewords of the largest size itself; its placement of libdmtx's codewords must be
    // libdmtx's symbol at every size, the largest too when its correction codewords are left unrotated.
    for (int32_t choice = 1; choice <= kDataMatrixSizeCount; ++choice) {
        SCOPED_TRACE(choice);
        const DataMatrixCodewords encoded = DataMatrixCodewordsOf("Tdl", DataMatrixScheme::kASCII, choice);
        ASSERT_FALSE(encoded.codewords.empty());
        EXPECT_EQ(PlaceDataMatrixCodewords(encoded.codewords, choice, false), encoded.libraryMatrix);
        if (choice != 24) {
            EXPECT_EQ(PlaceDataMatrixCodewords(encoded.codewords, choice, true), encoded.libraryMatrix);
        }
    }
    const DataMatrixCodewords largest = DataMatrixCodewordsOf("1", DataMatrixScheme::kASCII, 24);
    const ModuleMatrix rotated = PlaceDataMatrixCodewords(largest.codewords, 24, true);
    EXPECT_NE(rotated, largest.libraryMatrix);
    EXPECT_EQ(EncodeDataMatrixSymbol("1", {DataMatrixScheme::kASCII, 24}), rotated);
    EXPECT_TRUE(PlaceDataMatrixCodewords(largest.codewords, 1, true).IsEmpty()) << "codewords of another size";
}

TEST(DataMatrixEncoder, HexadecimalInput)
{
    struct Case { const char* why; std::string data; std::string key; std::string sameAs; };
    const Case kCases[] = {
        {"pairs become bytes encoded as Base256", "C3A9", "", "\xc3\xa9"},
        {"an odd number of characters", "414", kDataMatrixOddHexKey, ""},
        {"a character that is no hexadecimal digit", "4G", kDataMatrixBadHexKey, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string key = "left over";
        const ModuleMatrix matrix = EncodeDataMatrixData(c.data, DMParams(kDMEncodingHexInput, 0), &key);
        EXPECT_EQ(key, c.key);
        if (c.key.empty()) {
            EXPECT_EQ(matrix, EncodeDataMatrixSymbol(c.sameAs, {DataMatrixScheme::kBase256, 1}));
        } else {
            EXPECT_TRUE(matrix.IsEmpty());
            EXPECT_EQ(EncodeDataMatrixText(c.data, DMParams(kDMEncodingHexInput, 0)), "");
        }
    }
}

TEST(DataMatrixEncoder, ForcedSchemesMakeDifferentSymbols)
{
    // Fifteen capitals: 15 ASCII codewords (18x18 holds 18), in C40 the latch and 10 codewords (16x16 holds 12).
    const std::string data = "ABCDEFGHIJKLMNO";
    EXPECT_EQ(EncodeDataMatrixSymbol(data, {DataMatrixScheme::kASCII, 1}).rows, 18);
    EXPECT_EQ(EncodeDataMatrixSymbol(data, {DataMatrixScheme::kC40, 1}).rows, 16);
    // Lower case in Text as capitals in C40.
    EXPECT_EQ(EncodeDataMatrixSymbol("abcdefghijklmno", {DataMatrixScheme::kText, 1}).rows, 16);
}

}  // namespace
