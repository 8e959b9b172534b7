// The data steps before encoding: tilde test, check-digit sequences, hexadecimal input, line-end codes and the
// byte-valued tilde sequences.
#include "matrixcodes/SymbolDataPreparation.h"

#include <gtest/gtest.h>

#include <string>

#include "matrixcodes/SymbolParams.h"

namespace SymbolDataPreparationTestFile {

namespace {

// Tests the text steps that prepare typed data for encoding, each function called alone with a
// table of cases. Hexadecimal input and line ends are not turned into raw bytes but into tilde
// sequences, which ExpandTildeSequences later makes into bytes; that is why ConvertDataLineEnds
// reports whether tilde processing is now needed. PDF417 writes a byte as a tilde and three
// digits, while QR Code and Data Matrix put a d between them. HexToTildeCodes takes no symbology
// and writes the form with d.
TEST(SymbolDataPreparation, TildeTest)
{
    struct Case { const char* why; std::string data; int32_t symbology; bool want; };
    // A sequence counts only when complete, and the search goes on after a tilde that starts none:
    // in "~z~d255" the second one decides. The same text can differ by symbology, as "A~d065" does
    // for PDF417.
    const Case kCases[] = {
        {"~1 anywhere", "AB~1CD", kSymbologyQRCode, true},
        {"~d and three digits", "x~d065", kSymbologyDataMatrix, true},
        {"~d cut off by the end", "x~d06", kSymbologyQRCode, false},
        {"~m and two digits", "12345~m05", kSymbologyQRCode, true},
        {"~m and one digit at the end", "12345~m5", kSymbologyQRCode, false},
        {"~f and two digits", "~f12", kSymbologyDataMatrix, true},
        {"~x is no sequence", "~x123", kSymbologyQRCode, false},
        {"a later tilde counts after an earlier that does not", "~z~d255", kSymbologyQRCode, true},
        {"~d with a letter among the digits", "~d0a5", kSymbologyQRCode, false},
        {"PDF417: tilde and three digits", "A~065", kSymbologyPDF417, true},
        {"PDF417: ~d is not its sequence", "A~d065", kSymbologyPDF417, false},
        {"PDF417: ~1 is not its sequence", "~1", kSymbologyPDF417, false},
        {"PDF417: two digits at the end", "~06", kSymbologyPDF417, false},
        {"no tilde", "12345", kSymbologyQRCode, false},
        {"another symbology never has one", "~1~d065", 3, false},
        {"a lone tilde at the end", "abc~", kSymbologyQRCode, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DataHasTildeSequence(c.data, c.symbology), c.want);
    }
}

TEST(SymbolDataPreparation, CheckDigitSequences)
{
    // Check digits by hand: weights 3, 1, 3 ... from the rightmost digit, (10 - sum mod 10) mod 10.
    struct Case { const char* why; std::string data; std::string want; };
    // The two bytes after ~m are the count and vanish with it, even the x in "1~m1x". A sequence
    // that cannot be worked out becomes a question mark; with fewer than two bytes left, only ~m
    // is replaced and the rest stays, so "123~m5" gives "123?5". Digits are taken from the result
    // so far: "1~m01~m02" first becomes "17", and the second sum then uses 7 and 1.
    const Case kCases[] = {
        {"5*3+4+3*3+2+1*3 = 33: 7", "12345~m05", "123457"},
        {"only the last three digits: 5*3+4+3*3 = 28: 2", "12345~m03", "123452"},
        {"a count of 0 gives 0", "ab~m00", "ab0"},
        {"~m at the very end", "123~m", "123?"},
        {"one byte after ~m", "123~m5", "123?5"},
        {"too few digits before the sequence", "ab~m02", "ab?"},
        {"more digits asked for than there are bytes", "12~m05", "12?"},
        {"a blank before the count is allowed", "12~m 2", "12" "3"},  // 2*3+1 = 7: 3
        {"a negative count is malformed", "12~m-1", "12?"},
        {"a count without digits is malformed", "12~mab", "12?"},
        {"the count reads up to its first non-digit", "1~m1x", "1" "7"},  // 1*3 = 3: 7
        {"each sequence in turn, the second counting the first's digit", "1~m01~m02", "178"},  // 7*3+1 = 22: 8
        {"no sequence", "abc", "abc"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ApplyCheckDigitSequences(c.data), c.want);
    }
}

TEST(SymbolDataPreparation, HexadecimalInput)
{
    struct Case { const char* why; std::string hex; int16_t want; std::string text; };
    // Each pair becomes one decimal code padded to three digits: 41 is 65 and gives ~d065. The
    // length is checked before the characters, so "4G4" reports the odd count.
    const Case kCases[] = {
        {"two pairs", "4142", kHexInputOK, "~d065~d066"},
        {"either case, the largest value", "fFff", kHexInputOK, "~d255~d255"},
        {"zero", "00", kHexInputOK, "~d000"},
        {"empty input converts to nothing", "", kHexInputOK, ""},
        {"an odd count", "414", kHexInputOddLength, ""},
        {"an odd count is reported before a bad character", "4G4", kHexInputOddLength, ""},
        {"a character that is no hexadecimal digit", "4G", kHexInputBadCharacter, ""},
        {"a blank is no digit", "41 2", kHexInputBadCharacter, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The output starts filled to show that the function replaces it and does not append, and
        // that it is left empty after an error.
        std::string output = "left over";
        EXPECT_EQ(HexToTildeCodes(c.hex, output), c.want);
        EXPECT_EQ(output, c.text);
    }
}

TEST(SymbolDataPreparation, LineEnds)
{
    struct Case { const char* why; std::string data; int32_t mode; int32_t symbology; bool want; std::string text; };
    // Mode 1 writes LF, mode 2 CR LF and mode 3 CR. CR LF in the data is one line end and must be
    // matched before a lone CR, or mode 1 would turn it into two LF codes.
    const Case kCases[] = {
        {"mode 2 for QR Code", "A\r\nB\nC", 2, kSymbologyQRCode, true, "A~d013~d010B~d013~d010C"},
        {"mode 1: every kind of line end becomes LF", "A\r\nB\rC\nD", 1, kSymbologyDataMatrix, true,
         "A~d010B~d010C~d010D"},
        {"mode 3 for PDF417", "A\nB\r\n", 3, kSymbologyPDF417, true, "A~013B~013"},
        {"mode 2 for PDF417", "A\rB", 2, kSymbologyPDF417, true, "A~013~010B"},
        {"LF CR is two line ends", "A\n\rB", 1, kSymbologyQRCode, true, "A~d010~d010B"},
        {"mode 0 changes nothing", "A\r\nB", 0, kSymbologyQRCode, false, "A\r\nB"},
        {"an unknown mode changes nothing", "A\nB", 4, kSymbologyQRCode, false, "A\nB"},
        {"a mode without line ends still asks for tilde processing", "AB", 1, kSymbologyQRCode, true, "AB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The conversion works in place, so it gets a copy of the constant case.
        std::string data = c.data;
        // The result does not say whether the text changed: "AB" in mode 1 stays the same and
        // still returns true. Only modes outside 1 to 3 return false here.
        EXPECT_EQ(ConvertDataLineEnds(data, c.mode, c.symbology), c.want);
        EXPECT_EQ(data, c.text);
    }
}

TEST(SymbolDataPreparation, TildeExpansion)
{
    struct Case { const char* why; std::string data; int32_t symbology; std::string want; };
    // The zero byte is built by count because a literal "\0" would make an empty string. The value
    // 256 does not fit a byte, so its text is kept. In "~~d065" the first tilde is copied and
    // reading resumes at the second, which gives "~A".
    const Case kCases[] = {
        {"~d and three digits is that byte", "A~d066C", kSymbologyQRCode, "ABC"},
        {"~d000 is a zero byte", "~d000", kSymbologyDataMatrix, std::string(1, '\0')},
        {"~d255", "~d255", kSymbologyQRCode, "\xff"},
        {"above 255 stays as typed", "~d256", kSymbologyQRCode, "~d256"},
        {"~1 is the group separator", "01~1", kSymbologyDataMatrix, "01\x1d"},
        {"~f stays as typed", "~f12", kSymbologyQRCode, "~f12"},
        {"a cut-off sequence stays", "~d06", kSymbologyQRCode, "~d06"},
        {"a tilde before a sequence stays", "~~d065", kSymbologyQRCode, "~A"},
        {"PDF417: tilde and three digits", "~065~010", kSymbologyPDF417, "A\n"},
        {"PDF417: ~d stays as typed", "~d065", kSymbologyPDF417, "~d065"},
        {"PDF417: ~1 stays as typed", "~1", kSymbologyPDF417, "~1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // DataHasTildeSequence accepts "~f12", yet the text comes back unchanged here, so a
        // positive tilde test does not promise that expansion alters the data.
        EXPECT_EQ(ExpandTildeSequences(c.data, c.symbology), c.want);
    }
}

}  // namespace

}  // namespace SymbolDataPreparationTestFile
