// The requests of the grouped-picture companion Plexifig ('AQME'), as the main merge plug-in and the scripting
// plug-in send them and the request handler decodes them. The arguments are pointers in the slots of the
// argument area (SlotArguments.h): the main merge plug-in sends the short form with only that area (status
// preset -1018), the scripting plug-in the long form (preset -1, its own code in the reply area). The handler
// answers through the status word and the out-arguments; it never writes the reply area.
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"

class IDFile;
class UIDRef;

enum class GroupedPictureSelector : int32_t {
    kPing = 1,
    kPlaceGroupedPictureFile = 56,
    kPlaceGroupedPictureByName = 57,
    kQueryFrameGroupedPicture = 58,
    kDeleteFrameGroupedPicture = 59,
    kGetGroupedPictureActionStates = 60,
    kRunSaveAsFileAction = 61,
    kRunPlaceFromFileAction = 62,
    kRunSaveAsMasterAction = 63,
    kRunPlaceByNameAction = 64,
    kShowGroupedPicturePrefs = 65,
};
constexpr int32_t SelectorNumber(GroupedPictureSelector selector) { return static_cast<int32_t>(selector); }

// The four menu operations in their one order (the flags of 60 and the selectors 61 to 64): save the selection as a
// grouped-picture file, place from a file, save the selection as a named master, place by name.
constexpr bool IsGroupedPictureAction(int32_t selector)
{
    return selector >= SelectorNumber(GroupedPictureSelector::kRunSaveAsFileAction) &&
           selector <= SelectorNumber(GroupedPictureSelector::kRunPlaceByNameAction);
}

// ---- 56 and 57: a grouped picture placed from a file (56) or from the master spread of that name (57).
struct PlaceGroupedPictureRequest {
    const UIDRef* document = nullptr;      // slot 0: the target document (required)
    UIDRef* frame = nullptr;               // slot 1: the target frame, in and out: the placed grouped picture
    const double* left = nullptr;          // slot 2: wanted left edge; counts only with slot 3
    const double* top = nullptr;           // slot 3: wanted top edge
    const void* picture = nullptr;         // slot 4: 56 the IDFile, 57 the length-prefixed master name (required)
    const int16_t* frameAction = nullptr;  // slot 5: 0 keep the frame, 1 delete it, 2 fit it (required)
    const uint8_t* groupWithFrame = nullptr;  // slot 6 (required)
    const int16_t* placeMode = nullptr;    // slot 7: 0, 1, or -1 the preference (required)
    const int32_t* textIndex = nullptr;    // slot 8: anchor index in the frame's text, -1 at the end; null: none
    const int32_t* replaceCount = nullptr; // slot 9: characters replaced at the index; null: 0
    const int32_t* pageIndex = nullptr;    // slot 10, 56 only: zero-based page of the file; null: 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.frame);
        wire.Slot(2, self.left);
        wire.Slot(3, self.top);
        wire.Slot(4, self.picture);
        wire.Slot(5, self.frameAction);
        wire.Slot(6, self.groupWithFrame);
        wire.Slot(7, self.placeMode);
        wire.Slot(8, self.textIndex);
        wire.Slot(9, self.replaceCount);
        wire.Slot(10, self.pageIndex);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static PlaceGroupedPictureRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<PlaceGroupedPictureRequest>(a);
    }
};

// ---- 58: whether the frame holds a grouped picture placed with it, and the preference to replace such a picture.
struct QueryFrameGroupedPictureRequest {
    const UIDRef* frame = nullptr;  // slot 0
    uint8_t* holds = nullptr;       // slot 1, out (may be null)
    uint8_t* replace = nullptr;     // slot 2, out (may be null)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.holds);
        wire.Slot(2, self.replace);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static QueryFrameGroupedPictureRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<QueryFrameGroupedPictureRequest>(a);
    }
};

// ---- 59: the grouped picture placed with the frame deleted.
struct DeleteFrameGroupedPictureRequest {
    const UIDRef* frame = nullptr;  // slot 0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static DeleteFrameGroupedPictureRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<DeleteFrameGroupedPictureRequest>(a);
    }
};

// ---- 60: whether each of the four menu operations is possible for the active selection (each out may be null).
struct GetGroupedPictureActionStatesRequest {
    uint8_t* canSaveToFile = nullptr;      // slot 0
    uint8_t* canImportFromFile = nullptr;  // slot 1
    uint8_t* canSaveAsMaster = nullptr;    // slot 2
    uint8_t* canImportByName = nullptr;    // slot 3
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.canSaveToFile);
        wire.Slot(1, self.canImportFromFile);
        wire.Slot(2, self.canSaveAsMaster);
        wire.Slot(3, self.canImportByName);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static GetGroupedPictureActionStatesRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<GetGroupedPictureActionStatesRequest>(a);
    }
    uint8_t* Flag(uint32_t k) const
    {
        uint8_t* const flags[] = {canSaveToFile, canImportFromFile, canSaveAsMaster, canImportByName};
        return k < 4 ? flags[k] : nullptr;
    }
};
