// The utilities the rules parts share: code classification, the alerts with fixed buttons, and the text
// helpers.
#include <gtest/gtest.h>

#include "host/base/CAlert.h"
#include "rules/RulesUtilities.h"
#include "rules/tests/CorvaleFixture.h"

namespace RulesUtilitiesTestFile {

namespace {

// Checks the shared helpers at their limits: the edges of the code classes, full string buffers
// and an unknown button set. The class and text tests need only local values, while the alert and
// translation tests run on the fixture, whose UI() answers and records alerts.
class RulesUtilitiesTest : public CorvaleFixture {};

TEST(RulesUtilitiesCodes, OperatorAndActionClasses)
{
    std::string single, list, value;
    // Starts at -1, so a character's position is its code plus one: the first L stands at position
    // 12 and means code 11.
    for (int16_t code = -1; code <= 36; ++code) {
        single += IsSingleValueOperator(code) ? 'S' : '.';
        list += IsValueListOperator(code) ? 'L' : '.';
        value += IsValueActionCode(code) ? 'V' : '.';
    }
    // Codes -1 to 36, one character each.
    EXPECT_EQ(single, "..SSSS.SSSS...............SSSSSSSSSS..");
    EXPECT_EQ(list, "............LLLLLLLLLL................");
    EXPECT_EQ(value, "...V...VVVVVV..VVVVV..V.VVVV..VVV.....");
    EXPECT_TRUE(IsChangeCaseAction(33));
    EXPECT_FALSE(IsChangeCaseAction(32));
}

TEST(RulesUtilitiesText, AppendingWithAnEllipsis)
{
    uint8_t buffer[256] = {};
    const std::string long300(300, 'x');
    // Of the maximum of 253, three bytes go to the dots: 250 times "x", then "..." at indexes 251
    // to 253.
    AppendCStringEllipsized(buffer, long300.c_str(), 253);
    EXPECT_EQ(buffer[0], 253);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 251, 3), "...");
    uint8_t short_[256] = {3, 'a', 'b', 'c'};
    AppendCStringEllipsized(short_, "de", 10);
    EXPECT_EQ(PText(short_), "abcde");
    AppendCStringEllipsized(short_, "fgh", 300);
    EXPECT_EQ(PText(short_), "abcde") << "a maximum of 256 or more does nothing";

    EXPECT_EQ(ComparePrefix(reinterpret_cast<const uint8_t*>("abcx"), reinterpret_cast<const uint8_t*>("abcy"), 3), 0);
    EXPECT_EQ(ComparePrefix(reinterpret_cast<const uint8_t*>("abcx"), reinterpret_cast<const uint8_t*>("abcy"), 4), -1);

    // Split literals keep the hex digits "b" and "c" out of the escape before them.
    PMString dash("a\xE2\x80\x94" "b\xE2\x80\x94" "c");
    ReplaceCharacterInPMString(dash, u'\u2014', PMString("--"));
    EXPECT_EQ(dash.GetUTF8String(), "a--b--c");
    PMString lines("x");
    AppendLineFeed(lines);
    EXPECT_EQ(lines.GetUTF8String(), "x\n");
}

TEST_F(RulesUtilitiesTest, AlertsWithFixedButtonsShowEvenWhenAlertsAreOff)
{
    CAlert::SetShowAlerts(false);
    UI().ExpectAlert("Replace?", 3);
    EXPECT_EQ(ShowRulesModalAlert(PMString("Replace?"), kRulesAlertYesNoCancel), 3);
    EXPECT_FALSE(CAlert::GetShowAlerts()) << "the host's switch is put back";
    CAlert::SetShowAlerts(true);
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    // An unknown button set returns 0 and shows nothing, so the count stays at one.
    EXPECT_EQ(ShowRulesModalAlert(PMString("nothing"), 1234), 0);
    EXPECT_EQ(UI().Alerts().size(), 1u);
}

TEST_F(RulesUtilitiesTest, TranslatedKeysAreAppendedWithin255Bytes)
{
    uint8_t buffer[256] = {};
    // 250 plus the four letters of "Page" gives 254; the second call finds one free byte and stops
    // at 255.
    buffer[0] = 250;
    std::memset(buffer + 1, 'x', 250);
    AppendTranslatedKey(buffer, "0xE6300kORVSRuleTypePageStringKey");
    EXPECT_EQ(buffer[0], 254);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + 251, 4), "Page");
    AppendTranslatedKey(buffer, "0xE6300kORVSRuleTypePageStringKey");
    EXPECT_EQ(buffer[0], 255);
}

}  // namespace

}  // namespace RulesUtilitiesTestFile
