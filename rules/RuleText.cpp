/*
 * Turns rule records into readable sentences in two forms. Rows are built in LineBuffer objects of
 * at most 255 bytes: FormatRuleRow joins the condition part and the action part, and
 * FixRuleRowPrefixes works on the finished rows. Descriptions go piece by piece into a PMString
 * with no limit on the line, so only value texts and single actions are cut there. Both forms
 * share LinkText, OperatorPart and AppendActionText, so a change to one of these shows in rows and
 * descriptions alike. Nothing is kept between calls.
 */
#include "rules/RuleText.h"

#include <algorithm>

#include "host/base/StringTables.h"
#include "rules/RuleNames.h"
#include "rules/RulesUtilities.h"

namespace {

constexpr size_t kLineMax = 255;

// A line of at most 255 bytes: appending beyond keeps the first 255.
class LineBuffer {
public:
    LineBuffer& operator<<(std::string_view piece)
    {
        // The inner min keeps the unsigned subtraction from wrapping below zero. With 250 bytes
        // held, a piece of 10 gives its first 5; with 255 held it gives none.
        fText.append(piece.substr(0, kLineMax - std::min(kLineMax, fText.size())));
        return *this;
    }
    // Cut with ellipsis: more than n bytes are cut to n, the last three becoming "...".
    void Ellipsize(size_t n)
    {
        if (fText.size() <= n) return;
        fText.resize(n);
        // Needs n of at least 3, or n - 3 wraps round and replace throws. With n 253, bytes 0 to
        // 249 stay and the dots take 250 to 252.
        fText.replace(n - 3, 3, "...");
    }
    std::string& Text() { return fText; }

private:
    std::string fText;
};

std::string LinkText(std::string_view name)
{
    if (name == kDefaultConditionName) return std::string(name);
    return "<<" + std::string(name) + ">>";
}

// The value text of the criterion's operator: nothing for the operators without a value.
std::string ValueText(const RuleCriterion& criterion)
{
    LineBuffer out;
    if (IsSingleValueOperator(criterion.op)) {
        out << " \"" << FirstRuleValue(criterion.values) << "\"";
    } else if (IsValueListOperator(criterion.op)) {
        out << " [";
        // With a size of 0 or 1 the loop is skipped and the brackets stay empty.
        if (criterion.values.size() > 1) {
            RuleValueList values(criterion.values);
            std::string_view value;
            bool first = true;
            while (values.Next(value)) {
                if (!first) out << ",";
                out << "\"" << value << "\"";
                first = false;
            }
        }
        out << "]";
    }
    return out.Text();
}

std::string OperatorPart(const RuleCriterion& criterion)
{
    return " " + std::string(OperatorName(criterion.op)) + ValueText(criterion);
}

// Serves only rules with one logic for all criteria; mixed rules take their word from the open
// code.
std::string_view Joiner(int16_t logic) { return logic == kRuleLogicAll ? " and " : " or "; }

// The open code packs a word and a count: up to 3 it means "and" with that many parentheses, from
// 4 on "or" with the code less 4. So 2 gives "and ((" and 6 gives "or ((".
int16_t OpenCount(int16_t code) { return code > 3 ? static_cast<int16_t>(code - 4) : code; }

// Appends one action: its name and, for a value action, its data. In a row the buffer as a whole is cut at 253
// bytes before the closing quote or brackets; in a description the data piece is cut (a link name at 253, quoted
// data at 254 counting the opening quote).
void AppendActionText(LineBuffer& out, const RuleAction& action, std::string_view data, bool row)
{
    out << ActionNameFromCode(action.code);
    if (!IsValueActionCode(action.code) && !IsChangeCaseAction(action.code)) return;
    out << " ";
    const bool link = action.code == 7;
    if (row) {
        out << (link ? "<<" : "\"") << data;
        // Cutting at 253 leaves room for the two bytes of ">>" within 255. The whole buffer is
        // measured, so the data of a second action gets only the room the first one left.
        out.Ellipsize(253);
    } else {
        LineBuffer piece;
        piece << (link ? "<<" : "\"") << data;
        piece.Ellipsize(link ? 253 : 254);
        out << piece.Text();
    }
    out << (link ? ">>" : "\"");
}

// Names and values may hold bytes beyond ASCII, so they are decoded through SetPlatformString
// first; the literals passed straight to Append are plain ASCII.
void AppendPlatform(PMString& text, std::string_view bytes)
{
    PMString piece;
    piece.SetPlatformString(bytes);
    text.Append(piece);
}

}  // namespace

std::string ConjunctionPrefixText(int16_t code, bool notFirst)
{
    std::string out;
    if (notFirst) out = code > 3 ? "or " : "and ";
    // The max keeps a negative code from turning into a huge unsigned count. A first criterion
    // loses only the word: code 5 gives "(" there and "or (" later.
    out.append(static_cast<size_t>(std::max<int16_t>(0, OpenCount(code))), '(');
    return out;
}

std::string CloseParenText(int16_t count) { return std::string(static_cast<size_t>(std::max<int16_t>(0, count)), ')'); }

// Puts a space before the word too, unlike ConjunctionPrefixText, because AppendRuleConditionText
// adds none between criteria.
void AppendConjunctionText(int16_t code, bool notFirst, PMString& text)
{
    std::string out;
    if (notFirst) out = code > 3 ? " or " : " and ";
    out.append(static_cast<size_t>(std::max<int16_t>(0, OpenCount(code))), '(');
    AppendPlatform(text, out);
}

std::string FormatRuleRowText(const Rule& rule, bool lastRow)
{
    LineBuffer out;
    out << "If ";
    const size_t n = rule.criteria.size();
    for (size_t i = 0; i < n; ++i) {
        const RuleCriterion& c = rule.criteria[i];
        if (rule.logic == kRuleLogicMixed) {
            out << ConjunctionPrefixText(c.open, i > 0) << LinkText(c.linkName) << OperatorPart(c)
                << CloseParenText(c.close);
            // The prefix has no space in front of its word, so the gap between two criteria is
            // added here.
            if (i + 1 < n) out << " ";
            continue;
        }
        out << LinkText(c.linkName);
        // Leaves out operator, value and joiner: a last row on the default link reads "If Default
        // Condition".
        if (lastRow) continue;
        out << OperatorPart(c);
        if (i + 1 < n) out << Joiner(rule.logic);
    }
    return out.Text();
}

std::string FormatActionSummary(const std::vector<RuleAction>& actions)
{
    LineBuffer out;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) out << " and ";
        AppendActionText(out, actions[i], actions[i].data, true);
    }
    return out.Text();
}

std::string FormatRuleRow(const Rule& rule, bool lastRow)
{
    LineBuffer out;
    // The condition takes its room first: after 250 bytes of it only ", the" still fits, and the
    // row shows no actions.
    out << FormatRuleRowText(rule, lastRow) << ", then " << FormatActionSummary(rule.actions);
    return out.Text();
}

// May run again on the same rows, for instance after the chain flag changed: a row that already
// starts with "else" is left alone inside a chain and turned back to "If" outside one.
void FixRuleRowPrefixes(std::vector<std::string>& rows, int16_t chain)
{
    auto dropElse = [](std::string& row) {
        if (row.rfind("else", 0) != 0) return;
        // Removes "else" and its space: "else if <<A>>" becomes "if <<A>>" and then "If <<A>>".
        row.erase(0, 5);
        if (!row.empty() && row[0] == 'i') row[0] = 'I';
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string& row = rows[i];
        if (i == 0 || chain != 1) {
            dropElse(row);
        } else if (row.rfind("else", 0) != 0) {
            // Lowered before the insert, while the letter is still at index 0.
            if (!row.empty() && row[0] == 'I') row[0] = 'i';
            row.insert(0, "else ");
            // The five new bytes can pass the limit: a row of 252 grows to 257 and loses its last
            // two.
            if (row.size() > kLineMax) row.resize(kLineMax);
        }
    }
}

void AppendRuleConditionText(const Rule& rule, bool elseIf, bool last, PMString& text)
{
    text.Append(std::string_view(elseIf ? "else if " : "If "));
    const size_t n = rule.criteria.size();
    for (size_t i = 0; i < n; ++i) {
        const RuleCriterion& c = rule.criteria[i];
        if (rule.logic == kRuleLogicMixed) {
            AppendConjunctionText(c.open, i > 0, text);
            AppendPlatform(text, LinkText(c.linkName));
            AppendPlatform(text, OperatorPart(c));
            AppendPlatform(text, CloseParenText(c.close));
            continue;
        }
        AppendPlatform(text, LinkText(c.linkName));
        if (last) continue;
        AppendPlatform(text, OperatorPart(c));
        if (i + 1 < n) AppendPlatform(text, Joiner(rule.logic));
    }
}

void AppendRuleActionsText(const std::vector<RuleAction>& actions, bool then, PMString& text, int32_t recordNumber,
                           bool expand, const RuleItemRef& item)
{
    if (then) text.Append(std::string_view("then "));
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) text.Append(std::string_view(" and "));
        // A copy, since the expansion changes the text in place and the rule must keep its
        // markers.
        std::string data = actions[i].data;
        if (recordNumber != -1 && expand) ExpandLinkMarkersInText(data, false, recordNumber, item, kRuleActionDataMax);
        // A new buffer for each action, so the 255 limit holds for one action and not for the
        // whole line.
        LineBuffer piece;
        AppendActionText(piece, actions[i], data, false);
        AppendPlatform(text, piece.Text());
    }
}

void BuildRuleSetDescription(const RuleSet& set, bool all, bool header, size_t selectedRule, PMString& text)
{
    if (!all) text.Clear();
    if (header) {
        AppendPlatform(text, set.name);
        text.Append(std::string_view("\n \n"));
    }
    const size_t n = set.rules.size();
    if (all) {
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) AppendLineFeed(text);
            AppendRuleConditionText(set.rules[i], set.chain == 1 && i > 0, i + 1 == n, text);
            AppendLineFeed(text);
            // Record number -1 and the false flag each turn expansion off, so link markers are
            // shown as stored and the empty item has no effect.
            AppendRuleActionsText(set.rules[i].actions, true, text, -1, false, RuleItemRef());
        }
        return;
    }
    // An empty set or an index past its end leaves just the header, if one was asked for.
    if (selectedRule >= n) return;
    // Shown by itself a rule starts with "If" even in a chained set, but whether it is the last
    // one still depends on its place in the set.
    AppendRuleConditionText(set.rules[selectedRule], false, selectedRule + 1 == n, text);
    AppendLineFeed(text);
    AppendRuleActionsText(set.rules[selectedRule].actions, true, text, -1, false, RuleItemRef());
}

PMString RuleKindText(RuleSetKind kind)
{
    switch (kind) {
    case RuleSetKind::kLink: return TranslateKey("0xE6300kORVSRuleTypeLinkStringKey");
    case RuleSetKind::kFrame: return TranslateKey("0xE6300kORVSRuleTypeBoxStringKey");
    case RuleSetKind::kPage: return TranslateKey("0xE6300kORVSRuleTypePageStringKey");
    default: return TranslateKey("0xE6300kORVSRuleTypeUnknownStringKey");
    }
}

void AppendBytesToText(PMString& text, const uint8_t* bytes, int32_t length, int32_t maximum, bool utf8)
{
    if (!bytes || length <= 0) return;
    const std::string_view view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    PMString piece;
    if (utf8) piece.SetCString(view);
    else piece.SetPlatformString(view);
    // Counted after decoding, so the cut cannot fall inside a multi-byte character. A negative
    // maximum means no limit; 0 leaves nothing to append.
    if (maximum >= 0 && piece.CharCount() > maximum) piece = piece.Substring(0, maximum);
    text.Append(piece);
}

void AppendPStringToText(PMString& text, const uint8_t* pstring, bool utf8)
{
    // The first byte is the length, so at most 255 bytes follow; a length of 0 appends nothing.
    if (pstring) AppendBytesToText(text, pstring + 1, pstring[0], -1, utf8);
}
