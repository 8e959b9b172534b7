// Lumenfield's side of the HTTP data companion (Nettick, module code 'AQML'): one operation per request. Each
// packs its arguments into the 160-byte parameter area (CompanionRequestArea.h), sends the short-form request
// with status preset -1, and copies the companion's result back.
//
// Every operation answers true when the request was handled (status 0) and false when no companion answers the
// code or it did not handle the selector. The caller's result (or null) is set to 0 before the request and
// receives the area's result only on true. Texts and reply data that the companion hands back are blocks of
// the shared memory service that the receiver frees with MemDisposePtr; the companion's error-detail texts are
// freed here. Texts are not terminated; lengths are bytes.
#pragma once

#include <cstdint>

#include "common/bus/HttpDataRequests.h"
#include "main/datasource/CompanionRequestArea.h"

// Where each request's error-detail slots begin in the area (850 and 859 have none; the request slots of each
// in common/bus/HttpDataRequests.h).
constexpr uint32_t kHTTPHandleRequestDetailsOffset = HttpDataSlotOffset(kHttpHandlePairDetailsSlot);  // 852, 857, 858
constexpr uint32_t kConnectHTTPSessionDetailsOffset = HttpDataSlotOffset(kHttpConnectDetailsSlot);
constexpr uint32_t kBrowseHTTPDataSourceDetailsOffset = HttpDataSlotOffset(kHttpLogInDetailsSlot);
// The data text and its length come first, then the six details.
constexpr uint32_t kSendHTTPDataRequestDetailsOffset = HttpDataSlotOffset(kHttpRunQueryOutputsSlot + 2);

// Results of request 860 whose second detail text the bridge shows: the transfer failed, the answer is not
// valid JSON.
constexpr int16_t kHTTPTransferFailed = -10044;
constexpr int16_t kHTTPAnswerNotJSON = -10047;

// The companion's version text (a new block) and its length when the pointers are given (each or null). With
// null pointers it only tells whether the companion is there.
bool QueryHTTPModuleVersion(char** version, int32_t* length, int16_t* result);
// Two new opaque handles into the caller's variables.
bool AllocHTTPSessionHandles(void** session, void** connection, int16_t* result);
// Result 0 when the companion accepted the source for this connection.
bool ConnectHTTPSession(void* session, void* connection, const CompanionLogin& login, int16_t* result);
// The companion's session dialog. On entry the six in/out variables hold the current source, user and password;
// on return they hold new blocks of the companion with their lengths. A cancel comes back as result 0 with the
// cancelled byte set to 1.
bool BrowseHTTPDataSource(void* session, void* connection, const CompanionLoginBlocks& login, uint8_t* cancelled,
                          int16_t* result);
bool DisconnectHTTPSession(void* session, void* connection, int16_t* result);
// Frees both handles; the companion sets both variables to null.
bool FreeHTTPSessionHandles(void** session, void** connection, int16_t* result);
// The name of the index-th stored REQ fragment file of the source (a new block) and its length. Callers ask
// from index 0 upwards until the result is non-zero or the index comes back negative.
bool GetREQFragmentFileName(int32_t* index, const char* source, int32_t sourceLength, char** name,
                            int32_t* nameLength, int16_t* result);
// Sends the request fragment (and the second fragment, or null) with the placeholder list (or null) and
// returns the reply data as a new block with its length. When the result is kHTTPTransferFailed or
// kHTTPAnswerNotJSON and the companion described the failure, its text is shown in an error alert (when not
// empty) and the result becomes the current run's merge result code.
bool SendHTTPDataRequest(void* session, void* connection, const CompanionDataRequest& request, char** reply,
                         int32_t* replyLength, int16_t* result);
