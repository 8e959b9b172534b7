// EAN-13, JAN-13, EAN-8, UPC-A and UPC-E with their add-ons, in the current and the legacy glyph layouts.
#include "linearcodes/EANUPCEncoder.h"

#include <gtest/gtest.h>

#include <string>

#include "host/base/StringTables.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace EANUPCTestFile {

namespace {

using TextEncoder = uint16_t (*)(std::string_view, PMString*, PMString*, std::string&);

// In EAN-13 the first digit is not drawn in the halves; it picks the leading glyph and the parity
// of the left half. For 400638133393 the 4 gives 'U' + 4 = Y and ABAABB, so 006381 becomes 0A63IB:
// set A as the digit, set B as 'A' + digit. The right half is 'K' + digit, so 333931 becomes
// NNNTNL. The weighted sum is 89, hence check digit 1.
TEST(EANUPCCurrent, TableOfCases)
{
    // The encoders share one signature, so a row can name its function and a single loop runs all
    // the symbologies. The data length alone decides whether a check digit or an add-on is
    // present: for UPC-A, 13 digits are 11 + 2 and 17 are 12 + 5.
    struct Case { const char* why; TextEncoder encoder; std::string data; uint16_t want; std::string text; const char* hint; };
    const Case kCases[] = {
        {"EAN-13 400638133393: check 1", EAN13Text, "400638133393", 0, "Y(0A63IB*NNNTNL(", ""},
        {"EAN-13: a wrong check digit is replaced", EAN13Text, "4006381333930", 0, "Y(0A63IB*NNNTNL(", ""},
        {"EAN-13: empty data is twelve zeros", EAN13Text, "", 0, "U(000000*KKKKKK(", ""},
        {"EAN-13: short data is padded with zeros (000000012345, check 7)", EAN13Text, "12345", 0,
         "U(000000*LMNOPR(", ""},
        {"EAN-13: 14 digits", EAN13Text, "12345678901234", 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthLessThanOrCheckDigitHint"},
        {"EAN-13: a letter", EAN13Text, "40063813339A", 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsOnlyHint"},
        {"EAN-8 9638507: check 4", EAN8Text, "9638507", 0, "(9638*PKRO(", ""},
        {"EAN-8 with its check digit", EAN8Text, "96385074", 0, "(9638*PKRO(", ""},
        {"EAN-8: 9 digits", EAN8Text, "963850745", 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthLessThanOrCheckDigitHint"},
        {"UPC-A 03600029145: check 2", UPCAText, "03600029145", 0, "U(a36000*MTLOPm(W", ""},
        {"UPC-A with its check digit", UPCAText, "036000291452", 0, "U(a36000*MTLOPm(W", ""},
        {"UPC-A with the add-on 12 (12 mod 4 = 0: AA)", UPCAText, "0360002914512", 0, "U(a36000*MTLOPm(W+#!$", ""},
        {"UPC-A with check digit and add-on 52495 (parity 141 mod 10 = 1: BABAA)", UPCAText,
         "03600029145252495", 0, "U(a36000*MTLOPm(W+\\!$![!;!,", ""},
        {"UPC-A: 15 digits", UPCAText, "036000291452524", 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthMustBeHint"},
        {"UPC-E 0123453 (UPC-A 01230000045, check 1)", UPCEText, "0123453", 0, "U(BC3E53)V", ""},
        {"UPC-E 0654321", UPCEText, "0654321", 0, "U(G5E3C1)w", ""},
        {"UPC-E with its check digit", UPCEText, "01234531", 0, "U(BC3E53)V", ""},
        {"UPC-E of 11 digits without a UPC-E form is UPC-A", UPCEText, "01234567890", 0, "U(a12345*QRSTKp(u", ""},
        {"UPC-E of 04210000526: rule 3 gives 425261, check 4 (BABBAA)", UPCEText, "04210000526", 0,
         "U(E2FC61)Y", ""},
        {"UPC-E in number system 1 (11220000345, digits 123452, check 0: AAABBB)", UPCEText, "1123452", 0, "V(123EFC)U", ""},
        {"UPC-E in number system 2 has no UPC-E symbol: UPC-A of 21230000045, check 5", UPCEText, "2123453", 0,
         "W(c12300*KKKOPp(u", ""},
        {"UPC-E: 9 digits", UPCEText, "012345678", 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthMustBeHint"},
        {"UPC-E: a letter", UPCEText, "01234a3", 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsOnlyHint"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        // The stale text must be gone after success and replaced after an error.
        PMString hint("stale");
        EXPECT_EQ(c.encoder(c.data, &hint, nullptr, output), c.want);
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }
}

// With a string table present the hint is the translated text, with ^0 and ^1 filled in. UPC-A and
// UPC-E accept several lengths, so whole lists such as "11, 13 or 16" go into one placeholder.
TEST(EANUPCCurrent, LengthHintsCarryTheirNumbers)
{
    const StringTableEntry entries[] = {
        {"enUS", kHintLengthLessThanOrCheckDigitKey, "^0 digits, or ^1 with the check digit."},
        {"enUS", kHintLengthMustBeKey, "^0 digits, or ^1 with the check digit."},
    };
    StringTables::Get().AddTable(PluginID{0x7E5101}, entries);
    struct Case { TextEncoder encoder; std::string data; const char* hint; };
    const Case kCases[] = {
        {EAN13Text, "12345678901234", "12 digits, or 13 with the check digit."},
        {EAN8Text, "123456789", "7 digits, or 8 with the check digit."},
        {UPCAText, "1", "11, 13 or 16 digits, or 12, 14 or 17 with the check digit."},
        {UPCEText, "1", "7 or 11 digits, or 8 or 12 with the check digit."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string output;
        PMString hint;
        EXPECT_EQ(c.encoder(c.data, &hint, nullptr, output), 59236);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }
    // The table above expects the bare keys for the same errors, so these entries must be gone
    // before another test runs.
    StringTables::Get().RemoveTable(PluginID{0x7E5101});
}

// The legacy layout uses other glyphs: 'u' + digit leads, set A is '!' + digit, set B 'k' + digit
// and the right half 'a' + digit. For 400638133393 the left half 006381 gives !k'$sl. These
// encoders compute the check digit themselves and refuse data that already carries one, unlike the
// current ones.
TEST(EANUPCLegacy, TableOfCases)
{
    using LegacyEncoder = uint16_t (*)(std::string_view, std::string&);
    struct Case { const char* why; LegacyEncoder encoder; std::string data; uint16_t want; std::string text; };
    // The UPC-E rows share one error text, so only the result separates a wrong length (0xFFFD)
    // from digits that cannot be used (0xFFFE). Where the current encoder falls back to UPC-A for
    // a number without a UPC-E form, the legacy one fails.
    const Case kCases[] = {
        {"EAN-13 400638133393", EAN13LegacyText, "400638133393", 0, "y<!k'$sl=dddjdb<"},
        {"EAN-13 with the add-on 12", EAN13LegacyText, "40063813339312", 0, "y<!k'$sl=dddjdb<+V-W"},
        {"EAN-13 with the add-on 52495 (BABAA; set B bytes 128+d)", EAN13LegacyText, "40063813339352495", 0,
         "y<!k'$sl=dddjdb<+\x85-W-\x84-^-Z"},
        {"EAN-13 with its check digit is 13 bytes: refused", EAN13LegacyText, "4006381333931", 0xFFFF,
         "***Bad EAN-13***"},
        {"EAN-13 with a letter", EAN13LegacyText, "40063813339A", 0xFFFF, "***Bad EAN-13***"},
        {"EAN-13 with a letter in the add-on", EAN13LegacyText, "4006381333931x", 0xFFFF, "***Bad EAN-13***"},
        {"JAN-13 as EAN-13", JAN13LegacyText, "490123456789", 0, "y<*k\"#no=fghije<"},
        {"JAN-13 has its own error text", JAN13LegacyText, "49012345678", 0xFFFF, "***Bad JAN-13***"},
        {"UPC-A 03600029145", UPCALegacyText, "03600029145", 0, "u<0$'!!!=cjbefC<w"},
        {"UPC-A with the add-on 12", UPCALegacyText, "0360002914512", 0, "u<0$'!!!=cjbefC<w+V-W"},
        {"UPC-A with its check digit is 12 bytes: refused", UPCALegacyText, "036000291452", 0xFFFF,
         "***Bad UPC-A***"},
        {"UPC-E 0123453", UPCELegacyText, "0123453", 0, "u<lm$o&$>v"},
        {"UPC-E of the eleven digits 01230000045", UPCELegacyText, "01230000045", 0, "u<lm$o&$>v"},
        {"UPC-E in number system 1", UPCELegacyText, "1123453", 0xFFFE, "***Bad UPC-E***"},
        {"UPC-E of six digits", UPCELegacyText, "012345", 0xFFFD, "***Bad UPC-E***"},
        {"UPC-E with a letter", UPCELegacyText, "01234a3", 0xFFFE, "***Bad UPC-E***"},
        {"UPC-E of eleven digits without a UPC-E form", UPCELegacyText, "01234567890", 0xFFFE, "***Bad UPC-E***"},
        {"UPC-E of empty data fails on its length", UPCELegacyText, "", 0xFFFD, "***Bad UPC-E***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(c.encoder(c.data, output), c.want);
        EXPECT_EQ(output, c.text);
    }
}

TEST(EANUPCHelpers, ListsParitiesAndZeroSuppression)
{
    const int32_t three[] = {11, 13, 16};
    const int32_t two[] = {7, 11};
    // The earlier text shows that the list replaces what the string held. The later calls pass
    // counts below the array's size, down to 0, which gives an empty string.
    PMString text("x");
    FormatNumberList(three, 3, text);
    EXPECT_EQ(text.GetUTF8String(), "11, 13 or 16");
    FormatNumberList(two, 2, text);
    EXPECT_EQ(text.GetUTF8String(), "7 or 11");
    FormatNumberList(two, 1, text);
    EXPECT_EQ(text.GetUTF8String(), "7");
    FormatNumberList(two, 0, text);
    EXPECT_TRUE(text.IsEmpty());

    // The result is the value modulo 4, plus 1: 12 gives 1 and 15 gives 4. Text that is not two
    // digits falls back to 1.
    EXPECT_EQ(TwoDigitAddOnParity("12"), 1);
    EXPECT_EQ(TwoDigitAddOnParity("15"), 4);
    EXPECT_EQ(TwoDigitAddOnParity("x5"), 1);
    // The weights are 3 and 9 in turn: 15 + 18 + 12 + 81 + 15 = 141. Adding 5 puts the five-digit
    // parities at 5 to 14, after the 1 to 4 of the two-digit ones.
    EXPECT_EQ(FiveDigitAddOnParity("52495"), 6);  // 141 mod 10 = 1, plus 5
    EXPECT_EQ(FiveDigitAddOnParity("00000"), 5);

    // The input is the number system digit, five manufacturer digits M1 to M5 and five product
    // digits P1 to P5, without the check digit. For 01200000345 that is 12000 and 00345, so rule 3
    // writes 12, 345 and 0.
    struct Case { const char* upca; bool has; const char* upce; };
    const Case kCases[] = {
        {"01234500007", true, "123457"},   // rule 1: P5 5-9, M5 not 0, P1..P4 0
        {"01234000005", true, "123454"},   // rule 2: M5 0, P1..P4 0, M4 not 0
        {"06543000001", true, "654314"},   // rule 2 (rule 1 wants P5 of 5-9)
        {"01200000345", true, "123450"},   // rule 3: M1 M2 P3 P4 P5 M3
        {"01230000045", true, "123453"},   // rule 4: M1 M2 M3 P4 P5 3
        {"01234500003", false, ""},        // P5 below 5 and M5 not 0
        {"01234567890", false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.upca);
        std::string six;
        EXPECT_EQ(SuppressUPCAZeros(c.upca, six), c.has);
        // The six digits count only when a short form exists; their content after a refusal is
        // left open.
        if (c.has) {
            EXPECT_EQ(six, c.upce);
        }
    }
}

class EANUPCBlockTest : public EncoderBlockFixture {};

// The symbol and the data text differ on purpose: the wrong final 0 is replaced by the computed 1
// in the glyphs, while the data text keeps just the twelve digits without a check digit.
TEST_F(EANUPCBlockTest, CheckedDigitsGoToTheDataText)
{
    PMString dataText;
    PMString hint;
    const BlockResult got = RunOnBlock("4006381333930", [&](Ptr* d, int32_t* l) {
        return EncodeEAN13(d, l, &hint, &dataText);
    });
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.data, "Y(0A63IB*NNNTNL(");
    // Leading glyph, two outer guards, the centre guard and twelve digits make 16 bytes.
    EXPECT_EQ(got.blockSize, 16);
    EXPECT_EQ(dataText.GetUTF8String(), "400638133393") << "the supplied check digit is gone";

    const BlockResult upce = RunOnBlock("0123453", [](Ptr* d, int32_t* l) { return EncodeUPCELegacy(d, l); });
    EXPECT_EQ(upce.data, "u<lm$o&$>v");
    // Null hint and data text are accepted on the error path too, and the block still receives the
    // error text.
    const BlockResult bad = RunOnBlock("12", [](Ptr* d, int32_t* l) { return EncodeUPCA(d, l, nullptr, nullptr); });
    EXPECT_EQ(bad.result, 59236);
    EXPECT_EQ(bad.data, "** Barcode Length Error **");
}

}  // namespace

}  // namespace EANUPCTestFile
