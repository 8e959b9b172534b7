// Fuzz target of the range-text reader: any text gives a result from 0 to 8 without a crash; a text that reads
// gives ascending record indexes below the record count, as many as it says, and the list written back as range
// text reads again to the same list; the pieces read as spans hold exactly the listed indexes. The first byte
// picks list mode and the record count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "main/foundation/RecordRanges.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096) return 0;
    const bool listMode = (data[0] & 0x80) != 0;
    const int32_t recordCount = (data[0] & 0x7F) * 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    RecordList list;
    const RecordRangeReading reading = ReadRecordRange(text, listMode, recordCount, &list);
    Require(reading.result >= 0 && reading.result <= 8);
    RecordSpans spans;
    if (listMode) Require(ReadRecordSpans(text, &spans).result == reading.result);
    if (reading.result != 0) return 0;
    if (!listMode) {
        Require(list.empty());
        Require(reading.first >= 1 && reading.first <= reading.last);
        return 0;
    }
    Require(reading.first == 1);
    Require(reading.last == static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        Require(list[i] >= 0 && list[i] < recordCount);
        if (i > 0) Require(list[i] > list[i - 1]);
    }
    // Counting without a list gives the same count.
    Require(ReadRecordRange(text, true, recordCount, nullptr).last == reading.last);
    for (int32_t index = 0; index < recordCount; ++index)
        Require(SpansHold(spans, index) == std::binary_search(list.begin(), list.end(), index));
    if (list.empty()) return 0;

    RecordList numbers;
    for (int32_t index : list) numbers.push_back(index + 1);
    PMString written;
    FormatRecordNumberList(numbers, written);
    RecordList again;
    const RecordRangeReading reread = ReadRecordRange(written.GetUTF8String(), true, recordCount, &again);
    Require(reread.result == 0);
    Require(again == list);
    return 0;
}
