// The report settings of the merge preferences, read from the record's named fields (the trailing comments give
// each setting's offset in the preferences file). A run reads them once when its report begins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkReportLists.h"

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

// Report formats (int16 at 20552).
enum class ReportFormat : int16_t {
    kPlaceholderList = 1,
    kMergedData = 2,         // the merged-data export
    kMergedDataCharted = 3,  // the merged-data export, charted
};
// The format of a stored number. Another number is kept as it is: a report in it writes no body.
constexpr ReportFormat ReportFormatFromNumber(int16_t number) { return static_cast<ReportFormat>(number); }
constexpr int16_t ReportFormatNumber(ReportFormat format) { return static_cast<int16_t>(format); }

// Handling of several values for a shared field in the merged-data export.
constexpr int16_t kSharedValuesNeverJoined = 1;
constexpr int16_t kSharedValuesAlwaysJoined = 3;

// Marker sets: no data, no match, bad tag, missing picture (pictures only). Byte strings.
struct ReportMarkers {
    std::string noData, noMatch, badTag, missingPicture;
};

struct ReportSettings {
    bool mergeData = false;                                // 20470
    PassOrder contentFilter = PassOrder::kTextAndFrames;   // 20476, the items reported when the data switch is on
    bool batchNamingOption = false;                        // 20478
    std::string batchDocumentName;                         // 20479
    ReportFormat format = ReportFormat::kPlaceholderList;  // 20552
    std::array<bool, kReportColumnSwitchCount> columns{};  // 20554 to 20565
    LinkReportSortKind sortSetting = LinkReportSortKind::kProcessingOrder;  // 20566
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
