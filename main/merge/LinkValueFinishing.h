// The finishing of a link's value before it goes into the document: prefix and suffix around a good value, the
// trim of spaces from field values, the test for the merge's own substitution texts, and the search-and-replace of
// the names a placed link carries (the placeholder settings of the preferences).
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/merge/MergeStatus.h"

class ITextModel;
struct DataSourceSession;
struct ExtractionRecord;
struct MergeRunContext;
struct RecordDefinition;
struct RuleActionList;
struct RuleItemPlace;
struct StyleRecord;
struct VariableLinkInfo;

// The status when the finished value's block cannot be made (the value is then empty).

// Operations of EditPlaceholderName.
enum PlaceholderNameOperation : int16_t {
    kPlaceholderReplace = 1,
    kPlaceholderPrepend = 2,
    kPlaceholderRemoveLeading = 3,
    kPlaceholderAppend = 4,
    kPlaceholderRemoveTrailing = 5,
    kPlaceholderRemoveCharacters = 6,
    kPlaceholderLowerCase = 7,
    kPlaceholderUpperCase = 8,
};

// Replaces the value block (of *length bytes) by a new one: without a link the same bytes; with a link the value
// between the link's prefix and suffix, each put only when switched on, when a result code is given and is 0, and
// when the link has no style record or the preferences put them also with a style record. A UTF-8 value gets
// its prefix and suffix converted from their stored platform text to UTF-8; otherwise their bytes go in as they
// are. The link's data function is applied by the caller before. *importFilter (when given) receives the link's
// import filter. A pending status is answered unchanged; kLinkValueOutOfMemory (and an empty value) when the new
// block cannot be made. Nothing happens without a block pointer.
int16_t AddLinkPrefixSuffix(const ExtractionRecord* link, const StyleRecord* style, int32_t utf8,
                            const int16_t* resultCode, Ptr* block, int32_t* length, MarkupKind* importFilter,
                            int16_t status);

// Runs the link's rule (the rule name of the link information) over the value, when the preferences apply rules
// to link values, for values with data or without (result codes 0 and -3; -1 and -2 are left alone). The rules
// companion gets the value (none for -3), the UTF-8 flag, the action list to fill with the text-run actions
// (styles, case: the companion's second list), record index + 1, the mode
// (the merge kind), the variable link's name, the link's key, search-criteria and style-record names and the
// asset-pass flag. A companion that knows no such link turns the result code into -1; any other failure sets
// *ruleError (or null). A rule that empties a value with data makes it -3 with the link's or the preferences'
// no-data text (CopyNoDataText); a rule that gives a value without data makes it 0. The value block is
// replaced as the companion answers. A pending status is answered unchanged; the companion's answer is not a
// status of the chain (0 is answered).
struct LinkRuleValue {
    const MergeRunContext* context = nullptr;  // the run's context the visitor works in (required)
    int32_t recordIndex = 0;
    const ExtractionRecord* link = nullptr;
    UIDRef item;
    Ptr* value = nullptr;
    int32_t* length = nullptr;
    int16_t* utf8 = nullptr;
    int16_t* resultCode = nullptr;
    RuleActionList* actions = nullptr;
    int16_t mode = 0;
    int16_t assetPass = 0;
    int16_t* ruleError = nullptr;
};
int16_t ApplyLinkRuleToValue(const VariableLinkInfo& info, const LinkRuleValue& rule, int16_t status);

// Where the item lies for its rules (RulesCompanionRequests.h): its page and spread, the run's pages per record,
// the spread of the page within the record in that mode, and whether the data file has a header line (the run's
// context's preferences).
RuleItemPlace RulePlaceOfItem(const MergeRunContext& context, const UIDRef& item, int16_t mode);

// The record (0-based) of a rule tag found by key: the first record of the session whose key is the key text,
// with the definition's search criteria of that name (none when the name is empty or unknown); -1 when none.
int32_t FindRuleTagRecord(RecordDefinition* definition, DataSourceSession* session, const uint8_t* criteriaName,
                          const uint8_t* keyText);

// Carries out the text-run actions that a link's rules handed back, in order, on [start, start + length) of the
// story: paragraph style (10), character style (11) and case (33) through the rules companion; other codes are
// not text-run actions. False when the companion refused one (the merge stops), true otherwise.
bool ApplyRuleTextActions(const RuleActionList& actions, ITextModel* model, int32_t start, int32_t length,
                          int32_t recordNumber, const uint8_t* ruleName);

// True when the text equals the preferences' end-of-data, stack-pad or no-data text exactly.
bool IsMergeSubstitutionText(const PMString& text);

// When the preferences say so, removes leading and trailing spaces (byte 32 only; an all-space value becomes
// empty) and puts the value into a block of its new length.
void TrimFieldSpaces(Ptr* block, int32_t* length);

// Edits the length-prefixed name (256-byte buffer) with the operation and the length-prefixed operand.
void EditPlaceholderName(int16_t operation, const uint8_t* operand, uint8_t* name);

// Replaces the index-th (0-based) length-prefixed string of the handle by the name, or appends the name when
// the handle holds fewer strings. Answers the index at which the name went (the number of strings skipped);
// -1 for a null handle or name.
int32_t ReplaceNameInList(Handle* names, int32_t index, const uint8_t* name);

// Applies the placeholder search-and-replace settings of the preferences to the link's key name, additional
// key names, variable-link name, search-criteria name and style-record name.
void ApplySearchReplaceToLinkNames(VariableLinkInfo& link);
