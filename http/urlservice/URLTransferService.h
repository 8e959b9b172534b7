// Ostrevin's URL transfer service: every HTTP and HTTPS transfer of the suite. Under the module code 'AQMl' it
// answers two selectors of the long request form, 1319 (fetch a URL into a text) and 1322 (download a URL into
// a file), and writes nothing into the reply area: results travel through the argument pointers into objects
// the sender owns, and through the block's status word.
//
// Argument slots (ModuleRequestArgumentArea, 8-byte pointers from offset 584, laid out by the request structs
// of common/bus/UrlTransferRequests.h; a null argument area counts as all slots null). Strings are std::string objects of the sender (the runtime library all plug-ins share).
//
//   1319 fetch     slot 0  string, in       the URL, escaped by the caller, passed to the library byte for byte
//                  slot 1  string, in/out   receives the body, appended; after a failure the error text instead
//                  slot 2  int32, out       the transfer code (optional)
//                  slot 3  int32, out       the HTTP status of the last response, 0 when none came (optional)
//   1322 download  slot 0  string, in       the URL
//                  slot 1  string, in       the destination's full path, UTF-8 (optional: the body is not kept)
//                  slot 2  int32, in/out    in: -1 ask only (HEAD, no file), 0 plain, other: only when the
//                                           resource changed after that time (seconds since 1970, UTC); out,
//                                           after success: the remote file time, -1 when none was reported
//                  slot 3  int32, out       the transfer code (optional)
//                  slot 4  string, out      the error text of a failure, replaced (optional)
//                  slot 5  int32, out       the HTTP status of the last response (optional)
//
// Transfer code: 0 success; -1 no URL or no transfer handle; for a download whose temporary file cannot be
// made, the errno value; otherwise the library's result code (6 host not resolved, 7 no connection, 22 the
// server answered a download with an error status, 28 time-out, 47 too many redirects, 60 certificate not
// accepted, 63 the answer is larger than allowed, 1 a scheme other than http and https). Status word: 0 for
// code 0, -6080 for any other code, -1 for any other selector.
//
// Only http and https are fetched, on the request and on every redirect; redirects are followed up to a limit;
// every transfer has a connect time limit and a total time limit (for fetches settable through the
// environment), and a transfer that stalls or drips ends. Answers
// have a size limit. A download is written to a temporary file beside the destination and renamed over it
// only when a new body arrived (not for "not modified", not after a failure): the old file is never lost.
// Connections, host names and TLS sessions are kept for later transfers to the same server.
#pragma once

#include <cstdint>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "common/bus/UrlTransferRequests.h"
#include "http/urlservice/OstrevinPlugIn.h"

// The status word of a failed transfer (59456 as an unsigned 16-bit value).
constexpr int32_t kURLTransferFailed = -6080;
// The transfer code when there is no URL or no transfer handle.
constexpr int16_t kURLTransferNoHandle = -1;

// The user agent of every transfer.
constexpr const char* kURLTransferUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/147.0.0.0 "
    "Safari/537.36";

// The limits of every transfer. Tests shorten them.
struct URLTransferLimits {
    int64_t connectTimeoutMs = 30'000;          // to reach the server
    int64_t fetchTimeoutMs = 30'000;            // a whole fetch, from the request to the answer's last byte (28)
    int64_t downloadTimeoutMs = 30 * 60'000;    // a whole download
    // A transfer moving slower than stallBytesPerSecond for stallTimeoutSeconds ends (28): a server that holds
    // a request without answering, or drips its answer a byte at a time.
    int64_t stallTimeoutSeconds = 20;
    int64_t stallBytesPerSecond = 16;
    int32_t maxRedirects = 10;                  // more ends the transfer (47)
    int64_t maxFetchBytes = 64 * 1024 * 1024;   // a larger answer ends the fetch (63)
    int64_t maxDownloadBytes = int64_t{4} * 1024 * 1024 * 1024;
};

// The environment variable that sets the deadline of a whole fetch in seconds (1 to 3600) in place of the
// default, read when the service's state is made or reset.
constexpr const char* kURLFetchTimeoutVariable = "VELDSPINNER_HTTP_TIMEOUT";
// The limits above with the deadline of the environment, when it holds a whole number of seconds in range.
URLTransferLimits DefaultURLTransferLimits();

class URLTransferConnections;

// The service's state for the life of the plug-in: the limits, the authorities trusted for TLS besides the
// system's own, and the connections kept between transfers. Tests reset it.
class URLTransferState {
public:
    URLTransferState();
    ~URLTransferState();
    URLTransferState(const URLTransferState&) = delete;
    URLTransferState& operator=(const URLTransferState&) = delete;

    URLTransferLimits limits;
    // PEM text of certificate authorities trusted instead of the system's (tests); empty: the system's store.
    std::string trustedAuthoritiesPEM;

    // The transfer library is prepared on first use and released by Reset and at shutdown.
    URLTransferConnections& Connections();
    // Drops kept connections, releases the library and puts the defaults back.
    void Reset();

private:
    URLTransferConnections* fConnections = nullptr;
};
URLTransferState& GetURLTransferState();

// The module service: switches on the selector, runs the transfer with the slots above and writes the status.
void HandleURLTransferRequest(ModuleRequestBlock* block);

// Fetch: appends the body to the text (or replaces the text with the error description) and answers the
// transfer code; httpStatus (or null) receives the status of the last response, 0 when none came.
int16_t PerformURLFetch(const std::string* url, std::string* text, int32_t* httpStatus = nullptr);

// Download: see selector 1322 above. Every pointer but the URL may be null.
int16_t PerformURLDownload(const std::string* url, const std::string* destination, int32_t* timeValue,
                           std::string* errorText, int32_t* httpStatus);

// The fetch's write callback: appends size x count bytes to the text (a FetchSink) and answers the bytes taken:
// all of them, or 0 when the answer would pass its size limit or memory runs out, which ends the transfer.
size_t AppendReceivedBytes(const char* data, size_t size, size_t count, void* sink);

// The module object on the session: it holds nothing but its boss and forwards every request.
class IURLTransferService : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IURLTRANSFERSERVICE;
};
