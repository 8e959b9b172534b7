// Record search and record translation, as scripts and the output drivers ask for them: requests 1258 (merge
// mode) and 1254 (pricing mode) search the current definition's data records for a link's value and collect
// another link's values of the records found; request 1293 turns record positions of the run into the data
// file's record numbers through the run's record list.
#pragma once

#include <cstdint>

#include "common/bus/RecordSearchHit.h"
#include "host/base/PMString.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/PluginStatus.h"

// What a record search asks. Link names are length-prefixed (a 256-byte slot of the sender's).
struct RecordSearchQuery {
    const uint8_t* searchLink = nullptr;  // the link whose value is compared; required
    PMString searchText;                  // empty: every record is found
    const uint8_t* resultLink = nullptr;  // the link whose value is collected; null or empty: nothing is collected
    bool caseSensitive = false;           // letter case counts in the comparisons
    bool headerRecord = false;            // the data file's first record holds the field names and is skipped
    bool distinct = false;                // a value already in the hit list is not added again
};

// Searches the data records of the current record definition, in file order (from the second record with
// headerRecord), for those whose search-link value equals the search text as a whole: 8-bit data compared byte
// by byte (without case, only A-Z fold to a-z), UTF-8 data as host strings (without case, letters fold as the
// host lower-cases them). An empty field counts as the empty text. For each record found, the result link's value
// in that record is appended to hits (when given) with the record's number, counted from 1 for the first data
// record; with distinct, a value equal (by the same case rule) to one already in the list, including entries the
// caller put there, is left out. The plug-in serves the search as a scripted request: prompts stay silent unless
// the requester asked for them, and the scripted state is over on every return.
// Answers 0; kSearchNoLinkName, kSearchNoDefinition, kSearchLinkNotFound, kSearchResultLinkNotFound before
// anything is read; kSearchNoDataSource, kSearchDefinitionNotUpdated, kSearchNoRecordCount,
// kSearchTranslationTableFailed when the data cannot be opened; kSearchValueUnreadable or kSearchResultUnreadable
// when a record cannot be read, which ends the search with the hits found before it.
int16_t SearchDataRecords(const RecordSearchQuery& query, RecordSearchHits* hits);

// 1258 and 1254: P0 the search link (length-prefixed), P1 the search text (PMString), P2 the result link
// (length-prefixed), bytes at P3 (case), P4 (header record) and P5 (distinct), P6 the hit list
// (RecordSearchHits, appended to). A missing pointer is an argument not given: no text, flags off, no list.
int16_t SearchRecordsRequest(const MergeModuleRequest& request);

// 1293: P0 a first and P1 a last record number (int32, each a run position plus one, in and out; either may be
// missing) turned into the data file's record numbers through the run's record list. Unless the int16 at P6 is
// set (exact), a first record that the list leaves out moves forward to the next listed record, a last record
// back to the one before; a number that finds no record becomes -1. Without a record list the numbers stay. P2
// and P3 receive the run's first and last record, P4 the preferences' merge method, P5 (int16) the label sort
// flag. 0.
int16_t TranslateRecordPositions(const MergeModuleRequest& request);
