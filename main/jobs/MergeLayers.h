// Fixed and variable layers: output devices that cache repeated content work best when everything that never
// changes from record to record lies on one layer and everything that carries data on another. The menu action
// creates the two layers when they are missing and moves every page item onto the right one, as one undo step
// and with the user's consent. A companion routine tells the build whether a document has page items on
// layers that are excluded (hidden).
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

constexpr const char* kFixedLayerNameKey = "0x1B9B00kFixedLayerNameKey";
constexpr const char* kVariableLayerNameKey = "0x1B9B00kVariableLayerNameKey";
constexpr const char* kCreateLayersWarningKey = "0x1B9B00kORVSCreateLayersWarningMessageKey";
constexpr const char* kLayersSequenceNameKey = "0x1B9B00kLayersSequenceNameKey";
constexpr const char* kErrorCreatingLayersKey = "0x1B9B00kORVSErrorCreatingLayers";
constexpr const char* kErrorCreatingLayerWithNameKey = "0x1B9B00kORVSErrorCreatingLayerWithName";
constexpr const char* kErrorMovingItemsToLayerKey = "0x1B9B00kORVSErrorMovingItemsToLayer";
// The question before locked items are unlocked or groups are split (Continue, Abort).
constexpr int32_t kLayersItemsChangeMessage = 232;

// The menu action on a valid document; nothing happens for an invalid one or when the user says No or Abort.
void CreateFixedAndVariableLayers(const UIDRef& document);

// A new document layer of that name: 0, with *layer the new layer; 1 for a missing document or an empty name,
// and 1 without creating anything when a layer of that name exists; otherwise the host command's error.
// *layer is the invalid reference unless a layer was made.
int32_t CreateLayerWithName(const UIDRef& document, const PMString& name, UIDRef* layer);

// 1 when a page item on a page of the document lies on a hidden layer, or cannot be resolved; else 0.
int16_t DocumentHasItemsOnExcludedLayers(const UIDRef& document);

// Splits the groups of the variable list: each group is ungrouped; its variable members stay variable, its
// fixed members are grouped again (two or more) or kept alone, and go to the fixed list. Items that are not
// groups stay; a variable member that is a group stays a group in the variable list, so the caller splits
// again while the list holds a group. Answers the host's error of the first command that failed (the lists as far as they got).
int32_t SplitMixedGroups(UIDList& variableItems, UIDList& fixedItems);
