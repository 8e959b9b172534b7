// Merge-result codes, record counts and small formatters.
//
// For now only the record-count text is here, and it is always empty: data-source sessions, whose record
// counts it formats, do not exist yet.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// The record count of the current definition's data source, with "," before every group of three digits,
// inside the label's text when labelFlag is set. Empty when the count is 0 or there is no data source (always,
// until data-source sessions exist). Answers the string.
PMString& GetRecordCountText(PMString& text, int16_t labelFlag);
