// Link values and what dialogs show of the current data source.
//
// For now the data-source name here always answers "no data source"; the name and path of the current
// definition's data file (or its ODBC or HTTP source) will be read from the sessions.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

struct RecordDefinition;
struct DataSourceSession;

// The status of GetDataEncoding when there is nothing to read the encoding from.
constexpr int16_t kDataEncodingStatusMissing = 362;

// Clears the name (and the full path, when asked for) and fills them from the current record definition's
// data source; both stay empty when there is no definition or data source.
void GetDataSourceName(PMString& name, PMString* fullPath);

// The text encoding of a definition's records (0 not UTF-8, 1 UTF-8) into *encoding: for ODBC and HTTP
// definitions the definition's dataType (2, detect, answers 1); for a data file the kind recorded in the
// session's index header. 362 when the definition is missing, or for a data file when the session or its index
// is missing; 0 otherwise.
int16_t GetDataEncoding(const RecordDefinition* definition, const DataSourceSession* session, int16_t* encoding);
