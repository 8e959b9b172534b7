// The filtered record range: the record numbers of the current data source whose value for one variable link is
// empty, has data, or contains a text, as a record-range text that the record range of a merge accepts.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Filter modes.
constexpr int32_t kFilterEmpty = 0;
constexpr int32_t kFilterNotEmpty = 1;
constexpr int32_t kFilterContains = 2;

// Scans every record of the current record definition's data source once and answers how many pass the filter
// for the link (length-prefixed name), with their numbers as range text ("2-4,7": counted from 1; with
// headerFlag the first record holds the field names and the next one is record 1). Mode 2 compares the value
// and the search text without regard to letter case; any other mode matches nothing. chooseAnew asks the user
// for the data file even when one is set (the data-file confirmation's choice). Every failure shows its alert
// and answers 0, except a record that cannot be read during the scan, which ends it with the records found so
// far. The caller confirms the data file first when the preferences ask for it.
int32_t QVRGetFilteredRecordRange(const uint8_t* linkName, int32_t mode, const PMString& searchText, int16_t headerFlag,
                                  bool chooseAnew, PMString& rangeText);
