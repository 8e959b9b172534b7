/*
 * Finishes what a merge puts in place of a link: it trims a value, adds the link's prefix and
 * suffix, runs the link's rule on it and rewrites the names stored in a link. Values travel as a
 * memory block with its length, both held by the caller; a function that swaps the block releases
 * the old one and updates both. A result code goes along with the value: 0 means data, -3 no data,
 * and the rule step can turn one into the other. Names are length-prefixed byte strings, edited as
 * std::string copies and cut to their field's capacity when written back. The switches come from
 * the merging preferences or from the run's context.
 */
#include "main/merge/LinkValueFinishing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/MergeRunContext.h"
#include "host/doc/IDataBase.h"
#include "main/document/PageInfo.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

std::string PStringBytes(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Goes through PMString, which reads the bytes in the platform encoding.
std::string PlatformToUTF8(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    return text.GetUTF8String();
}

// The destination needs capacity + 1 bytes, and capacity may not exceed 255, since the length has
// to fit in the first byte. Longer text is cut by bytes.
void SetPString(uint8_t* destination, const std::string& bytes, size_t capacity)
{
    const size_t n = std::min(bytes.size(), capacity);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, bytes.data(), n);
}

// Whether the match text selects the name: "*" selects every name, otherwise equality (exact or A-Z folded).
bool Selects(const uint8_t* matchText, const uint8_t* name, bool exact)
{
    if (matchText[0] == 1 && matchText[1] == '*') return true;
    return ComparePStringsWithCaseFlag(matchText, name, exact ? 1 : 0) == 0;
}

bool SamePString(const uint8_t* a, const uint8_t* b) { return ComparePStrings(a, b) == 0; }

// The strings of a handle of packed length-prefixed strings.
std::vector<std::string> ReadNames(Handle names)
{
    // The bytes 2 'A' 'B' 1 'C' give "AB" and "C". A zero length byte gives an empty name, which
    // keeps its place so that list indexes still match.
    std::vector<std::string> out;
    if (!names || !*names) return out;
    const int32_t size = MemGetHandleSize(names);
    int32_t at = 0;
    while (at < size) {
        const int32_t n = static_cast<uint8_t>((*names)[at]);
        // A name that claims more bytes than the handle has left ends the reading; the names
        // before it are kept.
        if (at + 1 + n > size) break;
        out.emplace_back(*names + at + 1, static_cast<size_t>(n));
        at += 1 + n;
    }
    return out;
}

void WriteNames(Handle names, const std::vector<std::string>& list)
{
    std::string packed;
    for (const std::string& name : list) {
        // The length goes into one byte, so no name may be longer than 255 bytes. Names from
        // ReadNames and PStringBytes keep to that.
        packed.push_back(static_cast<char>(name.size()));
        packed += name;
    }
    MemSetHandleSize(names, static_cast<uint32_t>(packed.size()));
    // If the handle could not be resized, copying would run past its end, so nothing is written.
    if (MemError() != 0) return;
    if (!packed.empty()) std::memcpy(*names, packed.data(), packed.size());
}

}  // namespace

// Rebuilds the block as prefix, value and suffix: "$" and " each" around "12" give "$12 each",
// length 8. The affixes need result code 0 and, when a style is passed, the preference that allows
// them beside one. The import filter is handed out for a link even when no affix is added.
int16_t AddLinkPrefixSuffix(const ExtractionRecord* link, const StyleRecord* style, int32_t utf8,
                            const int16_t* resultCode, Ptr* block, int32_t* length, MarkupKind* importFilter,
                            int16_t status)
{
    if (status != 0) return status;
    if (!block || !length) return 0;
    // No prefix nor suffix to add: the block stays as it is (it holds the value at its size already).
    const bool affixes = link && resultCode && *resultCode == 0 &&
                         (!style || MergingPreferences().prefixSuffixWithStyleRecord != 0) &&
                         ((link->prefixOn && link->prefix[0] != 0) || (link->suffixOn && link->suffix[0] != 0));
    // A block whose size differs from the length does not take this way out; it is copied below
    // into one of exactly the right size.
    if (!affixes && *block && *length >= 0 && MemGetPtrSize(*block) == *length) {
        if (link && importFilter) *importFilter = link->importFilter;
        return 0;
    }
    std::string value(*block ? std::string(*block, static_cast<size_t>(std::max(*length, 0))) : std::string());
    if (link) {
        const bool good = resultCode && *resultCode == 0 &&
                          (!style || MergingPreferences().prefixSuffixWithStyleRecord != 0);
        std::string prefix = good && link->prefixOn ? PStringBytes(link->prefix) : std::string();
        std::string suffix = good && link->suffixOn ? PStringBytes(link->suffix) : std::string();
        // The affixes are stored in the platform encoding, so they are converted to match a UTF-8
        // value before the bytes are joined.
        if (utf8) {
            prefix = PlatformToUTF8(prefix);
            suffix = PlatformToUTF8(suffix);
        }
        value = prefix + value + suffix;
        if (importFilter) *importFilter = link->importFilter;
    }
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(value.size()));
    // The old block can go here because value already holds a copy of its bytes.
    MemDisposePtr(*block);
    // A null block is a failure only when there are bytes to store. The old block is gone by then,
    // so the caller is left with null and length 0.
    if (!fresh && !value.empty()) {
        *block = nullptr;
        *length = 0;
        return kLinkValueOutOfMemory;
    }
    if (!value.empty()) std::memcpy(fresh, value.data(), value.size());
    *block = fresh;
    *length = static_cast<int32_t>(value.size());
    return 0;
}

// Compares the whole text with each of three marker texts from the preferences; text that merely
// contains a marker does not count.
bool IsMergeSubstitutionText(const PMString& text)
{
    const MergePrefsRecord& prefs = MergingPreferences();
    for (int index : {kMarkerEndOfFile, kMarkerStackPad, kMarkerNoData}) {
        PMString marker;
        MakePMStringFromPString(marker, prefs.textMarkers[index].text, false);
        if (marker == text) return true;
    }
    return false;
}

// Strips space characters from both ends in place; tabs and other white space stay. For "  ab " of
// length 5, first becomes 2 and end 4, which leaves "ab" with length 2. A value of spaces alone
// ends with length 0.
void TrimFieldSpaces(Ptr* block, int32_t* length)
{
    if (!MergingPreferences().trimFieldSpaces || !block || !*block || !length || *length <= 0) return;
    int32_t first = 0;
    int32_t end = *length;
    while (first < end && (*block)[first] == ' ') ++first;
    while (end > first && (*block)[end - 1] == ' ') --end;
    if (first == 0 && end == *length) return;
    const int32_t kept = end - first;
    // The source and target overlap, which memmove allows and memcpy does not.
    if (first > 0) std::memmove(*block, *block + first, static_cast<size_t>(kept));
    MemSetPtrSize(*block, static_cast<uint32_t>(kept));
    *length = kept;
}

// Applies one edit to a name in place. The buffer must have room for 256 bytes, because the result
// may grow to 255 bytes plus the length byte. A null operand stops even the case changes, which
// don't read it.
void EditPlaceholderName(int16_t operation, const uint8_t* operand, uint8_t* name)
{
    if (!operand || !name) return;
    const std::string op = PStringBytes(operand);
    std::string text = PStringBytes(name);
    switch (operation) {
    case kPlaceholderPrepend:
        text = op + text;
        break;
    case kPlaceholderRemoveLeading:
        // No size check is needed here: compare looks at no more bytes than the text has, so a
        // shorter text simply differs.
        if (!op.empty() && text.compare(0, op.size(), op) == 0) text.erase(0, op.size());
        break;
    case kPlaceholderAppend:
        text += op;
        break;
    case kPlaceholderRemoveTrailing:
        // The size is checked first because the unsigned subtraction would wrap around for a text
        // shorter than the operand.
        if (!op.empty() && text.size() >= op.size() && text.compare(text.size() - op.size(), op.size(), op) == 0)
            text.erase(text.size() - op.size());
        break;
    case kPlaceholderRemoveCharacters:
        // The operand serves as a set of bytes, not as a sequence: "-_" turns "A-1_B" into "A1B".
        text.erase(std::remove_if(text.begin(), text.end(), [&](char c) { return op.find(c) != std::string::npos; }),
                   text.end());
        break;
    case kPlaceholderLowerCase:
        // Just the letters A to Z change; accented letters and the bytes of multibyte characters
        // stay as they are.
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        break;
    case kPlaceholderUpperCase:
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        break;
    default:
        // Any other operation code replaces the whole name with the operand.
        text = op;
        break;
    }
    SetPString(name, text, 255);
}

// Unpacks the list, changes one name and packs it again. An index past the end appends instead,
// and the answer is the place really used: index 5 in a list of two names answers 2. Missing input
// or a negative index answers -1.
int32_t ReplaceNameInList(Handle* names, int32_t index, const uint8_t* name)
{
    if (!names || !*names || !name || index < 0) return -1;
    std::vector<std::string> list = ReadNames(*names);
    const std::string fresh = PStringBytes(name);
    int32_t at = index;
    if (static_cast<size_t>(index) < list.size()) {
        list[static_cast<size_t>(index)] = fresh;
    } else {
        at = static_cast<int32_t>(list.size());
        list.push_back(fresh);
    }
    WriteNames(*names, list);
    return at;
}

void ApplySearchReplaceToLinkNames(VariableLinkInfo& link)
{
    const PlaceholderSearchReplaceSettings& settings = MergingPreferences().placeholderSearchReplace;
    const bool exact = settings.matchCase != 0;

    const PlaceholderNamePart& key = settings.keyName;
    // A part is skipped when its match text and operand compare equal, whichever operation is set.
    if (key.enabled && !SamePString(key.matchText, settings.keyNameOperand) && Selects(key.matchText, link.key, exact)) {
        // The edit may produce up to 255 bytes, so it runs in a full-size buffer and the result is
        // cut to the key's capacity afterwards.
        uint8_t edited[256] = {};
        CopyPString(edited, link.key);
        EditPlaceholderName(settings.keyNameOperation.Get(), settings.keyNameOperand, edited);
        SetPString(link.key, PStringBytes(edited), kLinkKeyCapacity);
    }

    const PlaceholderNamePart& extra = settings.additionalKeyNames;
    if (extra.enabled && link.auxKeys && !SamePString(extra.matchText, settings.additionalKeyNamesOperand)) {
        // The names are read once. Each replacement keeps the count and order, so i goes on naming
        // the same entry in the stored list.
        const std::vector<std::string> names = ReadNames(link.auxKeys);
        for (size_t i = 0; i < names.size(); ++i) {
            uint8_t edited[256] = {};
            SetPString(edited, names[i], 255);
            if (!Selects(extra.matchText, edited, exact)) continue;
            EditPlaceholderName(settings.additionalKeyNamesOperation.Get(), settings.additionalKeyNamesOperand, edited);
            if (edited[0] > kLinkKeyCapacity) edited[0] = static_cast<uint8_t>(kLinkKeyCapacity);
            ReplaceNameInList(&link.auxKeys, static_cast<int32_t>(i), edited);
        }
    }

    struct NamePart {
        const PlaceholderNamePart& part;
        const uint8_t* replacement;
        uint8_t* name;
    };
    const NamePart parts[] = {
        {settings.variableLinkName, settings.variableLinkNameReplacement, link.linkName},
        {settings.searchCriteriaName, settings.searchCriteriaNameReplacement, link.searchCriteria},
        {settings.styleRecordName, settings.styleRecordNameReplacement, link.styleName},
    };
    for (const NamePart& p : parts) {
        if (!p.part.enabled || SamePString(p.part.matchText, p.replacement)) continue;
        // These three names are matched without regard to case, whatever the match-case setting
        // says, and are replaced whole rather than edited.
        if (!Selects(p.part.matchText, p.name, false)) continue;
        SetPString(p.name, PStringBytes(p.replacement), kLinkNameCapacity);
    }
}

// Lets the link's rule change, empty or supply the value. It returns a status, while the outcome
// for the value is told through resultCode and ruleError: a rule that fails still returns 0.
int16_t ApplyLinkRuleToValue(const VariableLinkInfo& info, const LinkRuleValue& rule, int16_t status)
{
    const ExtractionRecord* link = rule.link;
    const UIDRef& item = rule.item;
    Ptr* value = rule.value;
    int32_t* length = rule.length;
    int16_t* utf8 = rule.utf8;
    int16_t* resultCode = rule.resultCode;
    if (status != 0) return status;
    if (!value || !length || !resultCode || !utf8 || !rule.context) return 0;
    const MergeRunContext& context = *rule.context;
    if (!context.Preferences().applyRulesToLinkValues || info.ruleName[0] == 0) return 0;
    // Values with data (0) or without (-3) go to the rule; any other code is left alone.
    if (*resultCode != 0 && *resultCode != -3) return 0;
    const bool hadData = *resultCode == 0;

    const RuleItemPlace place = RulePlaceOfItem(context, item, rule.mode);
    RuleObjectRef itemRef{};
    const bool validItem = item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID;
    if (validItem) itemRef = ToRuleObjectRef(item);
    // Without data the rule sees no value; what it answers comes in a block of its own.
    Ptr data = hadData ? *value : nullptr;
    int32_t dataLength = hadData ? *length : 0;
    LinkRuleEvaluation evaluation;
    evaluation.item = validItem ? &itemRef : nullptr;
    evaluation.linkName = info.ruleName;
    evaluation.data = &data;
    evaluation.length = &dataLength;
    evaluation.encoding = utf8;
    evaluation.list2 = rule.actions;
    // The rules count records from 1, the caller from 0: index 0 becomes record number 1.
    evaluation.recordNumber = rule.recordIndex + 1;
    evaluation.mode = rule.mode;
    evaluation.text1 = link ? link->name : nullptr;
    evaluation.numberText = info.key;
    evaluation.text3 = info.searchCriteria;
    evaluation.text4 = info.styleName;
    evaluation.value = rule.assetPass;
    evaluation.place = place;
    const int16_t answer = EvaluateLinkRules(evaluation);
    // The evaluation worked through the addresses of data and dataLength, so the caller's pair is
    // brought up to date before the answer is looked at. Every return below then leaves it with
    // the current block.
    if (hadData) {
        *value = data;
        *length = dataLength;
    }
    if (answer == kRulesUnknownLink) {
        // Without data the block belongs to this function until it is handed over, so each way out
        // that doesn't use it must release it.
        if (!hadData && data) MemDisposePtr(data);
        *resultCode = -1;
        return 0;
    }
    if (answer != 0) {
        if (!hadData && data) MemDisposePtr(data);
        // The result code stays as it was; the failure shows in this flag alone.
        if (rule.ruleError) *rule.ruleError = 1;
        return 0;
    }
    if (hadData) {
        // The rule emptied a value that had data, so the link now counts as having none, and the
        // no-data text takes the value's place.
        if (*value == nullptr || *length <= 0) {
            if (*value) MemDisposePtr(*value);
            *value = nullptr;
            *length = 0;
            *resultCode = -3;
            return CopyNoDataText(link, 0, *utf8 == 1, value, length, 0);
        }
        return 0;
    }
    if (data && dataLength > 0) {
        // The rule supplied text where there was no data. Its block replaces the caller's, which
        // now owns it, and code 0 makes the value count as data.
        if (*value) MemDisposePtr(*value);
        *value = data;
        *length = dataLength;
        *resultCode = 0;
    } else if (data) {
        MemDisposePtr(data);
    }
    return 0;
}

// Without a valid item, just the header-line flag and the pages per record are filled in.
RuleItemPlace RulePlaceOfItem(const MergeRunContext& context, const UIDRef& item, int16_t mode)
{
    RuleItemPlace place;
    place.headerLine = context.Preferences().firstRecordHoldsFieldNames != 0;
    place.pagesPerRecord = context.pagesPerRecord;
    if (item.GetDataBase() == nullptr || item.GetUID() == kInvalidUID) return place;
    int32_t pageIndex = -1, spreadIndex = -1;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    out.spreadIndex = &spreadIndex;
    UIDRef at = item;
    GetPageInfoOfItem(at, out);
    // An index that could not be found stays at -1 and is reported as 0.
    place.itemPage = std::max(pageIndex, 0);
    place.itemSpread = std::max(spreadIndex, 0);
    // The spread of the page within the record: the same spread unless merge jobs count pages per record.
    place.spreadOfPageInRecord = place.itemSpread;
    // PageWithinRecord is given a page number counted from 1, while the spread lookup takes an
    // index from 0. If page 5 comes back as page 1, the spread of index 0 is looked up.
    const int32_t pageInRecord = PageWithinRecord(mode, place.itemPage + 1, place.pagesPerRecord);
    if (pageInRecord != place.itemPage + 1) {
        int32_t spread = -1;
        const UIDRef document(item.GetDataBase(), item.GetDataBase()->GetRootUID());
        // When the lookup fails, the item's own spread set above remains.
        if (GetSpreadIndexOfPage(document, pageInRecord - 1, &spread) == 0 && spread >= 0) place.spreadOfPageInRecord = spread;
    }
    return place;
}

// Criteria that are unnamed or can't be found don't end the search; the key is then looked up with
// null criteria. A failed lookup and a key that isn't there both answer -1.
int32_t FindRuleTagRecord(RecordDefinition* definition, DataSourceSession* session, const uint8_t* criteriaName,
                          const uint8_t* keyText)
{
    if (!session || !keyText) return -1;
    SearchCriteria* criteria = nullptr;
    int16_t named = 0;
    if (definition && criteriaName && criteriaName[0] != 0 &&
        FindSearchCriteria(definition, criteriaName, &criteria, &named, 0) != 0)
        criteria = nullptr;
    int32_t record = -1;
    bool found = false;
    if (FindRecordByKey(session, keyText, criteria, &record, &found, 0) != 0 || !found) return -1;
    return record;
}

// Applies the paragraph style, character style and case actions in list order and passes over
// other codes. The first non-zero reply ends the run with false; actions applied before it are not
// undone.
bool ApplyRuleTextActions(const RuleActionList& actions, ITextModel* model, int32_t start, int32_t length,
                          int32_t recordNumber, const uint8_t* ruleName)
{
    const int16_t count = std::clamp<int16_t>(actions.count, 0, 33);
    for (int16_t i = 0; i < count; ++i) {
        const RuleActionRecord& action = actions.actions[i];
        // One byte longer than the field and zeroed, so the name is terminated even when the text
        // fills the field completely.
        char name[sizeof action.text + 1] = {};
        std::memcpy(name, action.text, sizeof action.text);
        uint16_t reply = 0;
        switch (action.code) {
        case kRuleActionParaStyle: reply = ApplyParaStyleThroughRules(model, start, length, name, recordNumber, ruleName); break;
        case kRuleActionCharStyle: reply = ApplyCharStyleThroughRules(model, start, length, name, recordNumber, ruleName); break;
        case kRuleActionChangeCase: reply = ChangeTextCaseThroughRules(model, start, length, name, recordNumber, ruleName); break;
        default: continue;
        }
        if (reply != 0) return false;
    }
    return true;
}
