// The symbol dialog's information text, data templates, point sizes by size mode and the PDF417 rows and
// columns rule.
#include "matrixcodes/SymbolDialogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "matrixcodes/tests/TindrelFixture.h"

namespace SymbolDialogTextTestFile {

namespace {

// Adjacent string literals are joined by the compiler, so INFO "QRCodeMainKey" is one complete
// key. The keys are compared character by character, which is why the prefix has to be spelled
// exactly as the code under test spells it.
#define INFO "0x169b00kTNDRainTBInfo"

using Parts = std::vector<SymbolInfoPart>;

// A part is either a key to translate or a number with an empty key. Key leaves the number at its
// default, and the comparison below checks that as well.
SymbolInfoPart Key(const char* key) { return {key}; }
SymbolInfoPart Number(int64_t n) { return {"", n}; }

// Starting from the factory options lets each case set only the fields it is about; the rest stay
// automatic.
SymbolParamsRecord Params(int32_t symbology)
{
    SymbolParamsRecord p;
    SetDefaultSymbolParams(p);
    p.symbology = symbology;
    return p;
}

TEST(SymbolInfoPartsTest, FollowTheSymbologysOptions)
{
    struct Case {
        const char* why;
        SymbolParamsRecord params;
        Parts want;
    };
    std::vector<Case> cases;
    cases.push_back({"QR Code, all automatic", Params(kSymbologyQRCode),
                     {Key(INFO "QRCodeMainKey"), Key(INFO "QRCodeEncodingAutoKey"), Key(INFO "QRCodeCorrectionAutoKey"),
                      Key(INFO "QRCodeVersionAutoKey")}});
    {
        SymbolParamsRecord p = Params(kSymbologyQRCode);
        p.qrEncoding = 3;
        p.qrCorrection = 2;
        p.qrVersion = 40;
        p.dmEncoding = 4;  // another symbology's option shows nothing
        // The number stands between two keys, one for the words before it and one for those after
        // it: version 40 gives part 1, 40, part 2.
        cases.push_back({"QR Code, numeric, M, version 40", p,
                         {Key(INFO "QRCodeMainKey"), Key(INFO "QRCodeEncodingNumericKey"),
                          Key(INFO "QRCodeCorrectionLevel_M_Key"), Key(INFO "QRCodeVersionPart1Key"), Number(40),
                          Key(INFO "QRCodeVersionPart2Key")}});
    }
    {
        SymbolParamsRecord p = Params(kSymbologyQRCode);
        p.qrEncoding = 4;
        p.qrCorrection = -1;
        // Encoding 4 and correction -1 are each skipped on their own, while the version, which is
        // valid, still gives its part.
        cases.push_back({"QR values outside their lists add nothing", p,
                         {Key(INFO "QRCodeMainKey"), Key(INFO "QRCodeVersionAutoKey")}});
    }
    {
        SymbolParamsRecord p = Params(kSymbologyDataMatrix);
        p.dmEncoding = 5;
        p.dmSize = 12;
        cases.push_back({"Data Matrix, hexadecimal input, size 12", p,
                         {Key(INFO "DataMatrixMainKey"), Key(INFO "DataMatrixEncodingHexadecimalKey"),
                          Key(INFO "DataMatrixFormatNumberPart1Key"), Number(12),
                          Key(INFO "DataMatrixFormatNumberPart2Key")}});
    }
    cases.push_back({"Data Matrix, automatic", Params(kSymbologyDataMatrix),
                     {Key(INFO "DataMatrixMainKey"), Key(INFO "DataMatrixEncodingAutoKey"),
                      Key(INFO "DataMatrixFormatAutoKey")}});
    {
        SymbolParamsRecord p = Params(kSymbologyPDF417);
        p.pdfEncoding = 2;
        p.pdfCorrection = 5;
        p.pdfTruncated = 1;
        p.pdfRows = 10;
        // For rows and columns the number comes before its key, as in "10 rows", and the dimension
        // left at 0 gives its automatic key.
        cases.push_back({"PDF417, text, level 5, truncated, 10 rows", p,
                         {Key(INFO "PDF417MainKey"), Key(INFO "PDF417EncodingTextKey"),
                          Key(INFO "PDF417CorrectionPart1Key"), Number(5), Key(INFO "PDF417CorrectionPart2Key"),
                          Key(INFO "PDF417FormatTruncatedKey"), Number(10), Key(INFO "PDF417RowsKey"),
                          Key(INFO "PDF417ColumnsAutoKey")}});
    }
    {
        SymbolParamsRecord p = Params(kSymbologyPDF417);
        p.pdfTruncated = 2;
        p.pdfColumns = 7;
        // Form 2 is neither full nor truncated, so its part is left out and the rows follow
        // directly after the correction.
        cases.push_back({"PDF417, an unknown form adds nothing, 7 columns", p,
                         {Key(INFO "PDF417MainKey"), Key(INFO "PDF417EncodingAutoKey"),
                          Key(INFO "PDF417CorrectionAutoKey"), Key(INFO "PDF417RowsAutoKey"), Number(7),
                          Key(INFO "PDF417ColumnsKey")}});
    }
    cases.push_back({"an unknown symbology", Params(3), {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Parts got = SymbolInfoParts(c.params);
        // The sizes must agree before the loop, because it indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.want[i].key) << "part " << i;
            EXPECT_EQ(got[i].number, c.want[i].number) << "part " << i;
        }
    }
}

TEST(SymbolDialogPointSizeTest, ByMode)
{
    struct Case {
        int32_t mode;
        std::optional<int32_t> frame;
        int32_t want;
    };
    // The explicit size differs from the frame's 20 points and from the fixed 8, so each result
    // shows where it came from.
    const int32_t kExplicit = 13 * kFixedOne + 0x8000;
    // Only keeping the size reads the frame, and it gives 0 when the frame has no size to offer.
    // The explicit and fixed modes ignore the frame's 20 points, and the other modes listed, the
    // unknown 7 included, give 0.
    const Case kCases[] = {
        {kSizeFixed8pt, 20 * kFixedOne, 8 * kFixedOne}, {kSizeExplicit, 20 * kFixedOne, kExplicit},
        {kSizeKeepSize, 20 * kFixedOne, 20 * kFixedOne}, {kSizeKeepSize, std::nullopt, 0},
        {kSizeFitPointSize, 20 * kFixedOne, 0},         {kSizeMatchPrevious, 20 * kFixedOne, 0},
        {kSizeScaleToFrame, 20 * kFixedOne, 0},        {7, 20 * kFixedOne, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(SymbolDialogPointSize(c.mode, kExplicit, c.frame), c.want) << "mode " << c.mode;
}

// When both dimensions are fixed, the one just changed wins: 10 rows and 5 columns become 10 and 0
// after a change of rows, but 0 and 5 after a change of columns. A change to 0, automatic, clears
// nothing.
TEST(PDF417DimensionRuleTest, AtMostOneIsFixed)
{
    struct Case {
        uint32_t rows, columns;
        bool rowsChanged;
        uint32_t wantRows, wantColumns;
    };
    const Case kCases[] = {
        {10, 5, true, 10, 0},  // rows chosen: columns automatic
        {10, 5, false, 0, 5},  // columns chosen: rows automatic
        {0, 5, true, 0, 5},    // automatic rows leave the columns
        {10, 0, false, 10, 0}, // automatic columns leave the rows
    };
    for (const Case& c : kCases) {
        SymbolParamsRecord p = Params(kSymbologyPDF417);
        p.pdfRows = c.rows;
        p.pdfColumns = c.columns;
        KeepOnePDF417DimensionFixed(p, c.rowsChanged);
        EXPECT_EQ(p.pdfRows, c.wantRows);
        EXPECT_EQ(p.pdfColumns, c.wantColumns);
    }
}

// The tests from here on need translated texts and so run in the fixture; those above compare only
// keys and numbers.
class SymbolDialogTextTest : public TindrelFixture {};

TEST_F(SymbolDialogTextTest, InformationTextIsTheTranslatedPartsInOrder)
{
    SymbolParamsRecord p = Params(kSymbologyQRCode);
    p.qrEncoding = 1;
    p.qrCorrection = 4;
    p.qrVersion = 7;
    EXPECT_EQ(SymbolInfoText(p).GetUTF8String(), "QR Code: byte mode, error correction H, version 7.");
    // The whole record is replaced, so nothing of the QR Code options is carried into the PDF417
    // text.
    p = Params(kSymbologyPDF417);
    p.pdfColumns = 12;
    EXPECT_EQ(SymbolInfoText(p).GetUTF8String(),
              "PDF417: automatic compaction, automatic error correction, full form, automatic rows, 12 columns.");
}

TEST_F(SymbolDialogTextTest, TemplatesAndInformationKeysHaveTexts)
{
    // Items 1 to 9 are templates. Item 0 and the first number past the end give null, so a caller
    // has to check before translating.
    EXPECT_EQ(SymbolTemplateKey(0), nullptr);
    EXPECT_EQ(SymbolTemplateKey(10), nullptr);
    EXPECT_STREQ(SymbolTemplateKey(5), "0x169b00kTNDRMainTBDialogTemplateEmailKey");
    EXPECT_STREQ(SymbolTemplateKey(9), "0x169b00kTNDRMainTBDialogTemplatePostNetThreeLinksStringKey");
    for (int32_t item = 1; item <= 9; ++item) {
        const std::string text = TranslateKey(SymbolTemplateKey(item)).GetUTF8String();
        EXPECT_FALSE(text.empty());
        // A missing translation is recognised by the key's prefix still standing in the result.
        EXPECT_EQ(text.find("0x169b00k"), std::string::npos) << "template " << item << " has no text";
    }
    // Every key any option can show.
    for (int32_t symbology = 0; symbology <= 2; ++symbology)
        for (int32_t v = 0; v <= 5; ++v) {
            // All options get the same value at once, as those of the other symbologies add no
            // parts. The value 0 reaches the automatic texts and higher ones the named and
            // numbered texts; values past the end of a list just add nothing.
            SymbolParamsRecord p = Params(symbology);
            p.qrEncoding = p.qrCorrection = p.dmEncoding = p.pdfEncoding = v;
            p.pdfTruncated = static_cast<uint32_t>(v);
            p.qrVersion = p.pdfCorrection = p.pdfRows = p.pdfColumns = static_cast<uint32_t>(v);
            p.dmSize = v;
            for (const SymbolInfoPart& part : SymbolInfoParts(p))
                if (!part.key.empty()) {
                    const std::string text = TranslateKey(part.key.c_str()).GetUTF8String();
                    EXPECT_FALSE(text.empty()) << part.key;
                    EXPECT_NE(text, part.key) << "no text for " << part.key;
                }
        }
}

}  // namespace

}  // namespace SymbolDialogTextTestFile
