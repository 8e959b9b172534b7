// The 65-bar computation of the USPS Intelligent Mail barcode against the worked examples of USPS-B-3200.
#include "common/barcodes/IntelligentMailBars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/barcodes/tests/IntelligentMailExamples.h"

namespace IntelligentMailBarsTestFile {

namespace {

std::string Encode(const char* tracking, const char* routing, int16_t* result)
{
    char bars[kIntelligentMailOutputSize];
    std::memset(bars, '#', sizeof bars);
    *result = ComputeIntelligentMailBars(tracking, routing, bars);
    return std::string(bars, sizeof bars);
}

TEST(IntelligentMailBarsTest, PublishedExamplesAreReproducedLetterForLetter)
{
    for (const PublishedIntelligentMailExample& c : kPublishedIntelligentMailExamples) {
        SCOPED_TRACE(c.why);
        int16_t result = -1;
        const std::string got = Encode(kExampleTracking, c.routing, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(got, std::string(c.bars) + '\0');
    }
    EXPECT_TRUE(IntelligentMailSelfTestPasses());
}

TEST(IntelligentMailBarsTest, FrameCheckSequenceOfTheWorkedExample)
{
    // USPS-B-3200, steps 1 and 2 for the routing code 01234567891: the binary value 0x016907B2A24ABC16A2E5C004B1
    // has the frame check sequence 0x751.
    const uint8_t binary[kIntelligentMailBinaryBytes] = {0x01, 0x69, 0x07, 0xB2, 0xA2, 0x4A, 0xBC,
                                                         0x16, 0xA2, 0xE5, 0xC0, 0x04, 0xB1};
    EXPECT_EQ(IntelligentMailCrc11(binary), 0x751);

    // The two top bits of the first byte lie outside the 102-bit value and do not count.
    uint8_t withTopBits[kIntelligentMailBinaryBytes];
    std::memcpy(withTopBits, binary, sizeof binary);
    withTopBits[0] |= 0xC0;
    EXPECT_EQ(IntelligentMailCrc11(withTopBits), 0x751);
    // Any bit inside the value does.
    withTopBits[12] ^= 0x01;
    EXPECT_NE(IntelligentMailCrc11(withTopBits), 0x751);
}

TEST(IntelligentMailBarsTest, CharacterTablesHoldEveryValueOnceInTheStandardOrder)
{
    struct Case {
        int n;
        int length;
        std::vector<uint16_t> head;  // by hand: the smallest values with n bits set, each beside its 13-bit reverse
        uint16_t last;               // the smallest palindrome, filled from the back
    };
    // By hand: 31 = 0b11111 reversed in 13 bits is 0b1111100000000 = 7936, 47 pairs with 7808, 55 with 7552; 3 with
    // 6144, 5 with 5120, 6 with 3072. The first palindrome met goes last: for two bits 2^5 + 2^7 = 160, for five
    // bits the middle bit and the two closest pairs, 64 + 160 + 272 = 496.
    const Case kCases[] = {
        {5, 1287, {31, 7936, 47, 7808, 55, 7552}, 496},
        {2, 78, {3, 6144, 5, 5120, 6, 3072}, 160},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        std::vector<uint16_t> table(static_cast<size_t>(c.length), 0xFFFF);
        ASSERT_EQ(BuildNOfThirteenTable(table.data(), c.n, c.length), 1);
        for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(table[i], c.head[i]) << i;
        EXPECT_EQ(table.back(), c.last);

        std::set<uint16_t> seen;
        for (uint16_t value : table) {
            EXPECT_LT(value, 8192);
            EXPECT_EQ(__builtin_popcount(value), c.n);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), table.size());

        // One entry short: the table cannot come out complete, and nothing is written beyond it.
        std::vector<uint16_t> shortTable(static_cast<size_t>(c.length), 0);
        EXPECT_EQ(BuildNOfThirteenTable(shortTable.data(), c.n, c.length - 1), 0);
    }
    EXPECT_EQ(BuildNOfThirteenTable(nullptr, 5, 1287), 0);
}

TEST(IntelligentMailBarsTest, CodesAreCheckedBeforeAnythingIsWritten)
{
    struct Case {
        const char* why;
        const char* tracking;
        const char* routing;
        int16_t want;
    };
    const Case kCases[] = {
        {"19 digits", "0123456709498765432", "", kIntelligentMailTrackingBadLength},
        {"21 digits", "012345670949876543210", "", kIntelligentMailTrackingBadLength},
        {"a letter in the tracking code", "0123456709498765432X", "", kIntelligentMailTrackingNotDigits},
        {"second digit 5", "05234567094987654321", "", kIntelligentMailTrackingSecondDigit},
        {"second digit 4 is the highest allowed", "04234567094987654321", "", 0},
        {"routing of 6 digits", kExampleTracking, "012345", kIntelligentMailRoutingBadLength},
        {"routing of 12 digits", kExampleTracking, "012345678912", kIntelligentMailRoutingBadLength},
        {"a letter in the routing code", kExampleTracking, "0123A", kIntelligentMailRoutingNotDigits},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckIntelligentMailCodes(c.tracking, c.routing), c.want);
        int16_t result = -1;
        const std::string got = Encode(c.tracking, c.routing, &result);
        EXPECT_EQ(result, c.want);
        if (c.want != 0) {
            EXPECT_EQ(got, std::string(kIntelligentMailOutputSize, '#'));
        }
    }
}

TEST(IntelligentMailBarsTest, LargestCodesStayInRange)
{
    // The largest tracking and routing codes give the largest binary value, whose codeword A is still below 659.
    int16_t result = -1;
    const std::string got = Encode("94999999999999999999", "99999999999", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(got.find_first_not_of("ADFT"), static_cast<size_t>(kIntelligentMailBarCount));
}

}  // namespace

}  // namespace IntelligentMailBarsTestFile
