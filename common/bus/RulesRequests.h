// The requests of the rules companion Corvale ('AQMw'), as its senders (the main merge plug-in, the output
// drivers, the matrix-symbol companion and Corvale itself) and its dispatcher lay them out. Each request is a
// struct of named slots with Encode (the sender fills the areas) and Decode (the receiver reads them); both sides
// include this header, so a slot that moves moves on both.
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

template <typename T>
T* PointerIn(const uint8_t* area, uint32_t offset)
{
    return area ? static_cast<T*>(GetAreaPointer(area, offset)) : nullptr;
}
inline void PutPointer(uint8_t* area, uint32_t offset, const void* pointer)
{
    if (area) SetAreaPointer(area, offset, pointer);
}
inline RuleObjectRef ObjectIn(const uint8_t* area, uint32_t offset)
{
    RuleObjectRef object{};
    if (area) std::memcpy(object.data(), area + offset, object.size());
    return object;
}
inline void PutObject(uint8_t* area, uint32_t offset, const RuleObjectRef& object)
{
    std::memcpy(area + offset, object.data(), object.size());
}

}  // namespace rules_wire

// The two bytes of the sender that the evaluation and text-run requests carry by address: the request-mode byte
// (a script's request is being served) and the show-alerts byte (a script asked to see alerts). The receiver
// copies both before the work starts; a null area or pointer keeps its own value.
struct RuleRequestModeSlots {
    const uint8_t* requestMode = nullptr;  // A+584
    const uint8_t* showAlerts = nullptr;   // A+592
    void Encode(uint8_t* a) const
    {
        rules_wire::PutPointer(a, rules_wire::kRequestModeSlot, requestMode);
        rules_wire::PutPointer(a, rules_wire::kShowAlertsSlot, showAlerts);
    }
    static RuleRequestModeSlots Decode(const uint8_t* a)
    {
        return {rules_wire::PointerIn<const uint8_t>(a, rules_wire::kRequestModeSlot),
                rules_wire::PointerIn<const uint8_t>(a, rules_wire::kShowAlertsSlot)};
    }
};

// ---- 2000: the collection (created when missing) and its set become current and the rules builder opens.
struct SelectRuleCollectionAndSetRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kSelectRuleCollectionAndSet;
    const uint8_t* collectionName = nullptr;  // P+48
    const uint8_t* setName = nullptr;         // P+64, or null
    const void* keptDocumentName = nullptr;   // P+168: the sender's kept merge document name (a PMString), or null
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kSetNameOffset, setName);
        rules_wire::PutPointer(p, rules_wire::kKeptDocumentNameOffset, keptDocumentName);
    }
    static SelectRuleCollectionAndSetRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<const uint8_t>(p, rules_wire::kSetNameOffset),
                rules_wire::PointerIn<const void>(p, rules_wire::kKeptDocumentNameOffset)};
    }
};

// ---- 2001 and 2003: a frame's rule tag read (appending the tag's action codes to the list when one is given)
// or written; 2032: cleared (no tag).
struct FrameRuleTagRequest {
    RuleObjectRef frame{};                        // P+96
    objectRuleSlugRec* tag = nullptr;             // P+128: filled by 2001, read by 2003
    std::vector<int32_t>* actionCodes = nullptr;  // A+584 (2001 only), or null
    void Encode(uint8_t* p, uint8_t* a) const
    {
        rules_wire::PutObject(p, rules_wire::kItemOffset, frame);
        rules_wire::PutPointer(p, rules_wire::kTagOffset, tag);
        rules_wire::PutPointer(a, rules_wire::kActionCodesSlot, actionCodes);
    }
    static FrameRuleTagRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return {rules_wire::ObjectIn(p, rules_wire::kItemOffset),
                rules_wire::PointerIn<objectRuleSlugRec>(p, rules_wire::kTagOffset),
                rules_wire::PointerIn<std::vector<int32_t>>(a, rules_wire::kActionCodesSlot)};
    }
};

// ---- 2002 and 2004: a page's rule tag read or written; 2033: cleared (no tag). The page number is 1-based.
struct PageRuleTagRequest {
    IDocument* document = nullptr;                // P+88
    int32_t pageNumber = 0;                       // P+32
    objectRuleSlugRec* tag = nullptr;             // P+128
    std::vector<int32_t>* actionCodes = nullptr;  // A+584 (2002 only), or null
    void Encode(uint8_t* p, uint8_t* a) const
    {
        rules_wire::PutPointer(p, rules_wire::kDocumentOffset, document);
        SetAreaInt32(p, rules_wire::kPageNumberOffset, pageNumber);
        rules_wire::PutPointer(p, rules_wire::kTagOffset, tag);
        rules_wire::PutPointer(a, rules_wire::kActionCodesSlot, actionCodes);
    }
    static PageRuleTagRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        return {rules_wire::PointerIn<IDocument>(p, rules_wire::kDocumentOffset),
                GetAreaInt32(p, rules_wire::kPageNumberOffset),
                rules_wire::PointerIn<objectRuleSlugRec>(p, rules_wire::kTagOffset),
                rules_wire::PointerIn<std::vector<int32_t>>(a, rules_wire::kActionCodesSlot)};
    }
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
    const int16_t* mode = nullptr;             // P+160
    IDocument* document = nullptr;             // P+88 (2007)
    int16_t parentPageOption = 0;              // P+176 (2007)
    RuleRequestModeSlots modeSlots;            // A+584, A+592
    void Encode(uint8_t* p, uint8_t* a) const
    {
        rules_wire::PutPointer(p, rules_wire::kContextOffset, context);
        rules_wire::PutPointer(p, rules_wire::kDataOffset, data);
        rules_wire::PutPointer(p, rules_wire::kLengthOffset, length);
        rules_wire::PutPointer(p, rules_wire::kEncodingOffset, encoding);
        rules_wire::PutPointer(p, rules_wire::kList1Offset, list1);
        rules_wire::PutPointer(p, rules_wire::kList2Offset, list2);
        rules_wire::PutPointer(p, rules_wire::kModeOffset, mode);
        rules_wire::PutPointer(p, rules_wire::kDocumentOffset, document);
        SetAreaInt16(p, rules_wire::kParentOptionOffset, parentPageOption);
        modeSlots.Encode(a);
    }
    static RuleEvaluationRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        RuleEvaluationRequest r;
        r.context = rules_wire::PointerIn<RuleEvaluationContext>(p, rules_wire::kContextOffset);
        r.data = rules_wire::PointerIn<Ptr>(p, rules_wire::kDataOffset);
        r.length = rules_wire::PointerIn<int32_t>(p, rules_wire::kLengthOffset);
        r.encoding = rules_wire::PointerIn<int16_t>(p, rules_wire::kEncodingOffset);
        r.list1 = rules_wire::PointerIn<RuleActionList>(p, rules_wire::kList1Offset);
        r.list2 = rules_wire::PointerIn<RuleActionList>(p, rules_wire::kList2Offset);
        r.mode = rules_wire::PointerIn<const int16_t>(p, rules_wire::kModeOffset);
        r.document = rules_wire::PointerIn<IDocument>(p, rules_wire::kDocumentOffset);
        r.parentPageOption = GetAreaInt16(p, rules_wire::kParentOptionOffset);
        r.modeSlots = RuleRequestModeSlots::Decode(a);
        return r;
    }
};

// ---- 2008, 2009, 2013 (one name), 2010 and 2011 (source or old name, target or new name).
struct RuleCollectionRequest {
    const uint8_t* collectionName = nullptr;  // P+48
    const uint8_t* secondName = nullptr;      // P+56 (2010, 2011)
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kSecondNameOffset, secondName);
    }
    static RuleCollectionRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<const uint8_t>(p, rules_wire::kSecondNameOffset)};
    }
};

// ---- 2012: the links the collection's rules use that the record definition does not define.
struct CountUndefinedRuleLinksRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kCountUndefinedRuleLinks;
    const uint8_t* collectionName = nullptr;  // P+48
    int32_t* count = nullptr;                 // P+24, filled
    uint8_t* firstName = nullptr;             // P+72: a 256-byte buffer for the first such link's name
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kCountOffset, count);
        rules_wire::PutPointer(p, rules_wire::kNameBufferOffset, firstName);
    }
    static CountUndefinedRuleLinksRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<int32_t>(p, rules_wire::kCountOffset),
                rules_wire::PointerIn<uint8_t>(p, rules_wire::kNameBufferOffset)};
    }
};

// ---- 2014: the current rules written into a new store block that the sender owns and frees.
struct SaveRulesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kSaveRules;
    Ptr* block = nullptr;       // P+0, filled
    uint32_t* length = nullptr; // P+8, filled
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kDataOffset, block);
        rules_wire::PutPointer(p, rules_wire::kLengthOffset, length);
    }
    static SaveRulesRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<Ptr>(p, rules_wire::kDataOffset),
                rules_wire::PointerIn<uint32_t>(p, rules_wire::kLengthOffset)};
    }
};

// ---- 2015: the named collection's store replaced by the block (none or length 0: an empty collection).
struct LoadRulesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kLoadRules;
    const uint8_t* collectionName = nullptr;  // P+48
    const Ptr* block = nullptr;               // P+0
    const int32_t* length = nullptr;          // P+8
    const char* keptDocumentName = nullptr;   // P+168: the sender's zero-terminated document name, or null
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kDataOffset, block);
        rules_wire::PutPointer(p, rules_wire::kLengthOffset, length);
        rules_wire::PutPointer(p, rules_wire::kKeptDocumentNameOffset, keptDocumentName);
    }
    static LoadRulesRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<const Ptr>(p, rules_wire::kDataOffset),
                rules_wire::PointerIn<const int32_t>(p, rules_wire::kLengthOffset),
                rules_wire::PointerIn<const char>(p, rules_wire::kKeptDocumentNameOffset)};
    }
};

// ---- 2016: the index-th collection's name.
struct GetRuleCollectionNameAtRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleCollectionNameAt;
    uint8_t* name = nullptr;  // P+48: a 256-byte buffer, filled
    int32_t index = 0;        // P+36
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, name);
        SetAreaInt32(p, rules_wire::kIndexOffset, index);
    }
    static GetRuleCollectionNameAtRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<uint8_t>(p, rules_wire::kCollectionOffset),
                GetAreaInt32(p, rules_wire::kIndexOffset)};
    }
};

// ---- 2017: the index-th set's name and kind.
struct GetRuleSetNameAtRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleSetNameAt;
    const uint8_t* collectionName = nullptr;  // P+48
    uint8_t* name = nullptr;                  // P+64: a 256-byte buffer, filled
    int16_t* kind = nullptr;                  // P+40: filled, or null
    int32_t index = 0;                        // P+36
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kSetNameOffset, name);
        rules_wire::PutPointer(p, rules_wire::kKindOffset, kind);
        SetAreaInt32(p, rules_wire::kIndexOffset, index);
    }
    static GetRuleSetNameAtRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<uint8_t>(p, rules_wire::kSetNameOffset),
                rules_wire::PointerIn<int16_t>(p, rules_wire::kKindOffset), GetAreaInt32(p, rules_wire::kIndexOffset)};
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
    void Encode(uint8_t* p, uint8_t* a) const
    {
        rules_wire::PutPointer(p, rules_wire::kTextModelOffset, text);
        SetAreaInt32(p, rules_wire::kStartOffset, start);
        SetAreaInt32(p, rules_wire::kRangeLengthOffset, length);
        rules_wire::PutPointer(p, rules_wire::kStyleNameOffset, name);
        SetAreaInt32(p, rules_wire::kIndexOffset, recordNumber);
        rules_wire::PutPointer(p, rules_wire::kSetNameOffset, setName);
        rules_wire::PutObject(p, rules_wire::kItemOffset, item);
        modeSlots.Encode(a);
    }
    static RuleTextRunRequest Decode(const uint8_t* p, const uint8_t* a)
    {
        RuleTextRunRequest r;
        r.text = rules_wire::PointerIn<ITextModel>(p, rules_wire::kTextModelOffset);
        r.start = GetAreaInt32(p, rules_wire::kStartOffset);
        r.length = GetAreaInt32(p, rules_wire::kRangeLengthOffset);
        r.name = rules_wire::PointerIn<const char>(p, rules_wire::kStyleNameOffset);
        r.recordNumber = GetAreaInt32(p, rules_wire::kIndexOffset);
        r.setName = rules_wire::PointerIn<const uint8_t>(p, rules_wire::kSetNameOffset);
        r.item = rules_wire::ObjectIn(p, rules_wire::kItemOffset);
        r.modeSlots = RuleRequestModeSlots::Decode(a);
        return r;
    }
};

// ---- 2026: a rule set checked before use; the problems fill the list.
struct VerifyRuleSetRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kVerifyRuleSet;
    const uint8_t* collectionName = nullptr;  // P+48 (empty: the current record definition's)
    const uint8_t* setName = nullptr;         // P+64
    const int16_t* expectedKind = nullptr;    // P+40
    RuleActionList* problems = nullptr;       // P+144
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kSetNameOffset, setName);
        rules_wire::PutPointer(p, rules_wire::kKindOffset, expectedKind);
        rules_wire::PutPointer(p, rules_wire::kList1Offset, problems);
    }
    static VerifyRuleSetRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<const uint8_t>(p, rules_wire::kSetNameOffset),
                rules_wire::PointerIn<const int16_t>(p, rules_wire::kKindOffset),
                rules_wire::PointerIn<RuleActionList>(p, rules_wire::kList1Offset)};
    }
};

// ---- 2030: whether the rules palette is shown, answered in P's first byte (a 2,440-byte P).
struct IsRulesPaletteShownReply {
    static constexpr RulesSelector kSelector = RulesSelector::kIsRulesPaletteShown;
    static constexpr uint32_t kParameterAreaSize = kLargeReplyAreaSize;
    uint8_t shown = 0;  // P+0
    void Encode(uint8_t* p) const { p[0] = shown; }
    static IsRulesPaletteShownReply Decode(const uint8_t* p) { return {p[0]}; }
};

// ---- 2035: the link names the set's criteria and actions use, appended to the two lists.
struct GetRuleSetLinkNamesRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kGetRuleSetLinkNames;
    const uint8_t* collectionName = nullptr;  // P+48 (empty: the current record definition's)
    const uint8_t* setName = nullptr;         // P+64
    RuleLinkNameList* criteriaLinks = nullptr; // P+184
    RuleLinkNameList* actionLinks = nullptr;   // P+192
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kCollectionOffset, collectionName);
        rules_wire::PutPointer(p, rules_wire::kSetNameOffset, setName);
        rules_wire::PutPointer(p, rules_wire::kCriteriaLinksOffset, criteriaLinks);
        rules_wire::PutPointer(p, rules_wire::kActionLinksOffset, actionLinks);
    }
    static GetRuleSetLinkNamesRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<const uint8_t>(p, rules_wire::kCollectionOffset),
                rules_wire::PointerIn<const uint8_t>(p, rules_wire::kSetNameOffset),
                rules_wire::PointerIn<RuleLinkNameList>(p, rules_wire::kCriteriaLinksOffset),
                rules_wire::PointerIn<RuleLinkNameList>(p, rules_wire::kActionLinksOffset)};
    }
};

// ---- 2036: one 808-byte RuleStatusRecord appended per rule tag of the document's frames and pages.
struct CollectRuleStatusRequest {
    static constexpr RulesSelector kSelector = RulesSelector::kCollectRuleStatus;
    IDocument* document = nullptr;     // P+88
    RuleStatusList* records = nullptr; // P+200
    void Encode(uint8_t* p, uint8_t*) const
    {
        rules_wire::PutPointer(p, rules_wire::kDocumentOffset, document);
        rules_wire::PutPointer(p, rules_wire::kStatusListOffset, records);
    }
    static CollectRuleStatusRequest Decode(const uint8_t* p, const uint8_t*)
    {
        return {rules_wire::PointerIn<IDocument>(p, rules_wire::kDocumentOffset),
                rules_wire::PointerIn<RuleStatusList>(p, rules_wire::kStatusListOffset)};
    }
};
