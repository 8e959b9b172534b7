// EAN/UPC symbols read back from the glyphs of both layouts and compared with libzint's encoding of the same
// number: the main symbol module for module, and the add-on after libzint's gap.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "linearcodes/EANUPCEncoder.h"
#include "linearcodes/tests/oracle/FontTextPatterns.h"
#include "linearcodes/tests/oracle/ZintPattern.h"

namespace EANUPCOracleTestFile {

namespace {

// libzint's row without its add-on gap, split as the font text is.
EANUPCModules SplitZint(const std::string& modules, size_t mainLength)
{
    EANUPCModules out;
    out.main = modules.substr(0, mainLength);
    if (modules.size() > mainLength) {
        // The add-on starts at the first bar after the main symbol, so the width of libzint's gap
        // does not matter. Without such a bar addOn stays empty.
        const size_t addOnAt = modules.find('1', mainLength);
        if (addOnAt != std::string::npos) out.addOn = modules.substr(addOnAt);
    }
    return out;
}

// The add-on is compared even when there is none, so a stray one on either side fails. An ASSERT
// in this helper leaves the helper only, and the caller's loop goes on to its next case; the trace
// set there names the number that failed.
void ExpectSameSymbol(const std::string& text, const EANUPCLayout& layout, int symbology, const std::string& zintData,
                      size_t mainLength)
{
    const ZintSymbol zint = ZintEncode(symbology, zintData);
    ASSERT_EQ(zint.error, 0) << zint.message;
    const auto ours = EANUPCTextToModules(text, layout);
    ASSERT_TRUE(ours) << text;
    const EANUPCModules theirs = SplitZint(zint.modules, mainLength);
    EXPECT_EQ(ours->main, theirs.main);
    EXPECT_EQ(ours->addOn, theirs.addOn);
}

// data is what our encoder gets; zintData is the same number as libzint takes it, without a check
// digit and with the add-on after a plus sign.
struct Case { std::string data; std::string zintData; };

TEST(EANUPCOracle, EAN13AndJAN13)
{
    // Short input is filled with zeros on the left: "123" becomes 000000000123.
    const Case kCases[] = {
        {"400638133393", "400638133393"},   {"4006381333930", "400638133393"},  // a wrong check digit replaced
        {"012345678905", "012345678905"},   {"978014300723", "978014300723"},
        {"490123456789", "490123456789"},   {"123", "000000000123"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(EAN13Text(c.data, nullptr, nullptr, text), 0);
        // An EAN-13 main symbol has 95 modules: 3 + 42 + 5 + 42 + 3 for guard, six digits, centre,
        // six digits and guard.
        ExpectSameSymbol(text, EANUPCLetters(), BARCODE_EANX, c.zintData, 95);
    }
    // The add-on follows the 12 digits directly, so the length tells it apart: 14 digits are 12 +
    // 2 and 17 are 12 + 5.
    const Case kLegacy[] = {
        {"400638133393", "400638133393"}, {"40063813339312", "400638133393+12"},
        {"40063813339352495", "400638133393+52495"}, {"97801430072390000", "978014300723+90000"},
        {"49012345678907", "490123456789+07"},
    };
    for (const Case& c : kLegacy) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(EAN13LegacyText(c.data, text), 0);
        ExpectSameSymbol(text, LegacyEANUPCLetters(), BARCODE_EANX, c.zintData, 95);
        // text still holds the EAN-13 result, so the match also needs the JAN-13 encoder to
        // replace the string rather than append to it.
        ASSERT_EQ(JAN13LegacyText(c.data, text), 0);
        ExpectSameSymbol(text, LegacyEANUPCLetters(), BARCODE_EANX, c.zintData, 95);
    }
}

TEST(EANUPCOracle, EAN8)
{
    // Seven digits make libzint choose EAN-8 under the same symbology. "96385074" carries its
    // right check digit 4, and "1" is filled to 0000001. The main symbol is 3 + 28 + 5 + 28 + 3 =
    // 67 modules.
    const Case kCases[] = {{"9638507", "9638507"}, {"96385074", "9638507"}, {"5512345", "5512345"}, {"1", "0000001"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(EAN8Text(c.data, nullptr, nullptr, text), 0);
        ExpectSameSymbol(text, EANUPCLetters(), BARCODE_EANX, c.zintData, 67);
    }
}

TEST(EANUPCOracle, UPCA)
{
    // Length decides how the digits are divided: 12 are a number with its check digit, 13 are 11 +
    // 2, 16 are 11 + 5, and 17 are 11, a check digit and 5. So the 2 before 52495 in the 17-digit
    // case is the check digit and is not passed to libzint.
    const Case kCases[] = {
        {"03600029145", "03600029145"},          {"036000291452", "03600029145"},
        {"0360002914512", "03600029145+12"},     {"03600029145252495", "03600029145+52495"},
        {"72527273070", "72527273070"},          {"7252727307003", "72527273070+03"},
        {"12345678901", "12345678901"},          {"1234567890199999", "12345678901+99999"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(UPCAText(c.data, nullptr, nullptr, text), 0);
        ExpectSameSymbol(text, EANUPCLetters(), BARCODE_UPCA, c.zintData, 95);
    }
    const Case kLegacy[] = {{"03600029145", "03600029145"}, {"0360002914512", "03600029145+12"},
                            {"0360002914552495", "03600029145+52495"}};
    for (const Case& c : kLegacy) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(UPCALegacyText(c.data, text), 0);
        ExpectSameSymbol(text, LegacyEANUPCLetters(), BARCODE_UPCA, c.zintData, 95);
    }
}

TEST(EANUPCOracle, UPCEAndItsExpansion)
{
    // Each UPC-E rule (last digit 0-2, 3, 4, 5-9), number systems 0 and 1, seven and eleven digits.
    const Case kCases[] = {
        {"0123453", "0123453"},     {"0654321", "0654321"},  {"0654320", "0654320"},  {"0123454", "0123454"},
        {"0123459", "0123459"},     {"1123452", "1123452"},  {"01230000045", "0123453"},
        {"04210000526", "0425261"}, {"012345670", "0"},      {"01234531", "0123453"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string text;
        // The result is kept instead of asserted at once, because the nine-digit case must be
        // refused. A zintData of "0" marks that case and is never given to libzint.
        const uint16_t result = UPCEText(c.data, nullptr, nullptr, text);
        if (c.zintData == "0") {
            EXPECT_EQ(result, 59236) << "nine digits";
            continue;
        }
        ASSERT_EQ(result, 0);
        // A UPC-E symbol has 51 modules: a guard of 3, six digits of 7 and an end guard of 6.
        // Eleven digits are suppressed first: 04210000526 has maker 42100 and item 00526, which
        // gives 42, 526 and the rule digit 1, so 0425261.
        ExpectSameSymbol(text, EANUPCLetters(), BARCODE_UPCE, c.zintData, 51);
    }
    const Case kLegacy[] = {{"0123453", "0123453"}, {"01230000045", "0123453"}, {"0654321", "0654321"}};
    for (const Case& c : kLegacy) {
        SCOPED_TRACE(c.data);
        std::string text;
        ASSERT_EQ(UPCELegacyText(c.data, text), 0);
        ExpectSameSymbol(text, LegacyEANUPCLetters(), BARCODE_UPCE, c.zintData, 51);
    }
}

TEST(EANUPCOracle, UPCEWithoutAUPCEFormIsUPCA)
{
    // No zero suppression fits 01234567890, and number system 2 has no UPC-E symbol: both are written as UPC-A.
    const Case kCases[] = {{"01234567890", "01234567890"}, {"2123453", "21230000045"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data);
        std::string text;
        // The encoder reports success here although it writes another symbology, so callers cannot
        // tell from the result that the symbol has 95 modules instead of 51.
        ASSERT_EQ(UPCEText(c.data, nullptr, nullptr, text), 0);
        ExpectSameSymbol(text, EANUPCLetters(), BARCODE_UPCA, c.zintData, 95);
    }
}

}  // namespace

}  // namespace EANUPCOracleTestFile
