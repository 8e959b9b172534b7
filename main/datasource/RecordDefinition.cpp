/*
 * Keeps record definitions in named sets. Each set has a zone of its own, from which its name,
 * definitions, list nodes and table entries are allocated, so freeing the zone releases them
 * together. Sets and the definitions within a set form circular, doubly linked lists sorted by
 * name, and a definition carries sorted pointer tables that end at their first null. While holds
 * are taken, discarded sets move to a retired list, which the last release frees. Lookups report
 * "not found" through a null or -1 output with status 0.
 */
#include "main/datasource/RecordDefinition.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/PStringUtils.h"
#include "main/foundation/EngineGlobals.h"

namespace {

// Zero-filled memory of the set's zone, or null.
void* ZoneBlock(RecordDefinitionSet* set, size_t size)
{
    Ptr block = AllocateInZone(static_cast<int32_t>(size), &set->zone);
    // The zeroes are relied on: pointer tables end at their first null and field names at their
    // first empty name, so a new definition starts with all of them empty.
    if (block) std::memset(block, 0, size);
    return block;
}

bool IsEmptyText(const uint8_t* text) { return !text || text[0] == 0; }

// Where a new entry of the name goes in a table filled from its first slot: before the first entry whose name
// is greater (byte order), so entries of equal names keep their order of arrival.
template <typename Entry>
int32_t SortedSlot(Entry* const* table, int32_t count, const uint8_t* name)
{
    // In a table of A, B, B, D a new B passes slots 0 to 2 and lands in slot 3, behind its equals.
    int32_t slot = 0;
    while (slot < count && ComparePStrings(table[slot]->name, name) <= 0) ++slot;
    return slot;
}

template <typename Entry, int32_t Limit>
int32_t CountEntries(Entry* const (&table)[Limit])
{
    int32_t count = 0;
    while (count < Limit && table[count]) ++count;
    return count;
}

// Answers null both for a full table and for failed memory; outOfMemory tells the two apart.
// Fullness is tested before allocating, so a refused entry takes nothing from the zone.
template <typename Entry, int32_t Limit>
Entry* InsertSorted(RecordDefinitionSet* set, Entry* (&table)[Limit], const uint8_t* name, bool* outOfMemory)
{
    *outOfMemory = false;
    const int32_t count = CountEntries(table);
    if (count >= Limit) return nullptr;
    auto* entry = static_cast<Entry*>(ZoneBlock(set, sizeof(Entry)));
    if (!entry) {
        *outOfMemory = true;
        return nullptr;
    }
    SetSlotText(entry->name, sizeof(entry->name), name + 1, name[0]);
    const int32_t slot = SortedSlot(table, count, entry->name);
    // Moves the entries from the slot onwards one place up. With 4 entries and slot 3 one pointer
    // moves; with the slot at the end none does. The limit test above guarantees a free place
    // behind the last entry.
    std::memmove(&table[slot + 1], &table[slot], sizeof(Entry*) * static_cast<size_t>(count - slot));
    table[slot] = entry;
    return entry;
}

template <typename Entry, int32_t Limit>
Entry* EntryAt(Entry* const (&table)[Limit], int32_t i)
{
    if (i < 0 || i >= Limit) return nullptr;
    // The table ends at its first empty slot: an entry behind a gap is not part of it.
    for (int32_t k = 0; k < i; ++k)
        if (!table[k]) return nullptr;
    return table[i];
}

// Ignores case although the table is sorted in byte order, so it has to walk from the start
// instead of searching by halves. An answer of 0 from the comparison means equal, and among
// several matches the first is taken.
template <typename Entry, int32_t Limit>
Entry* FindByName(Entry* const (&table)[Limit], const uint8_t* name)
{
    if (IsEmptyText(name)) return nullptr;
    for (int32_t i = 0; i < Limit && table[i]; ++i)
        if (EqualPStringsNoCase(table[i]->name, name) == 0) return table[i];
    return nullptr;
}

// Looks for the same pointer, not an equal name, so entries that share a name still get their own
// index.
template <typename Entry, int32_t Limit>
int32_t IndexOf(Entry* const (&table)[Limit], const Entry* entry)
{
    if (!entry) return -1;
    for (int32_t i = 0; i < Limit && table[i]; ++i)
        if (table[i] == entry) return i;
    return -1;
}

}  // namespace

// The head of the list of sets serves as the current set; the result is null when there are no
// sets.
RecordDefinitionSet* GetCurrentRecordDefinitionSet() { return GetRecordDefinitionState().sets; }

// ---- Texts in slots

void SetSlotText(uint8_t* slot, size_t slotSize, const void* bytes, size_t count)
{
    if (!slot || slotSize == 0) return;
    // One byte of the slot goes to the length, which itself cannot exceed 255: 40 bytes into a
    // 32-byte slot keep 31, and 300 bytes into a 400-byte slot keep 255. Null bytes give an empty
    // text.
    const size_t length = bytes ? std::min({count, slotSize - 1, size_t{255}}) : 0;
    if (length > 0) std::memmove(slot + 1, bytes, length);
    slot[0] = static_cast<uint8_t>(length);
    // No bytes of an older, longer text stay behind: the record is copied raw into index files.
    std::memset(slot + 1 + length, 0, slotSize - 1 - length);
}

void SetSlotText(uint8_t* slot, size_t slotSize, const char* text)
{
    SetSlotText(slot, slotSize, text, text ? std::strlen(text) : 0);
}

void SetSlotPath(char* slot, size_t slotSize, const void* bytes, size_t count)
{
    if (!slot || slotSize == 0) return;
    size_t length = bytes ? std::min(count, slotSize - 1) : 0;
    // A path ends at its first zero byte: nothing behind it is kept.
    if (const void* zero = length > 0 ? std::memchr(bytes, 0, length) : nullptr)
        length = static_cast<size_t>(static_cast<const char*>(zero) - static_cast<const char*>(bytes));
    if (length > 0) std::memmove(slot, bytes, length);
    std::memset(slot + length, 0, slotSize - length);
}

// Replaces control characters, DEL and both slashes first, then runs of two or more dots, so that
// no separator and no ".." remains in the name. Single dots stay: "a.b" is unchanged, "a..b"
// becomes "a__b", and "../x" turns into ".._x" and then "___x".
void NeutraliseDefinitionName(uint8_t* name)
{
    if (!name) return;
    const int length = name[0];
    for (int i = 1; i <= length; ++i) {
        const uint8_t c = name[i];
        if (c < 32 || c == 127 || c == '/' || c == '\\') name[i] = '_';
    }
    for (int i = 1; i <= length; ++i) {
        if (name[i] != '.') continue;
        int end = i;
        while (end <= length && name[end] == '.') ++end;
        if (end - i >= 2) std::fill(name + i, name + end, static_cast<uint8_t>('_'));
        i = end - 1;
    }
}

// ---- Sets

int16_t CreateRecordDefinitionSet(const uint8_t* name, RecordDefinitionSet** list, RecordDefinitionSet** newSet,
                                  int16_t status)
{
    if (newSet) *newSet = nullptr;
    if (status != 0) return status;
    // The set lies outside its own zone, because the zone's bookkeeping is a member of it. It
    // therefore needs two releases, the zone first and then the block. The cleared block also
    // gives the zone a zeroed start before its first allocation.
    auto* set = reinterpret_cast<RecordDefinitionSet*>(MemNewPtrClear(sizeof(RecordDefinitionSet)));
    if (!set) return kRDStatusSetNoMemory;
    const uint8_t length = name ? name[0] : 0;
    set->name = static_cast<uint8_t*>(ZoneBlock(set, size_t{length} + 1));
    if (!set->name) {
        FreeAllInZone(&set->zone);
        MemDisposePtr(reinterpret_cast<Ptr>(set));
        return kRDStatusSetNoMemory;
    }
    SetSlotText(set->name, size_t{length} + 1, name ? name + 1 : nullptr, length);
    if (list) {
        RecordDefinitionSet* first = *list;
        if (!first) {
            set->next = set->previous = set;
            *list = set;
        } else {
            // Finds the first set with a greater name and inserts before it. Without one the walk
            // comes back to the first set, and inserting before that in a ring means inserting at
            // the end. becomesFirst keeps the two cases apart, since only a new smallest name may
            // move the head.
            RecordDefinitionSet* before = first;
            bool becomesFirst = false;
            do {
                if (ComparePStrings(before->name, set->name) > 0) {
                    becomesFirst = before == first;
                    break;
                }
                before = before->next;
            } while (before != first);
            set->next = before;
            set->previous = before->previous;
            before->previous->next = set;
            before->previous = set;
            if (becomesFirst) *list = set;
        }
    } else {
        set->next = set->previous = set;
    }
    if (newSet) *newSet = set;
    return 0;
}

void FreeRecordDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** list)
{
    if (!set) return;
    // The list links are members of the set block, not of the zone, so they can still be read
    // below.
    FreeAllInZone(&set->zone);
    if (list && *list) {
        // Membership is checked first, so a set that belongs to another list or to none is freed
        // without changing this one.
        bool inList = false;
        RecordDefinitionSet* walk = *list;
        do {
            if (walk == set) inList = true;
            walk = walk->next;
        } while (walk != *list && !inList);
        if (inList) {
            if (set->next == set) {
                *list = nullptr;
            } else {
                set->previous->next = set->next;
                set->next->previous = set->previous;
                if (*list == set) *list = set->next;
            }
        }
    }
    MemDisposePtr(reinterpret_cast<Ptr>(set));
}

// Each round removes the head set and moves the pointer to the next one, or to null after the
// last, which ends the loop. Holds are not looked at here, so the sets must no longer be in use.
void FreeRecordDefinitionSets(RecordDefinitionSet** list)
{
    if (!list) return;
    while (*list) FreeRecordDefinitionSet(*list, list);
}

// ---- Holds

namespace {

// Compares addresses, so a definition of the same name in another set does not count. The loop
// condition covers an empty set, and the comparison with first ends the round.
bool SetHoldsDefinition(const RecordDefinitionSet* set, const RecordDefinition* definition)
{
    const RecordDefinitionNode* first = set->definitions;
    const RecordDefinitionNode* node = first;
    while (node) {
        if (node->definition == definition) return true;
        node = node->next;
        if (node == first) break;
    }
    return false;
}

}  // namespace

// Holds nest: each needs its own release, and the retired sets are freed when the count reaches 0.
// Pointers into a definition stay valid meanwhile even if DiscardRecordDefinitionSets takes its
// set away, unless FreeRetiredRecordDefinitionSets is called.
void HoldRecordDefinitions() { ++GetRecordDefinitionState().holds; }

void ReleaseRecordDefinitions()
{
    RecordDefinitionState& state = GetRecordDefinitionState();
    if (state.holds > 0) --state.holds;
    if (state.holds == 0) FreeRecordDefinitionSets(&state.retired);
}

// Empties the list whichever way its sets go: without holds each is freed, with holds each joins
// the retired ring and can no longer be reached from the list.
void DiscardRecordDefinitionSets(RecordDefinitionSet** list)
{
    if (!list || !*list) return;
    EngineGlobals& globals = GetEngineGlobals();
    RecordDefinitionState& state = GetRecordDefinitionState();
    while (RecordDefinitionSet* set = *list) {
        // The global pointer is dropped in both cases, before the set is freed or retired, so it
        // does not go on naming a definition whose set has left its list.
        if (globals.currentDefinition && SetHoldsDefinition(set, globals.currentDefinition))
            globals.currentDefinition = nullptr;
        if (state.holds == 0) {
            FreeRecordDefinitionSet(set, list);
            continue;
        }
        // Unlinked from its list and linked into the retired sets as a set of its own.
        if (set->next == set) {
            *list = nullptr;
        } else {
            set->previous->next = set->next;
            set->next->previous = set->previous;
            *list = set->next;
        }
        if (!state.retired) {
            set->next = set->previous = set;
            state.retired = set;
        } else {
            // Inserting before the head without moving it puts the set at the end of the ring, so
            // retired sets stand in order of arrival, not by name.
            set->next = state.retired;
            set->previous = state.retired->previous;
            state.retired->previous->next = set;
            state.retired->previous = set;
        }
    }
}

// Frees at once, whatever the hold count, so no pointer into a retired set may be used afterwards.
void FreeRetiredRecordDefinitionSets() { FreeRecordDefinitionSets(&GetRecordDefinitionState().retired); }

// ---- Definitions

namespace {

// Links the node into the set's list before the first node whose name is greater (after nodes of the same name).
void LinkNodeInOrder(RecordDefinitionSet* set, RecordDefinitionNode* node)
{
    RecordDefinitionNode* first = set->definitions;
    if (!first) {
        node->next = node->previous = node;
        set->definitions = node;
        return;
    }
    RecordDefinitionNode* before = first;
    bool becomesFirst = false;
    do {
        if (ComparePStrings(before->name, node->name) > 0) {
            becomesFirst = before == first;
            break;
        }
        before = before->next;
    } while (before != first);
    node->next = before;
    node->previous = before->previous;
    before->previous->next = node;
    before->previous = node;
    if (becomesFirst) set->definitions = node;
}

}  // namespace

int16_t NewRecordDefinitionInSet(RecordDefinitionSet* set, const uint8_t* name, RecordDefinitionDefaults defaults,
                                 RecordDefinitionNode** newNode, int16_t status)
{
    if (newNode) *newNode = nullptr;
    if (status != 0) return status;
    if (!set) return 0;
    auto* definition = static_cast<RecordDefinition*>(ZoneBlock(set, sizeof(RecordDefinition)));
    if (!definition) return kRDStatusDefinitionNoMemory;
    auto* node = static_cast<RecordDefinitionNode*>(ZoneBlock(set, sizeof(RecordDefinitionNode)));
    if (!node) {
        // The earlier allocations are undone by hand because the set lives on and would otherwise
        // keep the unused blocks in its zone until it is freed itself.
        FreeInZone(reinterpret_cast<Ptr>(definition), &set->zone);
        return kRDStatusDefinitionNoMemory;
    }
    // The rules store starts as a block of 0 bytes, so a finished definition has a non-null store.
    definition->rulesStore = AllocateInZone(0, &set->zone);
    if (!definition->rulesStore) {
        FreeInZone(reinterpret_cast<Ptr>(node), &set->zone);
        FreeInZone(reinterpret_cast<Ptr>(definition), &set->zone);
        return kRDStatusRulesStoreNoMemory;
    }
    if (name) SetSlotText(definition->name, sizeof(definition->name), name + 1, name[0]);
    definition->useKeyfieldCase = 1;
    SetSlotText(definition->fDelimiter, sizeof(definition->fDelimiter), ",");
    definition->textQualifierOn = 1;
    SetSlotText(definition->httpDataSourceName, sizeof(definition->httpDataSourceName), "URL");
    // A parser definition starts with the double quote as its text qualifier; any other gets
    // detection of both the qualifier and the record delimiter instead.
    if (defaults == RecordDefinitionDefaults::kParser) {
        SetSlotText(definition->textQualifier, sizeof(definition->textQualifier), "\"");
    } else {
        definition->autoDetectTextQualifier = 1;
        definition->osType = RecordDelimiter::kDetect;
    }

    // The node borrows the definition's name instead of copying it. Changing that name changes the
    // sort key in place, so ReorderRecordDefinitionNode has to follow.
    node->name = definition->name;
    node->definition = definition;
    LinkNodeInOrder(set, node);
    if (newNode) *newNode = node;
    return 0;
}

// Takes the node out and links it in again by its present name. If it was the head, the head moves
// on first, so that LinkNodeInOrder walks a ring without it.
void ReorderRecordDefinitionNode(RecordDefinitionSet* set, RecordDefinitionNode* node)
{
    if (!set || !node || !set->definitions) return;
    if (node->next == node) return;  // alone in the list
    node->previous->next = node->next;
    node->next->previous = node->previous;
    if (set->definitions == node) set->definitions = node->next;
    LinkNodeInOrder(set, node);
}

int32_t CountRecordDefinitions(const RecordDefinitionNode* list)
{
    if (!list) return 0;
    int32_t count = 0;
    const RecordDefinitionNode* node = list;
    do {
        ++count;
        node = node->next;
    } while (node != list);
    return count;
}

int32_t CountFieldNames(const RecordDefinition* definition)
{
    if (!definition) return 0;
    int32_t count = 0;
    while (count < kMaxFieldNames && definition->fieldNames[count].name[0] != 0) ++count;
    return count;
}

int32_t CountSearchCriteria(const RecordDefinition* definition)
{
    return definition ? CountEntries(definition->searchCriteria) : 0;
}

int32_t CountExtractionRecords(const RecordDefinition* definition)
{
    return definition ? CountEntries(definition->extractionRecords) : 0;
}

int32_t CountStyleRecords(const RecordDefinition* definition)
{
    return definition ? CountEntries(definition->styleRecords) : 0;
}

// An empty name is refused because it would mark the end of the table and hide the entries behind
// it. A full table also gives false and stays unchanged.
bool InsertFieldName(RecordDefinition* definition, int16_t fieldNumber, const uint8_t* name)
{
    if (!definition || IsEmptyText(name)) return false;
    const int32_t count = CountFieldNames(definition);
    if (count >= kMaxFieldNames) return false;
    FieldNameEntry entry{};
    entry.fieldNumber = fieldNumber;
    SetSlotText(entry.name, sizeof(entry.name), name + 1, name[0]);
    int32_t slot = 0;
    while (slot < count && ComparePStrings(definition->fieldNames[slot].name, entry.name) <= 0) ++slot;
    std::memmove(&definition->fieldNames[slot + 1], &definition->fieldNames[slot],
                 sizeof(FieldNameEntry) * static_cast<size_t>(count - slot));
    definition->fieldNames[slot] = entry;
    return true;
}

ExtractionRecord* InsertNewExtractionRecord(RecordDefinitionSet* set, RecordDefinition* definition,
                                            const uint8_t* name, bool* outOfMemory)
{
    return InsertSorted(set, definition->extractionRecords, name, outOfMemory);
}

SearchCriteria* InsertNewSearchCriteria(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                                        bool* outOfMemory)
{
    return InsertSorted(set, definition->searchCriteria, name, outOfMemory);
}

StyleRecord* InsertNewStyleRecord(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                                  bool* outOfMemory)
{
    return InsertSorted(set, definition->styleRecords, name, outOfMemory);
}

// Switches the size symbol on in each price style and writes the default character with a zero
// behind it, replacing the symbol that was there.
void SetDefaultSizeSymbols(StyleRecord* record)
{
    if (!record) return;
    for (PriceStyle& style : record->priceStyles) {
        style.currency.sizeSymbolOn = 1;
        style.currency.sizeSymbol[0] = kDefaultSizeSymbol;
        style.currency.sizeSymbol[1] = 0;
    }
}

// ---- Lookups

int16_t GetRecordDefinitionAtInList(const RecordDefinitionNode* list, int32_t n, RecordDefinition** definition,
                                    int16_t status)
{
    if (status != 0) return status;
    if (!definition) return 0;
    *definition = nullptr;
    if (!list || n < 0) return 0;
    const RecordDefinitionNode* node = list;
    for (int32_t i = 0; i < n; ++i) {
        node = node->next;
        // Coming back to the start means that n is past the end: in a list of 3, n = 3 returns to
        // the first node and leaves the output null with status 0.
        if (node == list) return 0;
    }
    *definition = node->definition;
    return 0;
}

int16_t GetRecordDefinitionAt(int32_t n, RecordDefinition** definition, int16_t status)
{
    if (status != 0) return status;
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    return GetRecordDefinitionAtInList(set ? set->definitions : nullptr, n, definition, status);
}

// Case is ignored, so "List" finds "LIST", and the first match in list order wins.
int16_t FindRecordDefinitionNode(const RecordDefinitionNode* list, const uint8_t* name, RecordDefinitionNode** node,
                                 int16_t status)
{
    if (status != 0) return status;
    if (!node) return 0;
    *node = nullptr;
    if (!list || IsEmptyText(name)) return 0;
    const RecordDefinitionNode* walk = list;
    do {
        if (EqualPStringsNoCase(walk->name, name) == 0) {
            *node = const_cast<RecordDefinitionNode*>(walk);
            return 0;
        }
        walk = walk->next;
    } while (walk != list);
    return 0;
}

int16_t FindRecordDefinitionInList(const RecordDefinitionNode* list, const uint8_t* name,
                                   RecordDefinition** definition, int16_t status)
{
    if (status != 0) return status;
    if (!definition) return 0;
    *definition = nullptr;
    RecordDefinitionNode* node = nullptr;
    FindRecordDefinitionNode(list, name, &node, 0);
    if (node) *definition = node->definition;
    return 0;
}

int16_t FindRecordDefinition(const uint8_t* name, RecordDefinition** definition, int16_t status)
{
    if (status != 0) return status;
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    return FindRecordDefinitionInList(set ? set->definitions : nullptr, name, definition, status);
}

int16_t GetRecordDefinitionIndexInList(const RecordDefinitionNode* list, const RecordDefinition* definition,
                                       int32_t* index, int16_t status)
{
    if (status != 0) return status;
    if (!index) return 0;
    *index = -1;
    if (!list || !definition) return 0;
    const RecordDefinitionNode* node = list;
    int32_t i = 0;
    do {
        if (node->definition == definition) {
            *index = i;
            return 0;
        }
        node = node->next;
        ++i;
    } while (node != list);
    return 0;
}

int16_t GetRecordDefinitionIndex(const RecordDefinition* definition, int32_t* index, int16_t status)
{
    if (status != 0) return status;
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    return GetRecordDefinitionIndexInList(set ? set->definitions : nullptr, definition, index, status);
}

// An index outside the table or behind its first null gives a null record with status 0, while a
// pending status leaves the output untouched.
int16_t GetExtractionRecordAt(const RecordDefinition* definition, int32_t i, ExtractionRecord** record,
                              int16_t status)
{
    if (status != 0) return status;
    if (!record) return 0;
    *record = definition ? EntryAt(definition->extractionRecords, i) : nullptr;
    return 0;
}

int16_t GetSearchCriteriaAt(const RecordDefinition* definition, int32_t i, SearchCriteria** criteria, int16_t status)
{
    if (status != 0) return status;
    if (!criteria) return 0;
    *criteria = definition ? EntryAt(definition->searchCriteria, i) : nullptr;
    return 0;
}

int16_t GetStyleRecordAt(const RecordDefinition* definition, int32_t i, StyleRecord** record, int16_t status)
{
    if (status != 0) return status;
    if (!record) return 0;
    *record = definition ? EntryAt(definition->styleRecords, i) : nullptr;
    return 0;
}

int16_t FindExtractionRecord(const RecordDefinition* definition, const uint8_t* name, ExtractionRecord** record,
                             int16_t status)
{
    if (status != 0) return status;
    if (!record) return 0;
    *record = definition ? FindByName(definition->extractionRecords, name) : nullptr;
    return 0;
}

int16_t FindStyleRecord(const RecordDefinition* definition, const uint8_t* name, StyleRecord** record,
                        int16_t status)
{
    if (status != 0) return status;
    if (!record) return 0;
    *record = definition ? FindByName(definition->styleRecords, name) : nullptr;
    return 0;
}

int16_t FindSearchCriteria(const RecordDefinition* definition, const uint8_t* name, SearchCriteria** criteria,
                           int16_t* named, int16_t status)
{
    if (status != 0) return status;
    if (criteria) *criteria = nullptr;
    // Tells an empty name from one that was not found: both leave the criteria null, but named is
    // 0 only for the empty one.
    if (named) *named = IsEmptyText(name) ? 0 : 1;
    if (criteria && definition) *criteria = FindByName(definition->searchCriteria, name);
    return 0;
}

// Finds the position by address, so a record of another definition answers -1 even if its name
// occurs here.
int16_t GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* record, int32_t* index,
                                 int16_t status)
{
    if (status != 0) return status;
    if (!index) return 0;
    *index = definition ? IndexOf(definition->extractionRecords, record) : -1;
    return 0;
}

int16_t GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* criteria, int32_t* index,
                               int16_t status)
{
    if (status != 0) return status;
    if (!index) return 0;
    *index = definition ? IndexOf(definition->searchCriteria, criteria) : -1;
    return 0;
}
