// Every option of every symbology, through the whole encoding (data preparation, settings, encoder), read back
// by zxing-cpp from the module matrix: the reader must find the data the preparation promised.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/PDF417Encoder.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/tests/oracle/SymbolReader.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace {

SymbolParamsRecord Params(int32_t symbology) { return TestSymbolParams(symbology); }

// Builds the symbol of the data with the options and reads it back.
void ExpectReadBack(const std::string& data, SymbolParamsRecord params, const std::string& want)
{
    const SymbolBuild build = BuildSymbol(data, params);
    // A failed ASSERT leaves only this helper, so the calling loop still goes on to its next case.
    ASSERT_FALSE(build.failed) << build.text;
    const ReadSymbol read = ReadMatrix(build.matrix, params.symbology);
    ASSERT_TRUE(read.found) << read.error << " (" << build.matrix.rows << " x " << build.matrix.columns << ")";
    EXPECT_EQ(read.bytes, want);
}

// A forced QR version is kept: data that fits it reads back, data that does not gives the symbology's error
// text, never a larger symbol. Whether it fits is told by the automatic symbol of the same data: the smallest
// that holds it. A Data Matrix size is a wish: data that does not fit it takes the smallest square that holds it.
void ExpectReadBackOrError(const std::string& data, SymbolParamsRecord params, const std::string& want)
{
    // Only the forced QR version and Data Matrix size are cleared. Encoding and correction level
    // stay, since they decide how much room the data needs.
    SymbolParamsRecord automatic = params;
    automatic.qrVersion = 0;
    automatic.dmSize = 0;
    const SymbolBuild smallest = BuildSymbol(data, automatic);
    ASSERT_FALSE(smallest.failed) << smallest.text;
    // Stays true for a Data Matrix size and for an automatic QR version, so those must read back
    // and never take the error branch below.
    bool fits = true;
    if (params.symbology == kSymbologyQRCode && params.qrVersion != 0) {
        // A QR symbol of version v has 17 + 4v rows, so 25 rows mean version 2: a forced version 1
        // is then too small, while 2 or 10 will do.
        fits = (smallest.matrix.rows - 17) / 4 <= static_cast<int32_t>(params.qrVersion);
    }
    if (fits) {
        ExpectReadBack(data, params, want);
        return;
    }
    const SymbolBuild build = BuildSymbol(data, params);
    EXPECT_TRUE(build.failed);
    EXPECT_EQ(build.text, FindSymbolEncoder(params.symbology)->errorText);
    EXPECT_TRUE(build.matrix.IsEmpty());
}

// The bytes run from 1 to 255, leaving out 0. The C++ standard fixes the sequence of mt19937 for a
// given seed, so a failing case comes back with the same bytes on the next run.
std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(1 + random() % 255);  // the data is a C string
    return bytes;
}

// The line ends are CR LF, so a test that leaves the line-end mode at 0 also shows that they pass
// through unconverted.
const std::string kAddress = "Mrs. Jane Q. Public\r\n42 Harbour Street, Flat 3\r\nLEEDS LS1 4AB\r\nUnited Kingdom";

// Runs each datum at five levels and five versions. The helper decides whether a combination must
// read back or fail, so the table need not say which data fits where.
TEST(SymbolDecodeOracle, QRCodeModesLevelsAndVersions)
{
    struct Mode { int32_t choice; std::string data; };
    // The first text holds a tilde that starts no sequence and must come through as it stands. Its
    // literal is split after \x9f because the "e" that follows would otherwise be read as another
    // hexadecimal digit.
    const Mode kModes[] = {
        {0, "Gr\xc3\xbc\xc3\x9f" "e, Welt! {~x} @ 2024"},  // automatic: byte
        {0, "TINDREL0123456789"},                          // automatic: alphanumeric
        {1, "ABC123"},                                     // byte
        {2, "HELLO WORLD $%*+-./:"},                       // alphanumeric
        {3, "31415926535897932384626433"},                 // numeric
    };
    for (const Mode& mode : kModes) {
        for (int32_t level = 0; level <= 4; ++level) {
            // Version 0 is automatic; the small ones bring out the error text. The 26 digits at
            // level 4 do not fit version 1, which holds 17 there, so the automatic symbol has 25
            // rows and (25 - 17) / 4 = 2 exceeds 1.
            for (const uint32_t version : {0u, 1u, 2u, 10u, 40u}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode.choice << " level " << level << " version "
                                                << version << " data " << mode.data);
                SymbolParamsRecord params = Params(kSymbologyQRCode);
                params.qrEncoding = mode.choice;
                params.qrCorrection = level;
                params.qrVersion = version;
                ExpectReadBackOrError(mode.data, params, mode.data);
            }
        }
    }
}

TEST(SymbolDecodeOracle, DataMatrixEncodationsAndSizes)
{
    // The wanted bytes stand apart from the data because hexadecimal input encodes the bytes its
    // digits spell: 54 69 becomes "Ti".
    struct Scheme { int32_t choice; std::string data; std::string want; };
    const Scheme kSchemes[] = {
        {0, "Tindrel 2D: 0123456789", "Tindrel 2D: 0123456789"},       // automatic: ASCII
        {0, "na\xc3\xafve caf\xc3\xa9", "na\xc3\xafve caf\xc3\xa9"},  // automatic: Base256
        {1, "ASCII 12345678 \x7f", "ASCII 12345678 \x7f"},
        {1, "upper shift \xe9", "upper shift \xe9"},
        {2, "C40 CAPITALS 0123 and lower", "C40 CAPITALS 0123 and lower"},
        {3, "text mode lower case 0123 AND UPPER", "text mode lower case 0123 AND UPPER"},
        {4, "Base256 \x01\x02\xfe\xff", "Base256 \x01\x02\xfe\xff"},
        {5, "54696e6472656cC3A9", "Tindrel\xc3\xa9"},                 // hexadecimal input
    };
    for (const Scheme& scheme : kSchemes) {
        // Size 0 is automatic; 1 is 10 x 10, and 25, 27 and 30 are the rectangles 8 x 18, 12 x 26
        // and 16 x 48. Data too long for a size must still read back, from a larger square.
        for (const int32_t size : {0, 1, 5, 10, 24, 25, 27, 30}) {
            SCOPED_TRACE(testing::Message() << "encodation " << scheme.choice << " size " << size << " data "
                                            << scheme.data);
            SymbolParamsRecord params = Params(kSymbologyDataMatrix);
            params.dmEncoding = scheme.choice;
            params.dmSize = size;
            ExpectReadBackOrError(scheme.data, params, scheme.want);
        }
    }
}

TEST(SymbolDecodeOracle, PDF417CompactionLevelsAndShapes)
{
    struct Compaction { int32_t choice; std::string data; };
    const Compaction kCompactions[] = {
        {0, "PDF417 Text: Hello, World! a;b<c>d ~ {x} [y] 0123456789 MiXeD cAsE \x7f end"},  // automatic: text
        {0, "tab\there, line\nthere"},                                                      // automatic: binary
        {1, "forced binary " + RandomBytes(40, 1)},
        {2, "forced text with bytes \xc3\xa9\x01\x7f and ;;;<<< punctuation"},
    };
    // A 0 leaves that dimension to the encoder. The table covers both free, one forced and both
    // forced, up to the limits of 90 rows and 30 columns.
    struct Shape { uint32_t rows; uint32_t columns; };
    const Shape kShapes[] = {{0, 0}, {0, 3}, {0, 30}, {12, 0}, {90, 0}, {3, 30}, {5, 5}};
    for (const Compaction& compaction : kCompactions) {
        for (const uint32_t level : {0u, 1u, 4u, 8u}) {
            for (const Shape& shape : kShapes) {
                SCOPED_TRACE(testing::Message() << "compaction " << compaction.choice << " level " << level
                                                << " rows " << shape.rows << " columns " << shape.columns);
                SymbolParamsRecord params = Params(kSymbologyPDF417);
                params.pdfEncoding = compaction.choice;
                params.pdfCorrection = level;
                params.pdfRows = shape.rows;
                params.pdfColumns = shape.columns;
                const SymbolBuild build = BuildSymbol(compaction.data, params);
                // Whether a combination fits is not written in the table. A symbol that was built
                // must read back; a failure must be justified by the codeword count below.
                if (!build.failed) {
                    ExpectReadBack(compaction.data, params, compaction.data);
                    continue;
                }
                // A forced shape too small makes the error text, never a symbol of another shape: the codewords
                // (descriptor, data, the correction of the level the free shape takes) do not fit it.
                EXPECT_EQ(build.text, " ***Bad PDF417***");
                // The count uses the settings and codeword functions of the encoder's own headers,
                // so it follows the compaction chosen for this data, including the automatic
                // choice.
                PDF417Settings settings = PDF417SettingsFor(params, compaction.data);
                const std::vector<uint16_t> data = settings.compaction == PDF417Compaction::kText
                                                       ? PDF417TextCodewords(compaction.data)
                                                       : PDF417ByteCodewords(compaction.data);
                // With both dimensions freed, the layout shows that the data itself is encodable,
                // which leaves the forced shape as the reason for the failure, and it supplies the
                // correction level to count with.
                settings.rows = 0;
                settings.columns = 0;
                const auto free = PDF417LayoutFor(data, settings);
                ASSERT_TRUE(free) << "the data makes a symbol of a free shape";
                // The leading 1 is the length descriptor, and a level L adds 2 << L correction
                // codewords: 32 at level 4, 512 at level 8. The 25 cells of the 5 x 5 shape are
                // too few for level 4 before any data is counted.
                const int32_t needed = 1 + static_cast<int32_t>(data.size()) + (2 << free->level);
                const int32_t rows = std::max<int32_t>(3, static_cast<int32_t>(shape.rows));
                const int32_t columns = static_cast<int32_t>(shape.columns);
                // With both dimensions forced, the cells must be too few. With one forced, the
                // other is the count divided by it and rounded up, and must pass its limit: 514
                // codewords in 3 columns need (514 + 2) / 3 = 172 rows, more than 90.
                if (shape.rows != 0 && shape.columns != 0) EXPECT_LT(rows * columns, needed);
                else if (shape.columns != 0) EXPECT_GT((needed + columns - 1) / columns, 90);
                else EXPECT_GT((needed + rows - 1) / rows, 30);
            }
        }
    }
}

TEST(SymbolDecodeOracle, PreparedData)
{
    // What the reader must find is what the preparation promised: check digits, line-end codes, tilde bytes.
    struct Case { const char* why; int32_t symbology; int32_t lineEndMode; int32_t dmEncoding; std::string data;
                  std::string want; };
    // The check digits agree with a modulo 10 sum weighing the digits 3 and 1 in turn from the
    // right: for 12345 it is 15 + 4 + 9 + 2 + 3 = 33, and 7 more makes 40. The tilde codes are
    // decimal byte values, 084 for "T" and 105 for "i", written with a "d" in QR Code and without
    // it in PDF417. The NUL case gives its length because a plain literal would end at the NUL.
    const Case kCases[] = {
        {"a check digit", kSymbologyQRCode, 0, 0, "12345~m05", "123457"},
        {"a check digit in Data Matrix", kSymbologyDataMatrix, 0, 0, "0001234567~m10", "00012345670"},
        {"CR LF line ends in QR Code", kSymbologyQRCode, 2, 0, "A\nB\rC", "A\r\nB\r\nC"},
        {"LF line ends in Data Matrix", kSymbologyDataMatrix, 1, 0, "A\r\nB", "A\nB"},
        {"CR line ends in PDF417", kSymbologyPDF417, 3, 0, "A\nB", "A\rB"},
        {"tilde bytes in QR Code", kSymbologyQRCode, 0, 0, "~d084~d105", "Ti"},
        {"tilde bytes in PDF417", kSymbologyPDF417, 0, 0, "~084~105ndrel", "Tindrel"},
        {"an address with line ends as typed", kSymbologyQRCode, 0, 0, kAddress, kAddress},
        {"an address in Data Matrix", kSymbologyDataMatrix, 0, 0, kAddress, kAddress},
        {"an address in PDF417", kSymbologyPDF417, 0, 0, kAddress, kAddress},
        {"hexadecimal input with a NUL byte", kSymbologyDataMatrix, 0, 5, "410042", std::string("A\0B", 3)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SymbolParamsRecord params = Params(c.symbology);
        params.lineEndMode = c.lineEndMode;
        params.dmEncoding = c.dmEncoding;
        ExpectReadBack(c.data, params, c.want);
    }
}

TEST(SymbolDecodeOracle, ForcedVersionsAndSizesAtTheirCapacity)
{
    // Capacities from the tables of ISO/IEC 18004 and 16022: the last datum that fits reads back from a symbol of
    // exactly the forced size; one more gives the error text.
    struct Case { const char* why; int32_t symbology; int32_t option; int32_t level; int32_t mode; std::string data;
                  // The option is the version for QR Code and the size choice for Data Matrix, and
                  // mode is the encodation of either. The level counts for QR Code alone.
                  bool fits; };
    const std::string digits(17, '7');
    // Most entries come in pairs, one datum at the limit and one just past it. In Data Matrix
    // ASCII two digits share a codeword, so 2,100 digits fill the 1,050 codewords of 120 x 120,
    // and 2,102 are needed to go one over.
    const Case kCases[] = {
        {"QR 1-L alphanumeric holds 25", kSymbologyQRCode, 1, 1, 2, std::string(25, 'A'), true},
        {"QR 1-L alphanumeric, 26", kSymbologyQRCode, 1, 1, 2, std::string(26, 'A'), false},
        {"QR 1-H numeric holds 17", kSymbologyQRCode, 1, 4, 3, digits, true},
        {"QR 1-H numeric, 18", kSymbologyQRCode, 1, 4, 3, digits + "7", false},
        {"QR 10-Q byte holds 151", kSymbologyQRCode, 10, 3, 1, std::string(151, 'b'), true},
        {"QR 10-Q byte, 152", kSymbologyQRCode, 10, 3, 1, std::string(152, 'b'), false},
        {"QR 40-H byte holds 1,273", kSymbologyQRCode, 40, 4, 1, std::string(1273, 'b'), true},
        // Data Matrix: the chosen size when the data fits it, else the smallest square that holds it.
        {"DM 10x10 holds 3 codewords", kSymbologyDataMatrix, 1, 0, 1, "ABC", true},
        {"DM 10x10, 4 codewords", kSymbologyDataMatrix, 1, 0, 1, "ABCD", false},
        {"DM 8x18 holds 5 codewords", kSymbologyDataMatrix, 25, 0, 1, "ABCDE", true},
        {"DM 8x18, 6 codewords", kSymbologyDataMatrix, 25, 0, 1, "ABCDEF", false},
        {"DM 16x48 holds 49 codewords", kSymbologyDataMatrix, 30, 0, 1, std::string(49, 'x'), true},
        {"DM 16x48, 50 codewords", kSymbologyDataMatrix, 30, 0, 1, std::string(50, 'x'), false},
        {"DM 120x120 holds 1,050 codewords", kSymbologyDataMatrix, 22, 0, 1, std::string(2100, '1'), true},
        {"DM 120x120, 1,051 codewords", kSymbologyDataMatrix, 22, 0, 1, std::string(2102, '1'), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SymbolParamsRecord params = Params(c.symbology);
        if (c.symbology == kSymbologyQRCode) {
            params.qrVersion = static_cast<uint32_t>(c.option);
            params.qrCorrection = c.level;
            params.qrEncoding = c.mode;
        } else {
            params.dmSize = c.option;
            params.dmEncoding = c.mode;
        }
        const SymbolBuild build = BuildSymbol(c.data, params);
        if (!c.fits && c.symbology == kSymbologyQRCode) {
            EXPECT_TRUE(build.failed);
            EXPECT_EQ(build.text, FindSymbolEncoder(c.symbology)->errorText);
            continue;
        }
        if (!c.fits) {
            // The symbol that replaces a size too small must be the one the automatic choice
            // gives. Four codewords do not fit 10 x 10, so the next square, 12 x 12, is expected.
            SymbolParamsRecord automatic = params;
            automatic.dmSize = 0;
            const SymbolBuild smallest = BuildSymbol(c.data, automatic);
            ASSERT_FALSE(build.failed) << build.text;
            EXPECT_EQ(build.matrix.rows, smallest.matrix.rows);
            EXPECT_EQ(build.matrix.columns, build.matrix.rows) << "a square";
            // Compares areas because the chosen size may be a rectangle: 6 codewords miss 8 x 18,
            // which has 144 modules, and take 14 x 14 with 196.
            EXPECT_GT(build.matrix.rows * build.matrix.columns,
                      DataMatrixSizeOfChoice(c.option).rows * DataMatrixSizeOfChoice(c.option).columns);
            ExpectReadBack(c.data, params, c.data);
            continue;
        }
        ASSERT_FALSE(build.failed) << build.text;
        if (c.symbology == kSymbologyQRCode) {
            // The side follows from the version: 21 for version 1, 57 for version 10 and 177 for
            // version 40. Reading back alone would not show that the forced version was kept.
            EXPECT_EQ(build.matrix.rows, 17 + 4 * c.option);
        } else {
            EXPECT_EQ(build.matrix.rows, DataMatrixSizeOfChoice(c.option).rows);
            EXPECT_EQ(build.matrix.columns, DataMatrixSizeOfChoice(c.option).columns);
        }
        ExpectReadBack(c.data, params, c.data);
    }
}

TEST(SymbolDecodeOracle, LargestSymbols)
{
    SymbolParamsRecord qr = Params(kSymbologyQRCode);
    // Level 1 is L, the lowest correction, and encoding 1 is byte mode. With them version 40 holds
    // 2,953 bytes, so this datum leaves no room for another.
    qr.qrCorrection = 1;
    qr.qrEncoding = 1;
    ExpectReadBack(std::string(2953, 'q'), qr, std::string(2953, 'q'));
    SymbolParamsRecord dm = Params(kSymbologyDataMatrix);
    // Two digits to a codeword make 1,558 codewords, which is all that the largest square, 144 x
    // 144, holds.
    ExpectReadBack(std::string(3116, '7'), dm, std::string(3116, '7'));
    SymbolParamsRecord pdf = Params(kSymbologyPDF417);
    pdf.pdfEncoding = 1;
    // In standard byte compaction 1,104 bytes pack six to five codewords, giving 920. With two
    // single bytes, the mode latch and the descriptor that makes 924 of at most 928, leaving four
    // for correction.
    const std::string bytes = RandomBytes(1106, 7);
    ExpectReadBack(bytes, pdf, bytes);
}

}  // namespace
