// Requests to the rules companion ('AQMw') over the module message bus. Each wrapper answers the status word
// of the request read as unsigned 16-bit: 0 done, 64518 (-1018) when no companion answered, else the
// companion's error.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"

constexpr int32_t kLoadRuleStoreSelector = 2015;
// Reply-area offsets of LoadRuleStore.
constexpr uint32_t kRuleStoreBytesOffset = 0;      // address of the variable holding the store's bytes
constexpr uint32_t kRuleStoreLengthOffset = 8;     // address of the uint32 length
constexpr uint32_t kRuleCollectionNameOffset = 48; // address of the collection name (length-prefixed)
constexpr uint32_t kRuleDocumentNameOffset = 168;  // address of the kept document name, or null

// The rules companion's answers that the engine tells apart.
constexpr int16_t kRulesStoreVersionTooNew = -1024;
constexpr int16_t kRulesNoStore = -1008;

// Replaces the companion's store of the named collection by the bytes (none or length 0: an empty
// collection). documentName is a zero-terminated name or null.
uint16_t LoadRuleStore(const uint8_t* collectionName, Ptr bytes, uint32_t length, const char* documentName);

// The palette shows the rules again (request 2031): a changed preference for its search key, say.
constexpr int32_t kRefreshRulesPaletteSelector = 2031;
uint16_t RefreshRulesPalette();
// The companion's own preferences back to their defaults, written to its file (request 2034).
constexpr int32_t kResetRulesPrefsSelector = 2034;
uint16_t ResetRulesPrefs();
