// Preparing a document's page structure for a merge or a preflight run: dissolving groups so that variable
// members can be handled one by one, finding pages that carry page rules of given action codes, and detaching
// pages from their master pages by overriding the master items on them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergeResultCodes.h"

// Page-rule action codes of the rules companion.
constexpr int32_t kRuleApplyParentPage = 23;
constexpr int32_t kRuleApplyAndResizeParentPage = 24;
constexpr int32_t kRuleHideLayer = 25;
constexpr int32_t kRuleShowLayer = 26;
constexpr int32_t kRuleHideAllLayers = 27;
constexpr int32_t kRuleShowAllLayers = 28;

// Asks the rules companion for the action codes of the rules of a page (1-based page number); answers the
// request's status (0 done). The request wrapper over the module message bus installs itself here.
using PageRuleQuery = int16_t (*)(const UIDRef& document, int32_t pageNumber, std::vector<int32_t>& actionCodes);

// A member of the plug-in's state object.
struct GroupMasterOpsState {
    PageRuleQuery pageRuleQuery = nullptr;
    void Reset() { pageRuleQuery = nullptr; }
};
GroupMasterOpsState& GetGroupMasterOpsState();

// 1 when some item of the list is a group. The list is emptied.
int16_t ListHasGroup(UIDList& list);
ErrorCode UngroupItem(const UIDRef& item);
// Ungroups every group of the list and, recursively, the groups among their former members; stops at the
// first failing ungroup. The list is emptied.
void UngroupAll(UIDList& list);
// For each item the current merge step placed (the walk's deferred items) that is a group which a preflight
// placement marks for dissolving (GetClonedItemFlag) and that is not one of the host's own items
// (IsItemInHostUIDList): UngroupAll on it. Nothing outside a merge step. The job
// control empties the deferred items afterwards.
void UngroupPlacedGroups();
// 1 when the item at the index is a group and another item of the list, not inside the group, overlaps it and
// counts (it is variable).
int16_t GroupOverlapsOtherItem(const UIDList& list, int32_t index);
// For each page of the document, then of its master spreads: variable groups on the page are dissolved unless
// they are the host's own items (IsItemInHostUIDList) or overlap another item that counts; a page that changed
// is scanned again.
void UngroupVariableGroups(const UIDRef& document);

// 0 when the rules companion cannot be asked; 1 when the codes are null or empty; otherwise whether one of
// the page's action codes is among them.
int16_t PageHasRuleAction(const UIDRef& document, int32_t pageIndex, const std::vector<int32_t>* codes);
int16_t PageHasParentPageRule(const UIDRef& document, int32_t pageIndex);
int16_t PageHasLayerRule(const UIDRef& document, int32_t pageIndex);
// The pages of the document whose page rules show or hide layers (PageHasLayerRule); 0 when the rules companion
// cannot be asked.
int32_t CountPagesWithPageRuleActions(const UIDRef& document);
// The pages of the document that carry a page-rule tag, whatever its actions; 0 when the rules companion cannot
// be asked.
int32_t CountPagesWithPageRules(const UIDRef& document);

// Every item on the pages of the master spreads that is kept from overrides may be overridden again.
void ClearMasterItemFlags(const UIDRef& document);

// The pages without a parent-page rule get the items of their masters as overrides (every one of them: the
// master items are freed for overriding first) and then follow no master; locked layers are unlocked for the
// override and locked again. Nothing for the runs that leave master pages alone (a preview, proof links, the two
// line tests, the preflight report and the test run). Answers the first failing command's error, kSuccess
// otherwise.
ErrorCode DetachPagesFromMasters(const UIDRef& document, MergeResult mergeResultsCode);
