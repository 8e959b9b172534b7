// The selectors of the output optimizer Zundra ('RozE'), a companion outside this suite that the output drivers and
// the main merge plug-in's menu address (long form; a selector it does not take answers -1).
//
//   571  run the optimize sequence on a document (OptimizeRequestArgs in the argument area, from the drivers)
//   574  read an optimized item's data: slot 0 the item's UIDRef, slot 1 a text pointer that receives the stored
//        path, slot 2 a rectangle list (PPML and optimized PostScript builds)
//   578  the settings dialog, then the sequence on the front document (no arguments)
//
// Each request struct lists its fields once, in Fields() (SlotArguments.h); Encode and Decode walk that list.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bus/SlotArguments.h"

class UIDRef;
struct PMRect;

enum class OptimizerSelector : int32_t {
    kRunOptimizeSequence = 571,
    kReadOptimizedItemData = 574,
    kRequestOptimizeWithSettings = 578,
};
constexpr int32_t SelectorNumber(OptimizerSelector selector) { return static_cast<int32_t>(selector); }

// What the optimize sequence does with a document (the int32 at 100 of request 571). The optimizer takes any other
// number as kDocumentAndMasterPages.
enum class OptimizeMode : int32_t {
    kNothing = 0,                 // the request answers 0 and changes nothing
    kDocumentPages = 1,           // the document pages only, not the master spreads
    kDocumentAndMasterPages = 2,  // the document pages and the master spreads
    kUngroupOnly = 4,             // only the ungrouping of variable groups
};
constexpr int32_t StoredOptimizeMode(OptimizeMode mode) { return static_cast<int32_t>(mode); }

// ---- 571: OptimizeRequestArgs, the run settings of an optimized output run.
struct RunOptimizeSequenceRequest {
    static constexpr OptimizerSelector kSelector = OptimizerSelector::kRunOptimizeSequence;
    uint8_t exportFlag = 0;             // 0: chooses one of two values of an EPS export setting
    uint8_t placePicture = 0;           // 1: the replacement frame gets the exported picture placed in it
    uint8_t keptFlag2 = 0;              // 2: kept in the run settings
    uint8_t keptFlag3 = 0;              // 3: kept in the run settings
    uint8_t showProgress = 0;           // 4
    int16_t exportChoiceA = 0;          // 20
    int16_t exportChoiceB = 0;          // 22
    int32_t mode = 0;                   // 100: an OptimizeMode
    int32_t margins[4] = {};            // 104, 108, 112, 116: top, left, bottom, right, 16.16 points
    const UIDRef* document = nullptr;   // slot 0
    uint8_t* cancelled = nullptr;       // slot 1, out (may be null): 1 when the user cancelled
    uint8_t exportStyleName[256] = {};  // 904: length-prefixed; empty keeps the previous name
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.exportFlag);
        wire.Byte(1, self.placePicture);
        wire.Byte(2, self.keptFlag2);
        wire.Byte(3, self.keptFlag3);
        wire.Byte(4, self.showProgress);
        wire.Int16(20, self.exportChoiceA);
        wire.Int16(22, self.exportChoiceB);
        wire.Int32(100, self.mode);
        for (uint32_t i = 0; i < 4; ++i) wire.Int32(104 + 4 * i, self.margins[i]);
        wire.Slot(0, self.document);
        wire.Slot(1, self.cancelled);
        wire.Bytes(904, self.exportStyleName);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static RunOptimizeSequenceRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<RunOptimizeSequenceRequest>(a);
    }
};

// ---- 574: an item's optimizer data; the reply's first int16 is 0 when the item carries it.
struct ReadOptimizedItemDataRequest {
    static constexpr OptimizerSelector kSelector = OptimizerSelector::kReadOptimizedItemData;
    const UIDRef* item = nullptr;               // slot 0
    char** path = nullptr;                      // slot 1, out (may be null): a block of the memory service
    std::vector<PMRect>* rectangles = nullptr;  // slot 2, out (may be null)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.path);
        wire.Slot(2, self.rectangles);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static ReadOptimizedItemDataRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<ReadOptimizedItemDataRequest>(a);
    }
};
