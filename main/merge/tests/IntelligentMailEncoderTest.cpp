// The keyword links' Intelligent Mail encoder: the standard's examples, the argument checks with their codes, and
// an output buffer that only success writes.
#include "main/merge/IntelligentMailEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/barcodes/tests/IntelligentMailExamples.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace IntelligentMailEncoderTestFile {

namespace {

// The self-test flag lives in encoder state outside the fixture object, and the last test expects
// it to be false at its start. The tests therefore depend on that state not carrying over from one
// to the next.
class IntelligentMailEncoderTest : public LumenfieldFixture<::testing::Test> {};

// The examples share one tracking code and differ only in the routing code.
TEST_F(IntelligentMailEncoderTest, EncodesThePublishedExamples)
{
    for (const PublishedIntelligentMailExample& c : kPublishedIntelligentMailExamples) {
        SCOPED_TRACE(c.why);
        // One byte more than the encoder may write. Filling the array with '#' makes both an
        // overrun and a missing terminator visible, as the text comparison below stops only at a
        // zero byte.
        char output[kIntelligentMailOutputSize + 1];
        std::memset(output, '#', sizeof output);
        EXPECT_EQ(EncodeIntelligentMailBars(kExampleTracking, c.routing, output), 0);
        EXPECT_EQ(std::string(output), c.bars);
        EXPECT_EQ(output[kIntelligentMailOutputSize], '#');  // 66 bytes written, no more
    }
    EXPECT_TRUE(GetIntelligentMailEncoderState().selfTestPassed);
}

TEST_F(IntelligentMailEncoderTest, RefusesBadArgumentsWithTheirCodesAndLeavesTheOutputAlone)
{
    struct Case {
        const char* why;
        const char* tracking;
        const char* routing;
        bool withOutput;
        int16_t want;
    };
    // Each row breaks one argument and keeps the others acceptable, so a code points to one check.
    // The tracking code with a space is still 20 characters long, so it passes the length check
    // and gets 10 rather than 9. "01234-678" has nine characters, an accepted routing length, and
    // so reaches the digit check.
    const Case kCases[] = {
        {"no tracking code", nullptr, "", true, 7},
        {"no routing code", kExampleTracking, nullptr, true, 8},
        {"no output buffer", kExampleTracking, "", false, 2},
        {"tracking code of 21 digits", "012345670949876543210", "", true, 9},
        {"tracking code of 30 digits", "012345670949876543210123456789", "", true, 9},
        {"tracking code of 19 digits", "0123456709498765432", "", true, 9},
        {"empty tracking code", "", "", true, 9},
        {"a space in the tracking code", "01234567 94987654321", "", true, 10},
        {"second tracking digit 5", "05234567094987654321", "", true, 11},
        {"routing code of 6 digits", kExampleTracking, "012345", true, 12},
        {"routing code of 12 digits", kExampleTracking, "012345678912", true, 12},
        {"routing code with a hyphen", kExampleTracking, "01234-678", true, 13},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char output[kIntelligentMailOutputSize];
        std::memset(output, '#', sizeof output);
        EXPECT_EQ(EncodeIntelligentMailBars(c.tracking, c.routing, c.withOutput ? output : nullptr), c.want);
        // Compared by explicit length, because an untouched buffer holds no terminator.
        EXPECT_EQ(std::string(output, sizeof output), std::string(sizeof output, '#'));
    }
}

TEST_F(IntelligentMailEncoderTest, SelfTestRunsBeforeTheArgumentChecks)
{
    // The first call runs the self-test even when its arguments are refused; a passed test is kept.
    EXPECT_FALSE(GetIntelligentMailEncoderState().selfTestPassed);
    // Tracking code and output are both null here; 7 rather than 2 shows that the tracking code is
    // checked first.
    EXPECT_EQ(EncodeIntelligentMailBars(nullptr, "", nullptr), 7);
    EXPECT_TRUE(GetIntelligentMailEncoderState().selfTestPassed);
}

}  // namespace

}  // namespace IntelligentMailEncoderTestFile
