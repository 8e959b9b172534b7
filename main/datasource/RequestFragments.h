// SQL and request fragments: what an ODBC or HTTP session sends to its companion. The engine never builds a
// statement or a request itself: it sends the definition's fragments with a list of named placeholder values
// taken from the record request, and the companion fills the placeholders (an SQL companion binds them as
// values), runs the statement or request and answers the value.
//
// All operations follow the engine's status chain.
#pragma once

#include <cstdint>

#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/RecordLookup.h"

constexpr int32_t kMaxPlaceholders = 16;
constexpr int32_t kLabelTreeNodeValueSize = 1023;

// Message keys of the prologue and epilogue questions.
constexpr const char* kSQLPrologueFailedKey = "0x1B9E00kORVSErrorSQLPrologueFailed";
constexpr const char* kSQLEpilogueFailedKey = "0x1B9E00kORVSErrorSQLEpilogueFailed";
constexpr const char* kREQPrologueFailedKey = "0x1B9E00kORVSErrorREQPrologueFailed";
constexpr const char* kREQEpilogueFailedKey = "0x1B9E00kORVSErrorREQEpilogueFailed";

// The placeholder list of a request. The entries point into the list's own storage and the request's texts, so
// the list lives no longer than the request.
struct PlaceholderList {
    HTTPPlaceholderValue entries[kMaxPlaceholders];
    int32_t count = 0;
    uint8_t searchText[256];  // prefix, key, suffix
    char recordNumber[12];
    char labelTreeNode[kLabelTreeNodeValueSize];
};
// Fills the list from the request (Data model order; an entry only when its value is given).
void BuildPlaceholderList(const RecordRequest& request, PlaceholderList* list);

// The ODBC and HTTP branches of GetRecordFieldValue.
int16_t FetchODBCFieldValue(DataSourceConnection* connection, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status);
int16_t FetchHTTPFieldValue(DataSourceConnection* connection, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status);

// Run the connection's prologue or epilogue once. A failure is asked as a yes/no question: *resultCode (or null)
// kWentOn for yes, kDeclined for no; the question is appended to messageLog (or null).
int16_t RunSQLPrologue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status);
int16_t RunSQLEpilogue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status);
int16_t RunREQPrologue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status);
int16_t RunREQEpilogue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status);

// Runs the ODBC connection's row-count statement and reads the reply as a decimal number; 0 when the row count
// is off or empty.
int16_t RunSQLRowCount(DataSourceConnection* connection, int32_t* count, int16_t status);
