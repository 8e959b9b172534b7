/*
 * Decides whether a rule matches. EvaluateRuleCriteria picks the way to join the criteria by the
 * rule's logic, and each criterion goes through EvaluateCriterion: TestedText fetches the text,
 * CompareValue expands and folds the value to compare with, PreparedValue brings it into the
 * text's encoding, and an operator gives the verdict. Answers are 1, 0 or a failure status, and a
 * failure counts as no match. CriteriaEvaluation is handed through the calls and collects the
 * number of evaluations and the first failure with its link. The helper objects hand out views
 * into their own buffers, so they must outlive the comparison.
 */
#include "rules/RuleCriteria.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/base/WindowsCodePage.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/RulesUtilities.h"

namespace {

uint8_t FoldByte(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

// A compare value ready for the comparison: folded when the criterion ignores case, converted to UTF-8 when
// the tested text is UTF-8. Values are at most 255 bytes, so the buffer never grows.
class PreparedValue {
public:
    // Each byte becomes one to three in UTF-8: a byte that stands for U+00E9 is written as C3 A9,
    // one for U+20AC as E2 82 AC. The view then points into fBuffer, so a copy of the object would
    // still look into the first one.
    PreparedValue(std::string_view value, bool utf8)
    {
        if (!utf8) {
            fView = value;
            return;
        }
        size_t n = 0;
        for (unsigned char byte : value) {
            const char16_t c = WindowsCodePage::ToUnicode(byte);
            if (c < 0x80) {
                fBuffer[n++] = static_cast<char>(c);
            } else if (c < 0x800) {
                fBuffer[n++] = static_cast<char>(0xC0 | (c >> 6));
                fBuffer[n++] = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                fBuffer[n++] = static_cast<char>(0xE0 | (c >> 12));
                fBuffer[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                fBuffer[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        fView = std::string_view(fBuffer, n);
    }
    std::string_view View() const { return fView; }

private:
    char fBuffer[3 * 255];
    std::string_view fView;
};

// substr stops at the end of the text, so a shorter text compares unequal. An empty value matches
// each text, here as in EndsWith and Contains.
bool StartsWith(std::string_view text, std::string_view value) { return text.substr(0, value.size()) == value; }
bool EndsWith(std::string_view text, std::string_view value)
{
    return text.size() >= value.size() && text.substr(text.size() - value.size()) == value;
}
bool Contains(std::string_view text, std::string_view value) { return text.find(value) != std::string_view::npos; }

// Unsigned bytes, the first difference decides, a prefix sorts first.
int CompareBytes(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int64_t CharacterCount(std::string_view text, bool utf8)
{
    if (!utf8) return static_cast<int64_t>(text.size());
    int64_t count = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: C3 A9 counts as
    // one.
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

// Leading white space, an optional sign and decimal digits; anything else ends the number; no digits give 0.
int64_t ReadCount(std::string_view value)
{
    size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    int64_t n = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        // Held at 2147483647, so a long row of digits cannot overflow. " -12x" reads as -12.
        n = std::min<int64_t>(n * 10 + (value[i] - '0'), std::numeric_limits<int32_t>::max());
        ++i;
    }
    return negative ? -n : n;
}

// lastIntegerDigit is a character, or 0 when no digit stands before the point: ".0" is even.
// "12.5" is neither, while "12.00" is even.
bool IsEven(const RuleNumber& n) { return n.fractionAllZero && (n.lastIntegerDigit == 0 || (n.lastIntegerDigit - '0') % 2 == 0); }
// A number whose fraction is not all zeros is neither odd nor even.
bool IsOdd(const RuleNumber& n) { return n.fractionAllZero && n.lastIntegerDigit != 0 && (n.lastIntegerDigit - '0') % 2 == 1; }

// The base test of a list operator on one value.
bool ListBaseTest(int16_t op, std::string_view text, std::string_view value)
{
    // Together with ListStopsOnTrue this gives the meaning for the whole list. 11, 12, 14 and 15
    // need one value that fits, and 13 needs them all. 16, 17, 19 and 20 need a text that fits
    // none, and 18 needs at least one value that is missing. With "ab" against the values "a" and
    // "x", 12 and 18 are true, 13 and 17 false.
    switch (op) {
    case 11: return text == value;
    case 16: return text != value;
    case 12: case 13: return Contains(text, value);
    case 17: case 18: return !Contains(text, value);
    case 14: return StartsWith(text, value);
    case 15: return EndsWith(text, value);
    case 19: return !StartsWith(text, value);
    case 20: return !EndsWith(text, value);
    default: return false;
    }
}
// Operators 11, 12, 14, 15 and 18 stop at the first value whose test is true; the others at the first false.
bool ListStopsOnTrue(int16_t op) { return op == 11 || op == 12 || op == 14 || op == 15 || op == 18; }

// A compare value with its link markers expanded for the record and item, then folded when asked. The text is
// copied only when it changes.
class CompareValue {
public:
    CompareValue(std::string_view value, bool fold, const RuleEvaluationContext* context)
    {
        // Expansion comes before folding, so that link data put in for a marker is folded too.
        // Without a context there is no record to take it from, and the marker stays as text.
        if (value.find("<$") != std::string_view::npos && context) {
            fExpanded.assign(value);
            ExpandLinkMarkersInText(fExpanded, false, context->recordNumber, context->item, 255);
            value = fExpanded;
        }
        if (fold) {
            const size_t n = std::min<size_t>(value.size(), sizeof fFolded);
            for (size_t i = 0; i < n; ++i) fFolded[i] = static_cast<char>(FoldByte(static_cast<uint8_t>(value[i])));
            value = std::string_view(fFolded, n);
        }
        fView = value;
    }
    std::string_view View() const { return fView; }

private:
    std::string fExpanded;
    char fFolded[256];
    std::string_view fView;
};

// The tested text of a criterion: the request's text, a number written in decimal, or link data that is freed
// when the test is done. Folding happens in a copy only when the text has upper-case letters.
class TestedText {
public:
    ~TestedText()
    {
        // The link's block belongs to this object, so the views it hands out end with it, and a
        // copy would release the block twice.
        if (fOwned) MemDisposePtr(fOwned);
    }
    // 1 when there is a text, 0 when the criterion is false for want of one, or a failure status.
    int16_t Take(const RuleCriterion& criterion, const CriteriaInput& input)
    {
        const RuleEvaluationContext* context = input.context;
        switch (criterion.source) {
        case kSourceLinkData: {
            if (!context) return 0;
            int32_t length = 0;
            const int16_t status = RequestLinkData(criterion.linkName, context->recordNumber, context->item,
                                                   context->page, context->text2, context->text3, &fOwned, &length);
            if (status != 0) return status;
            // The length is believed only as far as the block reaches.
            length = fOwned ? std::clamp(length, 0, MemGetPtrSize(fOwned)) : 0;
            fText = std::string_view(fOwned, static_cast<size_t>(length));
            return 1;
        }
        case kSourceRecordNumber: {
            if (!context) return 0;
            int32_t record = context->source2RecordNumber;
            TranslateRuleRecordNumber(&record);
            return Number(record);
        }
        case kSourcePageInRecord: return context ? Number(context->source3Value) : 0;
        case kSourceSpreadNumber: return context ? Number(context->source4Value) : 0;
        case kSourceMergeText:
            if (!input.data) return 0;
            // Negative lengths count as 0. foldedData, when given, must hold as many bytes as
            // data, since it gets the same length.
            fText = std::string_view(reinterpret_cast<const char*>(input.data), static_cast<size_t>(std::max(input.length, 0)));
            if (input.foldedData)
                fFoldedGiven = std::string_view(reinterpret_cast<const char*>(input.foldedData), fText.size());
            return 1;
        default: return 0;
        }
    }
    std::string_view Folded(bool fold)
    {
        // A folded copy from the request saves the work here. Otherwise the folding goes byte by
        // byte, which also suits UTF-8: the bytes of its multibyte characters are 0x80 or higher
        // and stay as they are.
        if (fold && fFoldedGiven.data()) return fFoldedGiven;
        if (!fold || std::none_of(fText.begin(), fText.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            return fText;
        char* out = fSmall;
        if (fText.size() > sizeof fSmall) {
            fLarge.resize(fText.size());
            out = fLarge.data();
        }
        for (size_t i = 0; i < fText.size(); ++i) out[i] = static_cast<char>(FoldByte(static_cast<uint8_t>(fText[i])));
        return std::string_view(out, fText.size());
    }

private:
    int16_t Number(int32_t value)
    {
        const auto result = std::to_chars(fDigits, fDigits + sizeof fDigits, value);
        fText = std::string_view(fDigits, static_cast<size_t>(result.ptr - fDigits));
        return 1;
    }

    Ptr fOwned = nullptr;
    char fDigits[16];
    std::string_view fText;
    std::string_view fFoldedGiven;
    // Folded copies: texts of typical links fit the fixed buffer, so a test allocates nothing.
    char fSmall[1024];
    std::string fLarge;
};

}  // namespace

// Accepts an optional sign, digits with or without groups of three, and one point. "1,234.50"
// gives the integer digits 1234 and the fraction 5; "1,23", "1234,567" and "." are refused. "7."
// and ".5" are numbers. After false the fields hold no digits.
bool ParseRuleNumber(std::string_view text, RuleNumber& number)
{
    number.negative = false;
    number.integerCount = 0;
    number.fractionCount = 0;
    number.lastIntegerDigit = 0;
    number.fractionAllZero = true;
    text = text.substr(0, std::min<size_t>(text.size(), 255));
    size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        number.negative = text[0] == '-';
        i = 1;
    }
    const std::string_view body = text.substr(i);
    if (body.empty() || body == ".") return false;
    size_t dot = std::string_view::npos;
    size_t lastComma = std::string_view::npos;
    for (size_t k = 0; k < body.size(); ++k) {
        const char c = body[k];
        if (c >= '0' && c <= '9') continue;
        if (c == '.') {
            if (dot != std::string_view::npos) return false;
            dot = k;
        } else if (c == ',') {
            if (dot != std::string_view::npos) return false;  // none after the point
            // The first separator follows one to three digits, each later one exactly three after the previous.
            if (lastComma == std::string_view::npos ? (k < 1 || k > 3) : (k - lastComma - 1 != 3)) return false;
            lastComma = k;
        } else {
            return false;
        }
    }
    if (lastComma != std::string_view::npos) {
        const size_t groupEnd = dot != std::string_view::npos ? dot : body.size();
        if (groupEnd - lastComma - 1 != 3) return false;
    }
    const size_t integerEnd = dot != std::string_view::npos ? dot : body.size();
    for (size_t k = 0; k < integerEnd; ++k) {
        if (body[k] == ',') continue;
        // Set before leading zeros are skipped, so "0" keeps its last digit while integerCount
        // stays 0. The zero test and the length comparison in CompareRuleNumbers rest on that.
        number.lastIntegerDigit = body[k];
        if (number.integerCount == 0 && body[k] == '0') continue;  // leading zeros
        number.integerDigits[number.integerCount++] = body[k];
    }
    if (dot != std::string_view::npos) {
        for (size_t k = dot + 1; k < body.size(); ++k) {
            number.fractionDigits[number.fractionCount++] = body[k];
            // Noted for the digits as written; the trailing zeros are dropped afterwards so that
            // 1.5 and 1.50 compare equal.
            if (body[k] != '0') number.fractionAllZero = false;
        }
        while (number.fractionCount > 0 && number.fractionDigits[number.fractionCount - 1] == '0') --number.fractionCount;
    }
    return true;
}

int CompareRuleNumbers(const RuleNumber& a, const RuleNumber& b)
{
    // Zero has no digits left after parsing, so "-0.0" and "0" are equal whatever their signs.
    const bool aZero = a.integerCount == 0 && a.fractionCount == 0;
    const bool bZero = b.integerCount == 0 && b.fractionCount == 0;
    const bool aNegative = a.negative && !aZero;
    const bool bNegative = b.negative && !bZero;
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    int magnitude = 0;
    // Without leading zeros the longer integer part is larger: 1000 beats 999.9. Fractions are
    // compared from the left, so .5 beats .45. For two negative numbers the result is turned
    // round: -2 against -3 gives magnitude -1 and the answer 1.
    if (a.integerCount != b.integerCount) {
        magnitude = a.integerCount < b.integerCount ? -1 : 1;
    } else {
        magnitude = CompareBytes(std::string_view(a.integerDigits, a.integerCount),
                                 std::string_view(b.integerDigits, b.integerCount));
        if (magnitude == 0)
            magnitude = CompareBytes(std::string_view(a.fractionDigits, a.fractionCount),
                                     std::string_view(b.fractionDigits, b.fractionCount));
    }
    return aNegative ? -magnitude : magnitude;
}

bool EvaluateOperator(std::string_view text, bool utf8, std::string_view value, int16_t op)
{
    switch (op) {
    case 5: return text.empty();
    case 10: return !text.empty();
    case 21: case 22: case 23: case 24: {
        RuleNumber number;
        const bool isNumber = ParseRuleNumber(text, number);
        if (op == 21) return isNumber && IsOdd(number);
        if (op == 22) return isNumber && IsEven(number);
        return op == 24 ? isNumber : !isNumber;
    }
    case 25: case 26: {
        RuleNumber a, b;
        if (!ParseRuleNumber(text, a) || !ParseRuleNumber(value, b)) return false;
        const int c = CompareRuleNumbers(a, b);
        return op == 25 ? c < 0 : c > 0;
    }
    // Here the length of the compare value counts, not what it says. It still has one byte per
    // character, so size() is its character count; after the conversion below it would be too
    // large for accented letters. 32 to 34 read the value as a number instead.
    case 29: return CharacterCount(text, utf8) > static_cast<int64_t>(value.size());
    case 30: return CharacterCount(text, utf8) < static_cast<int64_t>(value.size());
    case 31: return CharacterCount(text, utf8) == static_cast<int64_t>(value.size());
    case 32: return CharacterCount(text, utf8) > ReadCount(value);
    case 33: return CharacterCount(text, utf8) < ReadCount(value);
    case 34: return CharacterCount(text, utf8) == ReadCount(value);
    default: break;
    }
    const PreparedValue prepared(value, utf8);
    const std::string_view v = prepared.View();
    switch (op) {
    case 1: return text == v;
    case 2: return Contains(text, v);
    case 3: return StartsWith(text, v);
    case 4: return EndsWith(text, v);
    case 6: return text != v;
    case 7: return !Contains(text, v);
    case 8: return !StartsWith(text, v);
    case 9: return !EndsWith(text, v);
    case 27: return CompareBytes(text, v) < 0;
    case 28: return CompareBytes(text, v) > 0;
    default: return false;
    }
}

int16_t EvaluateCriterion(const RuleCriterion& criterion, CriteriaEvaluation& evaluation)
{
    ++evaluation.evaluated;
    const CriteriaInput& input = evaluation.input;
    TestedText tested;
    const int16_t taken = tested.Take(criterion, input);
    if (taken < 0) {
        // The first failure is kept with its link's name; later ones do not overwrite it.
        if (evaluation.failure == 0) {
            evaluation.failure = taken;
            evaluation.failedLink = criterion.linkName;
        }
        return taken;
    }
    if (taken == 0) return 0;
    const bool fold = criterion.caseSensitive == 0;
    const std::string_view text = tested.Folded(fold);

    if (IsValueListOperator(criterion.op)) {
        RuleValueList values(criterion.values);
        std::string_view value;
        bool result = false;
        const bool stopOn = ListStopsOnTrue(criterion.op);
        // Stops as soon as the outcome is settled, so result is that of the last value looked at.
        // A list that yields no value gives false, for the negated operators too.
        while (values.Next(value)) {
            const CompareValue compare(value, fold, input.context);
            const PreparedValue prepared(compare.View(), input.utf8);
            result = ListBaseTest(criterion.op, text, prepared.View());
            if (result == stopOn) break;
        }
        return result ? 1 : 0;
    }
    const CompareValue compare(FirstRuleValue(criterion.values), fold, input.context);
    return EvaluateOperator(text, input.utf8, compare.View(), criterion.op) ? 1 : 0;
}

namespace {

// One entry of the work list of a mixed rule. Entries are filled when the list is made; the list itself is not
// cleared, so a rule of few criteria pays for few entries.
struct WorkEntry {
    // An entry stands for one criterion or, after a reduction, for a whole group whose value is in
    // cached. open and close count the parentheses not yet matched, and orJoined says how the
    // entry joins what stands before it.
    bool evaluated;
    bool cached;
    bool orJoined;
    int16_t open;
    int16_t close;
    const RuleCriterion* criterion;
};

void CancelParentheses(WorkEntry& e)
{
    // Pairs on the same entry enclose it alone and change nothing: open 2 and close 1 become 1 and
    // 0. Afterwards at most one of the two counts is above 0, which the search in
    // EvaluateMixedCriteria relies on.
    if (e.open == 0 || e.close == 0) return;
    const int16_t common = std::min(e.open, e.close);
    e.open = static_cast<int16_t>(e.open - common);
    e.close = static_cast<int16_t>(e.close - common);
}

bool EntryResult(WorkEntry& e, CriteriaEvaluation& evaluation)
{
    if (!e.evaluated) {
        // A criterion that could not be evaluated is not a match.
        e.cached = EvaluateCriterion(*e.criterion, evaluation) == 1;
        e.evaluated = true;
    }
    return e.cached;
}

// Left to right, no precedence of "and" over "or"; every entry is evaluated (at most once).
bool EvaluateCriteriaGroup(WorkEntry* first, WorkEntry* end, CriteriaEvaluation& evaluation)
{
    // The first entry's own join is not used. A or B and C is taken as (A or B) and C.
    bool value = EntryResult(*first, evaluation);
    for (WorkEntry* e = first + 1; e < end; ++e) {
        const bool result = EntryResult(*e, evaluation);
        value = e->orJoined ? (value || result) : (value && result);
    }
    return value;
}

}  // namespace

bool EvaluateMixedCriteria(const Rule& rule, CriteriaEvaluation& evaluation)
{
    const size_t count = std::min(rule.criteria.size(), kMaxRuleCriteria);
    if (count == 0) return false;
    if (count == 1) return EvaluateCriterion(rule.criteria[0], evaluation) == 1;

    WorkEntry entries[kMaxRuleCriteria];
    size_t n = count;
    for (size_t i = 0; i < n; ++i) {
        const RuleCriterion& c = rule.criteria[i];
        WorkEntry& e = entries[i];
        e.evaluated = false;
        e.cached = false;
        e.criterion = &c;
        // open carries two things: 4 or more means joined by or, and the rest counts parentheses.
        // 6 is an or with two of them, 2 an and with two.
        e.orJoined = c.open >= 4;
        e.open = static_cast<int16_t>(std::max<int>(0, c.open >= 4 ? c.open - 4 : c.open));
        e.close = static_cast<int16_t>(std::max<int>(0, c.close));
        CancelParentheses(e);
    }
    // Each pass either removes at least one entry or drops a stray close, so the reduction ends.
    for (;;) {
        bool reduced = false;
        size_t remembered = n;
        // Finds the first close and the last open before it, which is the innermost group. For A
        // and (B or C): B has open 1, C has close 1, so B and C are evaluated and B's entry takes
        // their value. The next pass finds no parentheses and joins A with that entry.
        for (size_t i = 0; i < n; ++i) {
            if (entries[i].open != 0) {
                remembered = i;
                continue;
            }
            if (entries[i].close == 0) continue;
            if (remembered == n) {
                entries[i].close = 0;  // a close before any open
            } else {
                WorkEntry& group = entries[remembered];
                const bool value = EvaluateCriteriaGroup(&entries[remembered], &entries[i + 1], evaluation);
                // The reduction uses up one open and one close. The entry keeps its own orJoined,
                // so the group joins what stands before it as its first criterion did.
                group.open = static_cast<int16_t>(group.open - 1);
                group.close = static_cast<int16_t>(entries[i].close - 1);
                group.cached = value;
                group.evaluated = true;
                std::move(&entries[i + 1], &entries[n], &entries[remembered + 1]);
                n -= i - remembered;
                CancelParentheses(group);
            }
            reduced = true;
            break;
        }
        // Opens that were not closed are ignored here; the remaining entries are joined from left
        // to right.
        if (!reduced) return EvaluateCriteriaGroup(&entries[0], &entries[n], evaluation);
    }
}

bool EvaluateRuleCriteria(const Rule& rule, bool previousOutcome, CriteriaEvaluation& evaluation)
{
    if (rule.logic == kRuleLogicMixed) return EvaluateMixedCriteria(rule, evaluation);
    // A rule without criteria repeats the previous outcome under all or any; a mixed rule has left
    // above and gives false.
    if (rule.criteria.empty())
        return (rule.logic == kRuleLogicAll || rule.logic == kRuleLogicAny) ? previousOutcome : false;
    const size_t count = std::min(rule.criteria.size(), kMaxRuleCriteria);
    // Stops at the first match. A criterion that failed is passed over here, while under
    // kRuleLogicAll it ends the loop with false.
    if (rule.logic == kRuleLogicAny) {
        for (size_t i = 0; i < count; ++i)
            if (EvaluateCriterion(rule.criteria[i], evaluation) == 1) return true;
        return false;
    }
    if (rule.logic == kRuleLogicAll) {
        for (size_t i = 0; i < count; ++i)
            if (EvaluateCriterion(rule.criteria[i], evaluation) != 1) return false;
        return true;
    }
    int16_t last = 0;
    // Under other logic values each criterion up to the limit is evaluated, and the last one
    // decides.
    for (size_t i = 0; i < count; ++i) last = EvaluateCriterion(rule.criteria[i], evaluation);
    return last == 1;
}
