// MSI Plessey for the legacy character font (type 14) and the pair font (type 27).
#include "linearcodes/MSIPlesseyEncoder.h"

#include <gtest/gtest.h>

#include <string>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace MSIPlesseyTestFile {

namespace {

// Checks MSI Plessey from the check digits up to the replaced data block. The check digit
// functions feed two text encoders: the legacy one puts the digits between angle brackets, the
// pair one turns each digit into four letters for its bits. Both return 0 on success and otherwise
// leave an error text in the output. The block tests at the end run the same encoding on a
// caller's memory.
TEST(MSICheckDigits, Modulo10And11)
{
    struct Case { const char* why; std::string digits; bool mod11; uint16_t want; char check; };
    // Modulo 10 starts at the last digit and takes every second one as a single number: 1234 gives
    // 24, doubled 48, then 4 + 8 + 1 + 3 = 16 and check 4. The row of nines doubles to
    // 19999999998, more than a 32-bit integer holds. Modulo 11 weighs from the right with 2 to 7
    // and starts again; a remainder of 1 would need the check 10, which is no single digit and
    // gets its own code.
    const Case kCases[] = {
        {"1234: 24 doubled 48, 4+8+1+3 = 16: 4", "1234", false, 0, '4'},
        {"12344 (second check): 8+4+6+2+2 = 22: 8", "12344", false, 0, '8'},
        {"20 digits: the odd places form 2468024680, doubled 4936049360, 44 + 50 = 94: 6",
         "12345678901234567890", false, 0, '6'},
        {"the doubled number has eleven digits: 19999999998, 90 + 82 = 172: 8", "19999999999999999999", false, 0,
         '8'},
        {"modulo 11: 4x2 + 3x3 + 2x4 + 1x5 = 30, r 8: 3", "1234", true, 0, '3'},
        {"modulo 11: weights repeat after 7: 1x2..1x7, 1x2 = 29, r 7: 4", "1111111", true, 0, '4'},
        {"modulo 11: r 0 gives 0 (11 = 11x1... 0x2)", "0", true, 0, '0'},
        {"modulo 11: 6x2 = 12, r 1 would need check 10", "6", true, 0xFFFC, '?'},
        {"a non-digit", "12a", false, 0xFFFF, '?'},
        {"a non-digit, modulo 11", "1 2", true, 0xFFFF, '?'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The question mark must survive a failure, which shows that the check character is
        // written only on success.
        char check = '?';
        EXPECT_EQ(c.mod11 ? MSIMod11CheckDigit(c.digits, &check) : MSIMod10CheckDigit(c.digits, &check), c.want);
        EXPECT_EQ(check, c.check);
    }
    EXPECT_EQ(MSIMod10CheckText("1234"), "4");
}

TEST(MSILegacy, TableOfCases)
{
    struct Case { const char* why; std::string data; int16_t first; int16_t second; uint16_t want; std::string text; };
    // The selectors are 0 for none, 1 for modulo 10 and 2 for modulo 11. The first digit is
    // appended before the second is worked out, so the order matters. Characters are tested only
    // when a check is wanted, but the limit of 250 bytes holds even without one.
    const Case kCases[] = {
        {"first check modulo 10", "1234", 1, 0, 0, "<12344>"},
        {"both modulo 10, the second over the first", "1234", 1, 1, 0, "<123448>"},
        {"modulo 11 then modulo 10 over 12343: 6+4+6+2+2 = 20: 0", "1234", 2, 1, 0, "<123430>"},
        {"only a second check", "1234", 0, 1, 0, "<12344>"},
        {"no checks accept any bytes", "a b", 0, 0, 0, "<a b>"},
        {"a modulo 11 check of 10", "6", 2, 0, 0xFFFC, "***Invalid MSI Plessey Mod 11 Data***"},
        {"a non-digit with a check", "12a", 1, 0, 0xFFFF, "***Bad MSI Plessey***"},
        {"250 digits pass", std::string(250, '0'), 1, 1, 0, "<" + std::string(252, '0') + ">"},
        {"251 bytes are too long", std::string(251, '0'), 0, 0, 0xFFFF,
         "***Bad MSI Plessey Bar Code, Data Too Long***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(MSILegacyText(c.data, c.first, c.second, output), c.want);
        EXPECT_EQ(output, c.text);
    }
}

TEST(MSIPairs, TableOfCases)
{
    // Bits most significant first: 1 a wide bar and a narrow space, 0 a narrow bar and a wide space.
    struct Case { const char* why; std::string data; int16_t check; double ratio; uint16_t want; std::string text; const char* hint; };
    // For "1" at 2.0 the check is 8, as 1 doubled is 2 and 10 - 2 = 8. The start is a single 1
    // bit, E, and the stop two 0 bits, BB. The expected hints are bare keys because no string
    // table translates them here.
    const Case kCases[] = {
        {"0 at 3.0 without check: I, CCCC, CC", "0", 0, 3.0, 0, "ICCCCCC", ""},
        {"1 at 2.0 with check 8: E, BBBE (0001), EBBB (1000), BB", "1", 1, 2.0, 0, "EBBBEEBBBBB", ""},
        {"9 at 2.5: Y, YXXY (1001), XX", "9", 0, 2.5, 0, "YYXXYXX", ""},
        {"an empty text", "", 0, 2.0, 1000, "** Barcode Process Error **", ""},
        {"a letter", "1a", 0, 2.0, 59235, "** Barcode Data Error **", "0x122100kWXMBarCodeDataDigitsOnlyHint"},
        {"256 digits", std::string(256, '1'), 0, 2.0, 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthLessThanHint"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        PMString hint;
        EXPECT_EQ(MSIPairsText(c.data, c.check, c.ratio, &hint, nullptr, output), c.want);
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }
    std::string output;
    // 255 digits and the check digit: one start letter, four per digit, two stop letters, none cut.
    ASSERT_EQ(MSIPairsText(std::string(255, '7'), 1, 3.0, nullptr, nullptr, output), 0);
    EXPECT_EQ(output.size(), 1u + 256u * 4u + 2u);
    EXPECT_EQ(output.substr(output.size() - 2), "CC");
    // Called directly, the engine skips the character test of MSIPairsText, so letters end in the
    // code for no digits instead of the data error. A null text has a code of its own.
    EXPECT_EQ(MSIPairEngine("abc", 2.0, false, output), 1000) << "a text without digits";
    EXPECT_EQ(MSIPairEngine(nullptr, 2.0, false, output), 1100);
}

class MSIBlockTest : public EncoderBlockFixture {};

TEST_F(MSIBlockTest, EncodersReplaceTheDataBlock)
{
    // The error text is longer than the one byte of input, so the block has to grow on failure as
    // well.
    const BlockResult legacy = RunOnBlock("6", [](Ptr* d, int32_t* l) { return EncodeMSILegacy(d, l, 2, 0); });
    EXPECT_EQ(legacy.result, 0xFFFC);
    EXPECT_EQ(legacy.data, "***Invalid MSI Plessey Mod 11 Data***");
    EXPECT_EQ(legacy.blockSize, legacy.length);

    // This output is optional, as the calls above pass null for it; when given, it receives the
    // encoded digits.
    PMString dataText;
    const BlockResult pairs = RunOnBlock("0", [&](Ptr* d, int32_t* l) {
        return EncodeMSIPairs(d, l, 0, 3.0, nullptr, &dataText);
    });
    EXPECT_EQ(pairs.data, "ICCCCCC");
    EXPECT_EQ(dataText.GetUTF8String(), "0");
}

}  // namespace

}  // namespace MSIPlesseyTestFile
