/*
 * Reads, writes and clears the rule tags of frames and pages, and reports a document's tags with
 * the state of the rule sets they name. Tag bytes pass through the document side object held in
 * the shared CorvaleState, and are converted to and from the record here. The status list and its
 * cursor live in the same state: CollectRuleStatus fills the list, reads it back through the
 * cursor and empties it. Erasing or clearing entries must reset the cursor.
 */
#include "rules/RuleTags.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "common/bytes/LittleEndianFields.h"
#include "rules/CorvaleState.h"
#include "rules/RuleDocumentSide.h"
#include "rules/RuleStore.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/RulesUtilities.h"

namespace {

constexpr const char* kApplySequenceFailedKey = "0xE6300kORVSErrorApplySequenceFailed";
// The number text of an older tag may run to byte 327; the field of version 2 ends before the key text.
constexpr size_t kNumberTextMax = 64;

RuleDocumentSide* Side() { return GetCorvaleState().documentSide; }

// A missing document side, a holder without a tag and data that cannot be converted all give the
// caller's notFound code. In those cases tag is untouched, so the -1 that the callers put in its
// status stays.
int16_t ReadTag(RuleTagHolder holder, const RuleItemRef& ref, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes,
                int16_t notFound)
{
    RuleDocumentSide* side = Side();
    std::vector<uint8_t> data;
    if (!side || !side->GetRuleTagData(holder, ref, data)) return notFound;
    if (ConvertRuleTag(data.data(), data.size(), tag) != 0) return notFound;
    // This replaces the status stored with the tag, also one taken over from an older tag.
    tag.status = 0;
    if (actionCodes) CollectRuleActionCodes(tag.setName.View(), actionCodes);
    return 0;
}

int16_t WriteTag(RuleTagHolder holder, const RuleItemRef* ref, const objectRuleSlugRec& tag)
{
    std::vector<uint8_t> packed;
    try {
        // Packing comes before the document is touched, so running out of memory leaves the stored
        // tag as it was and shows no alert.
        packed = PackRuleTag(tag);
    } catch (const std::bad_alloc&) {
        return kRuleTagNoMemory;
    }
    RuleDocumentSide* side = Side();
    // A null ref is how the page writer reports a page that was not found; it ends in the same
    // alert and code as a refused write.
    if (!side || !ref || !side->SetRuleTagData(holder, *ref, packed)) {
        CAlert::ErrorAlert(TranslateKey(kApplySequenceFailedKey));
        return kRulesRequestRefused;
    }
    return 0;
}

bool FindPage(IDocument* document, int32_t pageNumber, RuleItemRef& page)
{
    RuleDocumentSide* side = Side();
    // Callers count pages from 1 and the document side from 0: page 1 is looked up as 0, and page
    // 0 is refused.
    return side && document && pageNumber >= 1 && side->FindPage(document, pageNumber - 1, page);
}

const char* StatusTextKey(int16_t status)
{
    switch (status) {
    case 0: return "0xE6300kORVSRuleStatusOkStringKey";
    case kNoRuleStore: return "0xE6300kORVSRuleStatusSetsNotDefinedStringKey";
    case kRuleCollectionNotFound: return "0xE6300kORVSRuleStatusSetNotDefinedStringKey";
    case kRuleSetNotFound: return "0xE6300kORVSRuleStatusRuleNotDefinedStringKey";
    default: return "0xE6300kORVSRuleStatusUnknownStringKey";
    }
}

void ResetCursor()
{
    CorvaleState& state = GetCorvaleState();
    // The old iterator may point to an erased entry, so it is replaced, and index -1 makes the
    // next seek start from begin().
    state.statusCursor = state.statusList.end();
    state.statusCursorIndex = -1;
}

std::string DecimalPageNumber(int32_t pageIndex) { return std::to_string(pageIndex + 1); }

// The state of the set that a tag names, in the current rule collection.
int16_t TagSetStatus(const std::string& collection, const objectRuleSlugRec& tag)
{
    return FindRuleSet(collection, tag.setName.View(), nullptr);
}

}  // namespace

// Fills tag from stored bytes of either known version, and returns 1 for data too short for its
// version before tag changes. Null data and any other version return 0 and leave tag as it was.
int16_t ConvertRuleTag(const uint8_t* data, size_t size, objectRuleSlugRec& tag)
{
    if (!data) return 0;
    if (size < 4) return 1;
    const uint32_t version = LittleEndian::Get32(data);
    if (version == kRuleTagVersion) {
        if (size < kRuleTagSize) return 1;
        std::memcpy(static_cast<void*>(&tag), data, kRuleTagSize);
        return 0;
    }
    if (version == kOldRuleTagVersion) {
        if (size < kOldRuleTagSize) return 1;
        // Starting from a fresh record gives the fields that are not copied below their default
        // values.
        tag = objectRuleSlugRec();
        tag.version = kRuleTagVersion;
        tag.flags = data[4];
        std::memcpy(tag.setName.bytes, data + offsetof(objectRuleSlugRec, setName), sizeof tag.setName.bytes);
        const uint8_t* number = data + offsetof(objectRuleSlugRec, numberText);
        // The first byte is the length and the text follows. A length byte of 200 is cut to the
        // first 64 bytes.
        tag.numberText.Set(std::string_view(reinterpret_cast<const char*>(number + 1), std::min<size_t>(number[0], kNumberTextMax)));
        int32_t status;
        std::memcpy(&status, data + kOldRuleTagStatusOffset, sizeof status);
        tag.status = status;
        return 0;
    }
    return 0;
}

// Copies the record as it lies in memory, so its layout is the stored format. Its first four bytes
// are what ConvertRuleTag later reads as the version.
std::vector<uint8_t> PackRuleTag(const objectRuleSlugRec& tag)
{
    std::vector<uint8_t> bytes(kRuleTagSize);
    std::memcpy(bytes.data(), &tag, kRuleTagSize);
    return bytes;
}

int16_t ReadFrameRuleTag(const RuleItemRef& frame, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes)
{
    tag.status = -1;
    return ReadTag(RuleTagHolder::kFrame, frame, tag, actionCodes, kFrameRuleTagNotFound);
}

int16_t ReadPageRuleTag(IDocument* document, int32_t pageNumber, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes)
{
    tag.status = -1;
    RuleItemRef page;
    if (!FindPage(document, pageNumber, page)) return kPageRuleTagNotFound;
    return ReadTag(RuleTagHolder::kPage, page, tag, actionCodes, kPageRuleTagNotFound);
}

int16_t WriteFrameRuleTag(const RuleItemRef& frame, const objectRuleSlugRec& tag)
{
    return WriteTag(RuleTagHolder::kFrame, &frame, tag);
}

int16_t WritePageRuleTag(IDocument* document, int32_t pageNumber, const objectRuleSlugRec& tag)
{
    RuleItemRef page;
    const bool found = FindPage(document, pageNumber, page);
    return WriteTag(RuleTagHolder::kPage, found ? &page : nullptr, tag);
}

int16_t ClearFrameRuleTag(const RuleItemRef& frame)
{
    if (RuleDocumentSide* side = Side()) side->RemoveRuleTagData(RuleTagHolder::kFrame, frame);
    return 0;
}

int16_t ClearPageRuleTag(IDocument* document, int32_t pageNumber)
{
    RuleItemRef page;
    // FindPage succeeds only with a document side present, so Side() is not null here.
    if (FindPage(document, pageNumber, page)) Side()->RemoveRuleTagData(RuleTagHolder::kPage, page);
    return 0;
}

// Returns 0 when the entry was added and 1 when memory ran out, the reverse of the seek, get and
// remove functions, where 1 means success.
int16_t AddRuleStatusEntry(std::string_view setName, RuleSetKind kind, std::string_view locationText, int16_t status,
                           const RuleItemRef& item, const RuleItemRef& second)
{
    try {
        RuleStatusEntry entry;
        entry.setName.assign(setName.substr(0, 255));
        entry.kind = kind;
        entry.locationText.assign(locationText.substr(0, 63));
        entry.status = status;
        entry.item = item;
        entry.second = second;
        GetCorvaleState().statusList.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int32_t CountRuleStatusEntries() { return static_cast<int32_t>(GetCorvaleState().statusList.size()); }

// Steps from where the cursor last stood, so reading the list in order costs one step per entry:
// from index 2 to 5 is three steps forward. An index outside the list returns 0 and leaves the
// cursor alone.
int16_t SeekRuleStatusEntry(int32_t index)
{
    CorvaleState& state = GetCorvaleState();
    if (state.statusList.empty() || index < 0 || index >= CountRuleStatusEntries()) return 0;
    if (state.statusCursorIndex < 0) {
        state.statusCursor = state.statusList.begin();
        state.statusCursorIndex = 0;
    }
    while (state.statusCursorIndex < index) {
        ++state.statusCursor;
        ++state.statusCursorIndex;
    }
    while (state.statusCursorIndex > index) {
        --state.statusCursor;
        --state.statusCursorIndex;
    }
    return 1;
}

int16_t GetRuleStatusEntry(int32_t index, std::string* setName, int32_t* kind, std::string* locationText,
                           std::string* statusText, RuleItemRef* item, RuleItemRef* second)
{
    // Outputs are cleared first, so they hold no old values when the index is not found. Each may
    // be null.
    if (setName) setName->clear();
    if (kind) *kind = 0;
    if (locationText) locationText->clear();
    if (statusText) statusText->clear();
    if (item) *item = RuleItemRef();
    if (second) *second = RuleItemRef();
    const int16_t found = SeekRuleStatusEntry(index);
    if (found != 1) return found;
    const RuleStatusEntry& entry = *GetCorvaleState().statusCursor;
    if (setName) *setName = entry.setName;
    if (kind) *kind = static_cast<int32_t>(entry.kind);
    if (locationText) *locationText = entry.locationText;
    if (statusText) *statusText = TranslateKey(StatusTextKey(entry.status)).GetPlatformString().substr(0, 255);
    if (item) *item = entry.item;
    if (second) *second = entry.second;
    return 1;
}

int16_t RemoveRuleStatusEntry(int32_t index)
{
    const int16_t found = SeekRuleStatusEntry(index);
    if (found != 1) return found;
    CorvaleState& state = GetCorvaleState();
    // The later entries move down by one: to remove those at 1 and 2, remove index 1 twice.
    state.statusList.erase(state.statusCursor);
    ResetCursor();
    return 1;
}

void ClearRuleStatusList()
{
    GetCorvaleState().statusList.clear();
    ResetCursor();
}

int16_t CollectRuleStatus(IDocument* document, std::vector<RuleStatusRecordBytes>* records)
{
    if (!document) return kRulesNoDocument;
    RuleDocumentSide* side = Side();
    int16_t result = 0;
    if (!side) {
        result = kRulePassFailed;
    } else {
        std::string collection;
        GetCurrentDefinitionName(collection);
        // Unlike ReadTag it keeps the stored status; the entry's status comes from looking up the
        // set instead.
        auto tagOf = [&](RuleTagHolder holder, const RuleItemRef& ref, objectRuleSlugRec& tag) {
            std::vector<uint8_t> data;
            return side->GetRuleTagData(holder, ref, data) && ConvertRuleTag(data.data(), data.size(), tag) == 0;
        };
        const int16_t frames = side->WalkDocumentFrames(document, [&](const RuleItemRef& item, int32_t pageIndex) {
            objectRuleSlugRec tag;
            if (!tagOf(RuleTagHolder::kFrame, item, tag)) return int16_t{0};
            // Page index 0 shows as 1; a negative index has no page number, so the item's parent
            // prefix stands in.
            const std::string location = pageIndex >= 0 ? DecimalPageNumber(pageIndex) : side->ParentPrefixOfItem(item);
            AddRuleStatusEntry(tag.setName.View(), RuleSetKind::kFrame, location, TagSetStatus(collection, tag), item,
                               RuleItemRef());
            return int16_t{0};
        });
        const int16_t pages =
            side->WalkDocumentPages(document, [&](const RuleItemRef& spread, const RuleItemRef& page, int32_t pageIndex) {
                objectRuleSlugRec tag;
                if (!tagOf(RuleTagHolder::kPage, page, tag)) return int16_t{0};
                AddRuleStatusEntry(tag.setName.View(), RuleSetKind::kPage, DecimalPageNumber(pageIndex),
                                   TagSetStatus(collection, tag), page, spread);
                return int16_t{0};
            });
        // Both walks run before either result is tested; one failure fails the pass and records
        // gets nothing.
        if (frames != 0 || pages != 0) result = kRulePassFailed;
    }
    if (result == 0 && records) {
        for (int32_t i = 0; i < CountRuleStatusEntries(); ++i) {
            RuleStatusRecord record;
            std::string setName, location, statusText;
            int32_t kind = 0;
            if (GetRuleStatusEntry(i, &setName, &kind, &location, &statusText, &record.item, &record.second) != 1) break;
            record.setName.Set(setName);
            record.kind = kind;
            record.locationText.Set(location);
            record.statusText.Set(statusText);
            RuleStatusRecordBytes bytes;
            std::memcpy(bytes.data(), &record, sizeof record);
            records->push_back(bytes);
        }
    }
    // Runs after a failure too, so entries of a broken pass do not reach the next one.
    ClearRuleStatusList();
    return result;
}
