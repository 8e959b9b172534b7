/*
 * Turns the raw preferences record into a ReportSettings value: switch bytes become bools,
 * length-prefixed fields become strings, and stored numbers become enums or clamped counts.
 * ReadReportSettings does the whole conversion in one pass and keeps no reference to the record,
 * so later changes to the preferences do not reach a settings value already read. AnyColumn works
 * on that copy alone.
 */
#include "main/reports/ReportSettings.h"

#include <algorithm>
#include <iterator>

#include "main/foundation/MergePrefs.h"

namespace {

// Any non-zero byte counts as on, not just 1.
bool On(uint8_t byte) { return byte != 0; }

// A length-prefixed string field: its bytes, at most the field's size less the length byte.
template <size_t N>
std::string Text(const uint8_t (&field)[N])
{
    // The stored length is not relied on beyond the field: in a 64-byte field, a length byte of
    // 200 yields 63 bytes and a length byte of 5 yields 5.
    const size_t length = std::min<size_t>(field[0], N - 1);
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

}  // namespace

bool ReportSettings::AnyColumn() const
{
    return std::any_of(columns.begin(), columns.end(), [](bool on) { return on; });
}

ReportSettings ReadReportSettings(const MergePrefsRecord& record)
{
    // The loop below uses one index for both arrays, so a column added on one side only must fail
    // to compile rather than read past the end.
    static_assert(std::size(MergePrefsRecord{}.reportColumns) == kReportColumnSwitchCount,
                  "one switch byte per column");
    ReportSettings settings;
    settings.mergeData = On(record.firstBatchReportSwitch);
    // The same GetPassOrder that steers the collecting passes, so both follow one reading of the
    // preferences.
    settings.contentFilter = GetPassOrder(record);
    settings.batchNamingOption = On(record.batchUsesDocumentDefinition);
    settings.batchDocumentName = Text(record.batchDefinitionName);
    settings.format = ReportFormatFromNumber(record.reportFormat.Get());
    for (size_t i = 0; i < settings.columns.size(); ++i) settings.columns[i] = On(record.reportColumns[i]);
    // The number is cast without a range check, so an unlisted value reaches the users of
    // sortSetting unchanged.
    settings.sortSetting = static_cast<LinkReportSortKind>(record.reportSortOrder.Get());
    settings.wholeValues = On(record.reportWholeValueTexts);
    settings.unassignedKeys = On(record.reportUnassignedKeys);
    settings.listWithoutColumns = On(record.reportListWithoutColumns);
    // The report's upper-case switch has a byte of its own; the passes' order is the frames-first switch.
    settings.upperCase = On(record.reportUpperCase);
    settings.byteOrderMark = On(record.reportByteOrderMark);
    // Keeps the count within 1 to 3: a stored 0 becomes 1 and a stored 7 becomes 3.
    settings.notesCount = std::clamp<int16_t>(record.notesFieldCount.Get(), 1, 3);
    // Order matters here, as the braces fill noData, noMatch, badTag and missingPicture by
    // position. Text has no missing-picture marker, so the last one stays empty.
    settings.textMarkers = {Text(record.textMarkers[kMarkerNoData].text),
                            Text(record.textMarkers[kMarkerNoMatch].text),
                            Text(record.textMarkers[kMarkerBadTag].text),
                            {}};
    settings.pictureMarkers = {Text(record.pictureMarkers[kMarkerNoData].text),
                               Text(record.pictureMarkers[kMarkerNoMatch].text),
                               Text(record.pictureMarkers[kMarkerBadTag].text),
                               Text(record.pictureMarkers[kMarkerMissingItem].text)};
    settings.batchRun = On(record.batch.runInProgress);
    // The batch kind is the batch dialog's report option (20878).
    settings.batchKind = record.mergePasses.batchReportOption.Get();
    settings.prefixMatchesFieldDataOnly = On(record.reportMatch.prefixMatchesFieldDataOnly);
    settings.matchFieldData = On(record.reportExport.matchFieldData);
    settings.includeLockedValues = On(record.reportValues.includeLockedLinks);
    settings.matchAuxKeys = On(record.reportValues.matchAuxKeys);
    settings.sharedValues = record.sharedFieldValues.Get();
    settings.emptyCellShowsFieldNumber = On(record.reportFieldNumberInEmptyCells);
    settings.joinSeparator = Text(record.reportJoinSeparator);
    return settings;
}
