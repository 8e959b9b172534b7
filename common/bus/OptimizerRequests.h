// The selectors of the output optimizer Zundra ('RozE'), a companion outside this suite that the output drivers and
// the main merge plug-in's menu address (long form; a selector it does not take answers -1).
//
//   571  run the optimize sequence on a document (OptimizeRequestArgs in the argument area, from the drivers)
//   574  read an optimized item's data: slot 0 the item's UIDRef, slot 1 a text pointer that receives the stored
//        path (PPML and optimized PostScript builds)
//   578  the settings dialog, then the sequence on the front document (no arguments)
#pragma once

#include <cstdint>

enum class OptimizerSelector : int32_t {
    kRunOptimizeSequence = 571,
    kReadOptimizedItemData = 574,
    kRequestOptimizeWithSettings = 578,
};
constexpr int32_t SelectorNumber(OptimizerSelector selector) { return static_cast<int32_t>(selector); }
