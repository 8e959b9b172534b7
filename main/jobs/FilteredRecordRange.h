// The filtered record range: the record numbers of the current data source whose value for one variable link is
// empty, has data, or contains a text, as a record-range text that the record range of a merge accepts.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/PMString.h"

// What a record's value must be to pass; the numbers are the items of the range dialog's filter list.
enum class RecordFilterMode : int32_t {
    kEmpty = 0,
    kNotEmpty = 1,
    kContains = 2,  // holds the search text, letter case aside
};

// Asks the user to confirm the data file when the preferences want it: false when the user cancelled; otherwise
// *chooseAnew tells whether another data file is to be chosen.
using DataFileConfirmation = std::function<bool(bool* chooseAnew)>;

// What the filter asks: the link (length-prefixed name), the mode, the search text of kContains, the header flag (1:
// the first record holds the field names, and the next one is record 1) and the data file's confirmation (null:
// none is asked).
struct FilteredRecordRangeQuery {
    const uint8_t* linkName = nullptr;
    RecordFilterMode mode = RecordFilterMode::kEmpty;
    PMString searchText;
    int16_t headerFlag = 0;
    DataFileConfirmation confirmDataFile;
};

// What it found: the number of records and their range text ("2-4,7", counted from 1), and whether the user
// cancelled the data file's confirmation.
struct FilteredRecordRange {
    int32_t count = 0;
    PMString rangeText;
    bool cancelled = false;
};

// Scans every record of the current record definition's data source once for the records that pass the filter.
// kContains compares the value and the search text without regard to letter case; any other mode matches
// nothing.
// In order:
//  1. an empty link name, no current definition, or a link the definition lacks: its alert, and nothing else;
//  2. a data-file definition whose index file is gone while its data file is there is indexed anew from the data
//     file, the definition taking the new paths; a failure shows its alert and answers the engine status 1;
//  3. the data file is confirmed (a cancel sets cancelled and ends the search);
//  4. the data source is opened (as the confirmation chose), the definition brought up to date with it, its
//     records counted and the import translation table loaded: each failure shows its alert;
//  5. the scan: a record that cannot be read shows its alert and ends the scan; the records found so far stay
//     in the answer.
// Answers the engine status the action leaves: the incoming one when step 1 ends the search, 1 when step 2
// fails, the failed read's status when the scan ended on one, else 0.
int16_t QVRGetFilteredRecordRange(const FilteredRecordRangeQuery& query, FilteredRecordRange& answer, int16_t status);
