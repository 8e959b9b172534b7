// Choosing the data source of a record definition, and reporting on it without opening a session.
//
// A data file is chosen by a script, taken from a suggested path or picked in the host's file-open chooser;
// its text encoding is tested against the definition, and a new, empty index file naming it is made at once
// in the "Index Files" folder. An ODBC or HTTP source is chosen in the companion's own dialog. The status check
// tells the data-source dialogs whether a definition's source is there and whether its index is current (or its
// connection reachable).
//
// All operations follow the engine's status chain: a non-zero incoming status is answered unchanged and nothing
// is done. The answers are the acquisition's (AcquireResult.h): kNoSource when nothing was chosen, kUTF16Declined
// or kEncodingDeclined when the user declined a question about the file's encoding, kUTF16Accepted or
// kEncodingAccepted when the user accepted one, kReady otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "main/datasource/AcquireResult.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"


// Message keys: the chooser's title is text 14, the definition's name, text 17; the questions about a UTF-8
// file for a definition of 8-bit data (229), a UTF-16 file (230), an 8-bit or binary file for a definition of
// UTF-8 data (236).
constexpr const char* kChooseDataFilePromptKey = "0x1B9B00kORVSMsgStr14Key";
constexpr const char* kChooseDataFilePromptEndKey = "0x1B9B00kORVSMsgStr17Key";
constexpr const char* kUTF8DataFileQuestionKey = "0x1B9B00kORVSMsgStr229Key";
constexpr const char* kUTF16DataFileQuestionKey = "0x1B9B00kORVSMsgStr230Key";
constexpr const char* kEightBitDataFileQuestionKey = "0x1B9B00kORVSMsgStr236Key";

// The source, user and password of an ODBC or HTTP source: three length-prefixed texts of 256 bytes.
struct DataSourceLogin {
    uint8_t source[256];
    uint8_t user[256];
    uint8_t password[256];
};
static_assert(sizeof(DataSourceLogin) == 768);

// The login of the definition's ODBC or HTTP source as every reader takes it (a session's acquisition, the status
// check, the companion's prompt, the ODBC login request): the definition's source and user, and its password or,
// when it holds none (DDF text never keeps one), the password kept in the secret store for that source and user.
// The caller wipes the login when done.
void TakeDataSourceLogin(const RecordDefinition& definition, bool http, DataSourceLogin* login);
// Fills the empty password of a login that names a source and a user from the secret store, when it keeps one.
void TakeKeptPassword(DataSourceLogin* login, bool http);
// Overwrites the whole login (the password above all) before its memory is given back.
void WipeDataSourceLogin(DataSourceLogin* login);

// What a script hands over for the choice: the data file to take instead of asking (UTF-8 path; empty: none).
// It is used only while a request of a script or another plug-in is served.
struct DataSourceChoiceState {
    std::string scriptDataFilePath;
    void Reset() { *this = DataSourceChoiceState{}; }
};
DataSourceChoiceState& GetDataSourceChoiceState();

// Chooses the data file of the named definition (length-prefixed) and makes a new, empty index file for it.
// indexPath (1,024 bytes) holds the old index file and receives the new one. chooseAnew queues the old index
// file for deletion first (not for a file a script supplied). suggestedDataFile (or null) is taken without a
// question when it exists. *cancelled is set when the user cancelled the chooser; nothing is made then. When
// chosenDataFile is given it receives a new block holding the chosen path (the caller frees it); it is null when
// no file was chosen.
int16_t ChooseDataFileAndCreateIndex(const uint8_t* definitionName, char* indexPath, bool chooseAnew,
                                     bool* cancelled, AcquireResult* resultCode, const char* suggestedDataFile,
                                     Ptr* chosenDataFile, int16_t status);

// Classifies the beginning of the data file (as many bytes as the merge preferences say; -1: the whole file)
// and asks about an encoding that does not fit the named definition. *proceed is false when a question was
// declined; an accepted question makes the definition read the file's encoding (dataType UTF-8 for a UTF-8
// file, 8-bit for an 8-bit one). 205 when the file cannot be opened (the system's error text becomes the
// engine's error parameter). The data-file choice runs the same check on a file from the chooser or a script.
int16_t CheckDataFileEncoding(const uint8_t* definitionName, const char* dataFilePath, bool* proceed,
                              AcquireResult* resultCode, int16_t status);

// The companion's prompt for a source, starting from the named definition's source, user and password. On
// success the returned values are copied into *login (each cut to 255 bytes); a cancel sets *cancelled and
// leaves *login alone.
int16_t ChooseODBCDataSource(const uint8_t* definitionName, DataSourceLogin* login, bool* cancelled, int16_t status);
int16_t ChooseHTTPDataSource(const uint8_t* definitionName, DataSourceLogin* login, bool* cancelled, int16_t status);

// Whether the definition's source is there (*present) and its index current or its connection reachable
// (*current), without opening a session. Each out block may be null: the data file's path (1,024 bytes), the
// ODBC source or the HTTP source.
int16_t CheckDataSourceStatus(const RecordDefinition* definition, bool* present, bool* current, char* dataFilePath,
                              DataSourceLogin* odbcSource, DataSourceLogin* httpSource, int16_t status);

// Puts the choice and the encoding check into the index build's hooks, so that a build whose index lost its data
// file asks for a new one. Called once at start-up of the data-source engine.
void InstallDataSourceChoiceHooks();
