// Link values and what dialogs show of the current data source: its name and path and its record count.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "main/datasource/AcquireResult.h"
#include "main/datasource/DataStatus.h"

struct RecordDefinition;
struct DataSourceSession;


// Clears the name (and the full path, when asked for) and fills them from the current record definition's
// data source, without opening it: in file mode the data file's name (and full path) when the file exists, in
// ODBC and HTTP mode (when its companion answers) the source's name. Both stay empty when there is no
// definition or data source.
void GetDataSourceName(PMString& name, PMString* fullPath);

// The definition's data file path (empty when the file is not there) as a new zero-terminated UTF-8 block
// (MemNewPtr; the caller frees it), its ODBC and HTTP source names (length-prefixed, 256 bytes, each or null)
// and whether its index is current. A pending status is answered unchanged.
int16_t GetDataSourcePaths(const RecordDefinition* definition, char** dataFilePath, uint8_t* odbcSource,
                           uint8_t* httpSource, bool* indexCurrent, int16_t status);
// A new zero-terminated copy of the definition's picture search path (MemNewPtrClear; the caller frees it), and
// whether subfolders are searched and the search is on. A pending status is answered unchanged.
int16_t GetPictureSearchSettings(const RecordDefinition* definition, char** searchPath, uint8_t* subfolders,
                                 uint8_t* enabled, int16_t status);

// GetDataSourceName as a length-prefixed string (256-byte buffer, at most 255 bytes).
void GetDataSourceNamePString(uint8_t* name);
// The data source's name without its extension (from its last '.'), length-prefixed (256-byte buffer).
void GetDataSourceBaseName(uint8_t* name);
// The full path of the current definition's data file, or the translated none text when there is none (also
// for ODBC and HTTP sources). Answers the string.
PMString& GetDataFilePathOrNone(PMString& path);
constexpr const char* kDataSourceNoneKey = "0x1B9E00kORVSDefaultNoneString";

// The records of a run: available = the session's record count less the skip count; to run = the entries of
// the run's record list when it has any, else the available count. A pending status is answered unchanged; null
// outputs give 0.
int16_t GetRunRecordCounts(DataSourceSession* session, int32_t skipCount, int32_t* toRun, int32_t* available,
                           int16_t status);

// The record count of the current record definition's data source, acquired with the access mode (0 asks
// nothing) and the option (1 asks before choosing anew); *acquireResult receives the acquisition's answer.
// Both outputs are 0 first; a null count answers 0 at once.
int16_t CountCurrentDataRecords(int16_t accessMode, int32_t* count, AcquireResult* acquireResult, int16_t option);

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
