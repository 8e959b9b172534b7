/*
 * Reads DDF text piece by piece and fills a record definition set from it. Statements are written
 * values first, keyword last, then a semicolon, so the tokenizer collects tokens on a pending
 * stack and the semicolon runs the keyword on top of it. Dispatch picks the handler from the
 * keyword and the current target, which is the record that recordDefinition, extractionRecord and
 * similar statements opened last. Passwords stay in a definition until the next one starts or the
 * text ends, then go to the secret sink and are wiped. The entry points at the end feed the
 * parser, check for a signature and free the set on failure.
 */
#include "main/datasource/RecordDefinitionParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "main/datasource/RecordDefinitionKeywords.h"

namespace {

// The greatest length that fits the single length byte at the start of a text slot.
constexpr size_t kMaxValueLength = 255;
// Leaves one byte of the path slot free beside the longest path.
constexpr size_t kMaxPathLength = kRecordDefinitionPathSize - 1;

using Keyword = DDFKeyword;

// A value taken from a token: quote characters (stored as zero bytes) removed when there is exactly one pair,
// then cut to the limit.
struct Value {
    // Points into a pending token and owns nothing, so a Value is usable only until DiscardPending
    // frees that token.
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes), size}; }
};

// Tokenize stores a quote as a zero byte, so "ab" arrives as 0 a b 0 and gives ab. The cut to the
// limit comes after the quotes are gone, so they do not use up part of it.
Value Unquote(const uint8_t* bytes, size_t size, size_t limit)
{
    Value value{bytes, size};
    // With any other number of quotes the bytes stay as they are, zeros included. With two, only
    // zeros at the ends go: a"b" arrives as a 0 b 0 and keeps its inner zero.
    if (std::count(bytes, bytes + size, uint8_t{0}) == 2) {
        size_t first = 0;
        while (first < size && bytes[first] == 0) ++first;
        // Stopping at first makes an empty pair of quotes, which is two zeros, an empty value
        // instead of a negative length.
        size_t last = size;
        while (last > first && bytes[last - 1] == 0) --last;
        value = {bytes + first, last - first};
    }
    value.size = std::min(value.size, limit);
    return value;
}

// Any other word, "1" and "yes" included, counts as false.
bool IsTrue(const Value& value) { return EqualDDFWordsNoCase(value.View(), "true"); }

// A decimal number from the part of the value before its first ':'.
bool ParseNumber(const Value& value, int32_t* number)
{
    // Values reaching this point were cut to 255 bytes by ValueAt, so the size fits the int16_t
    // cast below. "12:abc" is read as 12, and without a colon the whole text is taken.
    std::string_view text = value.View();
    text = text.substr(0, text.find(':'));
    int32_t parsed = 0;
    // The caller's number is written only on success, so a field keeps its earlier value when the
    // text is not a number.
    if (ParseSignedDecimal(text.data(), static_cast<int16_t>(text.size()), &parsed) != 0) return false;
    *number = parsed;
    return true;
}

// Keeps the low 16 bits instead of clamping: 65535 becomes -1, 40000 becomes -25536 and 65536
// becomes 0.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value))); }

// The record that the next statements fill. It is kNone until the first recordDefinition. Any
// other target is set together with the pointer its handler uses, so the handlers use fLink,
// fCriteria, fFieldSearch, fStyle, fPrice and fCurrency without a null check. Code that sets a
// target has to set its pointer too.
enum class Target {
    kNone, kDefinition, kPictureSearch, kExtractionRecord, kSearchCriteria, kFieldSearch, kStyleRecord,
    kPriceFormat, kCurrencyFormat,
};

// The result of a statement: whether a handler took it (its tokens are then discarded) and the status.
struct Outcome {
    // Separate from the status: a statement can be taken and still fail, and one that is left
    // reports 0, so the parse goes on after it.
    bool handled;
    int16_t status;
};
constexpr Outcome kTaken{true, 0};
constexpr Outcome kLeft{false, 0};

// Keeps its tokenizer state and its current record between calls of Tokenize, so the text may be
// cut into pieces at any byte, even within a quote, an escape or a CR LF pair. It owns the token
// blocks; the definitions and their records belong to the set, and the parser only points at them.
class Parser {
public:
    // The options are kept by reference and must outlive the parser.
    Parser(RecordDefinitionSet* set, const RecordDefinitionParseOptions& options) : fSet(set), fOptions(options) {}
    ~Parser()
    {
        // Tokens can still be pending here after an error, an unfinished last statement or a
        // statement no handler took.
        DiscardPending();
        // Token blocks may have held a password: each is wiped before it is freed.
        MemWipeAndDisposePtr(fToken);
        // A password of an unfinished definition never outlives the parse.
        if (fDefinition) WipePasswords(fDefinition);
    }

    // Returns the first status that is not 0 and stops at that byte; Place() then tells where it
    // was.
    int16_t Tokenize(const uint8_t* bytes, size_t count);
    int16_t Finish();
    bool SignatureSeen() const { return fSignatureSeen; }
    const RecordDefinitionParsePlace& Place() const { return fPlace; }
    const RecordDefinitionParsePlace& NextPlace() const { return fNext; }

private:
    int16_t Store(uint8_t byte);
    int16_t EndToken();
    int16_t RunStatement();
    void DiscardPending();
    Outcome Dispatch(Keyword keyword);

    // The keyword itself is the last pending token and does not count. Handlers run only from
    // RunStatement, where at least the keyword is pending, so the subtraction cannot wrap. Tokens
    // left by an earlier unhandled statement lie lower in the stack and count as further values.
    size_t ValueCount() const { return fPending.size() - 1; }
    bool HasValue(size_t i) const { return i < ValueCount(); }
    // Value i of the statement, 0 the nearest to the keyword.
    Value ValueAt(size_t i, size_t limit = kMaxValueLength) const
    {
        // For "A B keyword;" the stack is A, B, keyword: value 0 is B and value 1 is A. The index
        // is not checked, so HasValue(i) has to hold first.
        Ptr token = fPending[fPending.size() - 2 - i];
        return Unquote(reinterpret_cast<const uint8_t*>(token), static_cast<size_t>(MemGetPtrSize(token)), limit);
    }
    // False both when the value is absent and when it is not a number; callers treat the two
    // alike.
    bool NumberAt(size_t i, int32_t* number) const { return HasValue(i) && ParseNumber(ValueAt(i), number); }

    void CompleteDefinition();
    static void WipePasswords(RecordDefinition* definition)
    {
        // The whole slot is cleared, the length byte included, so the password then reads as empty
        // and CompleteDefinition does not hand it over a second time.
        std::memset(definition->odbcPassword, 0, sizeof(definition->odbcPassword));
        std::memset(definition->httpPassword, 0, sizeof(definition->httpPassword));
    }

    Outcome NewDefinition();
    Outcome DefinitionStatement(Keyword keyword);
    Outcome FieldNames();
    Outcome RuleSetData(bool inUse);
    Outcome NewEntry(Keyword keyword);
    Outcome PictureSearchStatement(Keyword keyword);
    Outcome LinkStatement(Keyword keyword);
    Outcome CriteriaStatement(Keyword keyword);
    Outcome FieldSearchStatement(Keyword keyword);
    Outcome StyleStatement(Keyword keyword);
    Outcome PriceStatement(Keyword keyword);
    Outcome CurrencyStatement(Keyword keyword);
    Outcome OpenFormat(bool price);

    // Common value forms.
    void SetText(uint8_t* slot, size_t slotSize, size_t i = 0) const
    {
        // A statement without the value leaves the slot as it was instead of emptying it.
        if (!HasValue(i)) return;
        const Value value = ValueAt(i);
        SetSlotText(slot, slotSize, value.bytes, value.size);
    }
    void SetPath(char* slot, size_t i = 0) const
    {
        if (!HasValue(i)) return;
        // Paths have their own, larger or smaller limit than other values. The slot must be
        // kRecordDefinitionPathSize bytes long, since no size is passed in.
        const Value value = ValueAt(i, kMaxPathLength);
        SetSlotPath(slot, kRecordDefinitionPathSize, value.bytes, value.size);
    }
    void SetInt16(int16_t* field) const
    {
        int32_t number = 0;
        // Text that is not a number leaves the field alone; a number out of range is reduced to
        // its low 16 bits.
        if (NumberAt(0, &number)) *field = Low16(number);
    }
    // A code stored as an int16, through the code's conversion of a stored number.
    template <typename Code>
    void SetCode(Code* field, Code (*fromNumber)(int16_t)) const
    {
        // The conversion decides what an unknown number turns into; here it is only reduced to 16
        // bits first.
        int32_t number = 0;
        if (NumberAt(0, &number)) *field = fromNumber(Low16(number));
    }
    // 1 for "true", 0 for another value, 1 without a value.
    void SetFlagDefaultOn(uint8_t* flag) const { *flag = HasValue(0) ? (IsTrue(ValueAt(0)) ? 1 : 0) : 1; }
    // "true" 1, "false" 0, other values and no value nothing.
    void SetFlagTrueFalse(uint8_t* flag) const
    {
        if (!HasValue(0)) return;
        const Value value = ValueAt(0);
        if (IsTrue(value)) *flag = 1;
        else if (EqualDDFWordsNoCase(value.View(), "false")) *flag = 0;
    }
    // A flag and a text: the text, and the flag 1 unless its value is present and not "true".
    void SetFlaggedText(uint8_t* flag, uint8_t* text, size_t textSize) const
    {
        // The text is value 0 and the flag is written before it: in `false "abc" textQualifier;`
        // the text is abc and the flag 0, and without the word false the flag is 1. A flag alone
        // would be taken for the text.
        if (!HasValue(0)) return;
        SetText(text, textSize, 0);
        *flag = (HasValue(1) && !IsTrue(ValueAt(1))) ? 0 : 1;
    }
    // Two pairs of a flag and a name: the pair nearest the keyword goes to the first field, the other to the
    // second; a flag is 1 for "true" and 0 otherwise, and a missing flag leaves it as it is.
    void SetTwoFlaggedNames(uint8_t* firstFlag, uint8_t* first, uint8_t* secondFlag, uint8_t* second,
                            size_t nameSize) const
    {
        // In `true "B" false "A" transTable;` the first field gets A with flag 0 and the second
        // gets B with flag 1. One nameSize serves both names, so both slots must be of that size.
        if (HasValue(0)) SetText(first, nameSize, 0);
        if (HasValue(1)) *firstFlag = IsTrue(ValueAt(1)) ? 1 : 0;
        if (HasValue(2)) SetText(second, nameSize, 2);
        if (HasValue(3)) *secondFlag = IsTrue(ValueAt(3)) ? 1 : 0;
    }

    // Borrowed from the caller, who frees it when the parse fails.
    RecordDefinitionSet* fSet;
    const RecordDefinitionParseOptions& fOptions;

    // Tokenizer state.
    Ptr fToken = nullptr;
    // Bytes of the token being read. The buffer is kept and reused between tokens, so the length
    // alone tells what is current.
    int32_t fTokenLength = 0;
    int32_t fTokenCapacity = 0;
    // The finished tokens of the open statement in written order, each a block of its own whose
    // size is the token's length. RunStatement treats the last as the keyword.
    std::vector<Ptr> fPending;
    // Toggled by either quote character, so the parser does not remember which one opened the
    // value.
    bool fQuoted = false;
    // True between a backslash and the byte after it, which may come in the next piece.
    bool fEscaped = false;

    // Parse context.
    RecordDefinition* fDefinition = nullptr;
    // The current records of the definition. They are set when a record is opened and cleared when
    // a new definition starts, so that no statement reaches a record of the previous one.
    ExtractionRecord* fLink = nullptr;
    SearchCriteria* fCriteria = nullptr;
    FieldSearchEntry* fFieldSearch = nullptr;
    StyleRecord* fStyle = nullptr;
    PriceFormat* fPrice = nullptr;
    // Formats opened so far in the current style record, counted apart for prices and currencies;
    // each count is also the index of the next one.
    int32_t fPriceCount = 0;
    CurrencyFormat* fCurrency = nullptr;
    int32_t fCurrencyCount = 0;
    int32_t fPictureSearchCount = 0;
    Target fTarget = Target::kNone;
    // Covers the whole text, not one definition: a single signature statement with a value is
    // enough.
    bool fSignatureSeen = false;

    // Places: of the byte being read and of the next one; of the quote that opened the quoted value and of the
    // first value of the statement being read.
    RecordDefinitionParsePlace fPlace;
    RecordDefinitionParsePlace fNext;
    // The last byte was a CR, so an LF that comes next ends the same line and must not be counted
    // again.
    bool fAfterCR = false;
    RecordDefinitionParsePlace fQuoteOpened;
    RecordDefinitionParsePlace fStatementStarted;
    // Set by an osType with a value or by a recordDelimiter of known codes. CompleteDefinition
    // uses it to report definitions that gave neither.
    bool fRecordDelimiterGiven = false;  // by the current definition
};

// Appends one byte to the current token, growing the buffer when it is full. On failure the bytes
// stored so far stay as they were.
int16_t Parser::Store(uint8_t byte)
{
    // The first byte of a statement fixes its start. While tokens of an unhandled statement are
    // still pending, the place stays that of the earlier statement.
    if (fTokenLength == 0 && fPending.empty()) fStatementStarted = fPlace;
    if (fTokenLength == fTokenCapacity) {
        // The buffer doubles (from one step of growth), so a token of any length costs time in proportion to it.
        const int64_t grown = std::min<int64_t>(std::max<int64_t>(int64_t{fTokenCapacity} * 2, kDDFTokenGrowth),
                                                INT32_MAX);
        // Doubling is done in 64 bits and capped at INT32_MAX. Once the buffer has that size it
        // cannot grow, and the token fails here rather than overflow the length.
        if (grown <= fTokenCapacity) return kRDStatusTokenBufferNoMemory;
        Ptr larger = MemNewPtr(static_cast<uint32_t>(grown));
        if (!larger) return kRDStatusTokenBufferNoMemory;
        // On the first growth there is no old buffer to copy from.
        if (fTokenLength > 0) std::memcpy(larger, fToken, static_cast<size_t>(fTokenLength));
        MemWipeAndDisposePtr(fToken);
        fToken = larger;
        fTokenCapacity = static_cast<int32_t>(grown);
    }
    fToken[fTokenLength++] = static_cast<char>(byte);
    return 0;
}

// Copies the current token into a block of exactly its length, because ValueAt and the handlers
// take the length from the block size.
int16_t Parser::EndToken()
{
    // Runs of separators therefore make no empty tokens. An empty pair of quotes does make one,
    // since it stored two zero bytes.
    if (fTokenLength == 0) return 0;
    Ptr token = MemNewPtr(static_cast<uint32_t>(fTokenLength));
    if (!token) return kRDStatusTokenNoMemory;
    std::memcpy(token, fToken, static_cast<size_t>(fTokenLength));
    fPending.push_back(token);
    fTokenLength = 0;
    return 0;
}

// Token text may include a password, so the blocks are wiped as they are freed. Values taken from
// them are invalid afterwards.
void Parser::DiscardPending()
{
    for (Ptr token : fPending) MemWipeAndDisposePtr(token);
    fPending.clear();
}

int16_t Parser::Tokenize(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = bytes[i];
        // fPlace is the byte now being read, for error reports, and fNext the one after it. Both
        // advance before the byte is handled, so a failing byte is reported at its own position.
        fPlace = fNext;
        ++fNext.byteOffset;
        if (c == '\n' && fAfterCR) {
            // The LF of a CR LF pair: the line was already counted.
        } else if (c == '\n' || c == '\r') {
            // A lone CR, a lone LF and a CR LF pair each count as one line. Columns count bytes,
            // not characters.
            ++fNext.line;
            fNext.column = 1;
        } else {
            ++fNext.column;
        }
        fAfterCR = c == '\r';

        int16_t status = 0;
        if (c == '\\') {
            // A backslash is dropped and marks the next byte; two in a row store one backslash.
            if (!fEscaped) {
                fEscaped = true;
                continue;
            }
            fEscaped = false;
            status = Store(c);
        } else {
            // The mark lasts for one byte and matters only before a quote. Before another byte the
            // backslash just vanishes, so an escaped semicolon outside quotes still ends the
            // statement.
            const bool escaped = std::exchange(fEscaped, false);
            if (c == '"' || c == '\'') {
                if (escaped) {
                    status = Store(c);
                } else {
                    // Either quote character opens or closes, so an apostrophe inside double
                    // quotes has to be written with a backslash or it would end the quoted part.
                    fQuoted = !fQuoted;
                    if (fQuoted) fQuoteOpened = fPlace;
                    // The zero byte keeps the quote visible to Unquote and FieldNames, and makes
                    // even an empty quoted value a token.
                    status = Store(0);
                }
            } else if (c == '\t' || c == ' ' || c == ',' || c == ';') {
                // Inside quotes separators are plain text, the semicolon included.
                if (fQuoted) {
                    status = Store(c);
                } else {
                    status = EndToken();
                    // The last token has to be ended first, because it is the keyword. A semicolon
                    // with nothing pending, as in ";;", does nothing.
                    if (status == 0 && c == ';' && !fPending.empty()) status = RunStatement();
                }
            } else if (c == '\r' || c == '\n') {
                // Line ends vanish everywhere, inside quotes too.
            } else {
                status = Store(c);
            }
        }
        if (status != 0) return status;
    }
    return 0;
}

// Called once, after the last byte was tokenized without an error. It fills the end report and
// completes the last definition, which has no following recordDefinition to do so.
int16_t Parser::Finish()
{
    // A statement still open at the end (no final semicolon) is ignored; a tool may say so.
    if (fOptions.end) {
        fOptions.end->insideQuote = fQuoted;
        fOptions.end->quoteOpened = fQuoteOpened;
        // True for bytes of an unfinished token, for tokens waiting for their semicolon and for
        // tokens of a statement no handler took.
        fOptions.end->insideStatement = fTokenLength > 0 || !fPending.empty();
        fOptions.end->statementStarted = fStatementStarted;
    }
    CompleteDefinition();
    return 0;
}

int16_t Parser::RunStatement()
{
    // Tokenize calls this with at least one token pending, so there is a last one.
    Ptr top = fPending.back();
    const std::string_view keyword(top, static_cast<size_t>(MemGetPtrSize(top)));
    // The view points into the pending token, so the lookup and the handlers must be done before
    // the tokens are discarded below. A keyword in quotes is not recognised, because its zero
    // bytes are part of the word.
    const Outcome outcome = Dispatch(LookUpDDFKeyword(keyword.substr(0, kMaxValueLength)));
    // A statement no handler took leaves its tokens pending, below those of the next statement.
    if (outcome.handled) DiscardPending();
    return outcome.status;
}

// Closes the current definition: reports a missing record delimiter, hands the passwords over and
// wipes them. It does nothing before the first definition, and it leaves fDefinition set.
void Parser::CompleteDefinition()
{
    RecordDefinition* definition = fDefinition;
    if (!definition) return;
    auto text = [](const uint8_t* slot) {
        // Slots hold a length byte followed by the text. The views point into the definition, so
        // the wipe has to come last.
        return std::string_view(reinterpret_cast<const char*>(slot + 1), slot[0]);
    };
    if (fOptions.end && !fRecordDelimiterGiven) fOptions.end->withoutRecordDelimiter.emplace_back(text(definition->name));
    if (fOptions.secrets) {
        // An empty password is not handed over, so a definition without one sends nothing to the
        // sink.
        if (definition->odbcPassword[0] != 0)
            fOptions.secrets->StorePassword(DataSourceSecretKind::kODBC, text(definition->odbcDataSourceName),
                                            text(definition->odbcUserId), text(definition->odbcPassword));
        if (definition->httpPassword[0] != 0)
            fOptions.secrets->StorePassword(DataSourceSecretKind::kHTTP, text(definition->httpDataSourceName),
                                            text(definition->httpUserId), text(definition->httpPassword));
    }
    // Done with or without a sink: without one the passwords are simply dropped.
    WipePasswords(definition);
}

// Goes in two steps. Keywords that open a record or change the target are handled first, whatever
// handler is current; the rest go to the handler of the current target. A keyword unknown to that
// handler is left, not tried with an outer record: after pictureSearch, a keyField statement is no
// longer taken.
Outcome Parser::Dispatch(Keyword keyword)
{
    switch (keyword) {
    case Keyword::kUnknown:
        return kLeft;
    case Keyword::kRecordDefinition:
        return NewDefinition();
    case Keyword::kSearchCriteria:
    case Keyword::kExtractionRecord:
    case Keyword::kStyleRecord:
        // These need only a definition, so they may follow any target and end whatever record was
        // open.
        return NewEntry(keyword);
    case Keyword::kPictureSearch:
        // Belongs directly to a definition. Once an extraction, criteria or style record is open,
        // the statement is left.
        if (fTarget != Target::kDefinition && fTarget != Target::kPictureSearch) return kLeft;
        ++fPictureSearchCount;
        fTarget = Target::kPictureSearch;
        return kTaken;
    case Keyword::kFieldSearch:
        // A further fieldSearch may follow an earlier one, as both belong to the same search
        // criteria.
        if (fTarget != Target::kSearchCriteria && fTarget != Target::kFieldSearch) return kLeft;
        return FieldSearchStatement(keyword);
    case Keyword::kPrice:
    case Keyword::kCurrency:
        // Price and currency formats may follow each other in any order within one style record,
        // so the two format targets are accepted beside the style record itself.
        if (fTarget != Target::kStyleRecord && fTarget != Target::kPriceFormat &&
            fTarget != Target::kCurrencyFormat)
            return kLeft;
        return OpenFormat(keyword == Keyword::kPrice);
    default:
        break;
    }
    // Every target has a case and there is no default, so compilers that warn about unhandled
    // enumerators point out a new target added without a handler.
    switch (fTarget) {
    case Target::kNone:
        return kLeft;
    case Target::kDefinition:
        return DefinitionStatement(keyword);
    case Target::kPictureSearch:
        return PictureSearchStatement(keyword);
    case Target::kExtractionRecord:
        return LinkStatement(keyword);
    case Target::kSearchCriteria:
        return CriteriaStatement(keyword);
    case Target::kFieldSearch:
        return FieldSearchStatement(keyword);
    case Target::kStyleRecord:
        return StyleStatement(keyword);
    case Target::kPriceFormat:
        return PriceStatement(keyword);
    case Target::kCurrencyFormat:
        return CurrencyStatement(keyword);
    }
    return kLeft;
}

Outcome Parser::NewDefinition()
{
    // Without a name the statement is dropped and the previous definition stays current.
    if (!HasValue(0)) return kTaken;
    // Has to run before fDefinition changes, or the passwords of the finished definition would be
    // neither handed over nor wiped.
    CompleteDefinition();
    const Value value = ValueAt(0);
    uint8_t name[kNameSlotSize];
    // The name is kept as written; where it becomes part of a file name (index files) it is made safe there.
    SetSlotText(name, sizeof(name), value.bytes, value.size);
    RecordDefinitionNode* node = nullptr;
    const int16_t status = NewRecordDefinitionInSet(fSet, name, RecordDefinitionDefaults::kParser, &node, 0);
    // fDefinition still points at the previous definition here, whose passwords are already wiped.
    // The status ends the parse.
    if (status != 0) return {true, status};
    fDefinition = node->definition;
    fRecordDelimiterGiven = false;
    // The old records belong to the previous definition; clearing the pointers and counts makes
    // the new one start with none.
    fLink = nullptr;
    fCriteria = nullptr;
    fFieldSearch = nullptr;
    fStyle = nullptr;
    fPrice = nullptr;
    fCurrency = nullptr;
    fPriceCount = fCurrencyCount = 0;
    fPictureSearchCount = 0;
    fTarget = Target::kDefinition;
    return kTaken;
}

// Opens an extraction record, search criteria or style record in the current definition. The
// target moves only when a record was made. A null result without the out-of-memory mark returns
// status 0 and leaves the previous target in place, so the statements that follow go there.
Outcome Parser::NewEntry(Keyword keyword)
{
    if (!fDefinition) return kLeft;
    if (!HasValue(0)) return kTaken;
    const Value value = ValueAt(0);
    uint8_t name[kNameSlotSize];
    SetSlotText(name, sizeof(name), value.bytes, value.size);
    bool outOfMemory = false;
    switch (keyword) {
    case Keyword::kExtractionRecord:
        if (ExtractionRecord* link = InsertNewExtractionRecord(fSet, fDefinition, name, &outOfMemory)) {
            // Set before the record's own statements are read, so an articleImportFilter statement
            // replaces it.
            link->articleImportFilter = kArticleImportFilterDefault;
            fLink = link;
            fTarget = Target::kExtractionRecord;
        }
        return {true, outOfMemory ? kRDStatusExtractionRecordNoMemory : int16_t{0}};
    case Keyword::kSearchCriteria:
        if (SearchCriteria* criteria = InsertNewSearchCriteria(fSet, fDefinition, name, &outOfMemory)) {
            fCriteria = criteria;
            // The field search belonged to the previous criteria; the next fieldSearch statement
            // picks an entry in this one.
            fFieldSearch = nullptr;
            fTarget = Target::kSearchCriteria;
        }
        return {true, outOfMemory ? kRDStatusSearchCriteriaNoMemory : int16_t{0}};
    // Dispatch sends three keywords here, so this branch is styleRecord.
    default:
        if (StyleRecord* style = InsertNewStyleRecord(fSet, fDefinition, name, &outOfMemory)) {
            SetDefaultSizeSymbols(style);
            fStyle = style;
            // A new style record has its own price styles, so both formats are closed and counting
            // starts again at 0.
            fPrice = nullptr;
            fCurrency = nullptr;
            fPriceCount = fCurrencyCount = 0;
            fTarget = Target::kStyleRecord;
        }
        return {true, outOfMemory ? kRDStatusStyleRecordNoMemory : int16_t{0}};
    }
}

// Handles statements that describe the definition itself. Most store value 0 in a field and return
// taken even when the value is missing or unusable, so that their tokens are discarded and do not
// count as values of the next statement.
Outcome Parser::DefinitionStatement(Keyword keyword)
{
    RecordDefinition* d = fDefinition;
    int32_t number = 0;
    switch (keyword) {
    case Keyword::kSignature: {
        if (!HasValue(0)) return kTaken;
        const Value value = ValueAt(0);
        // One byte for the length and the rest for the text, which ValueAt has cut to 255 bytes.
        // The new block is made before the old one is freed, so a failure keeps the earlier
        // signature.
        auto* signature = reinterpret_cast<uint8_t*>(AllocateInZone(static_cast<int32_t>(value.size) + 1, &fSet->zone));
        if (!signature) return {true, kRDStatusSignatureNoMemory};
        SetSlotText(signature, value.size + 1, value.bytes, value.size);
        FreeInZone(reinterpret_cast<Ptr>(d->signature), &fSet->zone);
        d->signature = signature;
        // ParseRecordDefinitionStream fails the text unless this was set, so a signature statement
        // without a value does not count.
        fSignatureSeen = true;
        return kTaken;
    }
    case Keyword::kFieldName:
        return FieldNames();
    case Keyword::kMaxFields:
        // Taken without effect, so that its tokens are discarded.
        return kTaken;
    case Keyword::kKeyField:
        SetText(d->keyField, sizeof(d->keyField));
        return kTaken;
    case Keyword::kUseKeyfieldCase:
        if (HasValue(0)) d->useKeyfieldCase = IsTrue(ValueAt(0)) ? 1 : 0;
        return kTaken;
    case Keyword::kAutoDetectTextQualifier:
        if (HasValue(0)) d->autoDetectTextQualifier = IsTrue(ValueAt(0)) ? 1 : 0;
        return kTaken;
    case Keyword::kLastUpdate:
        // Stored with all 32 bits, unlike the fields that go through Low16.
        if (NumberAt(0, &number)) d->lastUpdate = number;
        return kTaken;
    case Keyword::kDatabasePath:
        // With skipDataFilePaths the statement is still taken, but the path keeps what the new
        // definition started with.
        if (!fOptions.skipDataFilePaths) SetPath(d->databasePath);
        return kTaken;
    case Keyword::kDatabaseFullPath:
        if (!fOptions.skipDataFilePaths) SetPath(d->databaseFullPath);
        return kTaken;
    case Keyword::kOdbcDataSourceName:
        SetText(d->odbcDataSourceName, sizeof(d->odbcDataSourceName));
        return kTaken;
    case Keyword::kOdbcUserId:
        SetText(d->odbcUserId, sizeof(d->odbcUserId));
        return kTaken;
    case Keyword::kOdbcPassword:
        // Held until the definition is complete, then handed to the secret sink and wiped.
        SetText(d->odbcPassword, sizeof(d->odbcPassword));
        return kTaken;
    case Keyword::kHttpDataSourceName:
        SetText(d->httpDataSourceName, sizeof(d->httpDataSourceName));
        return kTaken;
    case Keyword::kHttpUserId:
        SetText(d->httpUserId, sizeof(d->httpUserId));
        return kTaken;
    case Keyword::kHttpPassword:
        SetText(d->httpPassword, sizeof(d->httpPassword));
        return kTaken;
    case Keyword::kDataAccessMode:
        SetCode(&d->dataAccessMode, DataAccessModeFromNumber);
        return kTaken;
    case Keyword::kDataType:
        SetCode(&d->dataType, DataTypeFromNumber);
        return kTaken;
    case Keyword::kFileType:
        SetCode(&d->fileType, FileTypeFromNumber);
        return kTaken;
    case Keyword::kOsType:
        // Any value counts as giving the delimiter, even one that does not parse and leaves osType
        // as it was.
        if (HasValue(0)) fRecordDelimiterGiven = true;
        SetCode(&d->osType, RecordDelimiterFromNumber);
        return kTaken;
    case Keyword::kFDelimiter:
        SetText(d->fDelimiter, sizeof(d->fDelimiter));
        return kTaken;
    case Keyword::kFieldDelimiter:
    case Keyword::kRecordDelimiter: {
        // Character codes, in written order.
        std::vector<int32_t> codes;
        // Value 0 is the last one written, so counting down gives the written order: "13 10
        // recordDelimiter;" gives 13, 10. One value that is not a number drops the whole
        // statement.
        for (size_t i = ValueCount(); i-- > 0;) {
            if (!NumberAt(i, &number)) return kTaken;
            codes.push_back(number);
        }
        if (keyword == Keyword::kFieldDelimiter) {
            // Only a single tab (9) or comma (44) changes the file type; other codes, several
            // codes or none leave it alone.
            if (codes == std::vector<int32_t>{'\t'}) d->fileType = FileType::kTab;
            else if (codes == std::vector<int32_t>{','}) d->fileType = FileType::kComma;
        } else {
            // Stays empty when the codes are none of the three known line ends; osType then keeps
            // its value and the delimiter does not count as given.
            std::optional<RecordDelimiter> named;
            if (codes == std::vector<int32_t>{'\r'}) named = RecordDelimiter::kCR;
            else if (codes == std::vector<int32_t>{'\r', '\n'}) named = RecordDelimiter::kCRLF;
            else if (codes == std::vector<int32_t>{'\n'}) named = RecordDelimiter::kLF;
            if (named) {
                d->osType = *named;
                fRecordDelimiterGiven = true;
            }
        }
        return kTaken;
    }
    case Keyword::kTextQualifier:
        SetFlaggedText(&d->textQualifierOn, d->textQualifier, sizeof(d->textQualifier));
        return kTaken;
    case Keyword::kVtTranslation:
        // The flag keeps the value read, so that a definition reads back as it was written.
        SetFlaggedText(&d->vtTranslationOn, d->vtTranslation, sizeof(d->vtTranslation));
        return kTaken;
    case Keyword::kTransTable:
        // The pair next to the keyword is the import table, the pair before it the export table.
        // The size of importTransTable is used for both names.
        SetTwoFlaggedNames(&d->importTransTableOn, d->importTransTable, &d->exportTransTableOn, d->exportTransTable,
                           sizeof(d->importTransTable));
        return kTaken;
    case Keyword::kBsrSet:
        SetTwoFlaggedNames(&d->firstBsrSetOn, d->firstBsrSet, &d->secondBsrSetOn, d->secondBsrSet,
                           sizeof(d->firstBsrSet));
        return kTaken;
    case Keyword::kRuleSet:
        if (HasValue(0)) SetText(d->ruleSet, sizeof(d->ruleSet), 0);
        if (HasValue(1)) d->ruleSetOn = IsTrue(ValueAt(1)) ? 1 : 0;
        return kTaken;
    case Keyword::kRuleSetData:
        // False for ruleSetData, which fills the second store, and true for ruleSetData2, which
        // fills the rules in use.
        return RuleSetData(false);
    case Keyword::kRuleSetData2:
        return RuleSetData(true);
    case Keyword::kSqlPrologue:
        SetFlaggedText(&d->sqlPrologue.on, d->sqlPrologue.text, sizeof(d->sqlPrologue.text));
        return kTaken;
    case Keyword::kSqlEpilogue:
        SetFlaggedText(&d->sqlEpilogue.on, d->sqlEpilogue.text, sizeof(d->sqlEpilogue.text));
        return kTaken;
    case Keyword::kSqlRowCount:
        SetFlaggedText(&d->sqlRowCount.on, d->sqlRowCount.text, sizeof(d->sqlRowCount.text));
        return kTaken;
    case Keyword::kReqPrologue:
        SetFlaggedText(&d->reqPrologue.on, d->reqPrologue.text, sizeof(d->reqPrologue.text));
        return kTaken;
    case Keyword::kReqEpilogue:
        SetFlaggedText(&d->reqEpilogue.on, d->reqEpilogue.text, sizeof(d->reqEpilogue.text));
        return kTaken;
    case Keyword::kReqRowCount:
        SetFlaggedText(&d->reqRowCount.on, d->reqRowCount.text, sizeof(d->reqRowCount.text));
        return kTaken;
    default:
        return kLeft;
    }
}

// Adds one field for each usable "number:name" token. Entries without a number, a colon or a name
// are skipped, and the rest of the statement still counts.
Outcome Parser::FieldNames()
{
    // Every pending token below the keyword is an entry "number:name"; they are taken in written order so that
    // entries of equal names keep that order.
    for (size_t i = 0; i + 1 < fPending.size(); ++i) {
        Ptr token = fPending[i];
        const std::string_view entry(token, static_cast<size_t>(MemGetPtrSize(token)));
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        const std::string_view numberText = entry.substr(0, colon);
        // A number part without a single digit is skipped before it reaches the number parser.
        if (numberText.find_first_of("0123456789") == std::string_view::npos) continue;
        int32_t number = 0;
        // The size is capped so that it fits the int16_t cast; these tokens did not pass through
        // ValueAt and may have any length.
        if (ParseSignedDecimal(numberText.data(), static_cast<int16_t>(std::min<size_t>(numberText.size(), 255)),
                               &number) != 0)
            continue;
        std::string_view nameText = entry.substr(colon + 1);
        // The name ends at a second colon: "3:Price:x" gives field 3 the name Price.
        nameText = nameText.substr(0, nameText.find(':'));
        const Value name = Unquote(reinterpret_cast<const uint8_t*>(nameText.data()), nameText.size(), kMaxValueLength);
        if (name.size == 0) continue;
        uint8_t fieldName[kNameSlotSize];
        // Looked up in the raw text, since Unquote has already removed the zeros from name. It
        // tells the number 65 from the quoted text "65".
        const bool wasQuoted = std::count(nameText.begin(), nameText.end(), '\0') == 2;
        int32_t code = 0;
        const std::string_view nameView = name.View();
        // 3:65 names field 3 with the single character A, while 3:"65" and 3:300 keep the digits
        // as the name.
        if (!wasQuoted && nameView.find_first_not_of("0123456789") == std::string_view::npos &&
            ParseSignedDecimal(nameView.data(), static_cast<int16_t>(nameView.size()), &code) == 0 && code >= 0 &&
            code <= 255) {
            // An unquoted number from 0 to 255 is the one-character name of that code.
            const uint8_t character = static_cast<uint8_t>(code);
            SetSlotText(fieldName, sizeof(fieldName), &character, 1);
        } else {
            SetSlotText(fieldName, sizeof(fieldName), name.bytes, name.size);
        }
        // A number beyond 16 bits is reduced to its low 16 bits here.
        InsertFieldName(fDefinition, Low16(number), fieldName);
    }
    return kTaken;
}

// Decodes hex digits into a block of bytes in the set's zone. The first pass checks and counts the
// digits, the second writes them, so a bad digit or an odd count fails before anything is
// allocated or replaced. The quoted text "1F a0" has 4 digits and gives the two bytes 0x1F and
// 0xA0.
Outcome Parser::RuleSetData(bool inUse)
{
    if (!HasValue(0)) return kTaken;
    // The whole token: rule-set data has any length.
    Ptr token = fPending[fPending.size() - 2];
    const auto* bytes = reinterpret_cast<const uint8_t*>(token);
    const size_t size = static_cast<size_t>(MemGetPtrSize(token));
    size_t digits = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = bytes[i];
        // Zeros are the quote marks of the token. They and white space are skipped here and in the
        // second pass; both tests must stay the same, or the second pass would write more bytes
        // than the first counted.
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        if (!std::isxdigit(c)) return {true, kRDStatusRuleSetDataBadDigit};
        ++digits;
    }
    if (digits % 2 != 0) return {true, kRDStatusRuleSetDataOddDigits};
    Ptr block = AllocateInZone(static_cast<int32_t>(digits / 2), &fSet->zone);
    if (!block) return {true, kRDStatusRuleSetDataNoMemory};
    auto nibble = [](uint8_t c) -> uint8_t {
        if (c <= '9') return static_cast<uint8_t>(c - '0');
        // Setting bit 0x20 turns a capital into a small letter, so 'F' and 'f' both give 15. The
        // first pass has already refused anything but hex digits.
        return static_cast<uint8_t>((c | 0x20) - 'a' + 10);
    };
    size_t n = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = bytes[i];
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        // Digits with an even index start a byte with its high half; those with an odd index fill
        // in the low half.
        if (n % 2 == 0) block[n / 2] = static_cast<char>(nibble(c) << 4);
        else block[n / 2] = static_cast<char>(block[n / 2] | nibble(c));
        ++n;
    }
    RecordDefinition* d = fDefinition;
    if (inUse) {
        // The new block already exists and is complete, so a failed statement leaves the old rules
        // in place.
        FreeInZone(d->rulesStore, &fSet->zone);
        d->rulesStore = block;
        return kTaken;
    }
    FreeInZone(d->secondRulesStore, &fSet->zone);
    d->secondRulesStore = block;
    // Files that carry only the older statement still give the definition its rules.
    if (!d->rulesStore || MemGetPtrSize(d->rulesStore) == 0) {
        // A block of its own, because the two stores are freed separately; sharing one would free
        // it twice.
        Ptr copy = AllocateInZone(static_cast<int32_t>(digits / 2), &fSet->zone);
        if (!copy) return {true, kRDStatusRuleSetDataNoMemory};
        if (digits > 0) std::memcpy(copy, block, digits / 2);
        FreeInZone(d->rulesStore, &fSet->zone);
        d->rulesStore = copy;
    }
    return kTaken;
}

// Picture search settings are fields of the definition itself, so no separate record is opened.
Outcome Parser::PictureSearchStatement(Keyword keyword)
{
    switch (keyword) {
    case Keyword::kEnable:
        SetFlagDefaultOn(&fDefinition->pictureSearchOn);
        return kTaken;
    case Keyword::kSearchPath:
        SetPath(fDefinition->searchPath);
        return kTaken;
    case Keyword::kSubDirs:
        SetFlagDefaultOn(&fDefinition->subDirs);
        return kTaken;
    default:
        return kLeft;
    }
}

// Fills the current extraction record. Numbers and codes that do not parse leave their field as it
// was, and text fields are set only when a value is present.
Outcome Parser::LinkStatement(Keyword keyword)
{
    ExtractionRecord* l = fLink;
    int32_t number = 0;
    switch (keyword) {
    case Keyword::kField:
        SetText(l->field, sizeof(l->field));
        return kTaken;
    case Keyword::kType: SetCode(&l->type, VariableLinkTypeFromNumber); return kTaken;
    case Keyword::kPdfExportType: SetInt16(&l->pdfExportType); return kTaken;
    case Keyword::kNodata: SetCode(&l->nodata, NoDataOptionFromNumber); return kTaken;
    case Keyword::kDeleteline: SetCode(&l->deleteline, DeleteLineOptionFromNumber); return kTaken;
    case Keyword::kMissingasset: SetCode(&l->missingasset, MissingAssetOptionFromNumber); return kTaken;
    case Keyword::kImportFilter: SetCode(&l->importFilter, MarkupKindFromNumber); return kTaken;
    case Keyword::kArticleImportFilter: SetCode(&l->articleImportFilter, MarkupKindFromNumber); return kTaken;
    case Keyword::kPicturePosition: SetInt16(&l->picturePosition); return kTaken;
    case Keyword::kHAlign: SetCode(&l->hAlign, ContentAlignmentFromNumber); return kTaken;
    case Keyword::kVAlign: SetCode(&l->vAlign, ContentAlignmentFromNumber); return kTaken;
    case Keyword::kPictureBoxAction: SetInt16(&l->pictureBoxAction); return kTaken;
    case Keyword::kImportPosition: SetInt16(&l->importPosition); return kTaken;
    // The keyword alone sets this flag and the four below; a value is ignored, and "false locked;"
    // still gives 1.
    case Keyword::kLocked: l->locked = 1; return kTaken;
    case Keyword::kMailMerge: l->mailMerge = 1; return kTaken;
    case Keyword::kIgnoreLink: l->ignoreLink = 1; return kTaken;
    case Keyword::kAssociateMe: l->associateMe = 1; return kTaken;
    case Keyword::kShared: l->shared = 1; return kTaken;
    case Keyword::kPrefix:
        if (HasValue(0)) {
            SetText(l->prefix, sizeof(l->prefix));
            // The text and its flag go together: without a value neither changes.
            l->prefixOn = 1;
        }
        return kTaken;
    case Keyword::kSuffix:
        if (HasValue(0)) {
            SetText(l->suffix, sizeof(l->suffix));
            l->suffixOn = 1;
        }
        return kTaken;
    case Keyword::kNotes: SetText(l->notes, sizeof(l->notes)); return kTaken;
    case Keyword::kNodatastring: SetText(l->nodatastring, sizeof(l->nodatastring)); return kTaken;
    // Stored as a path, so the field must have the size that SetPath assumes.
    case Keyword::kMissingassetstring: SetPath(l->missingassetstring); return kTaken;
    case Keyword::kUseColorAttr: {
        int32_t colours[3];
        // Three colours and then the flag, in written order: "10 20 30 true useColorAttr;" stores
        // 10, 20, 30 and flag 1. Nothing is stored unless all three numbers parse. Value 0 then
        // exists as well, since value 3 does.
        if (!NumberAt(3, &colours[0]) || !NumberAt(2, &colours[1]) || !NumberAt(1, &colours[2])) return kTaken;
        for (int k = 0; k < 3; ++k) l->colorValues[k] = Low16(colours[k]);
        l->useColorAttr = IsTrue(ValueAt(0)) ? 1 : 0;
        return kTaken;
    }
    case Keyword::kMagicKey:
        if (!HasValue(0)) return kTaken;
        // "1 2 3 text magicKey;" stores 1, 2, 3 in that order. With fewer numbers the last places
        // are filled first, so "5 text magicKey;" sets magicKey[2] alone.
        SetText(l->magicKeyText, sizeof(l->magicKeyText), 0);
        // The numbers from the right, third field value first, each stored as soon as it parses.
        for (int k = 2; k >= 0; --k)
            if (NumberAt(static_cast<size_t>(3 - k), &number)) l->magicKey[k] = Low16(number);
        return kTaken;
    case Keyword::kDataFunction: {
        if (!HasValue(0)) return kTaken;
        SetText(l->dataFunctionName, sizeof(l->dataFunctionName), 0);
        // The number next to the name goes first: in "x 7 4 name dataFunction;" the values are 4
        // and 7 and the argument is x. Missing parts are set to 0 and "0", so nothing remains from
        // an earlier dataFunction.
        l->dataFunctionValues[0] = NumberAt(1, &number) ? Low16(number) : 0;
        l->dataFunctionValues[1] = NumberAt(2, &number) ? Low16(number) : 0;
        if (HasValue(3)) SetText(l->dataFunctionArgument, sizeof(l->dataFunctionArgument), 3);
        else SetSlotText(l->dataFunctionArgument, sizeof(l->dataFunctionArgument), "0");
        return kTaken;
    }
    case Keyword::kDataFormat:
        if (!HasValue(0)) return kTaken;
        SetText(l->dataFormat, sizeof(l->dataFormat), 0);
        // On unless a flag is given that is not "true"; a missing number sets the value to 0.
        l->dataFormatOn = (HasValue(1) && !IsTrue(ValueAt(1))) ? 0 : 1;
        l->dataFormatValue = NumberAt(2, &number) ? Low16(number) : 0;
        return kTaken;
    case Keyword::kSqlFragment:
        SetFlaggedText(&l->sqlFragment.on, l->sqlFragment.text, sizeof(l->sqlFragment.text));
        return kTaken;
    case Keyword::kReqFragment:
        SetFlaggedText(&l->reqFragment.on, l->reqFragment.text, sizeof(l->reqFragment.text));
        return kTaken;
    case Keyword::kXpressTags:
        // Depends on the type already stored, so a type statement has to come before this one.
        // Only "true" acts: another value does not undo an import filter.
        if (l->type == VariableLinkType::kText && HasValue(0) && IsTrue(ValueAt(0)))
            l->importFilter = kImportFilterXpressTags;
        return kTaken;
    case Keyword::kResetStyles:
        // Like xpressTags, this has an effect only after the type was set to text.
        if (l->type == VariableLinkType::kText) SetFlagTrueFalse(&l->resetStyles);
        return kTaken;
    case Keyword::kIsafile: SetFlagTrueFalse(&l->isafile); return kTaken;
    case Keyword::kAddPicBoxToGroup: SetFlagTrueFalse(&l->addPicBoxToGroup); return kTaken;
    case Keyword::kIgnoreFilenameExtension: SetFlagTrueFalse(&l->ignoreFilenameExtension); return kTaken;
    default:
        return kLeft;
    }
}

// Fills the current search criteria. The field searches in it are opened by fieldSearch, which
// Dispatch sends to FieldSearchStatement.
Outcome Parser::CriteriaStatement(Keyword keyword)
{
    SearchCriteria* s = fCriteria;
    switch (keyword) {
    case Keyword::kPrefix:
        if (HasValue(0)) {
            SetText(s->prefix, sizeof(s->prefix));
            s->prefixOn = 1;
        }
        return kTaken;
    case Keyword::kSuffix:
        if (HasValue(0)) {
            SetText(s->suffix, sizeof(s->suffix));
            s->suffixOn = 1;
        }
        return kTaken;
    case Keyword::kContext: {
        if (!HasValue(0)) {
            // A missing word means none, but an unknown word below keeps the context as it was.
            s->context = SearchContext::kNone;
            return kTaken;
        }
        const Value word = ValueAt(0);
        if (EqualDDFWordsNoCase(word.View(), "none")) s->context = SearchContext::kNone;
        else if (EqualDDFWordsNoCase(word.View(), "and")) s->context = SearchContext::kAnd;
        else if (EqualDDFWordsNoCase(word.View(), "or")) s->context = SearchContext::kOr;
        return kTaken;
    }
    case Keyword::kCaseSense:
        // Set by the keyword alone; a value is ignored.
        s->caseSense = 1;
        return kTaken;
    case Keyword::kSqlFragment:
        SetFlaggedText(&s->sqlFragment.on, s->sqlFragment.text, sizeof(s->sqlFragment.text));
        return kTaken;
    case Keyword::kReqFragment:
        SetFlaggedText(&s->reqFragment.on, s->reqFragment.text, sizeof(s->reqFragment.text));
        return kTaken;
    default:
        return kLeft;
    }
}

// Both opens a field search and fills it. Dispatch sends fieldSearch here from the criteria target
// too, when fFieldSearch may still be null; string and enable arrive only with the field search
// target, when it is set.
Outcome Parser::FieldSearchStatement(Keyword keyword)
{
    switch (keyword) {
    case Keyword::kFieldSearch: {
        if (!HasValue(0)) return kTaken;
        for (FieldSearchEntry& entry : fCriteria->fieldSearches) {
            // An empty name marks a free entry, and the first free one is used, so the entries
            // keep the order of the text. When none is free, the statement is ignored and the
            // current entry and target stay.
            if (entry.fieldName[0] != 0) continue;
            SetText(entry.fieldName, sizeof(entry.fieldName));
            fFieldSearch = &entry;
            fTarget = Target::kFieldSearch;
            break;
        }
        return kTaken;
    }
    case Keyword::kString:
        SetText(fFieldSearch->searchText, sizeof(fFieldSearch->searchText));
        return kTaken;
    case Keyword::kEnable:
        SetFlagDefaultOn(&fFieldSearch->enable);
        return kTaken;
    default:
        return kLeft;
    }
}

// Opens the next price or currency format of the current style record. The two are counted apart,
// so the first price and the first currency share priceStyles[0], the second of each share
// priceStyles[1], whichever order they are written in.
Outcome Parser::OpenFormat(bool price)
{
    int32_t& count = price ? fPriceCount : fCurrencyCount;
    if (count >= kPriceStylesPerStyleRecord) return kTaken;  // a fourth is ignored and the target stays
    // The count moves on as the entry is taken, so a format without further statements still uses
    // up its place.
    PriceStyle& style = fStyle->priceStyles[count++];
    if (price) {
        fPrice = &style.price;
        fTarget = Target::kPriceFormat;
    } else {
        fCurrency = &style.currency;
        fTarget = Target::kCurrencyFormat;
    }
    return kTaken;
}

Outcome Parser::StyleStatement(Keyword keyword)
{
    // A style record has this one statement of its own. It must come before the first price or
    // currency, since those move the target.
    if (keyword != Keyword::kCheckPrice) return kLeft;
    SetFlagDefaultOn(&fStyle->checkPrice);
    return kTaken;
}

// Fills the current price format. A number or flag that cannot be used leaves its field as it was,
// except where a missing value has a meaning of its own.
Outcome Parser::PriceStatement(Keyword keyword)
{
    PriceFormat* p = fPrice;
    int32_t first = 0, second = 0;
    switch (keyword) {
    case Keyword::kFormat: {
        if (!HasValue(0)) return kTaken;
        const std::string_view word = ValueAt(0).View();
        // An unknown word leaves the format unchanged.
        if (EqualDDFWordsNoCase(word, "none")) p->format = 0;
        else if (EqualDDFWordsNoCase(word, "dollars")) p->format = 1;
        else if (EqualDDFWordsNoCase(word, "cents")) p->format = 2;
        else if (EqualDDFWordsNoCase(word, "all")) p->format = 3;
        return kTaken;
    }
    case Keyword::kUnderline:
        SetFlagTrueFalse(&p->underline);
        return kTaken;
    case Keyword::kUseRadix:
        // Shares its field with deleteRadix below, so the later of the two statements decides.
        SetInt16(&p->useRadix);
        return kTaken;
    case Keyword::kDeleteRadix:
        // The opposite sense in the same field: "true deleteRadix;" or no value gives useRadix 0,
        // and any other value gives 1.
        p->useRadix = HasValue(0) ? (IsTrue(ValueAt(0)) ? 0 : 1) : 0;
        return kTaken;
    case Keyword::kSpecialCents:
        // Written "first second flag": the first number goes to the second value field and the second to the first.
        if (!NumberAt(2, &first) || !NumberAt(1, &second)) return kTaken;
        // "10 20 true specialCents;" stores 20 in specialCents[0] and 10 in specialCents[1]. Both
        // numbers have to parse before anything changes; value 0 is then known to exist.
        p->specialCentsOn = IsTrue(ValueAt(0)) ? 1 : 0;
        p->specialCents[1] = first;
        p->specialCents[0] = second;
        return kTaken;
    case Keyword::kKernCents:
        // Written "number flag"; with the number missing or unreadable, the flag is not stored
        // either.
        if (!NumberAt(1, &first)) return kTaken;
        p->kernCentsOn = IsTrue(ValueAt(0)) ? 1 : 0;
        p->kernCents = first;
        return kTaken;
    case Keyword::kXpressTagString:
        SetText(p->xpressTagString, sizeof(p->xpressTagString));
        return kTaken;
    case Keyword::kSuperior:
        return kTaken;  // a currency attribute: ignored in a price format
    default:
        return kLeft;
    }
}

// Fills the current currency format. The words enable and string mean its own flag and symbol
// here, not those of a field search, because the target decides.
Outcome Parser::CurrencyStatement(Keyword keyword)
{
    CurrencyFormat* c = fCurrency;
    int32_t left = 0, right = 0;
    switch (keyword) {
    case Keyword::kEnable:
        SetFlagDefaultOn(&c->enable);
        return kTaken;
    case Keyword::kString:
        SetText(c->symbol, sizeof(c->symbol));
        return kTaken;
    case Keyword::kInsAfter:
        SetFlagDefaultOn(&c->insAfter);
        return kTaken;
    case Keyword::kSuperior:
        // A missing value leaves it unchanged, unlike enable and insAfter, where it means on.
        SetFlagTrueFalse(&c->superior);
        return kTaken;
    case Keyword::kSizeSymbol:
        // Written "second first flag": the right number is the first value field.
        if (!NumberAt(2, &left) || !NumberAt(1, &right)) return kTaken;
        // "50 75 true sizeSymbol;" stores 75 in sizeSymbol[0] and 50 in sizeSymbol[1], the same
        // crossing as specialCents.
        c->sizeSymbolOn = IsTrue(ValueAt(0)) ? 1 : 0;
        c->sizeSymbol[0] = right;
        c->sizeSymbol[1] = left;
        return kTaken;
    case Keyword::kKernSymbol:
        if (!NumberAt(1, &left)) return kTaken;
        c->kernSymbolOn = IsTrue(ValueAt(0)) ? 1 : 0;
        c->kernSymbol = left;
        return kTaken;
    default:
        return kLeft;
    }
}

}  // namespace

// Reads from the handle if there is one and otherwise from the descriptor, until the source gives
// no more bytes or a step fails. What was read from a handle is removed from it, also after an
// error. On failure place, if given, tells where in the text it happened.
int16_t ParseRecordDefinitionStream(int descriptor, Handle handle, RecordDefinitionSet* set,
                                    const RecordDefinitionParseOptions& options, RecordDefinitionParsePlace* place,
                                    int16_t status)
{
    // A status from an earlier step passes straight through, with nothing read.
    if (status != 0) return status;
    if (!set) return 0;
    Parser parser(set, options);
    uint8_t buffer[kDDFReadPieceSize];
    int64_t total = 0;
    // Pieces are taken from the handle in place; what was taken leaves the handle once, at the end, so a long
    // text is not moved again for every piece.
    const int32_t handleSize = handle && *handle ? std::max(MemGetHandleSize(handle), 0) : 0;
    int32_t taken = 0;
    for (;;) {
        int32_t count = kDDFReadPieceSize;
        if (handle) {
            count = std::min(handleSize - taken, kDDFReadPieceSize);
            if (count > 0) {
                std::memcpy(buffer, *handle + taken, static_cast<size_t>(count));
                taken += count;
            }
        } else {
            int16_t systemError = 0;
            // count goes in as the room in the buffer and comes back as the bytes read; 0 ends the
            // loop below.
            if (ReadFileBytes(descriptor, buffer, &count, &systemError, 0) != 0) {
                status = kRDStatusReadError;
                // A read failure lies after the last byte tokenized, so the next place is
                // reported; a tokenizer failure below reports the byte itself.
                if (place) *place = parser.NextPlace();
                break;
            }
        }
        if (count <= 0) break;
        total += count;
        status = parser.Tokenize(buffer, static_cast<size_t>(count));
        if (status != 0) {
            if (place) *place = parser.Place();
            break;
        }
        // The signature statement has to be complete by the time one full piece was read, so a
        // long text of another kind is given up early. Shorter texts are checked after the loop.
        if (total >= kDDFReadPieceSize && !parser.SignatureSeen()) {
            status = kRDStatusNoSignature;
            if (place) *place = parser.NextPlace();
            break;
        }
    }
    if (handle && taken > 0) {
        // With 10 bytes of which 4 were taken, the last 6 move to the front, the 4 bytes behind
        // them are wiped and the handle shrinks to 6. The move has to come first, or the wipe
        // would destroy text not yet read.
        std::memmove(*handle, *handle + taken, static_cast<size_t>(handleSize - taken));
        // The bytes taken may hold a password; the block that held them is freed when the handle shrinks.
        WipeBytes(*handle + (handleSize - taken), static_cast<size_t>(taken));
        MemSetHandleSize(handle, static_cast<uint32_t>(handleSize - taken));
        if (MemError() != 0 && status == 0) {
            // The handle could not shrink: taking its text failed like a read.
            status = kRDStatusReadError;
            if (place) *place = parser.NextPlace();
        }
    }
    // Finish runs only after the whole text was read. After an error the last definition's
    // passwords are not handed over; the parser's destructor wipes them.
    if (status == 0) {
        parser.Finish();
        if (!parser.SignatureSeen()) {
            status = kRDStatusNoSignature;
            if (place) *place = parser.NextPlace();
        }
    }
    // The read buffer may have held a password: it is wiped before the stack is reused.
    WipeBytes(buffer, sizeof buffer);
    return status;
}

// Creates a set, parses the source into it and returns it through newSet, or frees it and returns
// the status. newSet may be null.
int16_t ParseRecordDefinitionSetFromSource(const ParseRecordDefinitionSetArguments& arguments,
                                           RecordDefinitionSet** newSet, int16_t status)
{
    const uint8_t* setName = arguments.setName;
    const int descriptor = arguments.descriptor;
    Handle handle = arguments.handle;
    RecordDefinitionSet** list = arguments.list;
    const bool acceptMissingSignature = arguments.acceptMissingSignature;
    const RecordDefinitionParseOptions& options = arguments.options;
    RecordDefinitionParsePlace* place = arguments.place;
    // Cleared before the status is checked, so the caller finds null after any failure, including
    // one passed in.
    if (newSet) *newSet = nullptr;
    // Returns before the descriptor is touched, so with a failure passed in it stays open and
    // remains the caller's.
    if (status != 0) return status;
    RecordDefinitionSet* set = nullptr;
    status = CreateRecordDefinitionSet(setName, list, &set, status);
    // A failed creation needs no check of its own: its status goes in here and comes back at once,
    // with nothing read.
    status = ParseRecordDefinitionStream(descriptor, handle, set, options, place, status);
    // Closed whether or not the parse succeeded. Handles are not disposed here; the caller keeps
    // the handle, shortened by what was read.
    if (descriptor > 0) CloseFileHandle(descriptor);
    // Turns only this status into success and keeps the set with what was read up to that point;
    // other failures still free it.
    if (status == kRDStatusNoSignature && acceptMissingSignature) status = 0;
    if (status != 0) {
        FreeRecordDefinitionSet(set, list);
        return status;
    }
    if (newSet) *newSet = set;
    return 0;
}
