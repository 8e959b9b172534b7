// The results of Nettick's requests: 16-bit codes, 0 meaning success. The file layer's codes (-2 open, -3 length,
// -4 truncate, -5 read, -6 write, -9 delete, -11 create) pass through unchanged.
#pragma once

#include <cstdint>

constexpr int16_t kHTTPResultOK = 0;
constexpr int16_t kHTTPResultNoMemoryForUser = -10004;       // log-in: the user name copy
constexpr int16_t kHTTPResultNoMemoryForPassword = -10005;   // log-in: the password copy
constexpr int16_t kHTTPResultNoMemoryForSource = -10007;     // log-in: the source copy
constexpr int16_t kHTTPResultAnswerErrorMinus1 = -10009;     // the answer's "error"."code" is -1
constexpr int16_t kHTTPResultAnswerErrorMinus2 = -10012;     // the answer's "error"."code" is -2
constexpr int16_t kHTTPResultNoMemoryForConnection = -10014; // a connection handle
constexpr int16_t kHTTPResultNoMemoryForEnvironment = -10015;
constexpr int16_t kHTTPResultNoMemoryForVersion = -10016;
constexpr int16_t kHTTPResultNoMemoryForName = -10021;       // a fragment name
constexpr int16_t kHTTPResultNoMemoryForFragment = -10036;   // a fragment file's content
constexpr int16_t kHTTPResultNoMemoryForCopy = -10037;       // a fragment's copy
constexpr int16_t kHTTPResultNoMemoryForJoin = -10038;       // joining two fragments
constexpr int16_t kHTTPResultNoMemoryForRequest = -10039;    // the joined or the replaced request text
constexpr int16_t kHTTPResultFirstFragmentUnreadable = -10041;
constexpr int16_t kHTTPResultSecondFragmentUnreadable = -10042;
constexpr int16_t kHTTPResultCancelled = -10043;             // the user cancelled the query in the query dialog
constexpr int16_t kHTTPResultTransferFailed = -10044;        // the URL transfer failed, or the server answered
                                                             // with an error status
constexpr int16_t kHTTPResultAnswerNotJSON = -10047;         // the answer is no valid JSON, or not of the shape
                                                             // of an answer
constexpr int16_t kHTTPResultAnswerError = -10050;           // the answer reports any other error code
// A fragment name that is no plain file name (empty, longer than 255 bytes, "." or "..", beginning with a dot,
// or holding '/' or a control character): nothing is read, written or deleted.
constexpr int16_t kHTTPResultBadFragmentName = -10051;
