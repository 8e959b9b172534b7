// Link values and what dialogs show of the current data source: its name and path and its record count.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

struct RecordDefinition;
struct DataSourceSession;

// The status of GetDataEncoding when there is nothing to read the encoding from.
constexpr int16_t kDataEncodingStatusMissing = 362;

// Clears the name (and the full path, when asked for) and fills them from the current record definition's
// data source, without opening it: in file mode the data file's name (and full path) when the file exists, in
// ODBC and HTTP mode (when its companion answers) the source's name. Both stay empty when there is no
// definition or data source.
void GetDataSourceName(PMString& name, PMString* fullPath);

// The record count of the current definition's data source (opened without asking anything), one less when
// the preferences say that the first record holds the field names, with "," before every group of three
// digits; with labelFlag inside the text of kRecordCountLabelKey in place of its "^1" (not translatable).
// Empty when the count is 0 or the data source cannot be opened. Answers the string.
PMString& GetRecordCountText(PMString& text, int16_t labelFlag);
constexpr const char* kRecordCountLabelKey = "0x1DB400kORVSRecordCountDisplayStringKey";

// The text encoding of a definition's records (0 not UTF-8, 1 UTF-8) into *encoding: for ODBC and HTTP
// definitions the definition's dataType (2, detect, answers 1); for a data file the kind recorded in the
// session's index header. 362 when the definition is missing, or for a data file when the session or its index
// is missing; 0 otherwise.
int16_t GetDataEncoding(const RecordDefinition* definition, const DataSourceSession* session, int16_t* encoding);
