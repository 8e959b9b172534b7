// The request of the image companion ('AQMp'), a companion outside this suite that the main merge plug-in's
// picture links ask for an item's image data: the second-pointer form (only the argument area, status preset
// -1018), the arguments in the argument slots, listed once for Encode and Decode (SlotArguments.h). When the
// status is not 0 the picture-placing code places on its own.
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"
#include "common/foundation/MemoryLayer.h"

class UIDRef;

enum class ImageCompanionSelector : int32_t {
    kFetchImageLinkData = 1320,
};
constexpr int32_t SelectorNumber(ImageCompanionSelector selector) { return static_cast<int32_t>(selector); }

// ---- 1320: the item's image for a record, handed back as up to three pieces (blocks of the memory service that
// the sender frees) with their lengths.
struct FetchImageLinkDataRequest {
    static constexpr ImageCompanionSelector kSelector = ImageCompanionSelector::kFetchImageLinkData;
    const UIDRef* item = nullptr;     // slot 0
    int32_t* recordNumber = nullptr;  // slot 1
    const void* link = nullptr;       // slot 2: the picture link's extraction record
    Ptr* pieces[3] = {};              // slots 3, 5, 7, out
    int32_t* lengths[3] = {};         // slots 4, 6, 8, out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.recordNumber);
        wire.Slot(2, self.link);
        for (uint32_t i = 0; i < 3; ++i) {
            wire.Slot(3 + 2 * i, self.pieces[i]);
            wire.Slot(4 + 2 * i, self.lengths[i]);
        }
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static FetchImageLinkDataRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<FetchImageLinkDataRequest>(a);
    }
};
