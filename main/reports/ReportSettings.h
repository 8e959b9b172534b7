// The report settings of the merge preferences, read from the record by their offsets (the record is the
// preferences file byte for byte, so the offsets are those of the file). A run reads them once when its report
// begins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct MergePrefsRecord;

// The switches of the placeholder list's columns, in the order of the switch bytes.
enum ReportColumnSwitch : int {
    kReportColumnKey = 0,
    kReportColumnValue,
    kReportColumnPreviousValue,
    kReportColumnLinkName,
    kReportColumnRule,
    kReportColumnSearchCriteria,
    kReportColumnStyleRecord,
    kReportColumnPage,
    kReportColumnDocument,
    kReportColumnChangeMark,
    kReportColumnStatus,
    kReportColumnNotes,
    kReportColumnSwitchCount
};

// Content filters (when the data switch is on).
constexpr int16_t kReportTextAndPictures = 0;
constexpr int16_t kReportTextOnly = 1;
constexpr int16_t kReportPicturesOnly = 2;

// Report formats.
constexpr int16_t kReportFormatPlaceholderList = 1;
constexpr int16_t kReportFormatMergedData = 2;
constexpr int16_t kReportFormatMergedDataCharted = 3;

// Handling of several values for a shared field in the merged-data export.
constexpr int16_t kSharedValuesNeverJoined = 1;
constexpr int16_t kSharedValuesAlwaysJoined = 3;

// Marker sets: no data, no match, bad tag, missing picture (pictures only). Byte strings.
struct ReportMarkers {
    std::string noData, noMatch, badTag, missingPicture;
};

struct ReportSettings {
    bool mergeData = false;                                // 20470
    int16_t contentFilter = 0;                             // 20476
    bool batchNamingOption = false;                        // 20478
    std::string batchDocumentName;                         // 20479
    int16_t format = 1;                                    // 20552
    std::array<bool, kReportColumnSwitchCount> columns{};  // 20554 to 20565
    int16_t sortSetting = 1;                               // 20566
    bool wholeValues = false;                              // 20568
    bool unassignedKeys = false;                           // 20577
    bool listWithoutColumns = false;                       // 20579
    bool upperCase = false;                                // 20580
    bool byteOrderMark = false;                            // 20581
    int16_t notesCount = 1;                                // 3136, 1 to 3
    ReportMarkers textMarkers;                             // 41, 298, 555
    ReportMarkers pictureMarkers;                          // 1583, 1840, 2097, 2354
    bool batchRun = false;                                 // 20862
    int16_t batchKind = 0;                                 // 20878
    // The merged-data export.
    bool prefixMatchesFieldDataOnly = false;  // 20584
    bool matchFieldData = false;              // 20599
    bool includeLockedValues = false;         // 20600
    bool matchAuxKeys = false;                // 20601
    int16_t sharedValues = 0;                 // 20602
    bool emptyCellShowsFieldNumber = false;   // 20605
    std::string joinSeparator;                // 20606

    bool AnyColumn() const;
};

ReportSettings ReadReportSettings(const MergePrefsRecord& record);

// Offsets of the settings that tests and dialogs set in a record.
namespace report_offsets {
constexpr size_t kMergeData = 20470;
constexpr size_t kContentFilter = 20476;
constexpr size_t kBatchNamingOption = 20478;
constexpr size_t kBatchDocumentName = 20479;
constexpr size_t kFormat = 20552;
constexpr size_t kColumns = 20554;
constexpr size_t kSortSetting = 20566;
constexpr size_t kWholeValues = 20568;
constexpr size_t kUnassignedKeys = 20577;
constexpr size_t kListWithoutColumns = 20579;
constexpr size_t kUpperCase = 20580;
constexpr size_t kByteOrderMark = 20581;
constexpr size_t kNotesCount = 3136;
constexpr size_t kTextMarkers[3] = {41, 298, 555};
constexpr size_t kPictureMarkers[4] = {1583, 1840, 2097, 2354};
constexpr size_t kBatchRun = 20862;
constexpr size_t kBatchKind = 20878;
constexpr size_t kPrefixMatchesFieldDataOnly = 20584;
constexpr size_t kMatchFieldData = 20599;
constexpr size_t kIncludeLockedValues = 20600;
constexpr size_t kMatchAuxKeys = 20601;
constexpr size_t kSharedValues = 20602;
constexpr size_t kEmptyCellShowsFieldNumber = 20605;
constexpr size_t kJoinSeparator = 20606;
}  // namespace report_offsets

// Writers of single settings into a record (the dialogs and tests).
void SetReportByte(MergePrefsRecord& record, size_t offset, uint8_t value);
void SetReportInt16(MergePrefsRecord& record, size_t offset, int16_t value);
// A length-prefixed string of at most `capacity` - 1 bytes.
void SetReportString(MergePrefsRecord& record, size_t offset, const std::string& text, size_t capacity);
