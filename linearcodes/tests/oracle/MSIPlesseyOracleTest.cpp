// MSI Plessey symbols read back from the font texts and compared with libzint's encoding of the same data.
#include <gtest/gtest.h>
#include <zint.h>

#include <string>

#include "linearcodes/MSIPlesseyEncoder.h"
#include "linearcodes/tests/oracle/FontTextPatterns.h"
#include "linearcodes/tests/oracle/ZintPattern.h"

namespace MSIPlesseyOracleTestFile {

namespace {

// libzint's option 2 for MSI Plessey: 0 no check, 1 modulo 10, 2 modulo 10 twice, 3 modulo 11 (weights 2-7),
// 4 modulo 11 then modulo 10.
const char* const kData[] = {"0", "7", "1234", "80523", "123456789012", "99999999999999999999"};

TEST(MSIPlesseyOracle, PairFontAgreesWithLibzint)
{
    for (const char* data : kData) {
        for (const bool check : {false, true}) {
            for (const double ratio : {2.0, 2.5, 3.0}) {
                SCOPED_TRACE(testing::Message() << data << " check " << check << " ratio " << ratio);
                const ZintSymbol zint = ZintEncode(BARCODE_MSI_PLESSEY, data, check ? 1 : 0);
                ASSERT_EQ(zint.error, 0) << zint.message;
                std::string letters;
                ASSERT_EQ(MSIPairsText(data, check ? 1 : 0, ratio, nullptr, nullptr, letters), 0);
                const auto widths = PairLettersToWidths(letters);
                ASSERT_TRUE(widths);
                EXPECT_EQ(WithoutTrailingSpace(*widths), ModulesToWidths(zint.modules));
            }
        }
    }
}

TEST(MSIPlesseyOracle, LegacyFontAgreesWithLibzint)
{
    struct Kinds { int16_t first; int16_t second; int zintOption; };
    const Kinds kKinds[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {2, 0, 3}, {2, 1, 4}};
    for (const char* data : kData) {
        for (const Kinds& kinds : kKinds) {
            SCOPED_TRACE(testing::Message() << data << " checks " << kinds.first << "," << kinds.second);
            std::string text;
            const uint16_t result = MSILegacyText(data, kinds.first, kinds.second, text);
            if (result == 0xFFFC) continue;  // a modulo 11 check of 10: libzint writes "10", this encoder refuses
            ASSERT_EQ(result, 0);
            const ZintSymbol zint = ZintEncode(BARCODE_MSI_PLESSEY, data, kinds.zintOption);
            ASSERT_EQ(zint.error, 0) << zint.message;
            const auto widths = LegacyMSIToWidths(text);
            ASSERT_TRUE(widths) << text;
            EXPECT_EQ(ModulesToWidths(zint.modules), *widths);
        }
    }
}

TEST(MSIPlesseyOracle, ModuloElevenCheckOfTenIsRefusedWhereLibzintWritesTwoDigits)
{
    // 6 x 2 = 12 leaves 1 modulo 11: the check value would be 10.
    const ZintSymbol zint = ZintEncode(BARCODE_MSI_PLESSEY, "6", 3);
    ASSERT_EQ(zint.error, 0);
    EXPECT_EQ(zint.text, "610");
    std::string text;
    EXPECT_EQ(MSILegacyText("6", 2, 0, text), 0xFFFC);
}

}  // namespace

}  // namespace MSIPlesseyOracleTestFile
