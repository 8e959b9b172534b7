// Data Matrix: the options as encoder settings, the forced sizes, hexadecimal input and the symbol's finder.
#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/tests/SymbolTestParams.h"

#include <gtest/gtest.h>

#include <string>

namespace DataMatrixEncoderTestFile {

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

// The symbol libdmtx makes of ASCII data at a size choice (the largest size with the placement readers expect);
// empty when the data does not fit.
ModuleMatrix LibrarySymbol(const std::string& data, int32_t choice)
{
    const DataMatrixCodewords lib = DataMatrixCodewordsOf(data, DataMatrixScheme::kASCII, choice);
    if (lib.codewords.empty()) return {};
    return choice == 24 ? PlaceDataMatrixCodewords(lib.codewords, 24, true) : lib.libraryMatrix;
}

TEST(DataMatrixEncoder, OwnASCIICodewordsAreLibdmtxs)
{
    // ASCII symbols are made by the encoder's own encodation and correction; libdmtx, which made them before,
    // is the reference: the same codewords at every size, and the same symbol.
    struct Case { const char* why; std::string data; };
    const Case kCases[] = {
        {"letters", "Tindrel"},
        {"digit pairs and an odd digit at the end", "12345"},
        {"digits between letters", "1a22b333c4444d"},
        {"line ends and control bytes", "A\r\nB\t\x01\x1f"},
        {"bytes of 0x80 and above after an upper shift", "caf\xc3\xa9 \xff\x80"},
        {"0x7F and the space", "\x7f \x7f"},
        {"an address of a mailing", "Anna Schmidt\r\n1 Harbour Street\r\nLEEDS LS1 4AB\r\nCustomer 100000"},
        {"one codeword: many pads", "A"},
        {"three codewords fill the first size exactly", "ABC"},
        {"a data codeword short of 12 x 12: one pad", "ABCD"},
        {"the largest symbol filled with digits", std::string(3116, '7')},
        {"text of 1,000 bytes", std::string(1000, 'x')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        for (int32_t choice = 1; choice <= kDataMatrixSizeCount; ++choice) {
            SCOPED_TRACE(choice);
            const DataMatrixCodewords ours = DataMatrixASCIICodewords(c.data, choice);
            const DataMatrixCodewords lib = DataMatrixCodewordsOf(c.data, DataMatrixScheme::kASCII, choice);
            EXPECT_EQ(ours.codewords, lib.codewords);
            EXPECT_EQ(ours.sizeChoice, lib.sizeChoice);
            if (!lib.codewords.empty()) {
                EXPECT_EQ(EncodeDataMatrixSymbol(c.data, {DataMatrixScheme::kASCII, choice}), LibrarySymbol(c.data, choice));
            }
        }
    }
}

TEST(DataMatrixEncoder, OwnASCIISymbolsAreLibdmtxsForGeneratedData)
{
    // Mixed digits, letters, line ends and high bytes of 1 to 300 bytes, from a fixed generator: the smallest
    // square is the one libdmtx takes, and the symbol is libdmtx's.
    const char kAlphabet[] = "0123456789012345ABCXYZabcxyz \r\n-./\x7f\x80\xc3\xa9\xff";
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int n = 0; n < 150; ++n) {
        std::string data(1 + next() % 300, ' ');
        for (char& ch : data) ch = kAlphabet[next() % (sizeof kAlphabet - 1)];
        SCOPED_TRACE(::testing::PrintToString(data));
        const ModuleMatrix ours = EncodeDataMatrixSymbol(data, {DataMatrixScheme::kASCII, 1});
        ASSERT_FALSE(ours.IsEmpty());
        int32_t choice = 1;
        while (choice <= 24 && DataMatrixSizeOfChoice(choice).rows != ours.rows) ++choice;
        ASSERT_LE(choice, 24);
        EXPECT_EQ(ours, LibrarySymbol(data, choice));
        if (choice > 1) {
            EXPECT_TRUE(LibrarySymbol(data, choice - 1).IsEmpty()) << "a smaller square holds it";
        }
    }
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

}  // namespace DataMatrixEncoderTestFile
