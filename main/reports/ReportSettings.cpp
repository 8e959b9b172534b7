#include "main/reports/ReportSettings.h"

#include <algorithm>
#include <cstring>

#include "main/foundation/MergePrefs.h"

namespace {

const uint8_t* At(const MergePrefsRecord& record, size_t offset)
{
    return reinterpret_cast<const uint8_t*>(&record) + offset;
}

bool Byte(const MergePrefsRecord& record, size_t offset) { return *At(record, offset) != 0; }

int16_t Int16(const MergePrefsRecord& record, size_t offset)
{
    const uint8_t* bytes = At(record, offset);
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::string String(const MergePrefsRecord& record, size_t offset, size_t capacity)
{
    const uint8_t* bytes = At(record, offset);
    const size_t length = std::min<size_t>(bytes[0], capacity - 1);
    return std::string(reinterpret_cast<const char*>(bytes + 1), length);
}

}  // namespace

bool ReportSettings::AnyColumn() const
{
    return std::any_of(columns.begin(), columns.end(), [](bool on) { return on; });
}

ReportSettings ReadReportSettings(const MergePrefsRecord& record)
{
    using namespace report_offsets;
    static_assert(sizeof(MergePrefsRecord) > kBatchKind + 2);
    ReportSettings settings;
    settings.mergeData = Byte(record, kMergeData);
    settings.contentFilter = Int16(record, kContentFilter);
    settings.batchNamingOption = Byte(record, kBatchNamingOption);
    settings.batchDocumentName = String(record, kBatchDocumentName, 66);
    settings.format = Int16(record, kFormat);
    for (int i = 0; i < kReportColumnSwitchCount; ++i)
        settings.columns[static_cast<size_t>(i)] = Byte(record, kColumns + static_cast<size_t>(i));
    settings.sortSetting = Int16(record, kSortSetting);
    settings.wholeValues = Byte(record, kWholeValues);
    settings.unassignedKeys = Byte(record, kUnassignedKeys);
    settings.listWithoutColumns = Byte(record, kListWithoutColumns);
    settings.upperCase = Byte(record, kUpperCase);
    settings.byteOrderMark = Byte(record, kByteOrderMark);
    settings.notesCount = std::clamp<int16_t>(Int16(record, kNotesCount), 1, 3);
    settings.textMarkers = {String(record, kTextMarkers[0], 257),
                            String(record, kTextMarkers[1], 257),
                            String(record, kTextMarkers[2], 257),
                            {}};
    settings.pictureMarkers = {String(record, kPictureMarkers[0], 257), String(record, kPictureMarkers[1], 257),
                               String(record, kPictureMarkers[2], 257), String(record, kPictureMarkers[3], 257)};
    settings.batchRun = Byte(record, kBatchRun);
    settings.batchKind = Int16(record, kBatchKind);
    settings.prefixMatchesFieldDataOnly = Byte(record, kPrefixMatchesFieldDataOnly);
    settings.matchFieldData = Byte(record, kMatchFieldData);
    settings.includeLockedValues = Byte(record, kIncludeLockedValues);
    settings.matchAuxKeys = Byte(record, kMatchAuxKeys);
    settings.sharedValues = Int16(record, kSharedValues);
    settings.emptyCellShowsFieldNumber = Byte(record, kEmptyCellShowsFieldNumber);
    settings.joinSeparator = String(record, kJoinSeparator, 256);
    return settings;
}

void SetReportByte(MergePrefsRecord& record, size_t offset, uint8_t value)
{
    reinterpret_cast<uint8_t*>(&record)[offset] = value;
}

void SetReportInt16(MergePrefsRecord& record, size_t offset, int16_t value)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&record) + offset;
    bytes[0] = static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF);
    bytes[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

void SetReportString(MergePrefsRecord& record, size_t offset, const std::string& text, size_t capacity)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&record) + offset;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memset(bytes, 0, capacity);
    bytes[0] = static_cast<uint8_t>(length);
    std::memcpy(bytes + 1, text.data(), length);
}
