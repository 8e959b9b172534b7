// Fuzz target of the chart-tag record read from a frame's entry (document data, of any size): the record is
// filled from at most its own 268 bytes, the rest reads as zero, and what it holds encodes again to the same
// fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/testing/FuzzHost.h"
#include "main/merge/TarrowChartTags.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    FuzzHost::Get({&LumenfieldPlugIn()});
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    if (!block) return 0;
    if (size > 0) std::memcpy(block, data, size);
    ChartTagRecord record;
    if (TakeChartTagRecord(block, 1, &record, 0) != 0) std::abort();

    uint8_t whole[kChartTagRecordSize] = {};
    std::memcpy(whole, data, size < sizeof whole ? size : sizeof whole);
    uint8_t again[kChartTagRecordSize];
    EncodeChartTagRecord(record, again);
    // The numbers and the name (as far as its length byte says) are the entry's.
    if (std::memcmp(again, whole, kChartTagNameOffset + 1 + whole[kChartTagNameOffset]) != 0) std::abort();
    if (std::memcmp(again + kChartTagPositionOffset, whole + kChartTagPositionOffset, 4) != 0) std::abort();
    return 0;
}
