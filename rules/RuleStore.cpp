/*
 * Holds the rule collections in CorvaleState and reaches them by name or slot. InitRuleEngine must
 * come first; until it has, the operations on the store answer kNoRuleStore. Lookups go through
 * IndexOf, whose negative answer is a status and whose other answers are slots; creating and
 * copying end in StoreRuleCollectionAt, which appends or replaces by the same sign. Deleting moves
 * later slots down, so a slot or a RuleSet pointer must be fetched again after a change.
 */
#include "rules/RuleStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/base/StringTables.h"
#include "rules/CorvaleState.h"
#include "rules/RuleStoreBlock.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"

namespace {

constexpr std::string_view kDefaultCollectionName = "Default";
constexpr const char* kDefaultRuleSetNameKey = "0xE6300kORVSRulesDefaultRuleNameKey";

RuleStore* Store()
{
    auto& store = GetCorvaleState().store;
    return store ? &*store : nullptr;
}

// Names are cut both when stored and when searched, so a 70-byte collection name is kept as its
// first 63 bytes and still found by the full 70. Two names alike in those 63 bytes mean the same
// collection.
std::string FieldName(std::string_view name, size_t maximum)
{
    return std::string(name.substr(0, std::min(name.size(), maximum)));
}

// The first match wins and case counts. The slot fits int16_t, as StoreRuleCollectionAt stops at
// kMaxRuleCollections.
int16_t IndexOf(const RuleStore& store, std::string_view name)
{
    const std::string wanted = FieldName(name, kRuleCollectionNameMax);
    for (size_t i = 0; i < store.collections.size(); ++i)
        if (store.collections[i].name == wanted) return static_cast<int16_t>(i);
    return kRuleCollectionNotFound;
}

RuleCollection EmptyCollection(std::string_view name)
{
    RuleCollection collection;
    collection.name = FieldName(name, kRuleCollectionNameMax);
    return collection;
}

// Writes a length byte followed by the name: "Price" becomes 5 and its five bytes, the rest of the
// entry staying zero. Longer names are cut to the entry's size less one. A null list means the
// caller does not want these names.
void AppendLinkName(std::vector<RuleLinkNameEntry>* list, std::string_view name)
{
    if (!list) return;
    RuleLinkNameEntry entry{};
    const size_t length = std::min<size_t>(name.size(), entry.size() - 1);
    entry[0] = static_cast<uint8_t>(length);
    std::memcpy(entry.data() + 1, name.data(), length);
    list->push_back(entry);
}

}  // namespace

int16_t InitRuleEngine()
{
    CorvaleState& state = GetCorvaleState();
    try {
        state.store.emplace();
    } catch (const std::bad_alloc&) {
        state.store.reset();
        return kNoRuleStore;
    }
    state.currentCollectionIndex = 0;
    return ResetRuleStore({}, true);
}

// The name is read after the collections are gone, so it must not be a view of a name held in the
// store.
int16_t ResetRuleStore(std::string_view name, bool create)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    store->collections.clear();
    if (!create) return 0;
    return CreateRuleCollection(name.empty() ? kDefaultCollectionName : name);
}

void DisposeRuleStore() { GetCorvaleState().store.reset(); }

int16_t FindRuleCollection(std::string_view name)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    return IndexOf(*store, name);
}

// Turns a slot into plain success: slot 4 answers 0, while a negative status passes through.
int16_t RuleCollectionExists(std::string_view name)
{
    const int16_t index = FindRuleCollection(name);
    return index < 0 ? index : 0;
}

int16_t GetRuleCollectionNameAt(int32_t index, std::string& name)
{
    name.clear();
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (index < 0 || static_cast<size_t>(index) >= store->collections.size()) return kRuleCollectionNotFound;
    name = store->collections[static_cast<size_t>(index)].name;
    return 0;
}

// When the name is not found, the negative status serves as the request to append; a missing store
// is caught again in StoreRuleCollectionAt.
int16_t CreateRuleCollection(std::string_view name)
{
    return StoreRuleCollectionAt(EmptyCollection(name), FindRuleCollection(name));
}

int16_t DeleteRuleCollection(std::string_view name)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (store->collections.empty()) return 0;
    const int16_t index = IndexOf(*store, name);
    if (index < 0) return index;
    store->collections.erase(store->collections.begin() + index);
    return 0;
}

// The copy is complete before the store is touched, so running out of memory while copying leaves
// the target as it was. Copying a collection to its own name puts an equal one back in the same
// slot.
int16_t CopyRuleCollection(std::string_view source, std::string_view target)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    const int16_t from = IndexOf(*store, source);
    RuleCollection copy;
    try {
        copy = from < 0 ? EmptyCollection(target) : store->collections[static_cast<size_t>(from)];
    } catch (const std::bad_alloc&) {
        return kRulesNoMemory;
    }
    copy.name = FieldName(target, kRuleCollectionNameMax);
    return StoreRuleCollectionAt(std::move(copy), IndexOf(*store, target));
}

int16_t RenameRuleCollection(std::string_view oldName, std::string_view newName)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (IndexOf(*store, oldName) < 0) return kRuleCollectionNotFound;
    // A rename to the collection's own name would first delete the collection that holds the new name, which
    // is the collection itself: it is left as it is instead.
    if (FieldName(oldName, kRuleCollectionNameMax) == FieldName(newName, kRuleCollectionNameMax)) return 0;
    // The slot of the old name is looked up after this deletion because it may shift: with the new
    // name in slot 0 and the old one in slot 2, the old one ends up in slot 1.
    if (IndexOf(*store, newName) >= 0) DeleteRuleCollection(newName);
    const int16_t index = IndexOf(*store, oldName);
    store->collections[static_cast<size_t>(index)].name = FieldName(newName, kRuleCollectionNameMax);
    return 0;
}

// Any negative index appends, so a not-found status can be passed straight in. The limit applies
// to appending alone, and a full store still takes replacements. With three collections, 0 to 2
// replace and 3 is refused.
int16_t StoreRuleCollectionAt(RuleCollection collection, int32_t index)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    try {
        if (index < 0) {
            if (store->collections.size() >= kMaxRuleCollections) return kRuleCollectionsFull;
            store->collections.push_back(std::move(collection));
        } else if (static_cast<size_t>(index) < store->collections.size()) {
            store->collections[static_cast<size_t>(index)] = std::move(collection);
        } else {
            return kRuleCollectionNotFound;
        }
    } catch (const std::bad_alloc&) {
        return kRulesNoMemory;
    }
    return 0;
}

int16_t GetRuleCollectionCopy(std::string_view name, int16_t* index, RuleCollection* copy)
{
    if (copy) *copy = RuleCollection();
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    const int16_t found = IndexOf(*store, name);
    // Written even when the name is not found, so the caller then sees the negative status here.
    if (index) *index = found;
    if (found < 0) return found;
    if (copy) {
        try {
            *copy = store->collections[static_cast<size_t>(found)];
        } catch (const std::bad_alloc&) {
            *copy = RuleCollection();
            return kRulesNoMemory;
        }
    }
    return 0;
}

// Leaves the pointer null on every failure. Sets behind one with an empty name cannot be found,
// and neither can an empty name itself.
int16_t FindRuleSet(std::string_view collection, std::string_view setName, RuleSet** set)
{
    if (set) *set = nullptr;
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    const int16_t index = IndexOf(*store, collection);
    if (index < 0) return index;
    for (RuleSet& candidate : store->collections[static_cast<size_t>(index)].sets) {
        if (candidate.name.empty()) break;
        if (candidate.name == setName) {
            if (set) *set = &candidate;
            return 0;
        }
    }
    return kRuleSetNotFound;
}

// Counts slots plainly, without the stop at an empty name that FindRuleSet makes.
int16_t GetRuleSetNameAt(std::string_view collection, int32_t index, std::string& name, int16_t* kind)
{
    name.clear();
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    const int16_t found = IndexOf(*store, collection);
    if (found < 0) return found;
    const auto& sets = store->collections[static_cast<size_t>(found)].sets;
    if (index < 0 || static_cast<size_t>(index) >= sets.size()) return kRuleSetNotFound;
    name = sets[static_cast<size_t>(index)].name;
    if (kind) *kind = static_cast<int16_t>(sets[static_cast<size_t>(index)].kind);
    return 0;
}

int16_t OpenRulesBuilder(std::string_view collection, const std::string* setName)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (IndexOf(*store, collection) < 0) {
        const int16_t status = CreateRuleCollection(collection);
        if (status != 0) return status;
    }
    CorvaleState& state = GetCorvaleState();
    // Looked up anew, since the collection may just have been appended.
    const int16_t index = IndexOf(*store, collection);
    state.currentCollectionIndex = index;
    state.currentRuleSetIndex = 0;
    if (setName) {
        const auto& sets = store->collections[static_cast<size_t>(index)].sets;
        for (size_t i = 0; i < sets.size(); ++i) {
            if (sets[i].name == *setName) {
                state.currentRuleSetIndex = static_cast<int16_t>(i);
                break;
            }
        }
    }
    // The collection and set are chosen for the rules builder, but the builder's dialog is not part of this
    // plug-in yet: nothing was opened, and the answer says so.
    return kRulesRequestRefused;
}

void InitDefaultRule(Rule& rule)
{
    rule = Rule();
    RuleCriterion& criterion = rule.criteria.emplace_back();
    criterion.linkName = std::string(kDefaultConditionName);
    rule.actions.emplace_back();  // code 1, "No Action"
}

int16_t InitRuleSet(RuleSet& set)
{
    try {
        set = RuleSet();
        set.name = FieldName(TranslateKey(kDefaultRuleSetNameKey).GetPlatformString(), kRuleSetNameMax);
        InitDefaultRule(set.rules.emplace_back());
    } catch (const std::bad_alloc&) {
        return kRulesNoMemory;
    }
    return 0;
}

// Only the first collection is written. The length is computed first and the block is allocated to
// that size, so RuleCollectionBlockLength and WriteRuleCollectionBlock must agree to the byte.
int16_t WriteRuleStore(Ptr* block, uint32_t* length)
{
    if (block) *block = nullptr;
    if (length) *length = 0;
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (store->collections.empty()) return kRuleCollectionNotFound;
    const RuleCollection& collection = store->collections.front();
    const size_t size = RuleCollectionBlockLength(collection);
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(size));
    if (!bytes) return kRulesNoMemory;
    WriteRuleCollectionBlock(collection, reinterpret_cast<uint8_t*>(bytes));
    // With no place to hand the block over it is freed here, and the caller still gets the length.
    if (block) *block = bytes;
    else MemDisposePtr(bytes);
    if (length) *length = static_cast<uint32_t>(size);
    return 0;
}

int16_t ReadRuleStore(std::string_view name, const uint8_t* block, int32_t length)
{
    RuleStore* store = Store();
    if (!store) return kNoRuleStore;
    if (!block || length <= 0) return ResetRuleStore(name, true);
    // The block is read into a separate collection, so the store stays whole until the result is
    // known.
    RuleCollection collection;
    const int16_t status = ReadRuleCollectionBlock(block, static_cast<size_t>(length), collection);
    if (status == kRuleStoreNoMemory) return kRulesNoMemory;
    if (status != 0) {
        // A newer or damaged block leaves a usable store: one empty collection of the name.
        ResetRuleStore(name, true);
        return status;
    }
    if (!name.empty()) collection.name = FieldName(name, kRuleCollectionNameMax);
    store->collections.clear();
    store->collections.push_back(std::move(collection));
    return 0;
}

int16_t CollectRuleSetLinkNames(std::string_view collection, std::string_view setName,
                                std::vector<RuleLinkNameEntry>* criteriaLinks,
                                std::vector<RuleLinkNameEntry>* actionLinks)
{
    // Tested before the definition name is asked for, so without a store no request is made.
    if (!Store()) return kNoRuleStore;
    std::string current;
    if (collection.empty()) {
        GetCurrentDefinitionName(current);
        collection = current;
    }
    RuleSet* set = nullptr;
    const int16_t status = FindRuleSet(collection, setName, &set);
    if (status != 0) return status;
    try {
        for (size_t r = 0; r < set->rules.size(); ++r) {
            const Rule& rule = set->rules[r];
            // The last rule is left out here because it matches without its criteria being tested;
            // its actions do run, so the action loop below covers it too.
            if (r + 1 < set->rules.size()) {
                for (const RuleCriterion& criterion : rule.criteria)
                    if (criterion.source == kSourceLinkData && !criterion.linkName.empty())
                        AppendLinkName(criteriaLinks, criterion.linkName);
            }
            for (const RuleAction& action : rule.actions)
                if (action.code == 7 && !action.data.empty()) AppendLinkName(actionLinks, action.data);
        }
    } catch (const std::bad_alloc&) {
        // Names appended before the failure stay in the lists.
        return kRulesNoMemory;
    }
    return 0;
}

// Criteria are counted, not distinct names: three that test the same undefined link give 3.
int16_t CountUndefinedRuleLinks(std::string_view collection, int32_t& count, std::string& firstName)
{
    count = 0;
    firstName.clear();
    // Works on a deep copy, so the loop holds no reference into the store while it asks about
    // links.
    RuleCollection copy;
    const int16_t status = GetRuleCollectionCopy(collection, nullptr, &copy);
    if (status != 0) return status;
    for (const RuleSet& set : copy.sets)
        for (const Rule& rule : set.rules)
            for (const RuleCriterion& criterion : rule.criteria) {
                if (criterion.source != kSourceLinkData || LinkExistsInDefinition(criterion.linkName)) continue;
                if (count == 0) firstName = criterion.linkName;
                ++count;
            }
    return 0;
}
