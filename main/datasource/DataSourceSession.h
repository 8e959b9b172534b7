// Data-source sessions: the engine's open view of the data behind a record definition. A data-file session holds
// the loaded index and the data text; an ODBC or HTTP session holds an open connection to its companion with the
// definition's prologue already run. Sessions are shared by every definition that names the same index file, or
// the same source, user and password, and stay open until the engine closes them all (end of a merge run, after
// a report that walks the keys, shutdown).
//
// All operations follow the engine's status chain: the last argument is the incoming status word; a non-zero
// incoming status is returned unchanged and nothing is done.
#pragma once

#include <cstdint>

#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/AcquireResult.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"


// One open ODBC or HTTP connection. Texts are length-prefixed in 256-byte slots.
struct DataSourceConnection {
    uint8_t source[256];
    uint8_t user[256];
    uint8_t password[256];
    void* environment;  // opaque handles of the companion, handed back on every request
    void* connection;
    uint8_t connected;
    uint8_t prologueOn;
    uint8_t prologue[256];
    uint8_t prologueDone;
    uint8_t epilogueOn;
    uint8_t epilogue[256];
    uint8_t epilogueDone;
    uint8_t rowCountOn;
    uint8_t rowCount[256];
};

// One open data source. All its memory comes from its own allocation zone, so closing it frees it at once.
struct DataSourceSession {
    char indexPath[kDataFileIndexPathSize];  // the identity of a data-file session; empty for ODBC and HTTP
    LoadedDataFileIndex* index;
    uint8_t odbcSource[256];
    uint8_t odbcUser[256];
    uint8_t odbcPassword[256];
    DataSourceConnection* odbcConnection;
    uint8_t httpSource[256];
    uint8_t httpUser[256];
    uint8_t httpPassword[256];
    DataSourceConnection* httpConnection;
};

// A node of the engine's circular, doubly linked session list.
struct DataSourceSessionNode {
    DataSourceSessionNode* next;
    DataSourceSessionNode* previous;
    AllocationZone zone;
    DataSourceSession* session;
};

// The head of the session list (null when no session is open).
DataSourceSessionNode*& GetDataSourceSessionList();

// What AcquireDataSource is asked, and where its answers go (each may be null).
struct AcquireDataSourceArguments {
    RecordDefinition* definition = nullptr;
    // Forbids asking for a data file or source.
    bool noPrompt = false;
    // Allows the questions about differences between definition and data.
    bool ask = false;
    // Asks for a new source even when one is configured, and forces the index to be rebuilt.
    bool chooseAnew = false;
    DataSourceSession** session = nullptr;
    AcquireResult* resultCode = nullptr;
    // Receives the records' text encoding.
    int16_t* dataKind = nullptr;
    // Collects notes (length-prefixed, 256 bytes).
    uint8_t* messageLog = nullptr;
    // Taken without a question when it exists.
    const char* suggestedDataFile = nullptr;
};
// Finds or opens the session of the definition. On return the current data file path is set from the session's
// index header (empty for ODBC and HTTP).
int16_t AcquireDataSource(const AcquireDataSourceArguments& arguments, int16_t status);

// The access mode that can be used for the definition's mode: ODBC only when its companion answers, HTTP only
// when the HTTP companion is present; otherwise the data file.
DataAccessMode ResolveDataAccessMode(DataAccessMode dataAccessMode);

// Closes every session: frees the indexes and data texts, disconnects and releases the connections (without
// running epilogues) and frees each session's zone.
int16_t CloseAllDataSources(int16_t status);

// The data file of the session acquired last (empty when none, or for ODBC and HTTP), at most 1,023 bytes.
const char* GetCurrentDataFilePath();

// Closes every session whose loaded index is the index file at that path (before the file is deleted).
void CloseDataSourcesUsingIndex(const char* indexPath);
