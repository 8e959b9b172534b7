// Fuzz target of the decoding of the requests that reach Wexmoor over the module bus. The caller's scalars come
// from the input as they stand (the selector, the flags, the entry index, the data length, the ratio's bytes and
// the type name's slot, length byte included); what the request form says are the caller's objects are real: the
// data block (its length in the request may claim more or less than the block holds), the recognised flag and
// the texts. No request reads or writes outside what it was given, an encode answers a length inside its block,
// and no block is left behind.
//
// Input: byte 0 the selector (1100 + its value modulo 7, the utility dialog's 1102 excepted), bytes 1-2 the size
// of the data block, then the area's scalar bytes in this order: translate flag, check option, entry index (2),
// data length (4), ratio (8), type name (256); the rest is the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/bus/LinearCodeRequests.h"
#include "host/base/PMString.h"
#include "host/testing/FuzzHost.h"
#include "platform/memory/ISessionMemoryService.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/WexmoorPlugIn.h"

namespace {

constexpr size_t kScalars = 1 + 1 + 2 + 4 + 8 + kTypeNameFieldSize;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 + kScalars || size > 4096) return 0;
    FuzzHost& host = FuzzHost::Get({&WexmoorPlugIn()});
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    static const bool filled = [] {
        FillLinearCodeTypeTable();
        return true;
    }();
    (void)filled;
    const int64_t live = faults->GetLiveBlockCount();
    int32_t selector = SelectorNumber(LinearCodeSelector::kEncode) + data[0] % 7;
    if (selector == SelectorNumber(LinearCodeSelector::kOpenUtilityDialog)) selector = SelectorNumber(LinearCodeSelector::kPresence);
    const uint8_t* scalars = data + 3;
    const uint8_t* bytes = scalars + kScalars;
    const size_t byteCount = size - 3 - kScalars;
    const size_t blockSize = std::min<size_t>(data[1] | (data[2] << 8), byteCount);

    // The scalars are the input's raw bytes at their offsets (any type-name length byte, any ratio bit pattern):
    // malformed values are the point, so no struct gets to tidy them. The slots, which hold the caller's objects,
    // are written below by each request's struct, read back from the area first so the scalars stay as they are.
    std::vector<uint8_t> area(kLinearEncodeArgsSize, 0);
    area[linear_wire::kTranslateFlagOffset] = scalars[0];
    area[linear_wire::kCheckOptionOffset] = scalars[1];
    std::memcpy(area.data() + linear_wire::kEntryIndexOffset, scalars + 2, 2);
    std::memcpy(area.data() + linear_wire::kLengthOffset, scalars + 4, 4);
    std::memcpy(area.data() + linear_wire::kRatioOffset, scalars + 8, 8);
    std::memcpy(area.data() + linear_wire::kTypeNameOffset, scalars + 16, kTypeNameFieldSize);

    Ptr block = MemNewPtr(static_cast<uint32_t>(blockSize));
    if (block && blockSize > 0) std::memcpy(block, bytes, blockSize);
    int16_t recognised = 0;
    int16_t flags[3] = {};
    PMString hint;
    const std::string text(reinterpret_cast<const char*>(bytes), byteCount);
    PMString textIn(text.c_str(), PMString::kDontTranslateDuringCall);
    PMString textOut;
    switch (selector) {
    case SelectorNumber(LinearCodeSelector::kEncode): {
        LinearEncodeRequest request = LinearEncodeRequest::Decode(area.data());
        request.data = &block;
        request.recognised = &recognised;
        request.hint = &hint;
        request.Encode(area.data());
        break;
    }
    case SelectorNumber(LinearCodeSelector::kCurrentType): {
        CurrentTypeRequest request = CurrentTypeRequest::Decode(area.data());
        request.displayText = &textOut;
        request.checkOptionEnabled = &flags[0];
        request.checkOptionDefault = &flags[1];
        request.ratioOptionEnabled = &flags[2];
        request.Encode(area.data());
        break;
    }
    case SelectorNumber(LinearCodeSelector::kTypeNameFromText):
    case SelectorNumber(LinearCodeSelector::kTextFromTypeName):
        LinearTypeTextRequest{.in = &textIn, .out = &textOut}.Encode(area.data());
        break;
    default: break;
    }
    ModuleRequestBlock request{};
    request.selector = selector;
    request.status = RequestNotHandled;
    request.replyArea = area.data();
    HandleLinearCodeModuleMessage(&request);
    if (selector == SelectorNumber(LinearCodeSelector::kEncode) && block) {
        FuzzHost::Require(LinearEncodeRequest::LengthAfter(area.data()) <= MemGetPtrSize(block),
                          "the length answered lies inside the block");
    }
    if (block) MemDisposePtr(block);
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
