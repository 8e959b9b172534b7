// From the data text to the symbol: preparation order, the encoder table and the error texts.
#include "matrixcodes/SymbolEncoding.h"

#include <gtest/gtest.h>

#include <string>

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/PDF417Encoder.h"
#include "matrixcodes/QRCodeEncoder.h"
#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace SymbolEncodingTestFile {

namespace {

// Follows data text on its way to a symbol. PrepareSymbolData applies check digits and line-end
// codes, FindSymbolEncoder picks the encoder by symbology, and BuildSymbol joins these steps and
// returns a matrix with its font text, or an error text and an empty matrix. Expected symbols are
// made by calling the encoders directly with text already prepared, so a difference points to the
// steps in between.
SymbolParamsRecord Params(int32_t symbology, int32_t lineEndMode = 0)
{
    SymbolParamsRecord params = TestSymbolParams(symbology);
    params.lineEndMode = lineEndMode;
    return params;
}

TEST(SymbolEncoding, Preparation)
{
    // Preparation gives two texts: bytes is the data with check digits applied, and encoderBytes
    // also has line ends replaced by tilde codes. The tilde value tells whether the encoder has
    // codes to process.
    struct Case { const char* why; std::string data; int32_t symbology; int32_t lineEndMode; std::string bytes;
                  std::string encoderBytes; int16_t tilde; };
    // In the first case "~m05" covers the five digits before it. Weighted 3 and 1 by turns from
    // the right, 12345 adds up to 33, and 7 brings it to 40, hence "123457". In the third case CR
    // LF and a lone LF both become the same pair of codes.
    const Case kCases[] = {
        {"check digits when the tilde test succeeds", "12345~m05", kSymbologyQRCode, 0, "123457", "123457", 1},
        {"PDF417 has no ~m: the text stays", "12345~m05", kSymbologyPDF417, 0, "12345~m05", "12345~m05", 0},
        {"line ends only in the encoder's copy", "A\r\nB\nC", kSymbologyQRCode, 2, "A\r\nB\nC",
         "A~d013~d010B~d013~d010C", 1},
        {"PDF417 line-end codes", "A\nB", kSymbologyPDF417, 1, "A\nB", "A~010B", 1},
        {"plain data", "ABC", kSymbologyDataMatrix, 0, "ABC", "ABC", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SymbolParamsRecord params = Params(c.symbology, c.lineEndMode);
        params.tildeProcessing = 7;  // whatever it held, every encoding sets it
        const PreparedSymbolData prepared = PrepareSymbolData(c.data, params);
        EXPECT_EQ(prepared.bytes, c.bytes);
        EXPECT_EQ(prepared.encoderBytes, c.encoderBytes);
        EXPECT_EQ(params.tildeProcessing, c.tilde);
    }
}

TEST(SymbolEncoding, ErrorTexts)
{
    struct Case { const char* why; std::string data; SymbolParamsRecord params; std::string text; std::string key; };
    // Both hexadecimal failures share the Data Matrix error text, so only the message key tells an
    // odd digit count from a bad digit.
    SymbolParamsRecord hex = Params(kSymbologyDataMatrix);
    hex.dmEncoding = kDMEncodingHexInput;
    // The long inputs exceed what the symbologies can hold: 2953 bytes for QR Code, 3116 digits
    // for Data Matrix and 1850 text characters for PDF417. Empty data is reported first, even when
    // the symbology is unknown too.
    const Case kCases[] = {
        {"no data", "", Params(kSymbologyQRCode), kNoDataErrorText, ""},
        {"no data, whatever the symbology", "", Params(9), kNoDataErrorText, ""},
        {"an unknown symbology", "ABC", Params(3), kBadSymbologyErrorText, ""},
        {"a negative symbology", "ABC", Params(-1), kBadSymbologyErrorText, ""},
        {"QR Code too large", std::string(3000, 'x'), Params(kSymbologyQRCode), " ***Bad QR Code***", ""},
        {"Data Matrix too large", std::string(3200, '1'), Params(kSymbologyDataMatrix), " ***Bad Data Matrix***", ""},
        {"PDF417 too large", std::string(2000, 'x'), Params(kSymbologyPDF417), " ***Bad PDF417***", ""},
        {"odd hexadecimal input", "414", hex, " ***Bad Data Matrix***", kDataMatrixOddHexKey},
        {"bad hexadecimal input", "4G", hex, " ***Bad Data Matrix***", kDataMatrixBadHexKey},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The table is const, so each case works on its own copy of the record.
        SymbolParamsRecord params = c.params;
        const SymbolBuild build = BuildSymbol(c.data, params);
        EXPECT_TRUE(build.failed);
        EXPECT_EQ(build.text, c.text);
        EXPECT_EQ(build.messageKey, c.key);
        EXPECT_TRUE(build.matrix.IsEmpty());
    }
}

TEST(SymbolEncoding, SymbolsOfEachSymbology)
{
    // The prepared bytes reach the symbology's encoder, and the text is the matrix in its font form.
    SymbolParamsRecord qr = Params(kSymbologyQRCode);
    const SymbolBuild qrBuild = BuildSymbol("12345~m05", qr);
    ASSERT_FALSE(qrBuild.failed);
    EXPECT_EQ(qrBuild.matrix, EncodeQRCodeSymbol("123457", QRSettingsFor(qr, "123457")).matrix);
    EXPECT_EQ(qrBuild.text, FourModuleLetterText(qrBuild.matrix));

    SymbolParamsRecord dm = Params(kSymbologyDataMatrix, 1);
    const SymbolBuild dmBuild = BuildSymbol("A\nB", dm);
    ASSERT_FALSE(dmBuild.failed);
    // Whatever line-end mode 1 puts into the encoder's copy, the symbol must equal one made
    // straight from the raw line feed.
    EXPECT_EQ(dmBuild.matrix, EncodeDataMatrixSymbol("A\nB", {DataMatrixScheme::kASCII, 1}));
    EXPECT_EQ(dmBuild.text, FourModuleLetterText(dmBuild.matrix));

    SymbolParamsRecord pdf = Params(kSymbologyPDF417);
    // "~065" stands for the byte 65, the letter A, so the symbol must match that of plain "ABC".
    const SymbolBuild pdfBuild = BuildSymbol("~065BC", pdf);
    ASSERT_FALSE(pdfBuild.failed);
    EXPECT_EQ(pdfBuild.matrix, EncodePDF417Symbol("ABC", {}));
    EXPECT_EQ(pdfBuild.text, ThreeRowDigitText(pdfBuild.matrix));
}

TEST(SymbolEncoding, WithoutEncodingTheDataIsTheText)
{
    SymbolParamsRecord params = Params(kSymbologyQRCode, 2);
    // With encoding off, the text is taken from bytes and not from encoderBytes. Line-end mode 2
    // would otherwise show its codes in the result.
    const SymbolBuild build = BuildSymbol("12345~m05\r\nX", params, false);
    EXPECT_FALSE(build.failed);
    EXPECT_EQ(build.text, "123457\r\nX") << "check digits applied, line ends as typed";
    EXPECT_TRUE(build.matrix.IsEmpty());
    SymbolParamsRecord other = Params(7);
    EXPECT_EQ(BuildSymbol("ABC", other, false).text, "ABC") << "the symbology is not asked without encoding";
}

TEST(SymbolEncoding, EncoderTable)
{
    struct Case { int32_t symbology; const char* prefix; const char* error; };
    const Case kCases[] = {
        {kSymbologyQRCode, "QR", " ***Bad QR Code***"},
        {kSymbologyDataMatrix, "DM", " ***Bad Data Matrix***"},
        {kSymbologyPDF417, "CM", " ***Bad PDF417***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.symbology);
        // The prefixes are the ones that begin the temporary EPS file names, so changing one here
        // also changes those names.
        const SymbolEncoder* encoder = FindSymbolEncoder(c.symbology);
        ASSERT_NE(encoder, nullptr);
        EXPECT_STREQ(encoder->epsNamePrefix, c.prefix);
        EXPECT_STREQ(encoder->errorText, c.error);
    }
    // A null result marks an unknown symbology; the same value 3 gives the bad-symbology text in
    // ErrorTexts.
    EXPECT_EQ(FindSymbolEncoder(3), nullptr);
}

}  // namespace

}  // namespace SymbolEncodingTestFile
