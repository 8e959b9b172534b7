// What a symbol frame keeps with it: the stored SymbolParamsRecord as the entry 'AQMk' of the frame's
// frame-tag data block (see StoredSymbolParams.h for the stored form). Every change of an item's block goes
// through the plug-in's undoable set-data command, which also gives the item's frame-tag data the texts
// "Tindrel", "", "", "" and type 0.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"
#include "matrixcodes/SymbolParams.h"

constexpr int32_t kSymbolFrameDataKey = 0x41514D6B;  // 'AQMk'
// The adornment that marks symbol frames in the layout view; added when a record is stored, removed with it.
constexpr ClassID kTNDRSymbolAdornmentBoss{0x169B0D};

// Kind 0: the reference is a document (its workspace store); kind 1: a page item. True when the key was found:
// `data` (may be null) gets a copy the caller frees, `length` (may be null) its length.
bool GetSymbolFrameTagDataEntry(int32_t kind, const UIDRef& target, int32_t key, Ptr* data, int32_t* length);
// Writes (data given) or removes (data null) the key's entry. 1 when the new block was made, else 0. The data
// is always consumed.
int16_t SetSymbolFrameTagDataEntry(int32_t kind, const UIDRef& target, int32_t key, Ptr data, int32_t length);

// 0 when the frame has a record (record and version filled where given), 1 when it has none or the entry is
// not a record.
int16_t ReadSymbolParams(const UIDRef& frame, SymbolParamsRecord* record, int32_t* version);
// Stores the record (version 4) on the frame. 0 done, 1 not.
int16_t WriteSymbolParams(const UIDRef& frame, const SymbolParamsRecord& record);
bool HasSymbolParams(const UIDRef& frame);
// The frame stops being a symbol frame; its text stays. 0 done, 1 not.
int16_t RemoveSymbolData(const UIDRef& frame);
