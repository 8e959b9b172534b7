/*
 * Finds, opens, keeps and closes the sessions through which a record definition reaches its data:
 * a loaded data-file index, or an ODBC or HTTP connection. AcquireDataSource settles the access
 * mode, has a source chosen when needed, looks for a session that fits and makes one if there is
 * none, then brings it up to date. Sessions sit in a circular list whose head is in the engine's
 * state, and they stay open between acquisitions. A session's memory comes from a zone in its list
 * node, so closing goes through the node. Passwords are wiped before their memory is given back.
 */
#include "main/datasource/DataSourceSession.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/IDataSourceSecretSink.h"
#include "main/datasource/OdbcCompanion.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/RequestFragments.h"
#include "main/datasource/LinkValues.h"

namespace {

// The companion calls of one kind of connection, with the statuses of its failures.
struct ConnectionCalls {
    // The trailing int16_t* of the four handle calls receives a result code. Opening counts a call
    // as successful when it answers true and the code is 0; closing passes null there and ignores
    // the answer, since nothing could be done about a failure.
    bool (*alloc)(void**, void**, int16_t*);
    bool (*connect)(void*, void*, const CompanionLogin&, int16_t*);
    bool (*disconnect)(void*, void*, int16_t*);
    bool (*release)(void**, void**, int16_t*);
    int16_t (*runPrologue)(DataSourceConnection*, AcquireResult*, uint8_t*, int16_t);
    int16_t (*runEpilogue)(DataSourceConnection*, AcquireResult*, uint8_t*, int16_t);
    int16_t environmentStatus;
    int16_t connectStatus;
    int16_t noMemoryStatus;
};
constexpr ConnectionCalls kODBC{AllocODBCHandles,
                                ConnectODBCSource,
                                DisconnectODBCSource,
                                FreeODBCHandles,
                                RunSQLPrologue,
                                RunSQLEpilogue,
                                kSessionStatusODBCEnvironment,
                                kSessionStatusODBCConnect,
                                kSessionStatusODBCNoMemory};
constexpr ConnectionCalls kHTTP{AllocHTTPSessionHandles,
                                ConnectHTTPSession,
                                DisconnectHTTPSession,
                                FreeHTTPSessionHandles,
                                RunREQPrologue,
                                RunREQEpilogue,
                                kSessionStatusHTTPEnvironment,
                                kSessionStatusHTTPConnect,
                                kSessionStatusHTTPNoMemory};

// The prologue, epilogue and row count a connection of that mode takes from the definition.
struct ConnectionTexts {
    // These are references into the definition, not copies, so the definition has to outlive the
    // struct. OpenSourceConnection copies the texts into the connection.
    const FlaggedText& prologue;
    const FlaggedText& epilogue;
    const FlaggedText& rowCount;
};
ConnectionTexts TextsFor(const RecordDefinition& definition, bool http)
{
    if (http) return {definition.reqPrologue, definition.reqEpilogue, definition.reqRowCount};
    return {definition.sqlPrologue, definition.sqlEpilogue, definition.sqlRowCount};
}

// The slot must be 256 bytes: the largest length byte, 255, plus the byte itself fills it exactly.
// Clearing first removes the remains of a longer earlier text, which matters for passwords; a null
// text leaves the slot empty.
void CopyPText(uint8_t* slot, const uint8_t* text)
{
    std::memset(slot, 0, 256);
    if (text) std::memcpy(slot, text, static_cast<size_t>(text[0]) + 1);
}

// The lengths are compared first, so a text that merely begins with the other one does not match,
// and bytes behind the text play no part.
bool SamePText(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

bool SameLogin(const uint8_t* source, const uint8_t* user, const uint8_t* password, const DataSourceLogin& login)
{
    return SamePText(source, login.source) && SamePText(user, login.user) && SamePText(password, login.password);
}

// The switches are compared as on or off, not by value, so 1 and 255 agree. The texts are compared
// even when both switches are off, so editing an unused prologue still makes a connection count as
// changed.
bool SameFlaggedText(uint8_t on, const uint8_t* text, const FlaggedText& wanted)
{
    return (on != 0) == (wanted.on != 0) && SamePText(text, wanted.text);
}

// Overwrites a slot that held a password before its memory is given back.
void Wipe(void* bytes, size_t count) { WipeBytes(bytes, count); }

// Answers a reference, so that NewSession and CloseSessionNode can replace the head through it.
DataSourceSessionNode*& SessionList() { return GetDataSourceEngineState().sessions; }

// Disconnects before releasing the handles, then wipes the block, which holds a password, and
// clears the caller's pointer so that a second call does nothing. The epilogue is not run here;
// OpenConnectionSession runs it first when it replaces a connection.
void CloseConnection(DataSourceConnection** connection, const ConnectionCalls& calls, AllocationZone* zone)
{
    if (!*connection) return;
    DataSourceConnection* open = *connection;
    if (open->connected) calls.disconnect(open->environment, open->connection, nullptr);
    calls.release(&open->environment, &open->connection, nullptr);
    Wipe(open, sizeof *open);
    FreeInZone(reinterpret_cast<Ptr>(open), zone);
    *connection = nullptr;
}

// Frees everything a session holds, unlinks its node and frees it.
void CloseSessionNode(DataSourceSessionNode* node)
{
    // The order matters: the index and the connections are reached through the session, the
    // session lies in the node's zone, and the zone is part of the node. So the contents go first,
    // then the zone, and the node last.
    DataSourceSession* session = node->session;
    if (session) {
        FreeDataFileIndex(&session->index);
        CloseConnection(&session->odbcConnection, kODBC, &node->zone);
        CloseConnection(&session->httpConnection, kHTTP, &node->zone);
        Wipe(session, sizeof *session);
    }
    FreeAllInZone(&node->zone);
    DataSourceSessionNode*& head = SessionList();
    // A node that is its own neighbour is the last one. Otherwise the neighbours are joined, and
    // the head moves on if it was the node being closed, so that it does not point to freed
    // memory.
    if (node->next == node) {
        head = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (head == node) head = node->next;
    }
    MemDisposePtr(reinterpret_cast<Ptr>(node));
}

// Goes from a session back to its list node, which holds the zone needed to allocate or free the
// session's blocks. Answers null for a session that is not in the list.
DataSourceSessionNode* NodeOf(const DataSourceSession* session)
{
    DataSourceSessionNode* head = SessionList();
    if (!head) return nullptr;
    DataSourceSessionNode* node = head;
    do {
        if (node->session == session) return node;
        node = node->next;
    } while (node != head);
    return nullptr;
}

// The first session that fits the working copies of the index path and the login, or null.
DataSourceSession* FindSession(DataAccessMode mode, const char* indexPath, const DataSourceLogin& login)
{
    DataSourceSessionNode* head = SessionList();
    if (!head) return nullptr;
    DataSourceSessionNode* node = head;
    do {
        const DataSourceSession* session = node->session;
        if (mode == DataAccessMode::kDataFile) {
            if (session->index && std::strncmp(session->indexPath, indexPath, kDataFileIndexPathSize) == 0) {
                return node->session;
            }
        } else {
            const DataSourceConnection* connection =
                mode == DataAccessMode::kODBC ? session->odbcConnection : session->httpConnection;
            if (connection && SameLogin(connection->source, connection->user, connection->password, login)) {
                return node->session;
            }
        }
        node = node->next;
    } while (node != head);
    return nullptr;
}

// A new, empty session in its own zone, appended to the list; null when memory runs out.
DataSourceSession* NewSession(const char* indexPath, const DataSourceLogin& odbc, const DataSourceLogin& http)
{
    auto* node = reinterpret_cast<DataSourceSessionNode*>(MemNewPtrClear(sizeof(DataSourceSessionNode)));
    if (!node) return nullptr;
    auto* session = reinterpret_cast<DataSourceSession*>(AllocateInZone(sizeof(DataSourceSession), &node->zone));
    if (!session) {
        // The session could not be made, so the zone is emptied before the node that contains it
        // is freed. The node is not linked yet, so the list is untouched.
        FreeAllInZone(&node->zone);
        MemDisposePtr(reinterpret_cast<Ptr>(node));
        return nullptr;
    }
    std::memset(session, 0, sizeof *session);
    // Copies at most one byte less than the field holds; the clearing just before supplies the
    // terminating zero.
    std::memcpy(session->indexPath, indexPath, strnlen(indexPath, kDataFileIndexPathSize - 1));
    CopyPText(session->odbcSource, odbc.source);
    CopyPText(session->odbcUser, odbc.user);
    CopyPText(session->odbcPassword, odbc.password);
    CopyPText(session->httpSource, http.source);
    CopyPText(session->httpUser, http.user);
    CopyPText(session->httpPassword, http.password);
    node->session = session;

    DataSourceSessionNode*& head = SessionList();
    if (!head) {
        node->next = node->previous = node;
        head = node;
    } else {
        // Inserting before the head of a circular list appends at its end. With A as head and B as
        // last, the new node gets next A and previous B, then B's next and A's previous are set to
        // it. A's previous must be read before it is overwritten, or B would be lost.
        node->next = head;
        node->previous = head->previous;
        head->previous->next = node;
        head->previous = node;
    }
    return session;
}

// Opens the session's connection of that mode from the session's source block and the definition's prologue,
// epilogue and row count: 280/281/282 (ODBC) or 363/364/365 (HTTP).
int16_t OpenSourceConnection(DataSourceSession* session, const RecordDefinition& definition, bool http,
                             int16_t status)
{
    // Acquires in the order handles, connection, memory block; a failure after the handles are
    // made undoes the earlier steps in reverse before its status is answered. The session gets the
    // connection as the last step, so it does not hold a half-open one.
    if (status != 0) return status;
    const ConnectionCalls& calls = http ? kHTTP : kODBC;
    const uint8_t* source = http ? session->httpSource : session->odbcSource;
    const uint8_t* user = http ? session->httpUser : session->odbcUser;
    const uint8_t* password = http ? session->httpPassword : session->odbcPassword;

    void* environment = nullptr;
    void* handle = nullptr;
    int16_t result = 0;
    if (!calls.alloc(&environment, &handle, &result) || result != 0) return calls.environmentStatus;
    // The login points into the session's own texts, past their length bytes, so a source stored
    // as 3,'a','b','c' is passed as the address of 'a' with length 3.
    CompanionLogin login;
    login.source = reinterpret_cast<const char*>(source + 1);
    login.sourceLength = source[0];
    login.user = reinterpret_cast<const char*>(user + 1);
    login.userLength = user[0];
    login.password = reinterpret_cast<const char*>(password + 1);
    login.passwordLength = password[0];
    if (!calls.connect(environment, handle, login, &result) || result != 0) {
        calls.release(&environment, &handle, nullptr);
        return calls.connectStatus;
    }
    DataSourceSessionNode* node = NodeOf(session);
    auto* connection = node ? reinterpret_cast<DataSourceConnection*>(
                                  AllocateInZone(sizeof(DataSourceConnection), &node->zone))
                            : nullptr;
    if (!connection) {
        calls.disconnect(environment, handle, nullptr);
        calls.release(&environment, &handle, nullptr);
        return calls.noMemoryStatus;
    }
    std::memset(connection, 0, sizeof *connection);
    // The login and the texts are kept with the connection as they were at opening, so that later
    // acquisitions can compare them with the definition through FindSession and ConnectionFits.
    CopyPText(connection->source, source);
    CopyPText(connection->user, user);
    CopyPText(connection->password, password);
    const ConnectionTexts texts = TextsFor(definition, http);
    connection->prologueOn = texts.prologue.on;
    CopyPText(connection->prologue, texts.prologue.text);
    connection->epilogueOn = texts.epilogue.on;
    CopyPText(connection->epilogue, texts.epilogue.text);
    connection->rowCountOn = texts.rowCount.on;
    CopyPText(connection->rowCount, texts.rowCount.text);
    connection->environment = environment;
    connection->connection = handle;
    connection->connected = 1;
    (http ? session->httpConnection : session->odbcConnection) = connection;
    return 0;
}

// Whether the open connection may serve the definition as it is now.
bool ConnectionFits(const DataSourceConnection& connection, const DataSourceLogin& login,
                    const RecordDefinition& definition, bool http)
{
    const ConnectionTexts texts = TextsFor(definition, http);
    return SameLogin(connection.source, connection.user, connection.password, login) && connection.environment &&
           connection.connection && connection.connected &&
           SameFlaggedText(connection.prologueOn, connection.prologue, texts.prologue) &&
           (!connection.prologueOn || connection.prologueDone) &&
           SameFlaggedText(connection.epilogueOn, connection.epilogue, texts.epilogue) &&
           SameFlaggedText(connection.rowCountOn, connection.rowCount, texts.rowCount);
}

// An ODBC or HTTP session: its connection opened (with the prologue run), kept, or replaced.
int16_t OpenConnectionSession(DataSourceSession* session, const RecordDefinition& definition, bool http,
                              bool chooseAnew, const DataSourceLogin& login, AcquireResult* resultCode,
                              uint8_t* messageLog, int16_t status)
{
    const ConnectionCalls& calls = http ? kHTTP : kODBC;
    // A reference to the session's own field, so closing the old connection clears that field and
    // OpenSourceConnection fills it again.
    DataSourceConnection*& connection = http ? session->httpConnection : session->odbcConnection;
    if (connection) {
        if (!chooseAnew && ConnectionFits(*connection, login, definition, http)) return 0;
        // The definition changed or a new source was chosen: finish the old connection and make a new one.
        AcquireResult epilogueResult = AcquireResult::kReady;
        // The epilogue needs the old connection still open, so it runs before the close. If it
        // fails, the old connection stays in the session and no new one is made.
        status = calls.runEpilogue(connection, &epilogueResult, messageLog, status);
        if (status != 0) return status;
        DataSourceSessionNode* node = NodeOf(session);
        CloseConnection(&connection, calls, node ? &node->zone : nullptr);
        // The session's source block follows the login the connection is made for.
        CopyPText(http ? session->httpSource : session->odbcSource, login.source);
        CopyPText(http ? session->httpUser : session->odbcUser, login.user);
        CopyPText(http ? session->httpPassword : session->odbcPassword, login.password);
    }
    status = OpenSourceConnection(session, definition, http, status);
    if (status != 0) return status;
    AcquireResult prologueResult = AcquireResult::kReady;
    status = calls.runPrologue(connection, &prologueResult, messageLog, status);
    // A prologue result other than ready is passed on without a failing status; the caller decides
    // from it whether the session is handed out.
    if (status == 0 && prologueResult != AcquireResult::kReady) *resultCode = prologueResult;
    return status;
}

// How a data-file session is opened: the index build's prompt switches, and whether the data file is chosen anew
// (the index is then rebuilt whatever its state).
struct DataFileOpening {
    bool noPrompt = false;
    bool ask = false;
    bool chooseAnew = false;
    bool recheck = false;
};

// A data-file session: its index loaded and current, rebuilt when it is not.
int16_t OpenDataFileSession(DataSourceSession* session, RecordDefinition* definition, const DataFileOpening& opening,
                            AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    const bool noPrompt = opening.noPrompt;
    const bool ask = opening.ask;
    const bool chooseAnew = opening.chooseAnew;
    const bool recheck = opening.recheck;
    // Tries the index that is there, rebuilds it when it is missing, out of date or a new choice
    // was asked for, and loads the result. A successful load may still leave the index null, which
    // is why the pointer is tested as well as the status.
    status = LoadDataFileIndex(session->indexPath, definition, &session->index, status);
    if (status != 0) return status;
    if (!chooseAnew && session->index) {
        const bool current = IsDataFileIndexCurrent(session->index, definition, &status);
        // The check reports its failure through status, so its answer is used once status is known
        // to be 0.
        if (status != 0) return status;
        if (current) {
            SetLoadedIndexDefinition(session->index, definition);
            return 0;
        }
    }
    // The old index is released before the build writes to the same path, and the session's
    // pointer is free for the load that follows.
    FreeDataFileIndex(&session->index);
    AcquireResult buildResult = AcquireResult::kReady;
    status = BuildDataFileIndex(definition, session->indexPath, noPrompt, ask, recheck, &buildResult, messageLog,
                                status);
    if (status != 0) return status;
    if (buildResult != AcquireResult::kReady) *resultCode = buildResult;
    // The build ended without a usable source, for instance because a question was declined. The
    // session is left without an index, and the caller learns the reason from the result code, not
    // from the status.
    if (!AcquireResultOpens(buildResult)) return 0;
    status = LoadDataFileIndex(session->indexPath, definition, &session->index, status);
    if (status != 0) return status;
    // The new index is tested like an old one, and the definition is attached when it is current.
    // Otherwise the index stays loaded, without a failure and without another build.
    if (session->index) {
        const bool current = IsDataFileIndexCurrent(session->index, definition, &status);
        if (status != 0) return status;
        if (current) {
            SetLoadedIndexDefinition(session->index, definition);
        }
    }
    return 0;
}

void SetCurrentDataFilePath(const char* path)
{
    // The whole buffer is cleared first, so a null path means that no data file is current and a
    // path cut at 1,023 bytes still ends in a zero.
    char* current = GetDataSourceEngineState().currentDataFilePath;
    std::memset(current, 0, kDeletionPathSize);
    if (path) std::memcpy(current, path, strnlen(path, kDeletionPathSize - 1));
}

}  // namespace

DataSourceSessionNode*& GetDataSourceSessionList() { return SessionList(); }

// Points into the engine's state. The next acquisition that starts with status 0 clears the text,
// so a caller that needs it longer must copy it.
const char* GetCurrentDataFilePath() { return GetDataSourceEngineState().currentDataFilePath; }

// Falls back to a data file when the companion module for the wanted mode does not answer its
// version query. An ODBC definition without the ODBC module is therefore served through its index
// path, and the rest of the acquisition follows this resolved mode instead of the definition's
// own.
DataAccessMode ResolveDataAccessMode(DataAccessMode dataAccessMode)
{
    if (dataAccessMode == DataAccessMode::kODBC && QueryODBCModuleVersion(nullptr, nullptr, nullptr)) {
        return DataAccessMode::kODBC;
    }
    if (dataAccessMode == DataAccessMode::kHTTP && QueryHTTPModuleVersion(nullptr, nullptr, nullptr)) {
        return DataAccessMode::kHTTP;
    }
    return DataAccessMode::kDataFile;
}

// The answer has two parts: the status reports failures, while *resultCode tells why no session
// came although nothing failed. So a caller has to look at *session or the result code even when
// the status is 0.
int16_t AcquireDataSource(const AcquireDataSourceArguments& arguments, int16_t status)
{
    RecordDefinition* definition = arguments.definition;
    const bool noPrompt = arguments.noPrompt;
    const bool ask = arguments.ask;
    const bool chooseAnew = arguments.chooseAnew;
    DataSourceSession** session = arguments.session;
    AcquireResult* resultCode = arguments.resultCode;
    int16_t* dataKind = arguments.dataKind;
    uint8_t* messageLog = arguments.messageLog;
    const char* suggestedDataFile = arguments.suggestedDataFile;
    DataSourceSession* localSession = nullptr;
    AcquireResult localResult = AcquireResult::kReady;
    // Missing out parameters are replaced by locals, so the code below can write through both
    // pointers without testing them. With a non-zero status the caller's values are left as they
    // were.
    if (!session) session = &localSession;
    if (!resultCode) resultCode = &localResult;
    if (status != 0) return status;
    *session = nullptr;
    *resultCode = AcquireResult::kReady;
    // Cleared at the start, so an acquisition that ends early does not leave the previous
    // session's data file as the current one.
    SetCurrentDataFilePath(nullptr);
    // A blank index file made for a new data file, and the build's temporary files, are deleted again when a
    // signal ends the process before the acquisition is done.
    UnfinishedFilesGuard interrupted;
    if (!definition) {
        *resultCode = AcquireResult::kNoSource;
        return 0;
    }

    // Working copies of what names the source.
    const DataAccessMode mode = ResolveDataAccessMode(definition->dataAccessMode);
    // The choice of a data file writes the new index path into this copy, and the session is then
    // looked up and made with it.
    char indexPath[kDataFileIndexPathSize] = {};
    std::memcpy(indexPath, definition->databasePath, strnlen(definition->databasePath, kDataFileIndexPathSize - 1));
    // An index path that does not lie in the index-files folder (a DDF file or a document from elsewhere) is not
    // used: rebuilding it would overwrite whatever file it names. The data file is then chosen anew.
    // An index that an open session holds loaded passed that test when its session was made (and a build tests
    // the path again before it writes): a script's every request finds it so, and the test is not repeated.
    static const DataSourceLogin kNoLogin{};
    if (mode == DataAccessMode::kDataFile && indexPath[0] != 0 && !FindSession(mode, indexPath, kNoLogin) &&
        !IsInIndexFilesFolder(indexPath)) {
        indexPath[0] = 0;
    }
    // The logins are taken when they are read: a data-file session needs them only when it is made.
    DataSourceLogin odbc{};
    DataSourceLogin http{};
    // Reads both logins at most once and wipes them on whichever return ends the acquisition. It
    // is declared after the two blocks it refers to, so it is destroyed before them. In data-file
    // mode they may stay unread; they are then still zero and need no wiping.
    struct Logins {
        const RecordDefinition& definition;
        DataSourceLogin& odbc;
        DataSourceLogin& http;
        bool taken = false;
        void Take()
        {
            if (taken) return;
            TakeDataSourceLogin(definition, false, &odbc);
            TakeDataSourceLogin(definition, true, &http);
            taken = true;
        }
        ~Logins()
        {
            if (!taken) return;
            WipeDataSourceLogin(&odbc);
            WipeDataSourceLogin(&http);
        }
    } logins{*definition, odbc, http};
    // ODBC and HTTP need the login at once: it shows whether a source is configured, and it is
    // what the session is looked up by.
    if (mode != DataAccessMode::kDataFile) logins.Take();
    // A lambda, because the question is asked twice: before the choice, and again after it with
    // whatever the choice filled in.
    auto configured = [&] {
        if (mode == DataAccessMode::kODBC) return odbc.source[0] != 0;
        if (mode == DataAccessMode::kHTTP) return http.source[0] != 0;
        return indexPath[0] != 0;
    };

    // Ask for a source when none is configured, or anew.
    bool recheck = true;
    AcquireResult choiceResult = AcquireResult::kReady;
    // With noPrompt nothing is asked: a missing source ends in kNoSource further down, and
    // chooseAnew still makes the existing index be rebuilt or the connection be replaced.
    if ((!configured() || chooseAnew) && !noPrompt) {
        bool cancelled = false;
        if (mode == DataAccessMode::kODBC) {
            status = ChooseODBCDataSource(definition->name, &odbc, &cancelled, status);
        } else if (mode == DataAccessMode::kHTTP) {
            status = ChooseHTTPDataSource(definition->name, &http, &cancelled, status);
            // A cancelled prompt leaves the login alone, so a definition that already names an
            // HTTP source goes on with that one. For ODBC and data files a cancel ends the
            // acquisition.
            if (cancelled && http.source[0] != 0) cancelled = false;
        } else {
            status = ChooseDataFileAndCreateIndex(definition->name, indexPath, chooseAnew, &cancelled, &choiceResult,
                                                  suggestedDataFile, nullptr, status);
            recheck = false;
        }
        if (status != 0) return status;
        if (cancelled) {
            *resultCode = AcquireResult::kNoSource;
            return 0;
        }
        // A declined encoding question is no failure: its code is answered with status 0 and a
        // null session.
        if (!AcquireResultOpens(choiceResult)) {
            *resultCode = choiceResult;
            return 0;
        }
    }
    if (!configured()) {
        *resultCode = AcquireResult::kNoSource;
        return 0;
    }
    // A source chosen just now names its own login: its password, when the prompt gave none, is the kept one.
    if (mode == DataAccessMode::kODBC) TakeKeptPassword(&odbc, false);
    if (mode == DataAccessMode::kHTTP) TakeKeptPassword(&http, true);

    // Find the session that fits, or make one.
    DataSourceSession* found = FindSession(mode, indexPath, mode == DataAccessMode::kHTTP ? http : odbc);
    if (!found) {
        // Reads the logins for a new data-file session. For ODBC and HTTP they were taken before
        // the prompt, and the taken flag keeps this call from overwriting a source chosen there
        // with the definition's.
        logins.Take();
        found = NewSession(indexPath, odbc, http);
    }
    if (!found) return kSessionStatusNoMemory;

    AcquireResult openResult = AcquireResult::kReady;
    if (mode == DataAccessMode::kDataFile) {
        status = OpenDataFileSession(found, definition, DataFileOpening{noPrompt, ask, chooseAnew, recheck},
                                     &openResult, messageLog, status);
    } else {
        const bool isHTTP = mode == DataAccessMode::kHTTP;
        status = OpenConnectionSession(found, *definition, isHTTP, chooseAnew, isHTTP ? http : odbc, &openResult,
                                       messageLog, status);
    }
    if (status != 0) return status;
    *resultCode = openResult != AcquireResult::kReady ? openResult : choiceResult;
    // The session remains in the list, but the caller gets null together with the reason.
    if (!AcquireResultOpens(*resultCode)) return 0;
    *session = found;

    // The path comes from the loaded index and not from the suggestion, so it names the file the
    // index records.
    if (mode == DataAccessMode::kDataFile && found->index) SetCurrentDataFilePath(found->index->header.dataFilePath);
    if (dataKind) status = GetDataEncoding(definition, found, dataKind);
    return status;
}

int16_t CloseAllDataSources(int16_t status)
{
    // Closing a node moves the head on or sets it to null, so reading the head afresh on each pass
    // ends with an empty list.
    if (status != 0) return status;
    while (DataSourceSessionNode* head = SessionList()) CloseSessionNode(head);
    return 0;
}

// Closes the sessions that have this index loaded, so that its file can be deleted. The path is
// compared as text, so another spelling of the same file does not match.
void CloseDataSourcesUsingIndex(const char* indexPath)
{
    if (!indexPath || indexPath[0] == 0) return;
    bool closed = true;
    while (closed) {
        closed = false;
        DataSourceSessionNode* head = SessionList();
        if (!head) return;
        DataSourceSessionNode* node = head;
        do {
            if (node->session && node->session->index &&
                std::strncmp(node->session->indexPath, indexPath, kDataFileIndexPathSize) == 0) {
                CloseSessionNode(node);
                closed = true;
                // The node is freed and the head may have changed, so the walk cannot go on from
                // here; it starts again at the new head. A full round that closes nothing ends the
                // search: with two matching sessions that takes up to three rounds.
                break;
            }
            node = node->next;
        } while (node != head);
    }
}
