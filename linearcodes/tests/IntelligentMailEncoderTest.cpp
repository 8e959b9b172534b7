// USPS Intelligent Mail (type 2): the standard's examples, the input checks with their results, hints and texts,
// and a data block that a bad routing length leaves alone.
#include "linearcodes/IntelligentMailEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace IntelligentMailEncoderTestFile {

namespace {

// Twenty digits, the full length of a tracking code. The second digit is 1, inside the range 0 to
// 4 that the encoder demands there.
constexpr const char* kExampleTracking = "01234567094987654321";
// The encoder's own message reaches the hint word for word, unlike the length and digit hints,
// which go through the string table keys below.
constexpr const char* kRoutingLengthMessage =
    "The Routing String is an invalid length. Must be 0, 5, 9, or 11 characters in length and contain all digits.";

class IntelligentMailEncoderTest : public EncoderBlockFixture {
protected:
    void SetUp() override
    {
        // The host has to be running before a table is added, so the base class goes first here
        // and last in TearDown.
        EncoderBlockFixture::SetUp();
        // Test texts for the hint keys, so that the numbers put into them show.
        static const StringTableEntry kEntries[] = {
            {"enUS", kHintLengthBetweenKey, "from ^0 to ^1"},
            {"enUS", kHintDigitsOnlyKey, "digits only"},
        };
        // The entries are static, so they remain valid after SetUp returns whether or not the
        // table copies them. The same plug-in ID must be used to remove the table again.
        StringTables::Get().AddTable(PluginID{0x7E5105}, kEntries);
    }
    void TearDown() override
    {
        StringTables::Get().RemoveTable(PluginID{0x7E5105});
        EncoderBlockFixture::TearDown();
    }
};

TEST_F(IntelligentMailEncoderTest, EncodesTrackingAndRoutingCodes)
{
    // The output column holds the bars, an error text or the unchanged input, depending on where
    // the data was stopped.
    struct Case {
        const char* why;
        std::string data;
        uint16_t want;
        std::string output;
        std::string hint;
    };
    const std::string tracking = kExampleTracking;
    // Two length checks follow each other. The total must lie between 20 and 31 digits, which
    // stops 19 and 32; a total of 22 passes that check and fails only when the routing part is
    // found to have 2 digits. The hyphen row has 20 + 9 = 29 characters, a valid length, so that
    // it is the character check that refuses it.
    const Case kCases[] = {
        // USPS-B-3200's example encodings.
        {"tracking code alone", tracking, 0, "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT", ""},
        {"with a ZIP", tracking + "01234", 0, "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT", ""},
        {"with ZIP+4", tracking + "012345678", 0,
         "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA", ""},
        {"with ZIP+4 and delivery point", tracking + "01234567891", 0,
         "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA", ""},
        {"19 digits", tracking.substr(0, 19), kBarCodeBadLength, kBarCodeLengthErrorText, "from 20 to 31"},
        {"32 digits", tracking + "012345678912", kBarCodeBadLength, kBarCodeLengthErrorText, "from 20 to 31"},
        {"a hyphen", tracking + "01234-678", kBarCodeInvalidData, kBarCodeDataErrorText, "digits only"},
        {"routing code of 2 digits", tracking + "01", kBarCodeBadLength, tracking + "01", kRoutingLengthMessage},
        {"second tracking digit 5", "05234567094987654321", kBarCodeInternalError, kBarCodeProcessErrorText,
         "The Tracking String contains invalid data. Must contain a value from 0 to 4 in second data position."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The hint starts with an old text, so the rows that expect an empty hint prove that a
        // successful call clears it.
        PMString hint("old hint");
        PMString dataText;
        std::string output;
        bool keepData = false;
        EXPECT_EQ(IntelligentMailLegacyText(c.data, &hint, &dataText, output, keepData), c.want);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
        // The flag tells the caller to leave its data block as it is. It must be set just where
        // the output equals the input, which in this table is the row with the two-digit routing
        // code.
        EXPECT_EQ(keepData, c.output == c.data);
        // The data text receives the digits that went into the engine.
        if (c.want == 0 || c.want == kBarCodeInternalError) {
            EXPECT_EQ(dataText.GetUTF8String(), c.data);
        }
    }
}

// This entry point takes the tracking and routing codes as separate C strings and answers with its
// own signed codes, which tell apart cases that the legacy function joins under one result.
TEST_F(IntelligentMailEncoderTest, CheckedEncoderAnswersItsOwnCodes)
{
    struct Case {
        const char* why;
        const char* tracking;
        const char* routing;
        bool withOutput;
        int16_t want;
    };
    // Each failing row has a single fault, so that the expected code cannot come from another
    // check. The tracking code with a letter still has 20 characters and the routing code 1234A
    // still has 5, both valid lengths, so the digit check is reached.
    const Case kCases[] = {
        {"no tracking code", nullptr, "", true, kIMbNoTracking},
        {"no routing code", kExampleTracking, nullptr, true, kIMbNoRouting},
        {"no output", kExampleTracking, "", false, kIMbNoOutput},
        {"tracking code too long", "012345670949876543210", "", true, kIntelligentMailTrackingBadLength},
        {"letter in the tracking code", "0123456709498765432A", "", true, kIntelligentMailTrackingNotDigits},
        {"routing code of 6", kExampleTracking, "123456", true, kIntelligentMailRoutingBadLength},
        {"letter in the routing code", kExampleTracking, "1234A", true, kIntelligentMailRoutingNotDigits},
        {"the standard's example", kExampleTracking, "01234567891", true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char output[kIntelligentMailOutputSize];
        // The filler makes a write visible: after a failure the whole buffer must still be '#', so
        // a refused call may not even set a terminator.
        std::memset(output, '#', sizeof output);
        EXPECT_EQ(IMbEncodeChecked(c.tracking, c.routing, c.withOutput ? output : nullptr), c.want);
        if (c.want != 0) {
            EXPECT_EQ(std::string(output, sizeof output), std::string(sizeof output, '#'));
        } else {
            // On success the string is closed right after the last bar, so the buffer must have
            // room for the bars and this zero.
            EXPECT_EQ(output[kIntelligentMailBarCount], '\0');
        }
    }
    EXPECT_TRUE(GetIntelligentMailSelfTestState().passed);

    // The messages of the codes that reach the hint; the missing-argument codes share the unknown-error text.
    EXPECT_STREQ(IntelligentMailMessage(kIntelligentMailRoutingNotDigits),
                 "The Routing String contains invalid data. All data values must be digits.");
    // These four codes have no message of their own and must fall back to the general text.
    for (const int16_t code : {kIMbSelfTestFailed, kIMbNoRouting, kIMbNoTracking, kIMbNoOutput}) {
        EXPECT_STREQ(IntelligentMailMessage(code), "Unknown USPS Intelligent Mail Barcode encoding error.");
    }
}

TEST_F(IntelligentMailEncoderTest, BadRoutingLengthLeavesTheDataBlockAlone)
{
    const std::string input = std::string(kExampleTracking) + "01";
    // The block is handled by hand instead of through RunOnBlock, which frees it and does not hand
    // back the pointer that has to be compared below.
    Ptr data = Block(input);
    const Ptr original = data;
    int32_t length = static_cast<int32_t>(input.size());
    PMString hint;
    EXPECT_EQ(EncodeIntelligentMailLegacy(&data, &length, &hint, nullptr), kBarCodeBadLength);
    // The call reports a failure but must not replace the block: the same pointer, length and
    // bytes remain, and just the hint says what is wrong. The test therefore still owns this block
    // and frees it itself.
    EXPECT_EQ(data, original);
    EXPECT_EQ(length, 22);
    EXPECT_EQ(std::string(data, 22), input);
    EXPECT_EQ(hint.GetUTF8String(), kRoutingLengthMessage);
    MemDisposePtr(data);

    // Every other outcome replaces it: the bars, or the error text.
    const BlockResult bars = RunOnBlock(kExampleTracking, [](Ptr* d, int32_t* l) {
        PMString h;
        return EncodeIntelligentMailLegacy(d, l, &h, nullptr);
    });
    EXPECT_EQ(bars.result, 0);
    // The block holds the bars alone, without the closing zero that IMbEncodeChecked writes to its
    // buffer.
    EXPECT_EQ(bars.blockSize, kIntelligentMailBarCount);
    EXPECT_EQ(bars.data, "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT");

    // Three digits fail the first length check, which does replace the data with the error text.
    // The null hint and data text show that both are optional on this path.
    const BlockResult shortData = RunOnBlock("123", [](Ptr* d, int32_t* l) {
        return EncodeIntelligentMailLegacy(d, l, nullptr, nullptr);
    });
    EXPECT_EQ(shortData.result, kBarCodeBadLength);
    EXPECT_EQ(shortData.data, kBarCodeLengthErrorText);
}

}  // namespace

}  // namespace IntelligentMailEncoderTestFile
