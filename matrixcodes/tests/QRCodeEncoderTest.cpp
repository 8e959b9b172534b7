// QR Code: the options as encoder settings, and what the forced settings do to the symbol.
#include "matrixcodes/QRCodeEncoder.h"
#include "matrixcodes/tests/SymbolTestParams.h"

#include <gtest/gtest.h>

#include <string>

namespace QRCodeEncoderTestFile {

namespace {

// Tests how an options record becomes encoder settings, and which symbol or failure those settings
// give. QRParams fills the three QR options of a test record, and QRSettingsFor turns that record
// and the data into level, mode and version. The tests of versions and failures skip this step and
// hand settings straight to EncodeQRCodeSymbol, so they cover the encoder alone. The tilde test
// goes through EncodeQRCodeData, which takes the whole record, and compares its matrix with one
// from explicit settings.
SymbolParamsRecord QRParams(int32_t correction, int32_t encoding, uint32_t version)
{
    SymbolParamsRecord params = TestSymbolParams(kSymbologyQRCode);
    params.qrCorrection = correction;
    params.qrEncoding = encoding;
    params.qrVersion = version;
    return params;
}

TEST(QRCodeEncoder, SettingsOfTheOptions)
{
    // Corrections 1 to 4 give L, M, Q and H, and the other values tried (0, 9, -1) fall back to Q.
    // A wanted version of 0 leaves the choice to the encoder; 41 lies past the largest version,
    // 40, and so becomes 0 instead of being cut to 40.
    struct Case { const char* why; int32_t correction; int32_t encoding; uint32_t version; std::string data;
                  char level; QRMode mode; int32_t wantVersion; };
    const Case kCases[] = {
        {"automatic: capitals and digits are alphanumeric", 0, 0, 0, "ABC123", 'Q', QRMode::kAlphanumeric, 0},
        {"automatic: lower case is byte", 0, 0, 0, "abc", 'Q', QRMode::kByte, 0},
        {"automatic: a blank is byte", 0, 0, 0, "123 ", 'Q', QRMode::kByte, 0},
        {"automatic never chooses numeric", 0, 0, 0, "12345", 'Q', QRMode::kAlphanumeric, 0},
        {"automatic: a byte of 0x80 or above is byte", 0, 0, 0, "A\xc3\xa9", 'Q', QRMode::kByte, 0},
        {"forced byte", 1, 1, 0, "ABC", 'L', QRMode::kByte, 0},
        {"forced alphanumeric", 2, 2, 7, "abc", 'M', QRMode::kAlphanumeric, 7},
        {"forced numeric", 3, 3, 40, "123", 'Q', QRMode::kNumeric, 40},
        {"level H", 4, 0, 1, "A", 'H', QRMode::kAlphanumeric, 1},
        {"an unknown level is Q, an unknown mode automatic", 9, 9, 41, "A", 'Q', QRMode::kAlphanumeric, 0},
        {"a negative level is Q", -1, -1, 0, "a", 'Q', QRMode::kByte, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A forced mode is not checked against the data here: "abc" with encoding 2 still gives
        // alphanumeric. The mismatch surfaces only in EncodeQRCodeSymbol, as the NoSymbol test
        // shows.
        const QRSettings settings = QRSettingsFor(QRParams(c.correction, c.encoding, c.version), c.data);
        EXPECT_EQ(settings.level, c.level);
        EXPECT_EQ(settings.mode, c.mode);
        EXPECT_EQ(settings.version, c.wantVersion);
    }
}

TEST(QRCodeEncoder, VersionsOfForcedSettings)
{
    // Expected versions from the capacity table of ISO/IEC 18004 (version 1: 41 digits, 25 alphanumeric or 17
    // bytes at level L; 20 alphanumeric at M, 16 at Q, 10 at H; version 2 at H: 20 alphanumeric).
    const std::string twentyDigits = "12345678901234567890";
    // Twenty characters sit exactly on the limit of version 1 at M and exceed the 16 it holds at
    // Q, so raising the level alone moves the symbol to version 2.
    const std::string twentyCharacters = "ABCDEFGHIJ0123456789";
    // The settings are listed as version, level, mode. With version 0 the encoder takes the
    // smallest version that fits: 20 digits in byte mode exceed the 17 bytes of version 1 and give
    // version 2.
    struct Case { const char* why; std::string data; QRSettings settings; int32_t version; };
    const Case kCases[] = {
        {"20 digits in numeric mode", twentyDigits, {0, 'L', QRMode::kNumeric}, 1},
        {"20 digits in alphanumeric mode", twentyDigits, {0, 'L', QRMode::kAlphanumeric}, 1},
        {"20 digits in byte mode", twentyDigits, {0, 'L', QRMode::kByte}, 2},
        {"30 digits in numeric mode", twentyDigits + "1234567890", {0, 'L', QRMode::kNumeric}, 1},
        {"30 digits in alphanumeric mode", twentyDigits + "1234567890", {0, 'L', QRMode::kAlphanumeric}, 2},
        {"20 characters at M", twentyCharacters, {0, 'M', QRMode::kAlphanumeric}, 1},
        {"20 characters at Q", twentyCharacters, {0, 'Q', QRMode::kAlphanumeric}, 2},
        {"20 characters at H", twentyCharacters, {0, 'H', QRMode::kAlphanumeric}, 2},
        {"a forced version is kept when the data fits", "A", {5, 'L', QRMode::kAlphanumeric}, 5},
        {"the largest version", "A", {40, 'H', QRMode::kByte}, 40},
        {"25 characters fill version 1 at L", std::string(25, 'A'), {1, 'L', QRMode::kAlphanumeric}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const QRSymbol symbol = EncodeQRCodeSymbol(c.data, c.settings);
        EXPECT_EQ(symbol.version, c.version);
        // The side grows by four modules a version: 21 for version 1, 37 for version 5, 177 for
        // version 40.
        EXPECT_EQ(symbol.matrix.rows, 17 + 4 * c.version);
        EXPECT_EQ(symbol.matrix.columns, 17 + 4 * c.version);
    }
}

TEST(QRCodeEncoder, NoSymbol)
{
    struct Case { const char* why; std::string data; QRSettings settings; };
    // Three causes of failure: characters the forced mode cannot express, empty data, and too much
    // data. A forced version is a hard limit, never raised to fit: 26 letters need version 2, yet
    // with version 1 forced they give no symbol.
    const Case kCases[] = {
        {"letters in forced numeric mode", "12A", {0, 'L', QRMode::kNumeric}},
        {"lower case in forced alphanumeric mode", "abc", {0, 'L', QRMode::kAlphanumeric}},
        {"no data", "", {0, 'L', QRMode::kByte}},
        {"more than version 40 holds at H", std::string(1300, 'x'), {0, 'H', QRMode::kByte}},
        {"more than any symbol holds", std::string(8000, '1'), {0, 'L', QRMode::kNumeric}},
        {"one character past a forced version 1", std::string(26, 'A'), {1, 'L', QRMode::kAlphanumeric}},
        {"100 characters forced into version 1", std::string(100, 'A'), {1, 'L', QRMode::kAlphanumeric}},
        {"20 characters forced into version 1 at Q", "ABCDEFGHIJ0123456789", {1, 'Q', QRMode::kAlphanumeric}},
        {"18 bytes forced into version 1 at L", std::string(18, 'x'), {1, 'L', QRMode::kByte}},
        {"more than version 39 holds (2,809 bytes), forced there", std::string(2900, 'x'), {39, 'L', QRMode::kByte}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const QRSymbol symbol = EncodeQRCodeSymbol(c.data, c.settings);
        // Zero in a result means that there is no symbol, while zero in the settings means an
        // automatic version. Callers must not mix up the two.
        EXPECT_EQ(symbol.version, 0);
        EXPECT_TRUE(symbol.matrix.IsEmpty());
    }
    // Version 40 at L holds 2,953 bytes.
    EXPECT_EQ(EncodeQRCodeSymbol(std::string(2953, 'x'), {0, 'L', QRMode::kByte}).version, 40);
    // The exact capacity must pass both with the version forced and with it chosen, and one byte
    // more must fail. This catches a limit that is off by one in either path.
    EXPECT_EQ(EncodeQRCodeSymbol(std::string(2953, 'x'), {40, 'L', QRMode::kByte}).version, 40);
    EXPECT_EQ(EncodeQRCodeSymbol(std::string(2809, 'x'), {39, 'L', QRMode::kByte}).version, 39);
    EXPECT_EQ(EncodeQRCodeSymbol(std::string(2954, 'x'), {0, 'L', QRMode::kByte}).version, 0);
}

TEST(QRCodeEncoder, TildeSequencesOnlyWhenAsked)
{
    // Level L is forced to match the reference symbols below. The mode stays automatic, so that
    // the data itself decides it.
    SymbolParamsRecord params = QRParams(1, 0, 0);
    // "~d065" is five alphanumeric-free bytes; applied, it is the one letter A.
    params.tildeProcessing = 0;
    const QRSymbol raw = EncodeQRCodeData("~d065", params);
    params.tildeProcessing = 1;
    const QRSymbol applied = EncodeQRCodeData("~d065", params);
    // The matrices agree only if the mode was picked after the sequence was replaced. Judged by
    // the typed text, the lower-case d would have forced byte mode.
    EXPECT_EQ(applied.matrix, EncodeQRCodeSymbol("A", {0, 'L', QRMode::kAlphanumeric}).matrix);
    EXPECT_EQ(raw.matrix, EncodeQRCodeSymbol("~d065", {0, 'L', QRMode::kByte}).matrix);
    EXPECT_NE(raw.matrix, applied.matrix);
}

}  // namespace

}  // namespace QRCodeEncoderTestFile
