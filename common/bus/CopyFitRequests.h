// The requests of the copy-fitting companion Dravel ('AQMK'), as its senders (the main merge plug-in, the output
// drivers, the scripting plug-in) and its module service lay them out. Every request is the record form: the
// block's reply pointer points at one FitRequestRecord (360 bytes, cleared by the sender before it fills it); the
// argument area is not used. The record is the same for every selector; the table says which fields each reads
// (in) and writes (out). Senders write the record with Encode and read the answer with Decode; the service
// decodes, works and encodes its answer back, so a field that moves moves on both sides.
//
//   selector  in                                                      out
//   401, 914  -                                                       result 0
//   900       target, fitMode and steppingPolicy overrides, offerUndo result
//   901, 902  target's database, presetNumber, overrides, first and   result, the three counters
//             last page
//   903       target, whiteSpace                                      result, overset
//   904, 905  target                                                  result
//   906       presetNumber                                            result, presetName, fitMode, steppingPolicy
//   907       presetNumber, fitMode and steppingPolicy (optional)     result
//   908       -                                                       result, presetNumber, presetName, fitMode,
//                                                                     steppingPolicy
//   909       target                                                  result, fitMode, steppingPolicy,
//                                                                     presetNumber, presetName
//   910-912   -                                                       result
//   913       target                                                  result
//   915       -                                                       result
//
// The target is a page item given by its database and UID (the bytes of its UIDRef at 344).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/bus/ModuleRequest.h"
#include "host/doc/UIDRef.h"

class IDataBase;

enum class CopyFitSelector : int32_t {
    kPresence = 401,
    kFitFrame = 900,           // fit a frame with the working set
    kFitPages = 901,           // fit pages with a preset
    kFitTaggedPages = 902,     // fit the tagged frames of pages
    kIsFrameOverset = 903,
    kTagFrame = 904,           // tag a frame with the panel's settings
    kClearFrameTag = 905,
    kPresetDetails = 906,
    kChoosePreset = 907,
    kCurrentPreset = 908,
    kFrameTag = 909,           // a frame's tag
    kShowPanel = 910,
    kHidePanel = 911,
    kIsPanelShown = 912,
    kLoadFrameTag = 913,       // load a frame's tag into the working set and the panel
    kSecondPresence = 914,
    kGoToFirstOverset = 915,   // go to the first overset frame
};
constexpr int32_t SelectorNumber(CopyFitSelector selector) { return static_cast<int32_t>(selector); }

// FitRequestRecord, little-endian:
//   offset  size  field
//        0     4  result (out, every selector): 0, -1 refused, -1001 no valid fit tag, or a fit status
//        4     2  preset number 1..10
//        6     2  fit mode, 0 = the preset's
//        8     2  stepping policy, 0 = the preset's
//       10     2  first page (1-based)
//       12     2  last page
//       14     1  offer-undo flag
//       15     1  white-space flag of the overset question
//       16     1  not read (the scripting plug-in sends its proof-mode flag here)
//       17     1  overset answer (1 overset)
//       20     4  overset count
//       24     4  limit count
//       28     4  third batch counter (always 0)
//       32    32  preset name, one length byte and at most 31 characters
//      336     4  not read (the scripting plug-in sends its own module code here)
//      344     8  the target's database
//      352     4  UID of the target page item
struct FitRequestRecord {
    int32_t result;
    int16_t presetNumber;
    int16_t fitMode;
    int16_t steppingPolicy;
    int16_t firstPage;
    int16_t lastPage;
    uint8_t offerUndo;
    uint8_t whiteSpace;
    uint8_t proofMode;  // not read by the service
    uint8_t overset;
    uint8_t reserved18[2];
    int32_t oversetCount;
    int32_t limitCount;
    int32_t thirdCount;
    uint8_t presetName[32];
    uint8_t reserved64[272];
    int32_t senderCode;  // not read by the service
    uint8_t reserved340[4];
    IDataBase* database;
    int32_t uid;
    uint8_t reserved356[4];

    // The target as the senders put it: the bytes of its UIDRef (database, UID) at 344.
    void SetTarget(const UIDRef& target) { std::memcpy(&database, &target, sizeof target); }

    void Encode(uint8_t* reply) const { std::memcpy(reply, this, sizeof *this); }
    static FitRequestRecord Decode(const uint8_t* reply)
    {
        FitRequestRecord record;
        std::memcpy(&record, reply, sizeof record);
        return record;
    }
};
static_assert(std::is_trivially_copyable_v<FitRequestRecord>);
static_assert(offsetof(FitRequestRecord, presetNumber) == 4);
static_assert(offsetof(FitRequestRecord, fitMode) == 6);
static_assert(offsetof(FitRequestRecord, steppingPolicy) == 8);
static_assert(offsetof(FitRequestRecord, firstPage) == 10);
static_assert(offsetof(FitRequestRecord, lastPage) == 12);
static_assert(offsetof(FitRequestRecord, offerUndo) == 14);
static_assert(offsetof(FitRequestRecord, whiteSpace) == 15);
static_assert(offsetof(FitRequestRecord, proofMode) == 16);
static_assert(offsetof(FitRequestRecord, overset) == 17);
static_assert(offsetof(FitRequestRecord, oversetCount) == 20);
static_assert(offsetof(FitRequestRecord, limitCount) == 24);
static_assert(offsetof(FitRequestRecord, thirdCount) == 28);
static_assert(offsetof(FitRequestRecord, presetName) == 32);
static_assert(offsetof(FitRequestRecord, senderCode) == 336);
static_assert(offsetof(FitRequestRecord, database) == 344);
static_assert(offsetof(FitRequestRecord, uid) == 352);
static_assert(sizeof(FitRequestRecord) == kFitRequestRecordSize);
// SetTarget's UIDRef fills the database, the UID and the four bytes after it.
static_assert(std::is_trivially_copyable_v<UIDRef> && sizeof(UIDRef) == kFitRequestRecordSize - 344);

// A cleared record, as every sender starts one.
inline FitRequestRecord EmptyFitRequest()
{
    FitRequestRecord record;
    std::memset(&record, 0, sizeof record);
    return record;
}
