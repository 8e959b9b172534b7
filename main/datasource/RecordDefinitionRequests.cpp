/*
 * Carries out fetch, store and delete requests on the entries of a definition and on whole
 * definitions of a set, and makes, copies and frees definitions. The three kinds of entry share
 * one template, which works on packed tables of pointers; definition stores go through
 * StoreRecordDefinition, which changes a definition in place or builds one and lets an existing
 * one adopt it. The Edit functions pick the current set and definition and pass the request on.
 * Definitions, nodes, entries, signatures and rules stores are blocks of the set's zone, owned by
 * one definition at a time. A non-zero incoming status is answered unchanged and leaves the set as
 * it was.
 */
#include "main/datasource/RecordDefinitionRequests.h"

#include <cstring>
#include <memory>

#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/PStringUtils.h"

namespace {

// Names are Pascal strings: byte 0 holds the length and the text starts at byte 1. A null pointer
// counts as an empty name.
bool IsEmptyName(const uint8_t* name) { return !name || name[0] == 0; }

// The entry is zeroed, so fields that a caller does not fill read as 0. Null means the zone had no
// memory, and the caller turns that into its own status.
template <typename Entry>
Entry* NewZoneEntry(RecordDefinitionSet* set)
{
    Ptr block = AllocateInZone(static_cast<int32_t>(sizeof(Entry)), &set->zone);
    if (block) std::memset(block, 0, sizeof(Entry));
    return reinterpret_cast<Entry*>(block);
}

// A copy of a block of the set's zone (an empty block for none); null when memory runs out.
Ptr CopyZoneBlock(RecordDefinitionSet* set, const void* bytes, int32_t size)
{
    // A block is asked for even when the size is 0, so that callers can treat null as a failure
    // and not as an empty source.
    Ptr block = AllocateInZone(size, &set->zone);
    if (block && bytes && size > 0) std::memcpy(block, bytes, static_cast<size_t>(size));
    return block;
}

// The size of a rules store is not kept in the definition; it is asked from the block itself. No
// block counts as size 0.
int32_t BlockSize(Ptr block) { return block ? MemGetPtrSize(block) : 0; }

// Tables are packed: the used slots come first and the first null ends them. With entries in slots
// 0 to 2 the count is 3, and a full table stops the loop at Limit. Code that adds or removes
// entries must leave no gap, or the entries behind it are no longer found.
template <typename Entry, int32_t Limit>
int32_t EntryCount(Entry* const (&table)[Limit])
{
    int32_t count = 0;
    while (count < Limit && table[count]) ++count;
    return count;
}

template <typename Entry, int32_t Limit>
int32_t FindEntryIndex(Entry* const (&table)[Limit], const uint8_t* name)
{
    // An empty name matches nothing, not even an entry whose own name is empty.
    if (IsEmptyName(name)) return -1;
    // EqualPStringsNoCase answers 0 for equal names, so the test reads like a comparison and not
    // like a boolean. With duplicates the lowest slot wins.
    for (int32_t i = 0; i < Limit && table[i]; ++i)
        if (EqualPStringsNoCase(table[i]->name, name) == 0) return i;
    return -1;
}

// Frees entry i; the entries after it move up one slot and the last slot becomes empty.
template <typename Entry, int32_t Limit>
void RemoveEntryAt(RecordDefinitionSet* set, Entry* (&table)[Limit], int32_t i)
{
    const int32_t count = EntryCount(table);
    if (i < 0 || i >= count) return;
    FreeInZone(reinterpret_cast<Ptr>(table[i]), &set->zone);
    // With 5 entries and i = 1, the 3 pointers of slots 2 to 4 move to slots 1 to 3, and slot 4 is
    // then cleared. For the last entry the size is 0 and only the clearing remains.
    std::memmove(&table[i], &table[i + 1], sizeof(Entry*) * static_cast<size_t>(count - i - 1));
    table[count - 1] = nullptr;
}

// The common algorithm of the three entry requests. A new entry goes at `slot` (computed by the caller's
// rule) with the block's record under the request's name.
template <typename Entry, int32_t Limit, typename Request, typename SlotRule>
int16_t ApplyEntryRequest(RecordDefinitionSet* set, Entry* (&table)[Limit], Request* request, Entry& record,
                          int16_t noMemoryStatus, SlotRule slotFor, int16_t status)
{
    if (status != 0) return status;
    switch (request->operation) {
    case RequestOperation::kFetch: {
        const int32_t i = FindEntryIndex(table, request->name);
        // A missing record is reported in the request's result, while the status stays 0. The
        // caller's record is then left as it was.
        request->result = i < 0 ? kRequestNoSuchRecord : 0;
        if (i >= 0) record = *table[i];
        return 0;
    }
    case RequestOperation::kStore: {
        // A store without a name does nothing and leaves the result as the caller set it, as does
        // a store into a full table below.
        if (IsEmptyName(request->name)) return 0;
        // An entry of that name is overwritten in its slot, so replacing a record changes neither
        // its position nor its address. The slot rule applies to new entries only.
        const int32_t i = FindEntryIndex(table, request->name);
        if (i >= 0) {
            *table[i] = record;
        } else {
            const int32_t count = EntryCount(table);
            // This check also keeps the shift below inside the table, since it needs one free slot
            // after the last entry.
            if (count >= Limit) return 0;  // a full table stores nothing
            Entry* entry = NewZoneEntry<Entry>(set);
            // The table has not been touched yet, so running out of memory leaves it packed and
            // unchanged.
            if (!entry) return noMemoryStatus;
            *entry = record;
            const int32_t slot = slotFor(count);
            // Opens a gap at the slot: with 4 entries and slot 1, the 3 pointers of slots 1 to 3
            // move to slots 2 to 4. A slot equal to the count moves nothing.
            std::memmove(&table[slot + 1], &table[slot], sizeof(Entry*) * static_cast<size_t>(count - slot));
            table[slot] = entry;
            // The name inside the copied record may differ from the request's name; the request's
            // name wins, because later requests look the entry up by it. The text is passed
            // without its length byte, which goes in as the length.
            SetSlotText(entry->name, sizeof(entry->name), request->name + 1, request->name[0]);
            request->result = 0;
            set->changed = 1;
            return 0;
        }
        // The record just copied brought its own name along, so the slot is given the request's
        // name again.
        SetSlotText(table[i]->name, sizeof(table[i]->name), request->name + 1, request->name[0]);
        request->result = 0;
        set->changed = 1;
        return 0;
    }
    case RequestOperation::kDelete: {
        const int32_t i = FindEntryIndex(table, request->name);
        if (i < 0) {
            request->result = kRequestNoSuchRecord;
            return 0;
        }
        RemoveEntryAt(set, table, i);
        request->result = 0;
        set->changed = 1;
        return 0;
    }
    // Covers kStoreCopy, which has no meaning for entries, and numbers outside the enumeration;
    // the result is not set.
    default:
        return 0;
    }
}

// Copies every entry of the source table into the target table (empty before), each in the set's zone.
template <typename Entry, int32_t Limit>
bool CopyEntries(RecordDefinitionSet* set, Entry* (&target)[Limit], Entry* const (&source)[Limit])
{
    for (int32_t i = 0; i < Limit && source[i]; ++i) {
        Entry* entry = NewZoneEntry<Entry>(set);
        // Entries copied so far are already in the target table, so deleting the target definition
        // frees them too.
        if (!entry) return false;
        *entry = *source[i];
        target[i] = entry;
    }
    return true;
}

// Visits all slots and does not stop at the first null, then leaves the table empty so that no
// freed pointer stays in it.
template <typename Entry, int32_t Limit>
void FreeEntries(RecordDefinitionSet* set, Entry* (&table)[Limit])
{
    for (Entry*& entry : table) {
        if (entry) FreeInZone(reinterpret_cast<Ptr>(entry), &set->zone);
        entry = nullptr;
    }
}

// A copy of the signature text in the set's zone; the program's signature for none.
uint8_t* CopySignature(RecordDefinitionSet* set, const uint8_t* signature)
{
    // The buffer is declared outside the branch because signature may point to it until the copy
    // is made.
    uint8_t program[kNameSlotSize];
    if (!signature) {
        SetSlotText(program, sizeof(program), kProgramSignature);
        signature = program;
    }
    // The length byte is copied with the text: a signature of 4 characters takes 5 bytes.
    const int32_t size = signature[0] + 1;
    return reinterpret_cast<uint8_t*>(CopyZoneBlock(set, signature, size));
}

// Null for a null set as well as for an unknown name, so callers need a single test.
RecordDefinitionNode* FindNode(RecordDefinitionSet* set, const uint8_t* name)
{
    RecordDefinitionNode* node = nullptr;
    FindRecordDefinitionNode(set ? set->definitions : nullptr, name, &node, 0);
    return node;
}

// The definition named by the current record-definition name in the current set.
RecordDefinition* SelectedDefinition()
{
    RecordDefinitionNode* node = FindNode(GetCurrentRecordDefinitionSet(), GetCurrentRecordDefinitionName());
    return node ? node->definition : nullptr;
}

// Copies the fixed part of `from` over `to`, keeping to's name, signature and rules store.
void CopyFixedPartKeepingIdentity(RecordDefinition* to, const RecordDefinition* from)
{
    // Name, signature and rules store are put aside before the copy overwrites them. The last two
    // are blocks that the target owns; taking over the source's pointers would make two
    // definitions free the same block and lose the target's own.
    uint8_t name[kNameSlotSize];
    std::memcpy(name, to->name, sizeof(name));
    uint8_t* signature = to->signature;
    Ptr rulesStore = to->rulesStore;
    std::memmove(to, from, kRecordDefinitionFixedPartSize);
    std::memcpy(to->name, name, sizeof(name));
    to->signature = signature;
    to->rulesStore = rulesStore;
}

}  // namespace

int16_t ApplyExtractionRecordRequest(RecordDefinitionSet* set, RecordDefinition* definition,
                                     ExtractionRecordRequest* request, int16_t status)
{
    if (status != 0 || !set || !definition || !request) return status;
    // A new variable link goes before the first link whose name is greater than the record's own name.
    const auto slotFor = [&](int32_t count) {
        // With links A, C and D, a record named B passes A, stops at C and gets slot 1. An equal
        // name is passed over, so the new link goes after it; a name greater than all gets the
        // slot after the last.
        int32_t slot = 0;
        while (slot < count && ComparePStrings(definition->extractionRecords[slot]->name, request->record.name) <= 0)
            ++slot;
        return slot;
    };
    return ApplyEntryRequest(set, definition->extractionRecords, request, request->record,
                             kRDStatusExtractionRecordNoMemory, slotFor, status);
}

int16_t ApplySearchCriteriaRequest(RecordDefinitionSet* set, RecordDefinition* definition,
                                   SearchCriteriaRequest* request, int16_t status)
{
    if (status != 0 || !set || !definition || !request) return status;
    // Search criteria and style records take the first empty slot.
    const auto slotFor = [](int32_t count) { return count; };
    // The slot is the count itself, so existing entries stay where they are and the table keeps
    // the order of insertion.
    return ApplyEntryRequest(set, definition->searchCriteria, request, request->criteria,
                             kRDStatusSearchCriteriaNoMemory, slotFor, status);
}

int16_t ApplyStyleRecordRequest(RecordDefinitionSet* set, RecordDefinition* definition, StyleRecordRequest* request,
                                int16_t status)
{
    if (status != 0 || !set || !definition || !request) return status;
    const auto slotFor = [](int32_t count) { return count; };
    return ApplyEntryRequest(set, definition->styleRecords, request, request->record, kRDStatusStyleRecordNoMemory,
                             slotFor, status);
}

int16_t ApplyRecordDefinitionRequest(RecordDefinitionSet* set, RecordDefinitionRequest* request, int16_t status)
{
    if (status != 0 || !set || !request) return status;
    switch (request->operation) {
    case RequestOperation::kFetch: {
        RecordDefinitionNode* node = IsEmptyName(request->name) ? nullptr : FindNode(set, request->name);
        if (!node) {
            request->result = kRequestNoSuchRecord;
            return 0;
        }
        const RecordDefinition* definition = node->definition;
        // The signature slot of the request now points to the definition's own text, not to a
        // copy. It must not be freed by the caller and is good only while the definition keeps
        // that text; StoreRecordDefinition compares this pointer to see whether the signature was
        // changed.
        std::memcpy(&request->definition, definition, kRecordDefinitionFixedPartSize);
        // The rules store travels through the caller's variable instead, so the request must not
        // carry a pointer to the block in the set.
        request->definition.rulesStore = nullptr;
        if (request->rulesStore) {
            const int32_t size = BlockSize(definition->rulesStore);
            // A definition without rules still gives the caller a block, of size 0, which the
            // caller has to free like any other.
            Ptr copy = MemNewPtr(static_cast<uint32_t>(size));
            if (!copy) {
                *request->rulesStore = nullptr;
                request->result = kRequestNoSuchRecord;
                return kRDStatusFetchedRulesNoMemory;
            }
            if (size > 0) std::memcpy(copy, definition->rulesStore, static_cast<size_t>(size));
            *request->rulesStore = copy;
        }
        request->result = 0;
        return 0;
    }
    case RequestOperation::kStore:
    case RequestOperation::kStoreCopy: {
        if (IsEmptyName(request->name)) return 0;
        // A move needs the name of its source. A kStoreCopy without one passes, and
        // StoreRecordDefinition makes a new definition when it finds no source.
        if (request->operation == RequestOperation::kStore && IsEmptyName(request->definition.name)) return 0;
        status = StoreRecordDefinition(set, request, request->operation == RequestOperation::kStore, status);
        if (status == 0) request->result = 0;
        return status;
    }
    case RequestOperation::kDelete: {
        // Looked up before the delete: afterwards the node is gone, and a default definition may
        // have been made in its place.
        const bool found = FindNode(set, request->name) != nullptr;
        request->result = found ? 0 : kRequestNoSuchRecord;
        status = DeleteRecordDefinitionByName(set, request->name, status);
        // Marked even when the status is not 0, because the definition is removed before the
        // default one is checked.
        if (found) set->changed = 1;
        return status;
    }
    default:
        return 0;
    }
}

int16_t EditExtractionRecord(ExtractionRecordRequest* request, int16_t status)
{
    if (status != 0) return status;
    RecordDefinition* definition = SelectedDefinition();
    // Without a selected definition the request is not touched, so its result stays as the caller
    // set it.
    if (!definition) return status;
    return ApplyExtractionRecordRequest(GetCurrentRecordDefinitionSet(), definition, request, status);
}

int16_t EditSearchCriteria(SearchCriteriaRequest* request, int16_t status)
{
    if (status != 0) return status;
    RecordDefinition* definition = SelectedDefinition();
    if (!definition) return status;
    return ApplySearchCriteriaRequest(GetCurrentRecordDefinitionSet(), definition, request, status);
}

int16_t EditStyleRecord(StyleRecordRequest* request, int16_t status)
{
    if (status != 0) return status;
    RecordDefinition* definition = SelectedDefinition();
    if (!definition) return status;
    return ApplyStyleRecordRequest(GetCurrentRecordDefinitionSet(), definition, request, status);
}

int16_t EditRecordDefinition(RecordDefinitionRequest* request, int16_t status)
{
    if (status != 0) return status;
    // The current definition only has to exist; the request may name any definition of the current
    // set.
    if (!SelectedDefinition()) return status;
    return ApplyRecordDefinitionRequest(GetCurrentRecordDefinitionSet(), request, status);
}

int16_t ResetStyleRecords(const uint8_t* definitionName, int16_t status)
{
    RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    RecordDefinitionNode* node = FindNode(set, definitionName);
    if (!node) return status;
    RecordDefinition* definition = node->definition;
    // Whatever their names, every style record goes.
    while (status == 0 && definition->styleRecords[0]) {
        // Removing slot 0 moves the next record into it, so the loop ends when the table is empty.
        RemoveEntryAt(set, definition->styleRecords, 0);
        set->changed = 1;
    }
    if (status != 0) return status;
    // make_unique zeroes the request, so the default record holds 0 in all fields but those set
    // here.
    auto request = std::make_unique<StyleRecordRequest>();
    GetMessageName(kDefaultStyleRecordNameKey, request->name);
    request->record.checkPrice = 1;
    request->operation = RequestOperation::kStore;
    return ApplyStyleRecordRequest(set, definition, request.get(), status);
}

int16_t ResetSearchCriteria(const uint8_t* definitionName, int16_t status)
{
    RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    RecordDefinitionNode* node = FindNode(set, definitionName);
    if (!node) return status;
    RecordDefinition* definition = node->definition;
    while (status == 0 && definition->searchCriteria[0]) {
        // Works as in ResetStyleRecords: the table closes up behind slot 0 until nothing is left.
        RemoveEntryAt(set, definition->searchCriteria, 0);
        set->changed = 1;
    }
    if (status != 0) return status;
    auto request = std::make_unique<SearchCriteriaRequest>();
    GetMessageName(kDefaultSearchCriteriaNameKey, request->name);
    request->operation = RequestOperation::kStore;
    return ApplySearchCriteriaRequest(set, definition, request.get(), status);
}

int16_t CopyRecordDefinition(RecordDefinitionSet* set, const RecordDefinitionNode* source, const uint8_t* newName,
                             const uint8_t* signature, RecordDefinitionNode** newNode, int16_t status)
{
    if (newNode) *newNode = nullptr;
    if (status != 0) return status;
    if (!set || !source) return 0;
    const RecordDefinition* from = source->definition;
    RecordDefinitionNode* node = nullptr;
    status = NewRecordDefinitionInSet(set, newName, RecordDefinitionDefaults::kProgram, &node, status);
    if (status != 0) return status;
    // Handed out before the copying starts, so that a caller can delete the half-made definition
    // when a later step fails. This function does not remove it.
    if (newNode) *newNode = node;
    RecordDefinition* to = node->definition;
    // Must come before the fixed part is copied, which keeps whatever signature the target has at
    // that moment.
    to->signature = CopySignature(set, signature);
    if (!to->signature) return kRDStatusDefinitionNoMemory;
    CopyFixedPartKeepingIdentity(to, from);
    // The copy is made before the old block is freed, so a failure leaves the definition with a
    // store it still owns.
    Ptr rules = CopyZoneBlock(set, from->rulesStore, BlockSize(from->rulesStore));
    if (!rules) return kRDStatusRulesStoreNoMemory;
    FreeInZone(to->rulesStore, &set->zone);
    to->rulesStore = rules;
    if (!CopyEntries(set, to->searchCriteria, from->searchCriteria)) return kRDStatusSearchCriteriaNoMemory;
    if (!CopyEntries(set, to->extractionRecords, from->extractionRecords)) return kRDStatusExtractionRecordNoMemory;
    if (!CopyEntries(set, to->styleRecords, from->styleRecords)) return kRDStatusStyleRecordNoMemory;
    // Unlike the first rules store, which gets a block even when the source has none, the second
    // is copied only when the source has one.
    if (from->secondRulesStore) {
        to->secondRulesStore = CopyZoneBlock(set, from->secondRulesStore, BlockSize(from->secondRulesStore));
        if (!to->secondRulesStore) return kRDStatusRulesStoreNoMemory;
    }
    return 0;
}

int16_t CreateRecordDefinition(RecordDefinitionSet* set, const uint8_t* name, const uint8_t* signature,
                               const uint8_t* searchCriteriaName, const uint8_t* variableLinkName,
                               const uint8_t* styleRecordName, RecordDefinitionNode** newNode, int16_t status)
{
    if (newNode) *newNode = nullptr;
    if (status != 0) return status;
    if (!set) return 0;
    RecordDefinitionNode* node = nullptr;
    status = NewRecordDefinitionInSet(set, name, RecordDefinitionDefaults::kProgram, &node, status);
    if (status != 0) return status;
    // As in CopyRecordDefinition, the caller gets the node before the steps that can fail and has
    // to delete it on a failure.
    if (newNode) *newNode = node;
    RecordDefinition* definition = node->definition;
    definition->signature = CopySignature(set, signature);
    if (!definition->signature) return kRDStatusDefinitionNoMemory;
    bool outOfMemory = false;
    if (!IsEmptyName(searchCriteriaName) && !InsertNewSearchCriteria(set, definition, searchCriteriaName, &outOfMemory))
        return kRDStatusSearchCriteriaNoMemory;
    if (!IsEmptyName(variableLinkName) && !InsertNewExtractionRecord(set, definition, variableLinkName, &outOfMemory))
        return kRDStatusExtractionRecordNoMemory;
    if (!IsEmptyName(styleRecordName)) {
        StyleRecord* style = InsertNewStyleRecord(set, definition, styleRecordName, &outOfMemory);
        if (!style) return kRDStatusStyleRecordNoMemory;
        style->checkPrice = 1;
        SetDefaultSizeSymbols(style);
    }
    return 0;
}

void AdoptRecordDefinitionContent(RecordDefinitionSet* set, RecordDefinitionNode* keeper, RecordDefinitionNode* made)
{
    if (!set || !keeper || !made || keeper == made) return;
    // The two records trade contents; `made` then goes with what the keeper held before. The nodes keep their
    // definitions, and each node's name refers to its own definition's name field, which now holds the new name.
    auto held = std::make_unique<RecordDefinition>();
    // The whole records are swapped as bytes, so the pointers to entries, signature and rules
    // stores change owner without a block being copied or freed. Each block still belongs to
    // exactly one definition, and a pointer to the keeper's definition stays good.
    std::memcpy(static_cast<void*>(held.get()), keeper->definition, sizeof(RecordDefinition));
    std::memcpy(static_cast<void*>(keeper->definition), made->definition, sizeof(RecordDefinition));
    std::memcpy(static_cast<void*>(made->definition), held.get(), sizeof(RecordDefinition));
    // Frees what the keeper held before the swap. If the keeper's definition is the current one it
    // stays current, since the delete compares addresses and not names.
    DeleteRecordDefinitionNode(set, made);
    ReorderRecordDefinitionNode(set, keeper);
}

int16_t StoreRecordDefinition(RecordDefinitionSet* set, RecordDefinitionRequest* request, bool move, int16_t status)
{
    if (status != 0) return status;
    if (!set || !request) return 0;
    // Target is the definition that has the request's name now; source is the one named inside the
    // request's fixed part, where the block usually came from. Both are looked up before anything
    // changes.
    RecordDefinitionNode* target = FindNode(set, request->name);
    RecordDefinitionNode* source = FindNode(set, request->definition.name);
    // The definition that takes the block. A definition already in the set is changed where it is, so that a
    // pointer to it that a caller holds stays good: stored under its own name, renamed (a move to a free name)
    // or given another definition's content (a store over it).
    RecordDefinitionNode* made = nullptr;
    // Take a block whose source is A, stored under the name B. A move with no B renames A in
    // place. If B exists, A is copied, B adopts the copy, and a move then deletes A. A kStoreCopy
    // with no B adds the copy beside A. When A is not in the set, a definition with default
    // entries is made instead of the copy.
    if (source && (source == target || (move && !target))) {
        made = source;
        uint8_t* signature = made->definition->signature;
        // An unchanged request still carries the definition's own pointer, and then nothing is
        // copied. Otherwise the new text is copied before the old one is freed, so a failure
        // leaves the old signature in place.
        if (request->definition.signature != signature) {
            uint8_t* copy = CopySignature(set, request->definition.signature);
            if (!copy) return kRDStatusDefinitionNoMemory;
            if (signature) FreeInZone(reinterpret_cast<Ptr>(signature), &set->zone);
            made->definition->signature = copy;
        }
        // A renamed definition stops being current: the current name no longer finds it.
        EngineGlobals& globals = GetEngineGlobals();
        // This has to run before the name is overwritten below; after that the two names would be
        // equal and the rename would go unseen. A change of case only is no rename here.
        if (globals.currentDefinition == made->definition &&
            EqualPStringsNoCase(made->definition->name, request->name) != 0)
            globals.currentDefinition = nullptr;
        SetSlotText(made->definition->name, sizeof(made->definition->name), request->name + 1, request->name[0]);
        // The list is kept in name order, and the new name may belong elsewhere.
        ReorderRecordDefinitionNode(set, made);
        set->changed = 1;
    } else {
        if (source) {
            // Entries and the second rules store come from the source here; the request supplies
            // the fixed part and, if given, the rules store further down.
            status = CopyRecordDefinition(set, source, request->name, request->definition.signature, &made, status);
        } else {
            uint8_t criteria[kNameSlotSize], link[kNameSlotSize], style[kNameSlotSize];
            GetMessageName(kDefaultSearchCriteriaNameKey, criteria);
            GetMessageName(kDefaultVariableLinkNameKey, link);
            GetMessageName(kDefaultStyleRecordNameKey, style);
            status = CreateRecordDefinition(set, request->name, request->definition.signature, criteria, link, style,
                                            &made, status);
        }
        if (status != 0) {
            // A half-made definition does not stay beside the one it was to replace.
            if (made) DeleteRecordDefinitionNode(set, made);
            return status;
        }
        set->changed = 1;
        if (target) {
            // Until this call the set holds two definitions of the same name, the target and the
            // one just made.
            AdoptRecordDefinitionContent(set, target, made);
            // The node that made referred to has been freed by the adoption.
            made = target;
        }
    }

    RecordDefinition* definition = made->definition;
    // The block's name field still holds the source's name, so the name given to the definition
    // above must be kept.
    CopyFixedPartKeepingIdentity(definition, &request->definition);
    if (request->rulesStore && *request->rulesStore) {
        Ptr rules = CopyZoneBlock(set, *request->rulesStore, BlockSize(*request->rulesStore));
        if (!rules) return kRDStatusRulesStoreNoMemory;
        // Freed only once the copy exists, so running out of memory leaves the definition with its
        // former store.
        FreeInZone(definition->rulesStore, &set->zone);
        definition->rulesStore = rules;
    }
    // The field names are taken in byte order of their names, whatever order the block holds them in.
    std::memset(definition->fieldNames, 0, sizeof(definition->fieldNames));
    // Empty slots of the block are skipped, so the names end up without gaps even if the block has
    // some.
    for (const FieldNameEntry& entry : request->definition.fieldNames)
        if (entry.name[0] != 0) InsertFieldName(definition, entry.fieldNumber, entry.name);

    // After an in-place store, source and made are the same node, and deleting it would remove the
    // definition just stored.
    if (move && source && source != made) DeleteRecordDefinitionNode(set, source);
    return 0;
}

int16_t DeleteRecordDefinitionByName(RecordDefinitionSet* set, const uint8_t* name, int16_t status)
{
    if (status != 0) return status;
    RecordDefinitionNode* node = FindNode(set, name);
    // An unknown name is not an error, and the check for the default definition is then skipped
    // too.
    if (!node) return 0;
    DeleteRecordDefinitionNode(set, node);
    // The deleted definition may have been the default one. The changed flag is not set here;
    // ApplyRecordDefinitionRequest does that for its callers.
    return EnsureDefaultRecordDefinition(set, status);
}

void DeleteRecordDefinitionNode(RecordDefinitionSet* set, RecordDefinitionNode* node)
{
    if (!set || !node) return;
    RecordDefinition* definition = node->definition;
    // A definition that is current stops being current with its memory.
    EngineGlobals& globals = GetEngineGlobals();
    if (globals.currentDefinition == definition) globals.currentDefinition = nullptr;
    if (definition) {
        // The blocks that the definition refers to go first, because their pointers are read from
        // the definition's own memory.
        FreeEntries(set, definition->searchCriteria);
        FreeEntries(set, definition->extractionRecords);
        FreeEntries(set, definition->styleRecords);
        if (definition->rulesStore) FreeInZone(definition->rulesStore, &set->zone);
        if (definition->secondRulesStore) FreeInZone(definition->secondRulesStore, &set->zone);
        if (definition->signature) FreeInZone(reinterpret_cast<Ptr>(definition->signature), &set->zone);
        FreeInZone(reinterpret_cast<Ptr>(definition), &set->zone);
    }
    // The list is a ring: the next of a sole node is the node itself, and removing it empties the
    // set.
    if (node->next == node) {
        set->definitions = nullptr;
    } else {
        // In a ring of A, B and C with A first, deleting A links C to B in both directions, and B
        // becomes the start of the list.
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (set->definitions == node) set->definitions = node->next;
    }
    // The node goes last, since its links are read while it is taken out of the ring.
    FreeInZone(reinterpret_cast<Ptr>(node), &set->zone);
}
