// Nettick's requests: the REQ fragments joined, the placeholders filled, the URL fetched through the URL
// transfer service ('AQMl' 1319) and the answer read (JSONRPCAnswer.h). The module service, the query dialog
// and the fragment editor use the same functions.
//
// Placeholders are filled with values percent-encoded as whole values (everything but letters, digits and
// "-._~" becomes %XX), so that '&', '#', '?', '@', '/' or spaces in record data cannot change the request's
// structure. A value is filled in once: a value that contains its own placeholder is not filled again. The
// request text's own spaces (one joins two fragments) become %20 when the URL is made.
//
// The user and the password of the connection fill the placeholders "<USER>" and "<PASSWORD>" only when the
// URL is made for sending: fragments, the parameter table and the dialog's preview keep the placeholders, and
// the password comes from the connection (the record definition's log-in or the secret store), never from a
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/foundation/MemoryLayer.h"

// One placeholder and its value passed with a query: HTTPReplacementPair (common/bus/HttpDataRequests.h).
// Lengths outside 0 to kHTTPPairTextMax make the pair count as absent.
constexpr int32_t kHTTPPairTextMax = 64 * 1024;

// Pairs that hold their own texts, for the senders inside the plug-in (the query dialog) and for tests.
class ReplacementPairList {
public:
    void Add(std::string name, std::string value) { fTexts.emplace_back(std::move(name), std::move(value)); }
    // The pairs, pointing into the list's texts (null when there are none); valid until the next Add.
    const HTTPReplacementPair* Data() const;
    int32_t Count() const { return static_cast<int32_t>(fTexts.size()); }

private:
    std::vector<std::pair<std::string, std::string>> fTexts;
    mutable std::vector<HTTPReplacementPair> fPairs;
};

constexpr const char* kSearchKeyListPlaceholder = "<SEARCH_KEY_LIST>";
constexpr const char* kUserPlaceholder = "<USER>";
constexpr const char* kPasswordPlaceholder = "<PASSWORD>";

// The transfer code reported when no URL transfer service is on the bus.
constexpr int16_t kURLTransferServiceAbsent = -1;
// The transfer code reported for a request that was not sent because its connection's run time is used up (the
// transfer library's code for a time-out).
constexpr int16_t kHTTPRunTimeUsedUp = 28;

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX (upper-case hexadecimal).
std::string PercentEncode(std::string_view value);

// The connection block of selectors 852 to 860: an 8-byte block of the memory service holding the address of
// the connection's log-in (this record, a block of its own), or null before a connect.
struct NettickConnectionLogin {
    uint8_t source[256];    // length-prefixed
    uint8_t user[256];
    uint8_t password[256];  // wiped before the block is freed
    int64_t connectedAtMs;  // the host clock's monotonic time of the connect: the run's time counts from it
};
// The log-in of a connection block, or null.
NettickConnectionLogin* GetConnectionLogin(void* connection);
// Stores source, user and password in the connection (each cut at 255 bytes); a password left empty is looked
// up in the secret store under the source and the user. False when no memory (nothing is stored).
bool SetConnectionLogin(void* connection, std::string_view source, std::string_view user, std::string_view password);
// Wipes and frees the connection's log-in and sets it to null.
void ClearConnectionLogin(void* connection);

// Replaces every occurrence of the placeholder (byte-exact) in the text by the value, percent-encoded, from left
// to right, the search going on after each inserted value. For "<SEARCH_KEY_LIST>" in the text the value is
// first asked of the main merge plug-in (the link keys of the front document joined by "|", whole: never cut);
// when it answers, that list replaces the value given (and, when it fits in 255 bytes, the table entry's stored
// value, tableValue, when given). -10039 when no memory.
int16_t ReplacePlaceholder(std::string& text, std::string_view placeholder, std::string_view value,
                           uint8_t* tableValue = nullptr);

// A new block with the request text and the placeholders filled: the caller's pairs in order, then the
// table's entries whose name and value are both set (so a caller's pair wins over an entry of the same name).
// Placeholders nothing fills stay as they are. -10039 when no memory.
int16_t ApplyReplaceableParameters(const char* text, int32_t length, const HTTPReplacementPair* pairs, int32_t count,
                                   Ptr* newText, int32_t* newLength);
// JoinREQFragments, then ApplyReplaceableParameters.
int16_t BuildHTTPRequest(const char* source, int32_t sourceLength, const char* first, int32_t firstLength,
                         const char* second, int32_t secondLength, const HTTPReplacementPair* pairs, int32_t count,
                         Ptr* text, int32_t* length);

// The outputs of a request. Each may be null; all are cleared first. The three spares are cleared and not
// filled.
struct HTTPRequestOutputs {
    Ptr* data = nullptr;
    int32_t* dataLength = nullptr;
    int16_t* transferCode = nullptr;
    Ptr* spareText = nullptr;
    int32_t* spareLength = nullptr;
    int32_t* spareCode = nullptr;
    Ptr* errorText = nullptr;
    int32_t* errorLength = nullptr;
    void Clear() const;
};
// The outputs of a query request (856, 860) as the request area carries them.
HTTPRequestOutputs OutputsOfQuery(const HttpQueryOutputs& outputs);

// Sends one request and reads the answer. With no connection handle or no text: 0 and nothing sent. The URL is
// the text with the log-in placeholders filled and its spaces made %20. A transfer that fails, a missing URL
// transfer service and an answer with an HTTP status other than 2xx give -10044 ("cURL ERROR: <code> - <text>"
// or "HTTP ERROR: <status>"), unless the error answer itself reports an error, whose result is then given.
// With raw set the answer is the data text as it came; otherwise it is read by ParseJSONRPCResponse. Once the
// connection's run time (NettickState::runTimeoutMs from its connect) is used up, nothing is sent: -10044 with
// transfer code 28 and the reason.
int16_t SendHTTPRequest(void* connection, const char* text, int32_t length, const HTTPRequestOutputs& outputs,
                        bool raw);
// BuildHTTPRequest, then SendHTTPRequest. With a connection but no first fragment: 0 and no data.
int16_t RunHTTPQuery(void* environment, void* connection, const char* source, int32_t sourceLength, const char* first,
                     int32_t firstLength, const char* second, int32_t secondLength, const HTTPReplacementPair* pairs,
                     int32_t count, const HTTPRequestOutputs& outputs, bool raw);

// Whether a request text holds a password of its own: a URL whose user information carries one, or a query
// parameter named password, passwd, pwd or pass with a value other than "<PASSWORD>".
bool RequestTextHoldsPassword(std::string_view text);
