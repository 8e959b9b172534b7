// The requests of the rules companion Corvale ('AQMw'), as its senders (the main merge plug-in, the output
// drivers, the matrix-symbol companion and Corvale itself) and its dispatcher lay them out. Each request is a
// struct of named slots that lists them once, in Fields(self, p, a) with the offset of each in P or in A
// (SlotArguments.h); Encode (the sender fills the areas) and Decode (the receiver reads them) walk that list, and
// both sides include this header, so a slot that moves moves on both.
//
// Every request uses the short form: status preset -1018, a parameter area P (208 bytes, or 2,440 for 2030;
// cleared by the sender) behind the block's first pointer and the argument area A (2,440 bytes, or null)
// behind the second. Pointers in P are 8 bytes, integers native-order; the records they point to are laid out
// in RulesWireRecords.h (the sender's own definition must keep the same name and layout).
//
//   offset in P  slot                                   requests
//            0   Ptr* data / store block                 2005, 2014, 2015; 2030 writes its answer byte here
//            8   int32* / uint32* length                 2005, 2014, 2015
//           16   int16* text-encoding flag               2005, 2006, 2007
//           24   int32* count                            2012
//           32   int32 page number (1-based)             2002, 2004, 2033
//           36   int32 index / record number             2016, 2017, 2022, 2023, 2037
//           40   int16* kind                             2017, 2026
//           48   collection name* (or a name buffer)     2000, 2008 to 2017, 2026, 2035
//           56   second collection name*                 2010, 2011
//           64   set name* (or a name buffer)            2000, 2017, 2022, 2023, 2026, 2035, 2037
//           72   256-byte name buffer                    2012
//           80   style or case name (zero-terminated)    2022, 2023, 2037
//           88   IDocument*                              2002, 2004, 2007, 2033, 2036
//           96   frame or item reference (16 bytes)      2001, 2003, 2022, 2023, 2032, 2037
//          112   ITextModel*                             2022, 2023, 2037
//          120   int32 start, 124 int32 length           2022, 2023, 2037
//          128   objectRuleSlugRec*                      2001 to 2004
//          136   RuleEvaluationContext*                  2005 to 2007
//          144   RuleActionList* 1, 152 list 2           2005 to 2007 (144 also 2026)
//          160   int16* mode                             2005 to 2007
//          168   kept document name (sender's only)      2000, 2015: no receiver of the suite reads it
//          176   int16 parent-page option                2007
//          184   criteria-link names*, 192 action-link   2035
//          200   rule status list*                       2036
//   A+584, A+592: the request-mode and show-alerts bytes (2005 to 2007, 2022, 2023, 2037); A+584 alone: the
//   action-code list of 2001 and 2002 (or null).
// Names marked * are addresses of length-prefixed strings.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"
#include "common/foundation/MemoryLayer.h"

class IDocument;
class ITextModel;
struct objectRuleSlugRec;
struct RuleEvaluationContext;
struct RuleActionList;

enum class RulesSelector : int32_t {
    kVersionHandshake = 401,
    kSelectRuleCollectionAndSet = 2000,
    kGetFrameRuleTag = 2001,
    kGetPageRuleTag = 2002,
    kSetFrameRuleTag = 2003,
    kSetPageRuleTag = 2004,
    kEvaluateLinkRules = 2005,
    kEvaluateItemRules = 2006,
    kEvaluatePageRules = 2007,
    kCreateRuleCollection = 2008,
    kDeleteRuleCollection = 2009,
    kCopyRuleCollection = 2010,
    kRenameRuleCollection = 2011,
    kCountUndefinedRuleLinks = 2012,
    kRuleCollectionExists = 2013,
    kSaveRules = 2014,
    kLoadRules = 2015,
    kGetRuleCollectionNameAt = 2016,
    kGetRuleSetNameAt = 2017,
    kApplyCharStyleThroughRules = 2022,
    kApplyParaStyleThroughRules = 2023,
    kVerifyRuleSet = 2026,
    kShowRulesPalette = 2028,
    kHideRulesPalette = 2029,
    kIsRulesPaletteShown = 2030,
    kRefreshRulesPalette = 2031,
    kClearFrameRuleTag = 2032,
    kClearPageRuleTag = 2033,
    kResetRulesPreferences = 2034,
    kGetRuleSetLinkNames = 2035,
    kCollectRuleStatus = 2036,
    kChangeTextCaseThroughRules = 2037,
};
constexpr int32_t SelectorNumber(RulesSelector selector) { return static_cast<int32_t>(selector); }

// Every selector above, for the receiver's checks; the numbers between them (2018 to 2021, 2024, 2025, 2027) are
// not requests to the rules companion.
inline constexpr RulesSelector kRulesSelectors[] = {
    RulesSelector::kVersionHandshake, RulesSelector::kSelectRuleCollectionAndSet, RulesSelector::kGetFrameRuleTag,
    RulesSelector::kGetPageRuleTag, RulesSelector::kSetFrameRuleTag, RulesSelector::kSetPageRuleTag,
    RulesSelector::kEvaluateLinkRules, RulesSelector::kEvaluateItemRules, RulesSelector::kEvaluatePageRules,
    RulesSelector::kCreateRuleCollection, RulesSelector::kDeleteRuleCollection, RulesSelector::kCopyRuleCollection,
    RulesSelector::kRenameRuleCollection, RulesSelector::kCountUndefinedRuleLinks, RulesSelector::kRuleCollectionExists,
    RulesSelector::kSaveRules, RulesSelector::kLoadRules, RulesSelector::kGetRuleCollectionNameAt,
    RulesSelector::kGetRuleSetNameAt, RulesSelector::kApplyCharStyleThroughRules,
    RulesSelector::kApplyParaStyleThroughRules, RulesSelector::kVerifyRuleSet, RulesSelector::kShowRulesPalette,
    RulesSelector::kHideRulesPalette, RulesSelector::kIsRulesPaletteShown, RulesSelector::kRefreshRulesPalette,
    RulesSelector::kClearFrameRuleTag, RulesSelector::kClearPageRuleTag, RulesSelector::kResetRulesPreferences,
    RulesSelector::kGetRuleSetLinkNames, RulesSelector::kCollectRuleStatus, RulesSelector::kChangeTextCaseThroughRules,
};
constexpr bool IsRulesSelector(int32_t selector)
{
    for (RulesSelector known : kRulesSelectors)
        if (SelectorNumber(known) == selector) return true;
    return false;
}
static_assert(IsRulesSelector(2017) && !IsRulesSelector(2018) && !IsRulesSelector(2027));

// A host object reference (the host's UIDRef) as 16 opaque bytes; all zeros is the invalid one.
using RuleObjectRef = std::array<uint8_t, 16>;
// Entries of the name lists of 2035 and the status records of 2036, appended to by the receiver.
using RuleLinkNameList = std::vector<std::array<uint8_t, 64>>;
using RuleStatusList = std::vector<std::array<uint8_t, 808>>;

namespace rules_wire {

constexpr uint32_t kDataOffset = 0;
constexpr uint32_t kLengthOffset = 8;
constexpr uint32_t kEncodingOffset = 16;
constexpr uint32_t kCountOffset = 24;
constexpr uint32_t kPageNumberOffset = 32;
constexpr uint32_t kIndexOffset = 36;
constexpr uint32_t kKindOffset = 40;
constexpr uint32_t kCollectionOffset = 48;
constexpr uint32_t kSecondNameOffset = 56;
constexpr uint32_t kSetNameOffset = 64;
constexpr uint32_t kNameBufferOffset = 72;
constexpr uint32_t kStyleNameOffset = 80;
constexpr uint32_t kDocumentOffset = 88;
constexpr uint32_t kItemOffset = 96;
constexpr uint32_t kTextModelOffset = 112;
constexpr uint32_t kStartOffset = 120;
constexpr uint32_t kRangeLengthOffset = 124;
constexpr uint32_t kTagOffset = 128;
constexpr uint32_t kContextOffset = 136;
constexpr uint32_t kList1Offset = 144;
constexpr uint32_t kList2Offset = 152;
constexpr uint32_t kModeOffset = 160;
constexpr uint32_t kKeptDocumentNameOffset = 168;
constexpr uint32_t kParentOptionOffset = 176;
constexpr uint32_t kCriteriaLinksOffset = 184;
constexpr uint32_t kActionLinksOffset = 192;
constexpr uint32_t kStatusListOffset = 200;
static_assert(kStatusListOffset + 8 <= kShortReplyAreaSize);
constexpr uint32_t kRequestModeSlot = 584;   // PointerSlotOffset(0)
constexpr uint32_t kShowAlertsSlot = 592;    // PointerSlotOffset(1)
constexpr uint32_t kActionCodesSlot = 584;   // PointerSlotOffset(0)
static_assert(kRequestModeSlot == PointerSlotOffset(0) && kShowAlertsSlot == PointerSlotOffset(1));

}  // namespace rules_wire

// The two bytes of the sender that the evaluation and text-run requests carry by address: the request-mode byte
// (a script's request is being served) and the show-alerts byte (a script asked to see alerts). The receiver
// copies both before the work starts; a null area or pointer keeps its own value.
struct RuleRequestModeSlots {
    const uint8_t* requestMode = nullptr;  // A+584
    const uint8_t* showAlerts = nullptr;   // A+592
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& a)
    {
        a.Pointer(rules_wire::kRequestModeSlot, self.requestMode);
        a.Pointer(rules_wire::kShowAlertsSlot, self.showAlerts);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static RuleRequestModeSlots Decode(const uint8_t* a) { return busslots::DecodeFields<RuleRequestModeSlots>(a); }
};

// ---- 2000: the collection (created when missing) and its set become current and the rules builder opens.
struct SelectRuleCollectionAndSetRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kSelectRuleCollectionAndSet;
    const uint8_t* collectionName = nullptr;  // P+48
    const uint8_t* setName = nullptr;         // P+64, or null
    const void* keptDocumentName = nullptr;   // P+168: the sender's kept merge document name (a PMString), or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kSetNameOffset, self.setName);
        p.Pointer(rules_wire::kKeptDocumentNameOffset, self.keptDocumentName);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static SelectRuleCollectionAndSetRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<SelectRuleCollectionAndSetRequest>(p, a);
    }
};

// ---- 2001 and 2003: a frame's rule tag read (appending the tag's action codes to the list when one is given)
// or written; 2032: cleared (no tag).
struct FrameRuleTagRequest {
    RuleObjectRef frame{};                        // P+96
    objectRuleSlugRec* tag = nullptr;             // P+128: filled by 2001, read by 2003
    std::vector<int32_t>* actionCodes = nullptr;  // A+584 (2001 only), or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire& a)
    {
        p.Bytes(rules_wire::kItemOffset, self.frame);
        p.Pointer(rules_wire::kTagOffset, self.tag);
        a.Pointer(rules_wire::kActionCodesSlot, self.actionCodes);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static FrameRuleTagRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<FrameRuleTagRequest>(p, a);
    }
};

// ---- 2002 and 2004: a page's rule tag read or written; 2033: cleared (no tag). The page number is 1-based.
struct PageRuleTagRequest {
    IDocument* document = nullptr;                // P+88
    int32_t pageNumber = 0;                       // P+32
    objectRuleSlugRec* tag = nullptr;             // P+128
    std::vector<int32_t>* actionCodes = nullptr;  // A+584 (2002 only), or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire& a)
    {
        p.Pointer(rules_wire::kDocumentOffset, self.document);
        p.Int32(rules_wire::kPageNumberOffset, self.pageNumber);
        p.Pointer(rules_wire::kTagOffset, self.tag);
        a.Pointer(rules_wire::kActionCodesSlot, self.actionCodes);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static PageRuleTagRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<PageRuleTagRequest>(p, a);
    }
};

// What an evaluation does with the actions of the rules that match (the int16 the evaluation requests point to).
// A number that is none of these runs and collects no action.
enum class RuleEvaluationMode : int16_t {
    kAllActions = 0,           // every action; text-run actions go to list 2, the others to list 1
    kDataActions = 1,          // the data actions only, collected in list 1
    kTestOnly = 2,             // nothing runs or is collected: the matches are recorded (the test rule dialog)
    kDataAndLayerActions = 3,  // the data and layer actions, nothing collected
};

// ---- 2005, 2006 and 2007: a rule set evaluated for a link's data (2005), an item (2006) or a page (2007).
struct RuleEvaluationRequest {
    RuleEvaluationContext* context = nullptr;  // P+136
    Ptr* data = nullptr;                       // P+0: the link's current data (2005), may be replaced
    int32_t* length = nullptr;                 // P+8: its length (2005)
    int16_t* encoding = nullptr;               // P+16: 1 when the data is UTF-8 (the receiver only reads it); null
                                               //       from the main merge plug-in for 2006 and 2007
    RuleActionList* list1 = nullptr;           // P+144
    RuleActionList* list2 = nullptr;           // P+152
    const int16_t* mode = nullptr;             // P+160: a RuleEvaluationMode
    IDocument* document = nullptr;             // P+88 (2007)
    int16_t parentPageOption = 0;              // P+176 (2007)
    RuleRequestModeSlots modeSlots;            // A+584, A+592
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire& a)
    {
        p.Pointer(rules_wire::kContextOffset, self.context);
        p.Pointer(rules_wire::kDataOffset, self.data);
        p.Pointer(rules_wire::kLengthOffset, self.length);
        p.Pointer(rules_wire::kEncodingOffset, self.encoding);
        p.Pointer(rules_wire::kList1Offset, self.list1);
        p.Pointer(rules_wire::kList2Offset, self.list2);
        p.Pointer(rules_wire::kModeOffset, self.mode);
        p.Pointer(rules_wire::kDocumentOffset, self.document);
        p.Int16(rules_wire::kParentOptionOffset, self.parentPageOption);
        RuleRequestModeSlots::Fields(self.modeSlots, a);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static RuleEvaluationRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<RuleEvaluationRequest>(p, a);
    }
};

// ---- 2008, 2009, 2013 (one name), 2010 and 2011 (source or old name, target or new name).
struct RuleCollectionRequest {
    const uint8_t* collectionName = nullptr;  // P+48
    const uint8_t* secondName = nullptr;      // P+56 (2010, 2011)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kSecondNameOffset, self.secondName);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static RuleCollectionRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<RuleCollectionRequest>(p, a);
    }
};

// ---- 2012: the links the collection's rules use that the record definition does not define.
struct CountUndefinedRuleLinksRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kCountUndefinedRuleLinks;
    const uint8_t* collectionName = nullptr;  // P+48
    int32_t* count = nullptr;                 // P+24, filled
    uint8_t* firstName = nullptr;             // P+72: a 256-byte buffer for the first such link's name
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kCountOffset, self.count);
        p.Pointer(rules_wire::kNameBufferOffset, self.firstName);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static CountUndefinedRuleLinksRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<CountUndefinedRuleLinksRequest>(p, a);
    }
};

// ---- 2014: the current rules written into a new store block that the sender owns and frees.
struct SaveRulesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kSaveRules;
    Ptr* block = nullptr;       // P+0, filled
    uint32_t* length = nullptr; // P+8, filled
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kDataOffset, self.block);
        p.Pointer(rules_wire::kLengthOffset, self.length);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static SaveRulesRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<SaveRulesRequest>(p, a);
    }
};

// ---- 2015: the named collection's store replaced by the block (none or length 0: an empty collection).
struct LoadRulesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kLoadRules;
    const uint8_t* collectionName = nullptr;  // P+48
    const Ptr* block = nullptr;               // P+0
    const int32_t* length = nullptr;          // P+8
    const char* keptDocumentName = nullptr;   // P+168: the sender's zero-terminated document name, or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kDataOffset, self.block);
        p.Pointer(rules_wire::kLengthOffset, self.length);
        p.Pointer(rules_wire::kKeptDocumentNameOffset, self.keptDocumentName);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static LoadRulesRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<LoadRulesRequest>(p, a);
    }
};

// ---- 2016: the index-th collection's name.
struct GetRuleCollectionNameAtRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleCollectionNameAt;
    uint8_t* name = nullptr;  // P+48: a 256-byte buffer, filled
    int32_t index = 0;        // P+36
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.name);
        p.Int32(rules_wire::kIndexOffset, self.index);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static GetRuleCollectionNameAtRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<GetRuleCollectionNameAtRequest>(p, a);
    }
};

// ---- 2017: the index-th set's name and kind.
struct GetRuleSetNameAtRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleSetNameAt;
    const uint8_t* collectionName = nullptr;  // P+48
    uint8_t* name = nullptr;                  // P+64: a 256-byte buffer, filled
    int16_t* kind = nullptr;                  // P+40: filled, or null
    int32_t index = 0;                        // P+36
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kSetNameOffset, self.name);
        p.Pointer(rules_wire::kKindOffset, self.kind);
        p.Int32(rules_wire::kIndexOffset, self.index);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static GetRuleSetNameAtRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<GetRuleSetNameAtRequest>(p, a);
    }
};

// ---- 2022, 2023 and 2037: a character style, a paragraph style or a case applied to [start, start + length)
// of the text model, as the actions of a rule would.
struct RuleTextRunRequest {
    ITextModel* text = nullptr;        // P+112
    int32_t start = 0;                 // P+120
    int32_t length = 0;                // P+124
    const char* name = nullptr;        // P+80: the style or case name, zero-terminated
    int32_t recordNumber = 0;          // P+36
    const uint8_t* setName = nullptr;  // P+64: the rule set's name, for error messages
    RuleObjectRef item{};              // P+96
    RuleRequestModeSlots modeSlots;    // A+584, A+592
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire& a)
    {
        p.Pointer(rules_wire::kTextModelOffset, self.text);
        p.Int32(rules_wire::kStartOffset, self.start);
        p.Int32(rules_wire::kRangeLengthOffset, self.length);
        p.Pointer(rules_wire::kStyleNameOffset, self.name);
        p.Int32(rules_wire::kIndexOffset, self.recordNumber);
        p.Pointer(rules_wire::kSetNameOffset, self.setName);
        p.Bytes(rules_wire::kItemOffset, self.item);
        RuleRequestModeSlots::Fields(self.modeSlots, a);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static RuleTextRunRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<RuleTextRunRequest>(p, a);
    }
};

// ---- 2026: a rule set checked before use; the problems fill the list.
struct VerifyRuleSetRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kVerifyRuleSet;
    const uint8_t* collectionName = nullptr;  // P+48 (empty: the current record definition's)
    const uint8_t* setName = nullptr;         // P+64
    const int16_t* expectedKind = nullptr;    // P+40
    RuleActionList* problems = nullptr;       // P+144
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kSetNameOffset, self.setName);
        p.Pointer(rules_wire::kKindOffset, self.expectedKind);
        p.Pointer(rules_wire::kList1Offset, self.problems);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static VerifyRuleSetRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<VerifyRuleSetRequest>(p, a);
    }
};

// ---- 2030: whether the rules palette is shown, answered in P's first byte (a 2,440-byte P).
struct IsRulesPaletteShownReply {
    static constexpr RulesSelector kSelector = RulesSelector::kIsRulesPaletteShown;
    static constexpr uint32_t kParameterAreaSize = kLargeReplyAreaSize;
    uint8_t shown = 0;  // P+0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p)
    {
        p.Byte(0, self.shown);
    }
    void Encode(uint8_t* p) const { busslots::EncodeFields(*this, p); }
    static IsRulesPaletteShownReply Decode(const uint8_t* p)
    {
        return busslots::DecodeFields<IsRulesPaletteShownReply>(p);
    }
};

// ---- 2035: the link names the set's criteria and actions use, appended to the two lists.
struct GetRuleSetLinkNamesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleSetLinkNames;
    const uint8_t* collectionName = nullptr;  // P+48 (empty: the current record definition's)
    const uint8_t* setName = nullptr;         // P+64
    RuleLinkNameList* criteriaLinks = nullptr; // P+184
    RuleLinkNameList* actionLinks = nullptr;   // P+192
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kCollectionOffset, self.collectionName);
        p.Pointer(rules_wire::kSetNameOffset, self.setName);
        p.Pointer(rules_wire::kCriteriaLinksOffset, self.criteriaLinks);
        p.Pointer(rules_wire::kActionLinksOffset, self.actionLinks);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static GetRuleSetLinkNamesRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<GetRuleSetLinkNamesRequest>(p, a);
    }
};

// ---- 2036: one 808-byte RuleStatusRecord appended per rule tag of the document's frames and pages.
struct CollectRuleStatusRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kCollectRuleStatus;
    IDocument* document = nullptr;     // P+88
    RuleStatusList* records = nullptr; // P+200
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& p, Wire&)
    {
        p.Pointer(rules_wire::kDocumentOffset, self.document);
        p.Pointer(rules_wire::kStatusListOffset, self.records);
    }
    void Encode(uint8_t* p, uint8_t* a) const { busslots::EncodeFields(*this, p, a); }
    static CollectRuleStatusRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return busslots::DecodeFields<CollectRuleStatusRequest>(p, a);
    }
};
