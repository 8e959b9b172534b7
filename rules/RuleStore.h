// The operations on Corvale's rules store (CorvaleState::store): collections by name, rule sets within them,
// and the store block that the main merge plug-in saves and loads. Every operation answers an int16 status:
// 0, -1008 without a store (start-up did not run), -1007 when no collection has the name or index, -1009 when
// 100 collections exist, -1014 when a rule set is not found or an index is past the end, -108 out of memory.
// Names given to the store are cut to the 63 bytes of their fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"
#include "common/foundation/MemoryLayer.h"
#include "rules/RuleRecords.h"

// The store cleared, then one empty collection "Default"; the current collection index 0.
int16_t InitRuleEngine();
// Disposes every collection; with create, makes one empty collection of the name ("Default" when empty).
int16_t ResetRuleStore(std::string_view name, bool create);
void DisposeRuleStore();

// The index of the first collection of the name, or -1007.
int16_t FindRuleCollection(std::string_view name);
int16_t RuleCollectionExists(std::string_view name);
int16_t GetRuleCollectionNameAt(int32_t index, std::string& name);
// An empty collection of the name: one that exists is emptied in its slot, otherwise one is appended.
int16_t CreateRuleCollection(std::string_view name);
// 0 also when the store holds no collection.
int16_t DeleteRuleCollection(std::string_view name);
// A deep copy of the source under the target name, replacing a collection of that name or appended; without a
// source, the target becomes empty.
int16_t CopyRuleCollection(std::string_view source, std::string_view target);
// A collection already called new is deleted first. Renaming a collection to its own name changes nothing.
int16_t RenameRuleCollection(std::string_view oldName, std::string_view newName);
// With a negative index appends the collection, else replaces the one in that slot.
int16_t StoreRuleCollectionAt(RuleCollection collection, int32_t index);
// The index of the named collection and, when asked, a deep copy of it.
int16_t GetRuleCollectionCopy(std::string_view name, int16_t* index, RuleCollection* copy);

// The collection's set of the name: the walk stops at the first set with an empty name. The pointer stays
// valid until the store changes.
int16_t FindRuleSet(std::string_view collection, std::string_view setName, RuleSet** set);
// The name and kind of the collection's index-th set; -1014 past the end. The name is emptied first.
int16_t GetRuleSetNameAt(std::string_view collection, int32_t index, std::string& name, int16_t* kind);

// Makes the named collection (created when missing) and set current for the rules builder. The builder
// itself is a dialog of the plug-in that opens here once it exists; until then the answer is -1018 (not done)
// after the collection and set were chosen (-1008 without a store, -1009 when the collection cannot be made).
int16_t OpenRulesBuilder(std::string_view collection, const std::string* setName);

// A new rule set: the translated default name, chain 1, kind 1, one default rule.
int16_t InitRuleSet(RuleSet& set);
// The default rule: one criterion "Default Condition" (source 1, operator 1) and the action "No Action".
void InitDefaultRule(Rule& rule);

// The collection in slot 0 as a version 4 block from the memory service (the caller frees it).
int16_t WriteRuleStore(Ptr* block, uint32_t* length);
// Replaces the whole store by the block's collection, named `name` when that is not empty. An empty block
// resets the store to one empty collection of the name. A newer (-1024) or damaged (-1011) block resets it in
// the same way and answers its status; out of memory (-108) leaves the store as it was.
int16_t ReadRuleStore(std::string_view name, const uint8_t* block, int32_t length);

// The link names that the set's criteria test (every rule but the last) and that its "Get Data from Link
// Name:" actions read (every rule), appended to the two lists in order. An empty collection name means the
// current record definition's (asked of the main plug-in).
int16_t CollectRuleSetLinkNames(std::string_view collection, std::string_view setName,
                                std::vector<RuleLinkNameEntry>* criteriaLinks,
                                std::vector<RuleLinkNameEntry>* actionLinks);
// How many criteria of the collection name a link that the current record definition does not define, and the
// first such name.
int16_t CountUndefinedRuleLinks(std::string_view collection, int32_t& count, std::string& firstName);
