// Fuzz target of the action-frame and variable-table record decoders: the JSON text comes from documents. The
// first byte chooses the kind. Whatever the text holds, a decode answers 0 or 1, a record whose status is 0
// encodes again, and that text decodes to the same lists. Inputs run up to 1 MB: a text nested hundreds of thousands
// deep is as long as that, and the decoder must refuse it without exhausting the stack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/testing/FuzzHost.h"
#include "main/merge/AttrRecords.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

Ptr BlockOf(const uint8_t* data, size_t size)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    if (block && size > 0) std::memcpy(block, data, size);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    FuzzHost::Get({&LumenfieldPlugIn()});
    const bool table = (data[0] & 1) != 0;
    const auto decode = [table](Ptr block, AttrRec* record) {
        return table ? DecodeVarTableAttrRec(block, 1, record) : DecodeActionFrameAttrRec(block, 1, record);
    };
    Ptr block = BlockOf(data + 1, size - 1);
    if (!block) return 0;
    AttrRec record;
    const int32_t result = decode(block, &record);
    if (result != 0 && result != 1) std::abort();
    if (record.status != 0) return 0;
    Ptr again = nullptr;
    if ((table ? EncodeVarTableAttrRec(&record, &again) : EncodeActionFrameAttrRec(&record, &again)) != 0) std::abort();
    AttrRec back;
    if (decode(again, &back) != 0 || back.status != 0 || back.criteria != record.criteria || back.actions != record.actions)
        std::abort();
    return 0;
}
