// The driver's alerts (shown or not by the run's flags, always logged), question boxes and the formatters of
// its messages and reports.
#include "driver/DriverAlerts.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/DriverRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/CAlert.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace DriverAlertsTestFile {

namespace {

// Checks each alert from two sides: the UI double, told beforehand which text to expect and which
// button to press, and a bus double that stands in for the merge plug-in and collects the logged
// lines. SetRun writes the flags into the shared driver state first, because the alert functions
// read them there and take no such argument. The formatter tests need neither double and compare
// length-prefixed strings directly.
constexpr uint32_t kMergeInterface = kMergeModuleInterface.Get();

// Builds a length-prefixed string in a zeroed 256-byte buffer. The text may have at most 255
// bytes, since more would neither fit the buffer nor the length byte.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> bytes(256, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

class DriverAlertsTest : public QuorrelFixture {
protected:
    // The main merge plug-in's log as the driver feeds it (1214).
    void KeepLog(BusDouble& merge)
    {
        // Decodes the request as the real receiver would and copies the text, because the pointers
        // belong to the caller's block. The length is passed by pointer, so both are checked
        // before use.
        merge.OnSelector(LumenfieldSelector::kAppendToJobLogFile, [this](ModuleRequestBlock& block) {
            const auto line = DecodeLumenfieldArguments<AppendToJobLogFileRequest>(block.argumentArea);
            ASSERT_NE(line.text, nullptr);
            ASSERT_NE(line.length, nullptr);
            log.emplace_back(reinterpret_cast<const char*>(line.text), static_cast<size_t>(*line.length));
            block.status = RequestHandled;
        });
    }
    void SetRun(bool scripted, bool withUI)
    {
        GetDriverState().run.request.scripted = scripted ? 1 : 0;
        GetDriverState().run.request.scriptedWithUI = withUI ? 1 : 0;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(DriverAlertsTest, ShowAlertAndLogShowsByTheRunsFlagsAndAlwaysLogs)
{
    struct Case {
        const char* name;
        bool scripted, withUI;
        int16_t kind;
        int answer;        // 0: no alert expected
        int16_t expected;  // the result
    };
    const Case kCases[] = {
        {"interactive OK", false, false, kAlertOK, 1, 1},
        {"interactive yes/no, No", false, false, kAlertYesNo, 2, 2},
        {"interactive yes/no/cancel, Cancel", false, false, kAlertYesNoCancel, 3, 3},
        {"scripted without interface", true, false, kAlertOK, 0, 0},
        {"scripted with interface", true, true, kAlertYesNoOther, 1, 1},
        {"a kind without buttons", false, false, 20782, 0, 0},
    };
    // The log belongs to the fixture and outlives a pass of the loop, so it is cleared for each
    // case. An answer of 0 primes no alert, yet the line must still be logged.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BusDouble merge{InterfaceID(kMergeInterface)};
        KeepLog(merge);
        log.clear();
        SetRun(c.scripted, c.withUI);
        if (c.answer) UI().ExpectAlert("Job file failed", c.answer);
        EXPECT_EQ(ShowAlertAndLog(P("Job file failed").data(), c.kind), c.expected);
        UI().ExpectAllAnswered();
        EXPECT_EQ(log, std::vector<std::string>{"Job file failed"});
    }
}

TEST_F(DriverAlertsTest, TheAlertButtonsFollowTheKind)
{
    UI().ExpectAlert("Go on?", 1);
    ShowAlertAndLog(P("Go on?").data(), kAlertYesNoCancel);
    // Calling back() on an empty list would be undefined, so the test stops here if no alert came.
    ASSERT_FALSE(UI().Alerts().empty());
    EXPECT_EQ(UI().Alerts().back().buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(UI().Alerts().back().defaultButton, 1);
}

// Unlike ShowAlertAndLog, this function does one or the other: an interactive run shows the text
// and logs nothing, a scripted run without interface only logs it.
TEST_F(DriverAlertsTest, ErrorAlertsShowInteractiveRunsAndLogScriptedOnes)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    KeepLog(merge);
    SetRun(false, false);
    UI().ExpectAlert("cannot be written", 1);
    ShowErrorAlertAndLog(PMString("The folder cannot be written to."));
    UI().ExpectAllAnswered();
    EXPECT_TRUE(log.empty());

    SetRun(true, false);
    ShowErrorAlertAndLog(PMString("The folder cannot be written to."));
    EXPECT_EQ(log, std::vector<std::string>{"The folder cannot be written to."});
}

TEST_F(DriverAlertsTest, TheLoggedMessageIsCutAt255Bytes)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    KeepLog(merge);
    SetRun(true, false);
    ShowErrorAlertAndLog(PMString(std::string(400, 'm')));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].size(), 255u);
}

// The question must get through and leave the host's setting as it was, off. Button 2 gives false
// and button 1 true.
TEST_F(DriverAlertsTest, QuestionsAreAskedEvenWhileTheHostKeepsAlertsOff)
{
    CAlert::SetShowAlerts(false);
    UI().ExpectAlert("Delete the preset", 2);
    EXPECT_FALSE(AskYesNoByKey("0x178C00kVSPDMsgStr38Key", 1));
    EXPECT_FALSE(CAlert::GetShowAlerts());
    // The setting is static and would carry over into later tests.
    CAlert::SetShowAlerts(true);
    UI().ExpectAlert("Replace", 1);
    EXPECT_TRUE(AskYesNo(P("Replace the file?").data()));
}

TEST_F(DriverAlertsTest, AskYesNoWithParamsFillsTheCarets)
{
    UI().ExpectAlert("Delete the preset \"Proof\"?", 1);
    EXPECT_TRUE(AskYesNoWithParams(P("Delete the preset \"^1\"?").data(), P("Proof").data(), nullptr, nullptr));
}

TEST(DriverMessageFormatTest, SubstituteMessageParams)
{
    struct Case {
        const char* message;
        const char* a1;
        const char* a2;
        const char* a3;
        const char* expected;
    };
    const Case kCases[] = {
        {"^1, then ^2, end ^", "one", nullptr, nullptr, "one, then , end "},
        {"^3^2^1", "a", "b", "c", "cba"},
        {"keep ^x and ^0", "a", nullptr, nullptr, "keep  and "},
        {"no carets", "a", "b", "c", "no carets"},
    };
    for (const Case& c : kCases) {
        // The message is rewritten in place, so it needs a full 256-byte buffer to grow in. A null
        // parameter removes its placeholder, as do ^0, ^x and a lone caret at the end.
        auto message = P(c.message);
        const auto a1 = P(c.a1 ? c.a1 : "");
        const auto a2 = P(c.a2 ? c.a2 : "");
        const auto a3 = P(c.a3 ? c.a3 : "");
        SubstituteMessageParams(message.data(), c.a1 ? a1.data() : nullptr, c.a2 ? a2.data() : nullptr,
                                c.a3 ? a3.data() : nullptr);
        EXPECT_EQ(Text(message.data()), c.expected) << c.message;
    }
    // The result is cut at 255 bytes.
    auto message = P("^1^1");
    const auto long1 = P(std::string(200, 'x'));
    // The first copy takes 200 bytes, which leaves room for 55 of the second.
    SubstituteMessageParams(message.data(), long1.data(), nullptr, nullptr);
    EXPECT_EQ(message[0], 255);
}

TEST(DriverMessageFormatTest, FormatPStringTemplate)
{
    const auto name = P("report.txt");
    // The nine entries not given are null, so ^9 yields nothing, while ^a is no digit and stays as
    // written.
    const uint8_t* const arguments[10] = {name.data()};
    uint8_t output[256] = {};
    FormatPStringTemplate(P("Saved ^0 ^a^9!").data(), output, arguments);
    EXPECT_EQ(Text(output), "Saved report.txt ^a!");
    FormatPStringTemplate(P("").data(), output, arguments);
    EXPECT_EQ(output[0], 0);
    // An argument that would take the text past 254 bytes ends it there.
    const auto big = P(std::string(250, 'b'));
    const uint8_t* const bigArguments[10] = {big.data()};
    // 5 + 250 = 255 is over 254, so the argument is dropped whole and "tail" is not reached.
    FormatPStringTemplate(P("12345^0tail").data(), output, bigArguments);
    EXPECT_EQ(Text(output), "12345");
    // A template of single characters stops at 255.
    FormatPStringTemplate(P(std::string(255, 'c')).data(), output, bigArguments);
    EXPECT_EQ(output[0], 255);
}

TEST_F(DriverAlertsTest, FormatElapsedTime)
{
    struct Case {
        uint32_t start, end;
        bool localized;
        const char* expected;
    };
    const Case kCases[] = {
        {0, 3661, false, "1 hours, 1 minutes, 1 seconds"},
        {0, 3661, true, "1 hour, 1 minute, 1 second"},
        {0, 120, false, "2 minutes"},
        {100, 100, false, ""},
        {0, 7322, true, "2 hours, 2 minutes, 2 seconds"},
        {10, 70, true, "1 minute"},
    };
    for (const Case& c : kCases) {
        // The 7 makes sure that the empty result for equal times is really written as length 0.
        uint8_t output[256] = {7};
        // 3661 seconds are 3600 + 60 + 1. Parts of zero are left out, so 120 gives only minutes;
        // the singular appears only in localized output.
        FormatElapsedTime(c.start, c.end, output, c.localized);
        EXPECT_EQ(Text(output), c.expected) << c.start << "-" << c.end;
    }
}

TEST_F(DriverAlertsTest, DisplayNameIsTheBuildsTranslatedName)
{
    char buffer[64];
    EXPECT_STREQ(GetDriverDisplayName(buffer, sizeof buffer), "Quorrel PDF");
    EXPECT_EQ(GetDriverDisplayName(nullptr, 10), nullptr);
    char small[4];
    // Four bytes hold three characters and the closing zero.
    EXPECT_STREQ(GetDriverDisplayName(small, sizeof small), "Quo");
}

}  // namespace DriverAlertsTestFile
