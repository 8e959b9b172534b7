// Lumenfield's incoming side of the module message bus: every request that another plug-in or a host script
// sends to the codes 'RozM' and 'RozL' reaches HandleMergeModuleMessage through one of the two module objects on
// the session (MergeModules.h). The selector alone decides what happens; which code was used does not matter.
//
// The frame of every request:
//   1. status 0;
//   2. the direct group is answered through the reply area without a mode switch (401 through the argument
//      area); a selector outside the table is left alone (status 0, reply untouched);
//   3. the answered group needs a reply area: status -1, and without one nothing runs;
//   4. merge-mode selectors switch to mode 0, pricing-mode selectors to mode 1 (only when the mode differs); a
//      failing switch is the answer;
//   5. the asynchronous steps keep the sender's code (reply offset 360) for their completion (request 402);
//   6. the operation runs, its int16 result goes sign-extended into the reply's first int32, status 0;
//   7. after every request a non-zero engine status is reported once (its numbered error text, the detail
//      text put in) and reset;
//   8. after 559 and 1209 the scripted-run flag is cleared.
//
// Arguments of the operations, in the argument area (2440 bytes, native byte order): flag bytes B0 to B4 at
// offsets 0 to 4, int32 arguments I100, I104, I108, I112 at those offsets, and pointer arguments P0, P1 ... at
// 584 + 8k. A missing argument area reads as null pointers and zero integers; a null pointer is an argument not
// given (inputs keep their defaults, outputs are skipped).
//
// Selectors whose operation the plug-in does not carry answer status 0 with the result -1018 (the bus's "not
// handled"); the asynchronous ones among them still send their completion, with that result, so that the
// sender's step ends. The registration selectors 302 and 305, whose reply area is the driver's record, leave
// the record alone and answer the status -1018 instead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OutputDriverWire.h"
#include "main/foundation/ProductModes.h"

// Offsets of the reply area that the dispatcher itself reads or writes.
// (LumenfieldRequests.h).
constexpr uint32_t kMergeReplyResultOffset = kLumenfieldReplyResultOffset;
constexpr uint32_t kMergeReplyNameOffset = kLumenfieldReplyNameOffset;
constexpr uint32_t kMergeReplyNameBufferOffset = kLumenfieldReplyNameBufferOffset;
constexpr uint32_t kMergeReplySenderCodeOffset = kLumenfieldReplySenderCodeOffset;
// Offsets of the version handshake record.
constexpr uint32_t kVersionMajorOffset = kHandshakeMajorOffset;
constexpr uint32_t kVersionMinorOffset = kHandshakeMinorOffset;
constexpr int32_t kMergeModuleVersionMajor = 5;
constexpr int32_t kMergeModuleVersionMinor = 12;

// The status of an answered-group request that came without a reply area.
constexpr int32_t kNoReplyAreaStatus = -1;

enum class SelectorGroup : uint8_t {
    kDirect,       // answered through the reply area, no mode switch
    kMergeMode,    // switches to merge mode first
    kPricingMode,  // switches to pricing mode first
    kCurrentMode,  // runs in whatever mode is current
};

// What an operation sees of a request: the block and its areas, read without alignment assumptions, and the
// engine status its engine steps begin with. An operation whose steps end with a status to report (apart from
// its result) keeps it in the request; the frame stores it as the engine status after the operation (step 7).
class MergeModuleRequest {
public:
    explicit MergeModuleRequest(ModuleRequestBlock& block, std::optional<int16_t>* kept = nullptr)
        : fBlock(block), fKept(kept)
    {
    }

    // The status kept so far, else the pending engine status.
    int16_t Status() const;
    void KeepStatus(int16_t status) const
    {
        if (fKept) *fKept = status;
    }

    int32_t Selector() const { return fBlock.selector; }
    uint8_t* Reply() const { return fBlock.replyArea; }
    uint8_t* Arguments() const { return fBlock.argumentArea; }
    // The request's arguments, read through its struct (LumenfieldRequests.h).
    template <typename Arguments>
    Arguments Decode() const
    {
        return DecodeLumenfieldArguments<Arguments>(fBlock.argumentArea);
    }

private:
    ModuleRequestBlock& fBlock;
    std::optional<int16_t>* fKept;
};

// An operation answers its int16 result; the frame writes it into the reply's result word.
using MergeModuleOperation = int16_t (*)(const MergeModuleRequest& request);

struct MergeSelectorEntry {
    LumenfieldSelector selector;
    SelectorGroup group;
    MergeModuleOperation operation;  // null: the plug-in does not carry the operation
    bool asynchronous;               // answered through a completion request (402)
};

// The whole selector table, in ascending selector order.
std::span<const MergeSelectorEntry> GetMergeSelectorTable();
// The entry of a selector; null for a selector outside the table.
const MergeSelectorEntry* FindMergeSelector(int32_t selector);

// The result of a selector whose operation the plug-in does not carry.
constexpr int16_t kOperationNotCarried = static_cast<int16_t>(RequestNotHandled);

// The dispatcher's replaceable step: the product-mode switch (SwitchProductMode unless a test installs
// another); and the record through which request 1294 hands out the run's copies list (the first element and
// the end of its int32 array, valid until the list changes). A member of LumenfieldState.
struct MergeModuleState {
    int16_t (*switchProductMode)(ProductMode mode, int16_t skipIfSame) = nullptr;  // null: SwitchProductMode
    LumenfieldCopiesList copiesList;
    void Reset() { *this = MergeModuleState{}; }
};
MergeModuleState& GetMergeModuleState();

// The dispatcher behind both module objects. Everything is answered in the block; a null block is ignored.
void HandleMergeModuleMessage(ModuleRequestBlock* block);
