/*
 * Carries the merge's dealings with the rules companion, a module reached over the request bus.
 * Thin wrappers fill a slot struct, encode it into a request block and send it; the operations
 * further down build on them. An evaluation fills the shared context in the companion state anew,
 * keeps the current page, sends its request, saves the rules switch when the companion changed it,
 * and turns a negative result into an alert or a stop of the merge. For an evaluation an absent
 * companion means there are no rules. As the context is shared, a question about its values is
 * answered from the latest evaluation.
 */
#include "main/foundation/RulesCompanionRequests.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/foundation/CaretPlaceholders.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RequestMode.h"

namespace {

// ReportRuleError puts the rule's name in place of ^0. The first five texts end with a colon and a
// space because a reason is appended straight after them, and the continue prompt begins with a
// space because it follows the reason.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSLinkTypeRuleErrorWithName", "The rule of the variable link \"^0\" failed: "},
    {"enUS", "0x1B9E00kORVSBoxTypeRuleErrorWithName", "The frame rule \"^0\" failed: "},
    {"enUS", "0x1B9E00kORVSPageTypeRuleErrorWithName", "The page rule \"^0\" failed: "},
    {"enUS", "0x1B9E00kORVSUnknownTypeRuleErrorWithName", "The rule \"^0\" failed: "},
    {"enUS", "0x1B9E00kORVSGenericRuleManagerError", "A rule failed: "},
    {"enUS", "0x1B9E00kORVSRuleErrorVariableLinkNotDefined", "a variable link it tests is not defined."},
    {"enUS", "0x1B9E00kORVSRuleErrorRecordNotFound", "the record was not found."},
    {"enUS", "0x1B9E00kORVSRuleErrorEmptyField", "a field is empty."},
    {"enUS", "0x1B9E00kORVSRuleErrorInternalError", "an internal error occurred."},
    {"enUS", "0x1B9E00kORVSRuleErrorBoxRuleNotFound", "the frame has no rule."},
    {"enUS", "0x1B9E00kORVSRuleErrorPageRuleNotFound", "the page has no rule."},
    {"enUS", "0x1B9E00kORVSRuleErrorDocRuleSetNotFound", "the document's rules were not found."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetNotDefined", "its set of rules is not defined."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetsNotDefined", "no rules are loaded."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetsFull", "there are too many sets of rules."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetVerificationFailed", "its verification failed."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetsReadError", "the rules could not be read."},
    {"enUS", "0x1B9E00kORVSRuleErrorRuleSetsWriteError", "the rules could not be written."},
    {"enUS", "0x1B9E00kORVSRuleErrorEvaluateRuleError", "it could not be evaluated."},
    {"enUS", "0x1B9E00kORVSRuleErrorUndefinedRule", "it is not defined."},
    {"enUS", "0x1B9E00kORVSRuleErrorUndefinedAction", "one of its actions is not an action."},
    {"enUS", "0x1B9E00kORVSRuleErrorExecuteActionError", "one of its actions could not be carried out."},
    {"enUS", "0x1B9E00kORVSRuleErrorDeleteDefaultRuleSetError", "the default set of rules cannot be deleted."},
    {"enUS", "0x1B9E00kORVSRuleErrorCommandNotProcessed", "the rules companion did not take the request."},
    {"enUS", "0x1B9E00kORVSRuleErrorInvalidDocument", "there is no document."},
    {"enUS", "0x1B9E00kORVSRuleErrorInvalidPage", "the page is not valid."},
    {"enUS", "0x1B9E00kORVSRuleErrorInvalidBox", "the frame is not valid."},
    {"enUS", "0x1B9E00kORVSRuleErrorInvalidType", "the rule is of the wrong kind."},
    {"enUS", "0x1B9E00kORVSRuleErrorScriptingModuleNotAvailable", "the scripting plug-in is not available."},
    {"enUS", "0x1B9E00kORVSRuleErrorInvalidVersion", "the rules were saved by a newer version."},
    {"enUS", "0x1B9E00kORVSRuleErrorUnknown", "the rules companion reported an error."},
    {"enUS", "0x1B9E00kORVSRuleErrorContinuePrompt", " Continue the merge?"},
};
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

using RulesRequest = ShortModuleRequestWithArguments<>;

uint16_t Send(ModuleRequestBlock& block) { return SendModuleRequest(kRulesModuleCode, &block); }

// The request-mode slots of the evaluation and style requests: the addresses of the serving-request flag and
// the show-prompts switch, kept with the plug-in's state.
RuleRequestModeSlots RequestModeSlots()
{
    // The request carries addresses, so the two bytes have to outlive this call; a local variable
    // would be gone before the request is sent. Both are refreshed here each time slots are built,
    // so the companion sees the request mode of the moment.
    RulesCompanionState& state = GetRulesCompanionState();
    state.servingRequestByte = RequestInProgress() ? 1 : 0;
    state.showPromptsByte = ShowPromptsWhenScripted() ? 1 : 0;
    return {&state.servingRequestByte, &state.showPromptsByte};
}

// One request with an argument area, its slots written by the request's struct.
template <typename Slots>
uint16_t SendWithArguments(RulesSelector selector, const Slots& slots)
{
    // The request is a local and ends with this call. Answers therefore come back through the
    // addresses held in the slots, and whatever those point to has to last until Send returns.
    RulesRequest request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.reply, request.argument);
    return Send(request.block);
}

// One request with the reply area alone.
template <typename Slots>
uint16_t SendReplyOnly(RulesSelector selector, const Slots& slots)
{
    ShortModuleRequest<> request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.reply, nullptr);
    return Send(request.block);
}

// The common part of the three evaluation requests: the context, the two action lists, the mode and the
// request-mode slots.
RuleEvaluationRequest Evaluation(RuleEvaluationContext* context, RuleActionList* list1, RuleActionList* list2,
                                 int16_t* mode)
{
    // Slots not set here keep the defaults of the struct. The link request adds the data, its
    // length and encoding, the page request adds the document and the parent page option, and the
    // frame request goes out as it is.
    RuleEvaluationRequest slots;
    slots.context = context;
    slots.list1 = list1;
    slots.list2 = list2;
    slots.mode = mode;
    slots.modeSlots = RequestModeSlots();
    return slots;
}

uint16_t SendTextRunRequest(RulesSelector selector, ITextModel* text, int32_t start, int32_t length, const char* name,
                            int32_t recordNumber, const uint8_t* ruleName)
{
    // The character style, paragraph style and text case requests share this layout. They differ
    // only in the selector and in what name holds: a style name for the first two, a case name for
    // the third.
    RuleTextRunRequest slots;
    slots.text = text;
    slots.start = start;
    slots.length = length;
    slots.name = name;
    slots.recordNumber = recordNumber;
    slots.setName = ruleName;
    // The item reference at 96 stays 16 zero bytes.
    slots.modeSlots = RequestModeSlots();
    return SendWithArguments(selector, slots);
}

uint16_t SendHeaderOnly(RulesSelector selector)
{
    HeaderOnlyModuleRequest request;
    request.Prepare(SelectorNumber(selector));
    return Send(request.block);
}

// Result words travel unsigned while errors are negative numbers: 0xFC18 becomes -1000. A status
// has to pass through here before it is tested with < 0, and kRulesCompanionAbsent is cast the
// same way before it is compared with one.
int16_t AsStatus(uint16_t word) { return static_cast<int16_t>(word); }

void CopyText(uint8_t* field, const uint8_t* pstring)
{
    // A null text leaves the field as the reset of the context made it.
    if (pstring) CopyPString(field, pstring);
}

const char* TypeKey(int16_t type)
{
    switch (type) {
    case kLinkRuleError: return "0x1B9E00kORVSLinkTypeRuleErrorWithName";
    case kFrameRuleError: return "0x1B9E00kORVSBoxTypeRuleErrorWithName";
    case kPageRuleError: return "0x1B9E00kORVSPageTypeRuleErrorWithName";
    default: return "0x1B9E00kORVSUnknownTypeRuleErrorWithName";
    }
}

const char* CodeKey(int16_t code)
{
    // The order of the keys is the numbering: the key at index n belongs to code -1000 - n. A new
    // key can only go at the end; moving or removing one would give the codes after it the wrong
    // text.
    static constexpr const char* kKeys[] = {
        "0x1B9E00kORVSRuleErrorVariableLinkNotDefined",    "0x1B9E00kORVSRuleErrorRecordNotFound",
        "0x1B9E00kORVSRuleErrorEmptyField",                "0x1B9E00kORVSRuleErrorInternalError",
        "0x1B9E00kORVSRuleErrorBoxRuleNotFound",           "0x1B9E00kORVSRuleErrorPageRuleNotFound",
        "0x1B9E00kORVSRuleErrorDocRuleSetNotFound",        "0x1B9E00kORVSRuleErrorRuleSetNotDefined",
        "0x1B9E00kORVSRuleErrorRuleSetsNotDefined",        "0x1B9E00kORVSRuleErrorRuleSetsFull",
        "0x1B9E00kORVSRuleErrorRuleSetVerificationFailed", "0x1B9E00kORVSRuleErrorRuleSetsReadError",
        "0x1B9E00kORVSRuleErrorRuleSetsWriteError",        "0x1B9E00kORVSRuleErrorEvaluateRuleError",
        "0x1B9E00kORVSRuleErrorUndefinedRule",             "0x1B9E00kORVSRuleErrorUndefinedAction",
        "0x1B9E00kORVSRuleErrorExecuteActionError",        "0x1B9E00kORVSRuleErrorDeleteDefaultRuleSetError",
        "0x1B9E00kORVSRuleErrorCommandNotProcessed",       "0x1B9E00kORVSRuleErrorInvalidDocument",
        "0x1B9E00kORVSRuleErrorInvalidPage",               "0x1B9E00kORVSRuleErrorInvalidBox",
        "0x1B9E00kORVSRuleErrorInvalidType",               "0x1B9E00kORVSRuleErrorScriptingModuleNotAvailable",
        "0x1B9E00kORVSRuleErrorInvalidVersion",
    };
    // Code -1005 gives index 5, the missing page rule. Code -1060 gives 60 and a positive code
    // gives a negative index; both fall outside the table and get the text for an unknown error.
    const int index = -1000 - code;  // -1000 is the first key, -1024 the last
    if (index < 0 || index >= static_cast<int>(std::size(kKeys))) return "0x1B9E00kORVSRuleErrorUnknown";
    return kKeys[index];
}

// The run's result code of the failures that name a missing item; 0 for the others.
int16_t StoppingResultCode(int16_t code)
{
    // The run's codes do not follow the order of the companion's, so each pair is spelled out.
    // None of these codes has a text in CodeKey, whose keys end at -1024; without its case here a
    // code would be shown as an unknown error with the question whether to continue, instead of
    // stopping the merge with a result code of its own.
    switch (code) {
    case -1060: return -6104;
    case -1064: return -6101;
    case -1065: return -6099;
    case -1066: return -6100;
    case -1067: return -6103;
    case -1068: return -6102;
    case -1070: return -6109;
    case -1073: return -6110;
    default: return 0;
    }
}

}  // namespace

REGISTER_RESOURCE_FRAGMENT(RulesCompanionRequests, kFragment)

// ---- One-request wrappers

uint16_t PingRulesCompanion() { return SendHeaderOnly(RulesSelector::kVersionHandshake); }

uint16_t SelectRuleCollectionAndSet(const uint8_t* collectionName, const uint8_t* setName, const PMString* documentName)
{
    // An empty document name is sent as null, so the companion sees one form only for a missing
    // name.
    return SendWithArguments(
        RulesSelector::kSelectRuleCollectionAndSet,
        SelectRuleCollectionAndSetRequest{
            .collectionName = collectionName,
            .setName = setName,
            .keptDocumentName = documentName && !documentName->IsEmpty() ? documentName : nullptr});
}

// Answers 0 when the tag was read. The action codes may be null, which is how the evaluations and
// the searches for a collection name ask for the tag alone.
uint16_t GetFrameRuleTag(const RuleObjectRef& frame, RuleTagRecord* tag, std::vector<int32_t>* actionCodes)
{
    return SendWithArguments(RulesSelector::kGetFrameRuleTag,
                             FrameRuleTagRequest{.frame = frame, .tag = tag, .actionCodes = actionCodes});
}

uint16_t GetPageRuleTag(IDocument* document, int32_t pageNumber, RuleTagRecord* tag, std::vector<int32_t>* actionCodes)
{
    // The page number is 1-based, so a caller holding a page index adds 1 first.
    return SendWithArguments(
        RulesSelector::kGetPageRuleTag,
        PageRuleTagRequest{.document = document, .pageNumber = pageNumber, .tag = tag, .actionCodes = actionCodes});
}

uint16_t SetFrameRuleTag(const RuleObjectRef& frame, const RuleTagRecord* tag)
{
    // The companion only reads the tag of a store request.
    return SendWithArguments(RulesSelector::kSetFrameRuleTag,
                             FrameRuleTagRequest{.frame = frame, .tag = const_cast<RuleTagRecord*>(tag)});
}

uint16_t SetPageRuleTag(IDocument* document, int32_t pageNumber, const RuleTagRecord* tag)
{
    // The slot struct also serves the reading request, where the companion fills the tag, so its
    // pointer is not const and the cast is needed here.
    return SendWithArguments(
        RulesSelector::kSetPageRuleTag,
        PageRuleTagRequest{.document = document, .pageNumber = pageNumber, .tag = const_cast<RuleTagRecord*>(tag)});
}

uint16_t EvaluateLinkRulesRequest(RuleEvaluationContext* context, Ptr* data, int32_t* length, int16_t* encoding,
                                  RuleActionList* list1, RuleActionList* list2, int16_t* mode)
{
    RuleEvaluationRequest slots = Evaluation(context, list1, list2, mode);
    slots.data = data;
    slots.length = length;
    slots.encoding = encoding;
    return SendWithArguments(RulesSelector::kEvaluateLinkRules, slots);
}

uint16_t EvaluateFrameRulesRequest(RuleEvaluationContext* context, RuleActionList* list1, RuleActionList* list2,
                                   int16_t* mode)
{
    return SendWithArguments(RulesSelector::kEvaluateItemRules, Evaluation(context, list1, list2, mode));
}

uint16_t EvaluatePageRulesRequest(IDocument* document, RuleEvaluationContext* context, RuleActionList* list1,
                                  RuleActionList* list2, int16_t* mode, int16_t parentPageOption)
{
    RuleEvaluationRequest slots = Evaluation(context, list1, list2, mode);
    slots.document = document;
    slots.parentPageOption = parentPageOption;
    return SendWithArguments(RulesSelector::kEvaluatePageRules, slots);
}

uint16_t GetRuleStore(Ptr* bytes, uint32_t* length)
{
    // Both parameters are addresses for the answer. LoadRuleStore takes a store in the same two
    // parts, a block and its length.
    return SendReplyOnly(RulesSelector::kSaveRules, SaveRulesRequest{.block = bytes, .length = length});
}

uint16_t LoadRuleStore(const uint8_t* collectionName, Ptr bytes, uint32_t length, const char* documentName)
{
    // The companion reads the store through the addresses while it handles the request.
    Ptr storeBytes = bytes;
    // A null store goes out with length 0 whatever length the caller passed, so the length never
    // promises bytes that are not there.
    int32_t storeLength = bytes ? static_cast<int32_t>(length) : 0;
    return SendReplyOnly(RulesSelector::kLoadRules, LoadRulesRequest{.collectionName = collectionName,
                                                                     .block = &storeBytes,
                                                                     .length = &storeLength,
                                                                     .keptDocumentName = documentName});
}

uint16_t GetRuleSetNameAt(const uint8_t* collectionName, uint8_t* name, int16_t* kind, int32_t index)
{
    // The kind slot gets a valid address even when the caller does not want the kind; the value is
    // then dropped with this local.
    int16_t unused = 0;
    return SendReplyOnly(
        RulesSelector::kGetRuleSetNameAt,
        GetRuleSetNameAtRequest{
            .collectionName = collectionName, .name = name, .kind = kind ? kind : &unused, .index = index});
}

uint16_t ApplyCharStyleThroughRules(ITextModel* text, int32_t start, int32_t length, const char* styleName,
                                    int32_t recordNumber, const uint8_t* ruleName)
{
    return SendTextRunRequest(RulesSelector::kApplyCharStyleThroughRules, text, start, length, styleName, recordNumber,
                              ruleName);
}

uint16_t ApplyParaStyleThroughRules(ITextModel* text, int32_t start, int32_t length, const char* styleName,
                                    int32_t recordNumber, const uint8_t* ruleName)
{
    return SendTextRunRequest(RulesSelector::kApplyParaStyleThroughRules, text, start, length, styleName, recordNumber,
                              ruleName);
}

uint16_t ChangeTextCaseThroughRules(ITextModel* text, int32_t start, int32_t length, const char* caseName,
                                    int32_t recordNumber, const uint8_t* ruleName)
{
    return SendTextRunRequest(RulesSelector::kChangeTextCaseThroughRules, text, start, length, caseName, recordNumber,
                              ruleName);
}

uint16_t ShowRulesPalette() { return SendHeaderOnly(RulesSelector::kShowRulesPalette); }

uint16_t HideRulesPalette() { return SendHeaderOnly(RulesSelector::kHideRulesPalette); }

uint8_t IsRulesPaletteShown()
{
    ShortModuleRequest<IsRulesPaletteShownReply::kParameterAreaSize> request;
    request.Prepare(SelectorNumber(RulesSelector::kIsRulesPaletteShown));
    // The reply area is decoded only after a result of 0. A failure, an absent companion included,
    // counts as a palette that is not shown.
    if (Send(request.block) != 0) return 0;
    return IsRulesPaletteShownReply::Decode(request.reply).shown;
}

uint16_t MarkRulesChanged()
{
    // The notice of a change is sent as the palette's refresh request; it carries no word of what
    // has changed.
    ShortModuleRequest<> request;
    request.Prepare(SelectorNumber(RulesSelector::kRefreshRulesPalette));
    return Send(request.block);
}

uint16_t ClearFrameRuleTag(const RuleObjectRef& frame)
{
    // The tag and action code slots keep their defaults, as clearing needs only the frame.
    return SendWithArguments(RulesSelector::kClearFrameRuleTag, FrameRuleTagRequest{.frame = frame});
}

// Takes a 0-based index, unlike GetPageRuleTag and SetPageRuleTag, which take the page number.
// Index 0 goes out as page 1, so a caller must not add 1 itself.
uint16_t ClearPageRuleTag(IDocument* document, uint32_t pageIndex)
{
    // The companion finds a page by its 1-based number, as in every other page-tag request.
    return SendWithArguments(
        RulesSelector::kClearPageRuleTag,
        PageRuleTagRequest{.document = document, .pageNumber = static_cast<int32_t>(pageIndex) + 1});
}

uint16_t ResetRulesPreferences()
{
    ShortModuleRequest<> request;
    request.Prepare(SelectorNumber(RulesSelector::kResetRulesPreferences));
    return Send(request.block);
}

uint16_t GetRuleSetLinkNames(const uint8_t* collectionName, const uint8_t* setName, RuleLinkNameList* criteriaLinks,
                             RuleLinkNameList* actionLinks)
{
    return SendReplyOnly(RulesSelector::kGetRuleSetLinkNames,
                         GetRuleSetLinkNamesRequest{.collectionName = collectionName,
                                                    .setName = setName,
                                                    .criteriaLinks = criteriaLinks,
                                                    .actionLinks = actionLinks});
}

uint16_t CollectDocumentRuleTags(IDocument* document, RuleTagStatusList* tags)
{
    return SendReplyOnly(RulesSelector::kCollectRuleStatus,
                         CollectRuleStatusRequest{.document = document, .records = tags});
}

// ---- Operations

UIDRef FromRuleObjectRef(const RuleObjectRef& ref)
{
    // The layout is the one ToRuleObjectRef writes, and the two have to change together. Copying
    // the bytes avoids any demand on how the reference is aligned.
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    std::memcpy(&db, ref.data(), sizeof db);
    std::memcpy(&uid, ref.data() + 8, sizeof uid);
    // Both parts are needed: a null database or an invalid UID gives an empty UIDRef, as does a
    // reference of zero bytes, whose database is null.
    return db && uid != kInvalidUID ? UIDRef(db, uid) : UIDRef();
}

RuleObjectRef ToRuleObjectRef(const UIDRef& ref)
{
    // The database address in bytes 0 to 7, the UID in bytes 8 to 11, the rest zero.
    RuleObjectRef out{};
    // The reference holds a plain address and takes no hold on the database, so it is of use only
    // in this process and while the database lives.
    IDataBase* db = ref.GetDataBase();
    const UID uid = ref.GetUID();
    std::memcpy(out.data(), &db, sizeof db);
    std::memcpy(out.data() + 8, &uid, sizeof uid);
    return out;
}

bool QueryFrameRuleActionCodes(const UIDRef& frame, std::vector<int32_t>& actionCodes)
{
    // The request needs a place for the tag although only the codes are wanted. A frame without a
    // tag and an absent companion both answer false here, whereas QueryPageRuleActionCodes hands
    // the status on, so its caller can tell them apart.
    RuleTagRecord tag;
    return GetFrameRuleTag(ToRuleObjectRef(frame), &tag, &actionCodes) == 0;
}

int16_t QueryPageRuleActionCodes(const UIDRef& document, int32_t pageNumber, std::vector<int32_t>& actionCodes)
{
    InterfacePtr<IDocument> theDocument(document, IID_IDOCUMENT);
    RuleTagRecord tag;
    return AsStatus(GetPageRuleTag(theDocument.get(), pageNumber, &tag, &actionCodes));
}

namespace {

// The page kept for the companion's page questions, handed on to the job control when it keeps one.
void KeepCurrentPage(RulesCompanionState& state, int32_t pageInRecord, const RuleObjectRef& item,
                     const UIDRef& document)
{
    // The state is written before the job control is called, so a callback that looks at the state
    // already finds the new page and item.
    state.currentPageInRecord = pageInRecord;
    state.currentItem = item;
    if (state.keepCurrentPage) state.keepCurrentPage(pageInRecord, document);
}

}  // namespace

// Evaluates the rules of one variable link for one record. Answers 0 for mode 3 or an absent
// companion, the companion's own result when it is not negative, and otherwise the decision of
// ReportRuleError: 0 to go on or kRuleErrorStopsMerge.
int16_t EvaluateLinkRules(const LinkRuleEvaluation& evaluation)
{
    const RuleObjectRef* item = evaluation.item;
    const uint8_t* linkName = evaluation.linkName;
    const int32_t recordNumber = evaluation.recordNumber;
    const int16_t mode = evaluation.mode;
    const uint8_t* numberText = evaluation.numberText;
    const RuleItemPlace& place = evaluation.place;
    if (mode == 3) return 0;
    const bool validItem = item != nullptr;
    // The place counts pages and spreads from 0, the context from 1. Without an item there is no
    // place to go by, and both count as 1.
    const int32_t page = validItem ? place.itemPage + 1 : 1;
    const int32_t spread = validItem ? place.itemSpread + 1 : 1;
    const int32_t pageInRecord = PageWithinRecord(mode, page, place.pagesPerRecord);

    RulesCompanionState& state = GetRulesCompanionState();
    RuleEvaluationContext& context = state.context;
    // The context is shared by the link, frame and page evaluations. Without this reset, fields
    // set only in some cases, such as the number, the texts and the item, would still hold the
    // values of the evaluation before.
    context = RuleEvaluationContext();
    context.recordNumber = recordNumber;
    // With a header line the first line of the file holds field names, so record 5 of the file is
    // record 4 of the data.
    context.dataRecordNumber = place.headerLine ? recordNumber - 1 : recordNumber;
    context.pageNumber = page;
    context.pageInRecord = pageInRecord;
    context.spreadNumber = spread;
    context.spreadOfPageInRecord = validItem ? place.spreadOfPageInRecord + 1 : spread;
    MergePrefsRecord& prefs = GetMergePrefs();
    context.rulesSwitch = prefs.rulesRequestSwitch;
    if (validItem) context.item = *item;
    CopyPString(context.definitionName, GetCurrentRecordDefinitionName());
    CopyText(context.linkName, linkName);
    // The number text is handed over twice, as a parsed number and as it stands; without one, both
    // fields stay as the reset left them.
    if (numberText) {
        PStringToNum(numberText, &context.number);
        CopyPString(context.text2, numberText);
    }
    CopyText(context.text1, evaluation.text1);
    CopyText(context.text3, evaluation.text3);
    CopyText(context.text4, evaluation.text4);
    // This has to follow the filling of the context, since the item kept is the one stored there.
    KeepCurrentPage(state, pageInRecord, context.item, validItem ? FromRuleObjectRef(*item) : UIDRef());

    // The mode slot of the request carries the evaluation's value, not its mode, which serves here
    // only for the early return and for counting pages within a record. The companion gets the
    // address of this copy, so the caller's evaluation is not written to.
    int16_t modeWord = evaluation.value;
    const int16_t result =
        AsStatus(EvaluateLinkRulesRequest(&context, evaluation.data, evaluation.length, evaluation.encoding,
                                          evaluation.list1, evaluation.list2, &modeWord));
    // The companion may change the switch in the context during the request. The preferences are
    // saved only on a difference, so a long merge does not save them again for each link. This
    // comes before the result is looked at, so a change is kept even when the evaluation failed.
    if (context.rulesSwitch != prefs.rulesRequestSwitch) {
        prefs.rulesRequestSwitch = context.rulesSwitch;
        SaveMergePrefs();
    }
    // This test has to come before the one for negative results, so that a missing companion is
    // taken as no rules and not reported as a failed one.
    if (result == static_cast<int16_t>(kRulesCompanionAbsent)) return 0;
    if (result < 0) return ReportRuleError(linkName, kLinkRuleError, result);
    return result;
}

int16_t ReportRuleError(const uint8_t* name, int16_t type, int16_t code)
{
    // Success and a stop already decided pass through unchanged, so a result that has been through
    // here once can be reported again without a second alert.
    if (code == 0 || code == kRuleErrorStopsMerge) return code;
    PMString message;
    // Null and empty names differ: null gives the general opening with no name in it, while an
    // empty name still gives the opening for its type, with nothing between the quotes.
    if (name) {
        message = TranslateKey(TypeKey(type));
        PMString nameText;
        MakePMStringFromPString(nameText, name, false);
        ReplaceCaretPlaceholders(message, &nameText);
    } else {
        message = TranslateKey("0x1B9E00kORVSGenericRuleManagerError");
    }
    // The failures that name a missing item stop the merge without a question. The run's result
    // code then tells what happened, and the message begun above is dropped.
    if (const int16_t resultCode = StoppingResultCode(code)) {
        SetMergeResultCode(resultCode);
        return kRuleErrorStopsMerge;
    }
    message.Append(TranslateKey(CodeKey(code)));
    // With prompts off, nobody is there to answer while a request is served, so the merge stops.
    // This has to stay ahead of the alert, which would otherwise hold up the requesting script.
    if (RequestInProgress() && !ShowPromptsWhenScripted()) return kRuleErrorStopsMerge;
    message.Append(TranslateKey("0x1B9E00kORVSRuleErrorContinuePrompt"));
    // Yes answers 0, which the evaluations hand on as if the rule had not failed; any other answer
    // stops the merge.
    return AskYesNoText(message, false, kAlertQuestionIcon) ? 0 : kRuleErrorStopsMerge;
}

// Takes the collection name from the first frame found with a tag, going through the pages from
// the front and through the items of each page from the last to the first. The name stays empty
// when there is no document, no page list or no tagged frame.
void FindFrameRuleCollectionName(IDocument* document, PMString& name)
{
    name.Clear();
    const UIDRef documentRef = document ? GetUIDRef(document) : UIDRef();
    InterfacePtr<IPageList> pages(documentRef, IID_IPAGELIST);
    if (!pages) return;
    IDataBase* db = documentRef.GetDataBase();
    for (int32_t p = 0; p < pages->GetPageCount(); ++p) {
        const UID page = pages->GetNthPageUID(p);
        InterfacePtr<ISpread> spread(UIDRef(db, LayoutUtils::GetSpreadUID(UIDRef(db, page))), IID_ISPREAD);
        if (!spread) continue;
        UIDList items(db);
        // The spread wants the page's index within itself, not its index in the document, hence
        // the look-up by UID.
        spread->GetItemsOnPage(spread->GetPageIndex(page), items);
        for (int32_t i = items.Length() - 1; i >= 0; --i) {
            RuleTagRecord tag;
            // A result other than 0 only passes over this item, as a later one may still hold a
            // tag.
            if (GetFrameRuleTag(ToRuleObjectRef(items.GetRef(i)), &tag, nullptr) != 0) continue;
            MakePMStringFromPString(name, tag.collectionName, false);
            return;
        }
    }
}

// Answers 0 with the name from the first page whose tag can be read. Otherwise the name is empty
// and the answer is the status of the last page asked, or 0 when there was no page to ask, so 0
// alone does not prove that a name was found.
int16_t FindPageRuleCollectionName(IDocument* document, PMString& name)
{
    name.Clear();
    const UIDRef documentRef = document ? GetUIDRef(document) : UIDRef();
    InterfacePtr<IPageList> pages(documentRef, IID_IPAGELIST);
    int16_t status = 0;
    for (int32_t p = 0; pages && p < pages->GetPageCount(); ++p) {
        RuleTagRecord tag;
        status = AsStatus(GetPageRuleTag(document, p + 1, &tag, nullptr));
        if (status != 0) continue;
        MakePMStringFromPString(name, tag.collectionName, false);
        return status;
    }
    return status;
}

void ClearPageRuleTags(IDocument* document)
{
    const UIDRef documentRef = document ? GetUIDRef(document) : UIDRef();
    InterfacePtr<IPageList> pages(documentRef, IID_IPAGELIST);
    // The index goes out as it is, since ClearPageRuleTag adds the 1. The results are not looked
    // at, so a page that fails or has no tag does not keep the later ones from being cleared.
    for (int32_t p = 0; pages && p < pages->GetPageCount(); ++p) ClearPageRuleTag(document, static_cast<uint32_t>(p));
}

bool RuleSetExists(const uint8_t* name)
{
    // The number of sets is not known beforehand. The loop asks for index after index until a
    // request fails or gives an empty name, which marks the end of the list; with no companion
    // that happens at index 0.
    for (int32_t index = 0;; ++index) {
        // The buffer is emptied on each turn, so a request that succeeds without writing a name
        // ends the search instead of showing the previous name again.
        uint8_t setName[kPStringBufferSize] = {};
        if (GetRuleSetNameAt(GetCurrentRecordDefinitionName(), setName, nullptr, index) != 0 || setName[0] == 0) return false;
        // In spite of its name the comparison answers 0 when the strings are equal.
        if (EqualPStringsNoCase(setName, name) == 0) return true;
    }
}

bool IsRuleStoreAvailable()
{
    uint8_t setName[kPStringBufferSize] = {};
    // The name is asked for only to see whether anyone answers. Any other result counts as
    // available, even an error because there is no set at index 0. The raw word is compared here,
    // so no cast is needed.
    return GetRuleSetNameAt(GetCurrentRecordDefinitionName(), setName, nullptr, 0) != kRulesCompanionAbsent;
}

int16_t GetRuleEvaluationContextValues(RuleContextValues& values)
{
    const RulesCompanionState& state = GetRulesCompanionState();
    const RuleEvaluationContext& context = state.context;
    values.dataRecordNumber = context.dataRecordNumber;
    values.pageInRecord = context.pageInRecord;
    values.spreadOfPage = context.spreadOfPageInRecord;
    CopyPString(values.linkName, context.linkName);
    values.pageNumber = context.pageNumber;
    values.spreadNumber = context.spreadNumber;
    values.jobKind = state.mergeJobKind;
    values.item = context.item;
    values.number = context.number;
    CopyPString(values.text1, context.text1);
    CopyPString(values.text2, context.text2);
    CopyPString(values.text3, context.text3);
    CopyPString(values.text4, context.text4);
    // The values are copied in either case. When no merge is running they are those the last
    // evaluation left behind, and the answer tells the caller so.
    return state.mergeRunInProgress ? 0 : kNoMergeRunInProgress;
}

// ---- Frame rules

int32_t PageWithinRecord(int16_t mode, int32_t page, int32_t pagesPerRecord)
{
    // Page numbers repeat per record in mode 2 only; the test for 0 also guards the division
    // below. With 4 pages per record, page 3 stays 3, page 9 gives 1, and page 8 leaves a
    // remainder of 0, which stands for the last page of a record and so becomes 4.
    if (mode != 2 || pagesPerRecord == 0 || pagesPerRecord >= page) return page;
    const int32_t within = page % pagesPerRecord;
    return within == 0 ? pagesPerRecord : within;
}

// The record of a frame's or page's rule tag by the mode (1: the tag's number text found as a key with the
// criteria its key text names; 2: the record of the page's slot plus the first record of the tag's step; other
// modes none), written into the context's record fields; answers it (0-based), or -1.
int32_t FillTagRecord(RuleEvaluationContext& context, int16_t mode, const RuleTagRecord& tag, int32_t step,
                      int32_t slot, bool headerLine, const RuleTagRecordFinder& findRecord)
{
    int32_t record = -1;
    if (mode == 1) {
        // Without a finder the record stays -1. The two texts are copied whether or not a record
        // was found, so the rules can still see what was looked for.
        if (findRecord) record = findRecord(tag.keyText, tag.setText);
        CopyPString(context.text2, tag.setText);
        CopyPString(context.text3, tag.keyText);
    } else if (mode == 2) {
        const int32_t slotRecord = GetRecordNumberOfSlot(GetMergeRunContext(), slot);
        const int32_t firstOfStep = GetFirstRecordOfStep(GetMergeRunContext(), step);
        // The - 1 makes a first record of 1 add nothing: slot record 6 with first record 1 gives
        // 6, with first record 3 it gives 8. If both are 0 the sum is -1, which again means no
        // record.
        if (slotRecord >= 0 && firstOfStep >= 0) record = slotRecord + firstOfStep - 1;
    }
    // With no record the context's record fields keep their reset values. Index 4 gives record
    // number 5; its data record number is 4 in mode 2 with a header line and 5 otherwise.
    if (record >= 0) {
        // A record found by key is counted as the data source counts it; a slot's record, as the file does.
        context.recordNumber = record + 1;
        context.dataRecordNumber = mode == 2 && headerLine ? record : record + 1;
    }
    return record;
}

int16_t EvaluateFrameRules(const RuleObjectRef& frame, int16_t mode, RuleActionList* results, int16_t reportOnly,
                           const RuleItemPlace& place, const RuleTagRecordFinder& findRecord)
{
    if (mode == 3) return 0;
    // An item that lies on no page, with an index of -1, counts as being on page 1 and spread 1,
    // and further down as using slot 0.
    const int32_t page = std::max(place.itemPage + 1, 1);
    const int32_t spread = std::max(place.itemSpread + 1, 1);
    RuleTagRecord tag;
    const int16_t tagStatus = AsStatus(GetFrameRuleTag(frame, &tag, nullptr));
    // A frame without a tag simply has no rules. It is left before the shared context is touched,
    // so the values of the evaluation before stay in place.
    if (tagStatus == static_cast<int16_t>(kRulesCompanionAbsent) || tagStatus == kRulesFrameTagNotFound) return 0;
    // A Pascal string of length 0. The tag could not be read, so there is no collection name to
    // show, but a null name would lose the mention of a frame in the message.
    static constexpr uint8_t kNoName[1] = {0};
    if (tagStatus != 0) return ReportRuleError(kNoName, kFrameRuleError, tagStatus);
    int32_t step = 0;
    PStringToNum(tag.setText, &step);
    // The step is held at 1 or more, whatever number the tag's text gives.
    step = std::max(step, 1);

    RulesCompanionState& state = GetRulesCompanionState();
    RuleEvaluationContext& context = state.context;
    context = RuleEvaluationContext();
    const int32_t slot = std::max(place.itemPage, 0);
    // This has to follow the reset, which would wipe the record fields written here, and to
    // precede the note of the slot's use below, which needs the record.
    const int32_t record = FillTagRecord(context, mode, tag, step, slot, place.headerLine, findRecord);
    const int32_t pageInRecord = PageWithinRecord(mode, page, place.pagesPerRecord);
    context.pageNumber = page;
    context.pageInRecord = pageInRecord;
    context.spreadNumber = spread;
    context.spreadOfPageInRecord = place.spreadOfPageInRecord + 1;
    MergePrefsRecord& prefs = GetMergePrefs();
    context.rulesSwitch = prefs.rulesRequestSwitch;
    context.item = frame;
    CopyPString(context.definitionName, GetCurrentRecordDefinitionName());
    // A frame has no variable link, so this field carries the name of its rule collection, the
    // same name an error message shows.
    CopyPString(context.linkName, tag.collectionName);
    context.number = step;
    // The use of the slot is noted even when no record was found; the record is then -1.
    MergeRecordSlotUse(GetMergeRunContext(), slot, record, nullptr, nullptr, nullptr, 0);
    KeepCurrentPage(state, pageInRecord, context.item, FromRuleObjectRef(frame));

    int16_t modeWord = reportOnly;
    // The count is cleared before the request, so that after a failure or without a companion the
    // caller finds no actions left from an earlier frame. The list itself may be null.
    if (results) results->count = 0;
    const int16_t result = AsStatus(EvaluateFrameRulesRequest(&context, results, nullptr, &modeWord));
    if (context.rulesSwitch != prefs.rulesRequestSwitch) {
        prefs.rulesRequestSwitch = context.rulesSwitch;
        SaveMergePrefs();
    }
    if (result == static_cast<int16_t>(kRulesCompanionAbsent)) return 0;
    if (result < 0) return ReportRuleError(tag.collectionName, kFrameRuleError, result);
    return result;
}

// ---- The page-rules pass of a merge

int16_t EvaluatePageRules(const UIDRef& document, const PageRulesPass& pass, const RuleTagRecordFinder& findRecord)
{
    // The definition and the session reach the by-key look-up through findRecord, which the merge supplies.
    const int32_t firstSpread = pass.firstSpread;
    const int32_t lastSpread = pass.lastSpread;
    const int32_t firstPage = pass.firstPage;
    const int32_t lastPage = pass.lastPage;
    const int16_t mode = pass.mode;
    const int16_t flag = pass.flag;
    const MergeRunContext& run = GetMergeRunContext();
    // Asset passes and mode 3 evaluate no page rules, so they end before any interface is asked
    // for.
    if (mode == 3 || run.assetPass) return 0;
    InterfacePtr<IDocument> theDocument(document, IID_IDOCUMENT);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!theDocument || !spreads || !pages) return 0;
    // A negative last spread means up to the end, and a larger one is held to the last index: with
    // 10 spreads, -1 gives 9, 4 stays 4 and 20 gives 9. With no spreads this is -1 and the loop
    // does not run.
    const int32_t last = lastSpread < 0 ? spreads->Count() - 1 : std::min(lastSpread, spreads->Count() - 1);
    // Two zeros mean no limit by page. Otherwise both ends are 1-based page numbers and belong to
    // the range, on top of the limit by spread.
    const bool pageRange = firstPage != 0 || lastPage != 0;
    // The two action lists are large; they live for the pass only.
    auto lists = std::make_unique<RuleActionList[]>(2);
    RulesCompanionState& state = GetRulesCompanionState();
    MergePrefsRecord& prefs = GetMergePrefs();
    const bool headerLine = prefs.firstRecordHoldsFieldNames != 0;
    int16_t result = 0;
    for (int32_t s = std::max(firstSpread, 0); s <= last; ++s) {
        InterfacePtr<ISpread> spread(UIDRef(document.GetDataBase(), spreads->GetNthUID(s)), IID_ISPREAD);
        if (!spread) continue;
        for (int32_t i = 0; i < spread->GetNumPages(); ++i) {
            const UID pageUID = spread->GetNthPageUID(i);
            const int32_t pageIndex = pages->GetPageIndex(pageUID);
            const int32_t pageNumber = pageIndex + 1;
            // A page the page list does not know has a negative index and is passed over, as there
            // is no number to ask the companion with.
            if (pageIndex < 0 || (pageRange && (pageNumber < firstPage || pageNumber > lastPage))) continue;
            RuleTagRecord tag;
            result = AsStatus(GetPageRuleTag(theDocument.get(), pageNumber, &tag, nullptr));
            if (result == static_cast<int16_t>(kRulesCompanionAbsent) || result == kRulesPageTagNotFound) {
                // The variable is also what the pass answers. Left as it is, a last page without a
                // tag would make the whole pass look failed.
                result = 0;
                continue;
            }
            if (result != 0) {
                if (ReportRuleError(tag.collectionName, kPageRuleError, result) == kRuleErrorStopsMerge)
                    return kRuleErrorStopsMerge;
                continue;
            }
            int32_t step = 1;
            PStringToNum(tag.setText, &step);
            step = std::max(step, 1);
            const int32_t pageInRecord = PageWithinRecord(mode, pageNumber, run.pagesPerRecord);
            RuleEvaluationContext& context = state.context;
            context = RuleEvaluationContext();
            // The page's index in the document serves as its slot, and the reset of the context
            // just above has to come first.
            const int32_t record = FillTagRecord(context, mode, tag, step, pageIndex, headerLine, findRecord);
            context.pageNumber = pageNumber;
            context.pageInRecord = pageInRecord;
            context.spreadNumber = s + 1;
            context.spreadOfPageInRecord = s + 1;
            // The page goes into a field of its own, while the item stays empty, so a page
            // evaluation can be told from that of a frame.
            context.page = ToRuleObjectRef(UIDRef(document.GetDataBase(), pageUID));
            context.rulesSwitch = prefs.rulesRequestSwitch;
            CopyPString(context.definitionName, GetCurrentRecordDefinitionName());
            CopyText(context.linkName, tag.collectionName);
            context.number = step;
            MergeRecordSlotUse(GetMergeRunContext(), pageIndex, record, nullptr, nullptr, nullptr, 0);
            // There is no item in this pass, so an empty reference is kept, and the document goes
            // along in place of a frame.
            KeepCurrentPage(state, pageInRecord, RuleObjectRef{}, document);
            // Pages go out with 0 in the mode slot, where a frame evaluation puts its reportOnly
            // value. It is set anew for each page, as the companion gets its address.
            int16_t modeWord = 0;
            result = AsStatus(EvaluatePageRulesRequest(theDocument.get(), &context, &lists[0], &lists[1], &modeWord, flag));
            if (context.rulesSwitch != prefs.rulesRequestSwitch) {
                prefs.rulesRequestSwitch = context.rulesSwitch;
                SaveMergePrefs();
            }
            if (result == static_cast<int16_t>(kRulesCompanionAbsent)) {
                result = 0;
            } else if (result < 0) {
                // A stop leaves at once and the remaining pages are not evaluated; after a yes the
                // pass goes on with the next page.
                if (ReportRuleError(tag.collectionName, kPageRuleError, result) == kRuleErrorStopsMerge)
                    return kRuleErrorStopsMerge;
            }
        }
    }
    // Each page overwrites the result, so this is the one left by the last page looked at. A stop
    // never gets this far, as it has returned from within the loop.
    return result;
}
