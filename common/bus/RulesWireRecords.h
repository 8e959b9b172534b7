// The records that cross the module message bus between the main merge plug-in and Corvale, byte for byte, in
// the host's native (little-endian) order. They live in the sender's memory and the receiver reads and fills
// them through the addresses of a request, so each is a plain struct whose offsets are checked here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A host object reference (the host's UIDRef: a database address and a UID) as 16 opaque bytes. Rules pass
// it on to the main plug-in and to the document side; they never look inside. All zeros is the invalid one.
struct RuleItemRef {
    alignas(8) uint8_t bytes[16] = {};
    bool IsValid() const
    {
        for (uint8_t b : bytes)
            if (b != 0) return true;
        return false;
    }
    bool operator==(const RuleItemRef&) const = default;
};
static_assert(sizeof(RuleItemRef) == 16);

// A document of the host, passed by address in the requests; only the document side looks at it.
class IDocument;

// A length-prefixed string in a field of N bytes: byte 0 the length (at most N - 1), then the bytes.
template <size_t N>
struct PStringField {
    uint8_t bytes[N] = {};
    std::string_view View() const
    {
        const size_t length = bytes[0] < N ? bytes[0] : N - 1;
        return std::string_view(reinterpret_cast<const char*>(bytes + 1), length);
    }
    void Set(std::string_view text)
    {
        const size_t length = text.size() < N - 1 ? text.size() : N - 1;
        bytes[0] = static_cast<uint8_t>(length);
        if (length > 0) std::memcpy(bytes + 1, text.data(), length);
    }
};

// objectRuleSlugRec, the rule tag of a frame or page, version 2 (588 bytes):
//   offset  size  field
//        0     4  version, uint32: 2
//        4     1  flags, carried unchanged
//        5   256  set name, length-prefixed: the rule set the tag applies
//      261    65  number text, length-prefixed: a record position number as text
//      326   256  key text, length-prefixed
//      584     4  status, int32: -1 when the item carries no tag, else the status of reading it (0)
// Tags of older builds are version 1 and 332 bytes: version, flags, set name and number text at the same
// offsets (the number text field reaching to byte 327) and the status at 328.
struct objectRuleSlugRec {
    uint32_t version = 2;
    uint8_t flags = 0;
    PStringField<256> setName;
    PStringField<65> numberText;
    PStringField<256> keyText;
    uint8_t reserved582[2] = {};
    int32_t status = -1;
};
static_assert(sizeof(objectRuleSlugRec) == 588);
static_assert(offsetof(objectRuleSlugRec, flags) == 4);
static_assert(offsetof(objectRuleSlugRec, setName) == 5);
static_assert(offsetof(objectRuleSlugRec, numberText) == 261);
static_assert(offsetof(objectRuleSlugRec, keyText) == 326);
static_assert(offsetof(objectRuleSlugRec, status) == 584);
constexpr uint32_t kRuleTagVersion = 2;
constexpr size_t kRuleTagSize = 588;
constexpr uint32_t kOldRuleTagVersion = 1;
constexpr size_t kOldRuleTagSize = 332;
constexpr size_t kOldRuleTagStatusOffset = 328;

// What a rule set applies to (int16 in the rules store and where the rules companion reports or checks it).
enum class RuleSetKind : int16_t {
    kLink = 1,   // text and variable links
    kFrame = 2,  // frames
    kPage = 3,   // pages
};

// RuleEvaluationContext (1,608 bytes), filled by the main merge plug-in for an evaluation:
//   offset  size  field
//        0     4  record number: whose data is fetched and for which link references are expanded
//        4     4  page number, 1-based: the page that page actions act on; 2007 reads this page's tag
//        8     4  spread number (not read here)
//       16    16  item: the frame or text item being merged (invalid for pages)
//       32    16  page: passed on with the link-data request of a criterion
//       48   256  collection name; empty: the current record definition's
//      304   256  set name; empty: the set of the item's or page's rule tag
//      560     4  record number for criterion source 2
//      564     4  value for source 3: the page within the record
//      568     4  value for source 4: the spread number
//      572     1  confirm switch: each matching rule is shown for confirmation first
//      576     4  number (not read here)
//      580   256  text 1 (not read here)
//      836   256  text 2: passed on with every link-data request
//     1092   256  text 3: likewise
//     1348   256  text 4 (not read here)
struct RuleEvaluationContext {
    int32_t recordNumber = 0;
    int32_t pageNumber = 0;
    int32_t spreadNumber = 0;
    uint8_t reserved12[4] = {};
    RuleItemRef item;
    RuleItemRef page;
    PStringField<256> collectionName;
    PStringField<256> setName;
    int32_t source2RecordNumber = 0;
    int32_t source3Value = 0;
    int32_t source4Value = 0;
    uint8_t confirmSwitch = 0;
    uint8_t reserved573[3] = {};
    int32_t number = 0;
    PStringField<256> text1;
    PStringField<256> text2;
    PStringField<256> text3;
    PStringField<256> text4;
};
static_assert(sizeof(RuleEvaluationContext) == 1608);
static_assert(offsetof(RuleEvaluationContext, item) == 16);
static_assert(offsetof(RuleEvaluationContext, page) == 32);
static_assert(offsetof(RuleEvaluationContext, collectionName) == 48);
static_assert(offsetof(RuleEvaluationContext, setName) == 304);
static_assert(offsetof(RuleEvaluationContext, source2RecordNumber) == 560);
static_assert(offsetof(RuleEvaluationContext, source4Value) == 568);
static_assert(offsetof(RuleEvaluationContext, confirmSwitch) == 572);
static_assert(offsetof(RuleEvaluationContext, number) == 576);
static_assert(offsetof(RuleEvaluationContext, text1) == 580);
static_assert(offsetof(RuleEvaluationContext, text2) == 836);
static_assert(offsetof(RuleEvaluationContext, text3) == 1092);
static_assert(offsetof(RuleEvaluationContext, text4) == 1348);

// RuleAction as it crosses the bus (2,054 bytes): int16 code at 0, int16 status at 2, zero-terminated text of
// at most 2,049 bytes at 4. The problem list of a verification uses the same records as {int16 set kind,
// int16 problem code, text}.
struct RuleActionRecord {
    int16_t code = 0;
    int16_t status = 0;
    char data[2050] = {};
};
static_assert(sizeof(RuleActionRecord) == 2054);
static_assert(offsetof(RuleActionRecord, data) == 4);

// RuleActionList (67,784 bytes): an int16 count and room for 33 records, owned by the sender.
constexpr int16_t kRuleActionListCapacity = 33;
struct RuleActionList {
    int16_t count = 0;
    RuleActionRecord actions[kRuleActionListCapacity];
};
static_assert(sizeof(RuleActionList) == 67784);
static_assert(offsetof(RuleActionList, actions) == 2);

// RuleStatusRecord (808 bytes), one per rule tag in the reply of the rule usage request:
//   offset  size  field
//        0   256  set name, length-prefixed
//      256     4  kind, int32: 2 frame rule tag, 3 page rule tag
//      260   256  location text, length-prefixed: a page number or a parent page's prefix
//      516   256  status text, length-prefixed
//      776    16  item (the frame or the page)
//      792    16  second reference: a page's spread, for a frame the invalid reference
struct RuleStatusRecord {
    PStringField<256> setName;
    int32_t kind = 0;
    PStringField<256> locationText;
    PStringField<256> statusText;
    RuleItemRef item;
    RuleItemRef second;
};
static_assert(sizeof(RuleStatusRecord) == 808);
static_assert(offsetof(RuleStatusRecord, locationText) == 260);
static_assert(offsetof(RuleStatusRecord, statusText) == 516);
static_assert(offsetof(RuleStatusRecord, item) == 776);
static_assert(offsetof(RuleStatusRecord, second) == 792);

// Entries of the two name lists of the link-name request: 64-byte length-prefixed names.
using RuleLinkNameEntry = std::array<uint8_t, 64>;
