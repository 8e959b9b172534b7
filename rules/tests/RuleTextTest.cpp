// Rule text: rows of the rule list, the if / else if description of a set, and the names of operators and
// actions.
#include <gtest/gtest.h>

#include "rules/RuleNames.h"
#include "rules/RuleText.h"
#include "rules/tests/CorvaleFixture.h"

namespace RuleTextTestFile {

namespace {

// Compares the readable text of rules with exact strings. Rules are built in memory, turned into
// one-line rows, longer descriptions or separate condition and action texts, and compared letter
// for letter, so punctuation and line breaks count. The row functions return or edit plain strings
// with a length limit, while the description functions write into a PMString. Expansion of link
// references needs MergeModuleStandIn to supply the data of a record.
class RuleTextTest : public CorvaleFixture {};

std::vector<uint8_t> V(std::initializer_list<std::string_view> values) { return MakeRuleValues(values); }

TEST_F(RuleTextTest, RowsOfTheRuleList)
{
    struct Case {
        const char* why;
        Rule rule;
        bool last;
        std::string want;
    };
    // A value that is no list is quoted alone, while list operators put their values in square
    // brackets, even when there are none. The second criterion of the first case has no link name
    // and still shows its empty marks. In mixed logic the joining words and brackets come from the
    // criteria, not from the rule.
    const Case kCases[] = {
        {"all logic", MakeRule({Criterion(1, 1, V({"DE"}), "Country"), Criterion(2, 26, V({"10"}))}, {Action(8, "Dear ")}),
         false, "If <<Country>> is \"DE\" and <<>> is greater than (#) \"10\", then Add Prefix: \"Dear \""},
        {"any logic and a value list", MakeRule({Criterion(1, 11, V({"a", "b"}), "Code"), Criterion(1, 5, {}, "Town")},
                                                 {Action(13)}, kRuleLogicAny),
         false, "If <<Code>> is any of [\"a\",\"b\"] or <<Town>> is empty, then Delete Frame"},
        {"an empty value list", MakeRule({Criterion(1, 12, {}, "Code")}, {Action(1)}), false,
         "If <<Code>> contains any of [], then No Action"},
        {"the default rule", DefaultRule({Action(7, "Town"), Action(33, "UPPERCASE")}), true,
         "If Default Condition, then Get Data from Link Name: <<Town>> and Change Case to: \"UPPERCASE\""},
        {"mixed logic", MakeRule({Criterion(1, 1, V({"x"}), "A", 0, 2), Criterion(1, 1, V({"y"}), "B", 0, 5, 1),
                                  Criterion(1, 1, V({"z"}), "C", 0, 0, 1)},
                                 {}, kRuleLogicMixed),
         false, "If ((<<A>> is \"x\" or (<<B>> is \"y\") and <<C>> is \"z\"), then "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatRuleRow(c.rule, c.last), c.want);
    }
}

TEST_F(RuleTextTest, LongActionDataIsCutWithAnEllipsis)
{
    const Rule rule = MakeRule({Criterion(1, 1, V({"x"}), "A")}, {Action(6, std::string(300, 'd'))});
    const std::string summary = FormatActionSummary(rule.actions);
    // The opening, Set Data to: and a quote, takes 14 characters. With 236 letters and three dots
    // that makes 253, and the closing quote brings it to 254.
    EXPECT_EQ(summary.size(), 254u) << "cut at 253, then the closing quote";
    EXPECT_EQ(summary.substr(summary.size() - 4), "...\"");
    const std::string row = FormatRuleRow(rule, false);
    // The condition part takes 22 characters, so the row would reach 276; the whole row has its
    // own limit of 255.
    EXPECT_EQ(row.size(), 255u);
}

TEST_F(RuleTextTest, RowPrefixesFollowTheChain)
{
    std::vector<std::string> rows{"If a, then b", "If c, then d", "else if e, then f"};
    // With chain 1 the rows after the first begin with "else if". A row that already does is left
    // alone, so the prefix is not doubled.
    FixRuleRowPrefixes(rows, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"If a, then b", "else if c, then d", "else if e, then f"}));
    FixRuleRowPrefixes(rows, 0);
    EXPECT_EQ(rows, (std::vector<std::string>{"If a, then b", "If c, then d", "If e, then f"}));
    // A row moved to the top can still carry the prefix of its old place; the first row begins
    // with "If" even in a chain.
    rows[0] = "else if a, then b";
    FixRuleRowPrefixes(rows, 1);
    EXPECT_EQ(rows[0], "If a, then b");
}

TEST_F(RuleTextTest, TheDescriptionOfARuleSet)
{
    RuleSet set = MakeSet("Greeting",
                          {MakeRule({Criterion(1, 1, V({"DE"}), "Country")}, {Action(6, "Hallo")}),
                           MakeRule({Criterion(1, 1, V({"FR"}), "Country"), Criterion(1, 5, {}, "Name")},
                                    {Action(6, "Bonjour"), Action(25, "Offers")}, kRuleLogicAll),
                           DefaultRule({Action(6, "Hello")})});
    PMString text;
    BuildRuleSetDescription(set, true, true, 0, text);
    EXPECT_EQ(text.GetUTF8String(),
              "Greeting\n \n"
              "If <<Country>> is \"DE\"\nthen Set Data to: \"Hallo\"\n"
              "else if <<Country>> is \"FR\" and <<Name>> is empty\nthen Set Data to: \"Bonjour\" and Hide Layer: \"Offers\"\n"
              "else if Default Condition\nthen Set Data to: \"Hello\"");
    set.chain = 0;
    // Picks out the second rule without the heading. The earlier text is gone from the result, so
    // the function replaces its output and does not add to it.
    BuildRuleSetDescription(set, false, false, 1, text);
    EXPECT_EQ(text.GetUTF8String(),
              "If <<Country>> is \"FR\" and <<Name>> is empty\nthen Set Data to: \"Bonjour\" and Hide Layer: \"Offers\"");
    PMString mixed;
    const Rule rule = MakeRule({Criterion(1, 1, V({"x"}), "A"), Criterion(1, 1, V({"y"}), "B", 0, 5, 1)}, {}, kRuleLogicMixed);
    AppendRuleConditionText(rule, false, false, mixed);
    EXPECT_EQ(mixed.GetUTF8String(), "If <<A>> is \"x\" or (<<B>> is \"y\")");
}

TEST_F(RuleTextTest, ActionDataIsShownExpandedForARecord)
{
    MergeModuleStandIn merge;
    merge.linkData[{"Name", 5}] = "Ann";
    PMString text;
    // Record 5 has a name, so the reference is replaced by its data before the text is shown.
    AppendRuleActionsText({Action(6, "Dear <$Name>")}, false, text, 5, true, RuleItemRef());
    EXPECT_EQ(text.GetUTF8String(), "Set Data to: \"Dear Ann\"");
    PMString stored;
    // With -1 no record is chosen and the reference stays as it was stored.
    AppendRuleActionsText({Action(6, "Dear <$Name>")}, false, stored, -1, true, RuleItemRef());
    EXPECT_EQ(stored.GetUTF8String(), "Set Data to: \"Dear <$Name>\"");
}

TEST_F(RuleTextTest, NamesOfOperatorsAndActions)
{
    for (int16_t op = 1; op <= 34; ++op) {
        SCOPED_TRACE(op);
        ASSERT_FALSE(OperatorName(op).empty());
        // Going from code to name and back also proves that no two operators share a name.
        EXPECT_EQ(OperatorCodeFromName(OperatorName(op)), op);
    }
    EXPECT_EQ(OperatorName(35), "");
    EXPECT_EQ(OperatorCodeFromName("Is"), 0) << "names match exactly";
    EXPECT_EQ(OperatorName(21), "is odd number (#)");
    for (int16_t code = 1; code <= 33; ++code) {
        SCOPED_TRACE(code);
        // These three codes have no name. They must skip the return trip, because an empty name
        // gives 0 and not the code.
        if (code == 3 || code == 12 || code == 19) {
            EXPECT_EQ(ActionNameFromCode(code), "");
            continue;
        }
        EXPECT_EQ(ActionCodeFromName(ActionNameFromCode(code)), code);
    }
    EXPECT_EQ(ActionCodeFromName(""), 0);
    EXPECT_EQ(ActionNameFromCode(31), "Get Data from URL:");
    EXPECT_EQ(RuleKindText(RuleSetKind::kFrame).GetUTF8String(), "Frame");
    EXPECT_EQ(RuleKindText(static_cast<RuleSetKind>(9)).GetUTF8String(), "Unknown");
}

TEST_F(RuleTextTest, BytesAreDecodedByTheirEncoding)
{
    PMString text;
    const uint8_t utf8[] = {0xC3, 0xA9, 'a', 'b'};
    // The 2 counts characters, not bytes: the two-byte letter and "a" get in, and "b" is left out
    // although four bytes were offered.
    AppendBytesToText(text, utf8, 4, 2, true);
    // The first byte is the length; the accented letter takes one byte here and two in UTF-8.
    const uint8_t platform[] = {3, 0xE9, 'c', 'd'};
    AppendPStringToText(text, platform, false);
    // The literal is split because "a" and "c" are hex digits and would otherwise be read as part
    // of the escape before them.
    EXPECT_EQ(text.GetUTF8String(), "\xC3\xA9" "a\xC3\xA9" "cd");
}

}  // namespace

}  // namespace RuleTextTestFile
