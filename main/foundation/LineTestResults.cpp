/*
 * Measures text widths and works on the line tests' results. Bytes become whole points through one
 * text measure, which MeasureTextWidth builds anew for each call and a LineTestMeasure keeps. The
 * lookup and the clearing use the shared result list, while the list building sorts, filters and
 * thins a copy, so the scan's order stays intact.
 */
#include "main/foundation/LineTestResults.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/foundation/PStringUtils.h"

LineTestMeasure::LineTestMeasure() : fMeasure(PMString(kLineTestFontFamily), PMString(), kLineTestFontSize) {}

int32_t LineTestMeasure::Width(const char* text, int32_t length, int16_t utf8)
{
    // No face at all on the machine: nothing measures.
    if (!text || length < 1 || !fMeasure.HasFace()) return 0;
    const std::string_view bytes(text, static_cast<size_t>(length));
    // Plain ASCII reads alike in both encodings.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The cast drops the fraction: 41.9 gives 41.
    if (utf8 == 1 || ascii) return static_cast<int32_t>(fMeasure.WidthOfUTF8(bytes));
    PMString value;
    value.SetPlatformString(bytes);
    return static_cast<int32_t>(fMeasure.WidthOfUTF16(value.GetUTF16()));
}

int32_t MeasureTextWidth(const char* text, int32_t length, int16_t utf8)
{
    LineTestMeasure measure;
    return measure.Width(text, length, utf8);
}

int32_t FindLineTestRecord(const uint8_t* linkName)
{
    if (!linkName) return -1;
    uint8_t name[256] = {};
    for (const LineTestEntry& entry : GetLineTestState().results) {
        // Cut to 255 bytes, the most a length-prefixed name can hold.
        PMStringToPStringMax(entry.linkName, name, 255);
        if (ComparePStrings(name, linkName) == 0) return entry.record;
    }
    return -1;
}

void ClearLineTestResults() { GetLineTestState().results.clear(); }

bool CompareLineTestRecord(const LineTestEntry& a, const LineTestEntry& b) { return a.record < b.record; }

std::vector<LineTestEntry> MakeLineTestRecordList(const std::vector<LineTestEntry>& results, LineTestLinkUsed used,
                                                  void* context)
{
    std::vector<LineTestEntry> list = results;
    // Stable, so entries of one record keep their scan order and the unique step keeps the first.
    std::stable_sort(list.begin(), list.end(), &CompareLineTestRecord);
    if (used) {
        // From the back, so an erase moves only entries already tested. Filtering comes before the
        // unique step, or a rejected link could displace a used one of the same record.
        for (size_t i = list.size(); i-- > 0;)
            if (!used(list[i].linkName, context)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    list.erase(std::unique(list.begin(), list.end(),
                           [](const LineTestEntry& a, const LineTestEntry& b) { return a.record == b.record; }),
               list.end());
    return list;
}

PMString JoinLineTestRecordNumbers(const std::vector<LineTestEntry>& list, int32_t firstRecordOffset)
{
    PMString text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text.Append(std::string_view(", "));
        // Subtracted in 64 bits; record 7 with offset 5 shows as 3.
        text.AppendNumber(static_cast<int32_t>(int64_t{list[i].record} - firstRecordOffset + 1));
    }
    text.SetTranslatable(false);
    return text;
}
