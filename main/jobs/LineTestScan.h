// The line tests of the longest and the shortest values: before a real merge the designer sees whether the layout
// survives the extremes of the data. The scan looks at every record of the run's range for every variable link
// of the definition, measures each value as set text (LineTestResults.h) and keeps, per link, the record with the
// widest (longest test) or narrowest (shortest test) value; the run then merges only those records, each link
// taking its own. The record numbers are shown with the overset report after the run (BuildLineTestRecordList).
#pragma once

#include <cstdint>
#include <functional>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "main/foundation/LineTestResults.h"

struct RunContext;

struct DataSourceSession;
struct ExtractionRecord;
struct RecordDefinition;

// Statuses of the scan.
constexpr int16_t kLineTestTranslationTableFailed = 262;

// The fetch of one record's value of a link, prepared as the merge would put it into a document: *record is
// the record asked for and receives the record the fetch reports (a fetch may skip records); *resultCode the
// value's code (0 value, -1 bad tag, -2 no match, -3 no data, -6 cancelled); *value a new block the caller frees.
// Answers a status (non-zero: the preparation failed with that error number).
using LineTestFetch = std::function<int16_t(const RecordDefinition* definition, DataSourceSession* session,
                                            const ExtractionRecord* link, int16_t utf8, int32_t* record, Ptr* value,
                                            int32_t* length, int16_t* resultCode)>;

// The fetch of the merge: the link's value from the session (GetLinkDataForRecord) with its data function or
// keyword, its prefix and suffix and its bar-code format applied.
int16_t FetchPreparedLinkValue(const RecordDefinition* definition, DataSourceSession* session,
                               const ExtractionRecord* link, int16_t utf8, int32_t* record, Ptr* value,
                               int32_t* length, int16_t* resultCode);

struct LineTestRun {
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t utf8 = 0;              // the value form: 1 when the session's values are UTF-8
    int32_t firstRecord = 0;       // the first record scanned (a position of the run, 0 the file's first record)
    int32_t recordCount = 0;
    bool measureWidth = true;      // the merge always measures; without it the values' lengths in characters count
    bool longest = true;           // the longest test; otherwise the shortest
    int16_t* cancelled = nullptr;  // out (or null): 1 when the scan did not complete (cancelled or failed)
    LineTestFetch fetch;           // null: FetchPreparedLinkValue
};

// Scans the records for every link of the definition (its extraction records in order, up to the first that is
// missing) into the result list (emptied first), with the progress dialog showing the link. A fetch that fails
// (result -1 or -2, or a failed preparation) is shown as an alert and ends only that link's scan; -6 (the user
// cancelled) ends the scan with 0 and the cancelled mark, the entries scanned so far kept; -3 (the no-data text in
// the value's place) counts only for a text link (kind 0) or kind 3 whose no-data choice lets the merge set that
// text: a link whose empty values the merge deletes, or leaves as they were, shows no such text. Ties keep the
// earlier record. A pending status is answered unchanged; a second
// translation table that cannot be loaded answers kLineTestTranslationTableFailed without a scan.
int16_t RunLineTest(RunContext& ctx, const LineTestRun& run, int16_t status);

// Rebuilds the display list from the result list: sorted by record, without the links the front document does
// not use (when its variable-link report can be collected), one entry a record. Answers the list.
const std::vector<LineTestEntry>& BuildLineTestRecordList(RunContext& ctx);

// Rebuilds the display list and answers its record numbers as the user counts them (the run's first-record
// offset taken off, plus one): what the overset report and the record list show (joined by ", ").
std::vector<int32_t> LineTestRecordNumbers(RunContext& ctx);
