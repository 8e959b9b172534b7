// Lumenfield's requests to the ODBC data-source companion (module code 'AQMj', interface 0x126B00). The
// companion is not part of the suite: in the product nobody answers, and every request reports it as not
// installed (false, or the status preset for RequestOdbcLogin).
//
// Each request is a short-form block whose reply area is the 152-byte parameter area of CompanionRequestArea.h,
// status preset -1 (812: -1018). A call counts as done only when the status comes back 0; the caller's result
// (or null) is set to 0 first and receives the area's result only then. Texts the companion hands back are
// blocks of the shared memory service that the receiver frees with MemDisposePtr; the error-detail texts are
// freed here. Texts are not terminated; lengths are bytes.
#pragma once

#include <cstdint>

#include "common/bus/OdbcRequests.h"
#include "main/datasource/CompanionRequestArea.h"

struct RecordDefinition;

// Where each request's error-detail slots begin in the area (800, 809 and 812 have none; the request slots of
// each in common/bus/OdbcRequests.h).
constexpr uint32_t kODBCHandleRequestDetailsOffset = HttpDataSlotOffset(kOdbcHandlePairDetailsSlot);  // 802, 807, 808
constexpr uint32_t kConnectODBCSourceDetailsOffset = HttpDataSlotOffset(kOdbcConnectDetailsSlot);
constexpr uint32_t kBrowseODBCDataSourceDetailsOffset = HttpDataSlotOffset(kOdbcBrowseDetailsSlot);
constexpr uint32_t kSendODBCStatementDetailsOffset = HttpDataSlotOffset(kOdbcStatementDetailsSlot);
static_assert(kODBCHandleRequestDetailsOffset == 24 && kConnectODBCSourceDetailsOffset == 72 &&
              kBrowseODBCDataSourceDetailsOffset == 80 && kSendODBCStatementDetailsOffset == 104);

// Results of request 810 that the engine maps (no such record; bad request; no value).
constexpr int16_t kODBCNoSuchRecord = -9012;
constexpr int16_t kODBCBadRequest = -9009;
constexpr int16_t kODBCBadRequest41 = -9041;
constexpr int16_t kODBCBadRequest42 = -9042;
constexpr int16_t kODBCNoValue = -9043;

// The companion's version text (a new block) and its length when the pointers are given; with null pointers
// the request only tells whether the companion is there.
bool QueryODBCModuleVersion(char** version, int32_t* length, int16_t* result);
// Two new environment and connection handles into the caller's variables.
bool AllocODBCHandles(void** environment, void** connection, int16_t* result);
// Result 0: connected.
bool ConnectODBCSource(void* environment, void* connection, const CompanionLogin& login, int16_t* result);
// The companion may ask the user for the source: on entry the six in/out variables hold the current source,
// user and password, on return new blocks with their lengths, or the cancelled byte is set.
bool BrowseODBCDataSource(void* environment, void* connection, const CompanionLoginBlocks& login, uint8_t* cancelled,
                          int16_t* result);
bool DisconnectODBCSource(void* environment, void* connection, int16_t* result);
// Releases both handles.
bool FreeODBCHandles(void** environment, void** connection, int16_t* result);
// Result 0 with the index-th stored SQL fragment file name of the source (a new block) and its length. Callers
// ask from index 0 upwards.
bool GetSQLFragmentFileName(const char* source, int32_t sourceLength, int32_t* index, char** name,
                            int32_t* nameLength, int16_t* result);
// Runs the statement made of the fragment (and the second fragment, or null) with the placeholder list (or
// null); the companion binds the placeholder values as values. The reply is a new block with its length.
bool SendODBCStatement(void* environment, void* connection, const CompanionDataRequest& statement, char** reply,
                       int32_t* replyLength, int16_t* result);
// Hands the ODBC source, user and password of the definition (the current one; null sends empty slots) to the
// companion. Answers the status word read as unsigned 16-bit: 0 done, 64518 (-1018) when nobody answered.
uint16_t RequestOdbcLogin(const RecordDefinition* definition);

// Opens the HTTP companion's data-source dialog ('AQML' 862) with the HTTP source, user and password of the
// definition in the same three pairs (an empty source name, or no definition, sends three zero pairs). Answers
// the status word read as unsigned 16-bit: 0 done, 64518 (-1018) when nobody answered.
uint16_t ShowHttpSourceDialog(const RecordDefinition* definition);
