// Requests to the rules companion ('AQMw') over the module message bus: one wrapper per selector, the
// RuleEvaluationContext that describes the record, page and item being merged, the link-rule evaluation, and
// the rule error report that decides whether a merge goes on after a failed rule.
//
// Every wrapper uses the short form (status preset -1018, a 208-byte reply area R, and where a request has
// argument slots the 2,440-byte argument area A; each request's slots are laid out in common/bus/RulesRequests.h)
// and answers the status word read as unsigned 16-bit: 0 done,
// 64518 (-1018) when no companion answered, else the companion's error. Pointers in R are addresses of the
// caller's variables that the companion reads or fills during the call.
//
// Evaluation and style requests (2005, 2006, 2007, 2022, 2023, 2037) carry in A+584 the address of the
// serving-request flag byte and in A+592 that of the show-prompts-when-scripted byte, so that the companion's
// alerts follow the same rule as this plug-in's (RequestMode.h).
//
// Page numbers of the page-tag requests are 1-based on the wire (2002, 2004 and 2033 alike), whatever the
// caller counts in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/bus/RulesRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/FoundationStatus.h"

class IDocument;
class ITextModel;

// The rules companion's answers that the engine tells apart and the statuses of the rule requests are in
// FoundationStatus.h; a request that no rules companion answers answers this (-1018 in 16 bits unsigned).
constexpr uint16_t kRulesCompanionAbsent = 64518;

// objectRuleSlugRec, the companion's rule tag of a frame or page (588 bytes): uint32 version at 0, flags at 4, the
// collection name (length-prefixed, 256 bytes) at 5, the set text at 261 (65 bytes; read as a number, the tag's
// record step), the key text at 326 (256 bytes), int32 status at 584.
struct objectRuleSlugRec {
    uint32_t version = 2;
    uint8_t flags = 0;
    uint8_t collectionName[256] = {};
    uint8_t setText[65] = {};
    uint8_t keyText[256] = {};
    uint8_t reserved582[2] = {};
    int32_t status = -1;
};
static_assert(sizeof(objectRuleSlugRec) == 588);
static_assert(offsetof(objectRuleSlugRec, setText) == 261 && offsetof(objectRuleSlugRec, keyText) == 326);
static_assert(offsetof(objectRuleSlugRec, status) == 584);
// The merge's name of the record.
using RuleTagRecord = objectRuleSlugRec;

// RuleEvaluationContext (1,608 bytes), cleared and filled before each evaluation request:
//   0 int32 record number; 4 int32 page of the item or tagged page (1-based); 8 int32 spread (1-based);
//   16 the item reference (invalid for pages); 32 the page reference for page rules (invalid otherwise);
//   48 the current record definition's name; 304 the link name, or the tag's collection name for frames and
//   pages (both length-prefixed, 256 bytes); 560 int32 record number, one less when the data file's first line
//   is a header; 564 int32 page within the record; 568 int32 spread of that page (1-based); 572 byte the merge
//   preferences' rules switch, which the companion may change; 576 int32 a number (the request's number text
//   or the tag's record step); 580, 836, 1092, 1348 texts 1 to 4 (length-prefixed, 256 bytes each: text 2 the
//   number text, text 3 the key text).
struct RuleEvaluationContext {
    int32_t recordNumber = 0;
    int32_t pageNumber = 0;
    int32_t spreadNumber = 0;
    uint8_t reserved12[4] = {};
    alignas(8) RuleObjectRef item = {};
    RuleObjectRef page = {};
    uint8_t definitionName[256] = {};
    uint8_t linkName[256] = {};
    int32_t dataRecordNumber = 0;
    int32_t pageInRecord = 0;
    int32_t spreadOfPageInRecord = 0;
    uint8_t rulesSwitch = 0;
    uint8_t reserved573[3] = {};
    int32_t number = 0;
    uint8_t text1[256] = {};
    uint8_t text2[256] = {};
    uint8_t text3[256] = {};
    uint8_t text4[256] = {};
};
static_assert(sizeof(RuleEvaluationContext) == 1608);
static_assert(offsetof(RuleEvaluationContext, item) == 16 && offsetof(RuleEvaluationContext, definitionName) == 48);
static_assert(offsetof(RuleEvaluationContext, linkName) == 304 && offsetof(RuleEvaluationContext, dataRecordNumber) == 560);
static_assert(offsetof(RuleEvaluationContext, rulesSwitch) == 572 && offsetof(RuleEvaluationContext, number) == 576);
static_assert(offsetof(RuleEvaluationContext, text1) == 580 && offsetof(RuleEvaluationContext, text4) == 1348);

// An action list of the evaluation requests (67,784 bytes): int16 count, then 33 records of {int16 code,
// int16 status, zero-terminated text of 2,050 bytes}.
struct RuleActionRecord {
    int16_t code = 0;
    int16_t status = 0;
    char text[2050] = {};
};
struct RuleActionList {
    int16_t count = 0;
    RuleActionRecord actions[33];
};
static_assert(sizeof(RuleActionList) == 67784);

// The tag records of 2036 (808 bytes each); the link-name lists of 2035 are RuleLinkNameList.
using RuleTagStatusList = RuleStatusList;

// What the companion's evaluations are told besides the record: the one context record of the plug-in, the
// page that the companion's page questions are answered for, whether a merge run is in progress, and the two
// request-mode bytes whose addresses the evaluation and style requests carry.
struct RulesCompanionState {
    RuleEvaluationContext context;
    int32_t currentPageInRecord = 0;
    RuleObjectRef currentItem = {};
    // Keeps the page (1-based; below 1 none) of the document that the item or document reference belongs to as
    // the current page of the job control, which the page questions and the scripts' link look-ups read;
    // installed at start-up (none: the page is kept here only).
    void (*keepCurrentPage)(int32_t pageNumber, const UIDRef& itemOrDocument) = nullptr;
    bool mergeRunInProgress = false;
    int32_t mergeJobKind = 0;
    uint8_t servingRequestByte = 0;
    uint8_t showPromptsByte = 0;
    void Reset() { *this = RulesCompanionState(); }
};
RulesCompanionState& GetRulesCompanionState();

// ---- One-request wrappers

uint16_t PingRulesCompanion();
// The collection (created when missing) and its set become current and the rules builder opens; the kept
// merge document name (or null) goes along.
uint16_t SelectRuleCollectionAndSet(const uint8_t* collectionName, const uint8_t* setName, const PMString* documentName);
// The frame's or page's tag; with a list, the action codes of the tag's rules are appended to it.
uint16_t GetFrameRuleTag(const RuleObjectRef& frame, RuleTagRecord* tag, std::vector<int32_t>* actionCodes);
uint16_t GetPageRuleTag(IDocument* document, int32_t pageNumber, RuleTagRecord* tag, std::vector<int32_t>* actionCodes);
uint16_t SetFrameRuleTag(const RuleObjectRef& frame, const RuleTagRecord* tag);
uint16_t SetPageRuleTag(IDocument* document, int32_t pageNumber, const RuleTagRecord* tag);
// The three evaluation requests. The mode travels by address (an int16).
uint16_t EvaluateLinkRulesRequest(RuleEvaluationContext* context, Ptr* data, int32_t* length, int16_t* encoding,
                                  RuleActionList* list1, RuleActionList* list2, int16_t* mode);
uint16_t EvaluateFrameRulesRequest(RuleEvaluationContext* context, RuleActionList* list1, RuleActionList* list2,
                                   int16_t* mode);
uint16_t EvaluatePageRulesRequest(IDocument* document, RuleEvaluationContext* context, RuleActionList* list1,
                                  RuleActionList* list2, int16_t* mode, int16_t parentPageOption);
// The companion's current rules as a store block from the shared memory service; the caller frees it with
// MemDisposePtr.
uint16_t GetRuleStore(Ptr* bytes, uint32_t* length);
// Replaces the companion's store of the named collection by the bytes (none or length 0: an empty
// collection). documentName is a zero-terminated name or null.
uint16_t LoadRuleStore(const uint8_t* collectionName, Ptr bytes, uint32_t length, const char* documentName);
// The index-th set's name (a 256-byte buffer) and its kind (or null).
uint16_t GetRuleSetNameAt(const uint8_t* collectionName, uint8_t* name, int16_t* kind, int32_t index);
// The style or case applied to [start, start + length) of the text model; the name is zero-terminated, the
// rule name length-prefixed, the record number the link's.
uint16_t ApplyCharStyleThroughRules(ITextModel* text, int32_t start, int32_t length, const char* styleName,
                                    int32_t recordNumber, const uint8_t* ruleName);
uint16_t ApplyParaStyleThroughRules(ITextModel* text, int32_t start, int32_t length, const char* styleName,
                                    int32_t recordNumber, const uint8_t* ruleName);
uint16_t ChangeTextCaseThroughRules(ITextModel* text, int32_t start, int32_t length, const char* caseName,
                                    int32_t recordNumber, const uint8_t* ruleName);
uint16_t ShowRulesPalette();
uint16_t HideRulesPalette();
// 1 when the companion's palette is shown; 0 when it is hidden or nobody answered.
uint8_t IsRulesPaletteShown();
// The companion marks its rules as changed, so that its palette shows them again: after a product-mode switch
// or a changed preference for its search key, say.
uint16_t MarkRulesChanged();
uint16_t ClearFrameRuleTag(const RuleObjectRef& frame);
// The tag of the page at the 0-based index (sent as its 1-based number).
uint16_t ClearPageRuleTag(IDocument* document, uint32_t pageIndex);
// The companion's own preferences back to their defaults, written to its file.
uint16_t ResetRulesPreferences();
uint16_t GetRuleSetLinkNames(const uint8_t* collectionName, const uint8_t* setName, RuleLinkNameList* criteriaLinks,
                             RuleLinkNameList* actionLinks);
uint16_t CollectDocumentRuleTags(IDocument* document, RuleTagStatusList* tags);

// ---- Operations on them

// The readers of rule tags that the document passes use (PageItemCollections.h, GroupMasterOps.h): a frame's
// action codes (false when its tag cannot be read) and a page's (1-based number; the request's status).
// Start-up installs them there.
bool QueryFrameRuleActionCodes(const UIDRef& frame, std::vector<int32_t>& actionCodes);
int16_t QueryPageRuleActionCodes(const UIDRef& document, int32_t pageNumber, std::vector<int32_t>& actionCodes);
// A host object reference as the companion receives it.
RuleObjectRef ToRuleObjectRef(const UIDRef& ref);
// The reference back (the invalid reference for a cleared one).
UIDRef FromRuleObjectRef(const RuleObjectRef& ref);

// Where the item of a link lies, as the merge knows it: its page and spread (0 for an item the host does not
// place), the pages per record (0: not set), the spread that holds the page within the record (0 when the
// item has none) and whether the data file's first line is a header.
struct RuleItemPlace {
    int32_t itemPage = 0;
    int32_t itemSpread = 0;
    int32_t pagesPerRecord = 0;
    int32_t spreadOfPageInRecord = 0;
    bool headerLine = false;
};

// Evaluates the link's rules: mode 3 does nothing. Fills the context from the record, the place, the texts
// (each length-prefixed or null) and the value; sends the request; saves a changed rules switch. Nobody
// answering counts as a merge without rules (0); another negative result goes through ReportRuleError (type
// 1, the link name) and its answer, 0 or -2000, is returned; other results as they are.
struct LinkRuleEvaluation {
    const RuleObjectRef* item = nullptr;  // null: the link has no item
    const uint8_t* linkName = nullptr;
    Ptr* data = nullptr;  // the value block, replaced as the companion answers
    int32_t* length = nullptr;
    int16_t* encoding = nullptr;  // 1 when the data is UTF-8
    RuleActionList* list1 = nullptr;
    RuleActionList* list2 = nullptr;
    int32_t recordNumber = 0;
    int16_t mode = 0;
    const uint8_t* text1 = nullptr;
    const uint8_t* numberText = nullptr;
    const uint8_t* text3 = nullptr;
    const uint8_t* text4 = nullptr;
    int16_t value = 0;
    RuleItemPlace place;
};
int16_t EvaluateLinkRules(const LinkRuleEvaluation& evaluation);

// Kinds of ReportRuleError.
constexpr int16_t kLinkRuleError = 1;
constexpr int16_t kFrameRuleError = 2;
constexpr int16_t kPageRuleError = 3;
// Tells the user of a failed rule: 0 and -2000 pass unchanged; the failures of a missing item (link, swatch,
// style, parent page, layer, script) set the run's result code and stop the merge without a question (-2000);
// for the others the question to continue is asked when prompts are allowed (0 to go on, -2000 to stop), and a
// request served with prompts off stops.
int16_t ReportRuleError(const uint8_t* name, int16_t type, int16_t code);

// The collection name of the document's first frame rule tag: the pages in page order, and for each the items
// that its spread lists on it, last to first; the first tag the companion gives names it. Empty when no frame
// has a tag (or no companion answers).
void FindFrameRuleCollectionName(IDocument* document, PMString& name);
// The collection name of the first page (in page order) that has a page rule tag; empty when none has. Answers
// the status of the last request (no page with a tag: the companion's "no rule on this page").
int16_t FindPageRuleCollectionName(IDocument* document, PMString& name);
// Removes the rule tag of every page of the document.
void ClearPageRuleTags(IDocument* document);

// Whether one of the current definition's sets has the name (ignoring the case of A to Z).
bool RuleSetExists(const uint8_t* name);
// False only when the companion does not answer at all.
bool IsRuleStoreAvailable();
// The context's fields as GetRuleEvaluationContextValues copies them (560, 564, 568, the text at 304, 4, 8, the
// job kind, the item, 576 and the texts at 580, 836, 1092, 1348; the texts length-prefixed).
struct RuleContextValues {
    int32_t dataRecordNumber = 0;
    int32_t pageInRecord = 0;
    int32_t spreadOfPage = 0;
    uint8_t linkName[256] = {};
    int32_t pageNumber = 0;
    int32_t spreadNumber = 0;
    int32_t jobKind = 0;
    RuleObjectRef item{};
    int32_t number = 0;
    uint8_t text1[256] = {};
    uint8_t text2[256] = {};
    uint8_t text3[256] = {};
    uint8_t text4[256] = {};
};
// Copies the context's fields into values (they are copied whether or not a run is in progress). 0, or -6022 when
// no merge run is in progress.
int16_t GetRuleEvaluationContextValues(RuleContextValues& values);

// ---- Frame rules

// Action codes of the lists that the merge itself reads: the text-run actions of link rules (paragraph style,
// character style, case) and the page of a placed PDF chosen by a frame rule.
constexpr int16_t kRuleActionParaStyle = 10;
constexpr int16_t kRuleActionCharStyle = 11;
constexpr int16_t kRuleActionSetPDFPage = 30;
constexpr int16_t kRuleActionChangeCase = 33;

// The page within a record of a 1-based page: in mode 2 (merge jobs), with pages per record set and fewer than
// the page, the page modulo the pages per record (0 read as the pages per record); otherwise the page itself.
int32_t PageWithinRecord(int16_t mode, int32_t page, int32_t pagesPerRecord);

// The record (0-based) whose key is the key text, looked up with the search criteria of that name (empty: none)
// in the merge's data source; -1 when there is none. The merge supplies it for tags that find their record by
// key.
using RuleTagRecordFinder = std::function<int32_t(const uint8_t* criteriaName, const uint8_t* keyText)>;

// Evaluates the rules of the frame's rule tag; mode 3 does nothing. The tag is asked of the companion: a frame
// without one (or no companion) answers 0. The context gets the record by the mode (1: the tag's number text
// found as a key with the criteria its key text names; 2: the record of the page's slot plus the first record
// of the tag's step, its set text read as a number of at least 1; other modes none), the frame's page and
// spread, the page within the record, the frame, the current definition's name and the tag's name; the page's
// slot is marked used and the companion carries the actions out, filling results (action list 1; null for
// none). reportOnly asks for the data actions only (asset passes). A changed rules switch is saved. A tag that
// cannot be read otherwise, and a negative answer of the evaluation, go through ReportRuleError (type 2) and
// its answer, 0 or -2000, is returned.
int16_t EvaluateFrameRules(const RuleObjectRef& frame, int16_t mode, RuleActionList* results, int16_t reportOnly,
                           const RuleItemPlace& place, const RuleTagRecordFinder& findRecord);

// ---- The page-rules pass of a merge

struct RecordDefinition;
struct DataSourceSession;
// Evaluates the page rules of the pages of spreads firstSpread to lastSpread (0-based; -1 for the last) whose
// page number (1-based) lies in firstPage to lastPage (both 0: every page). Mode 3 and asset passes do nothing.
// For each page whose rule tag the companion gives, the context is filled (mode 2: the record of the page's
// slot plus the first record of the tag's step, as the merge passes find an item's record; mode 1: the tag's
// number text found as a key through findRecord, as for frames; other modes leave the record fields 0), the
// page's slot is marked used, and the evaluation is sent; a changed rules switch is saved. A page without a tag,
// and a companion that does not answer, count as 0; other failures go through ReportRuleError (type 3), whose
// -2000 stops the pass. Answers the status of the last request.
struct PageRulesPass {
    int32_t firstSpread = 0;
    int32_t lastSpread = -1;  // -1: to the last spread
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int16_t mode = 0;
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t flag = 0;
};
int16_t EvaluatePageRules(const UIDRef& document, const PageRulesPass& pass,
                          const RuleTagRecordFinder& findRecord = {});
