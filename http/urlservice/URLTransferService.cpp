#include "http/urlservice/URLTransferService.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

#include "host/base/FileSystem.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"

// The transfer library's global state and the transfer handles kept between transfers. A handle keeps its
// open connections, host names and TLS sessions when its options are reset, so the next transfer to the same
// server goes over the same connection. Each transfer has a handle of its own while it runs (a transfer started
// while another runs takes another handle); everything runs on the host's main thread.
class URLTransferConnections {
public:
    URLTransferConnections()
    {
        fGlobal = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        if (fGlobal) fHeaders = curl_slist_append(nullptr, (std::string("User-Agent: ") + kURLTransferUserAgent).c_str());
    }
    ~URLTransferConnections()
    {
        for (CURL* handle : fIdle) curl_easy_cleanup(handle);
        curl_slist_free_all(fHeaders);
        if (fGlobal) curl_global_cleanup();
    }
    URLTransferConnections(const URLTransferConnections&) = delete;
    URLTransferConnections& operator=(const URLTransferConnections&) = delete;

    bool IsReady() const { return fGlobal && fHeaders; }

    // The header lines every request carries (the user agent), made once: from its user agent option the transfer
    // library writes the header out afresh, byte by byte, for every request, and then again into the request.
    curl_slist* Headers() const { return fHeaders; }

    // A handle for one transfer: a kept one, its options reset, or a new one; null when none can be made.
    // Every transfer sets all its options afresh.
    CURL* TakeHandle()
    {
        if (!IsReady()) return nullptr;
        if (fIdle.empty()) return curl_easy_init();
        CURL* handle = fIdle.back();
        fIdle.pop_back();
        curl_easy_reset(handle);
        return handle;
    }
    void GiveBack(CURL* handle)
    {
        if (!handle) return;
        if (fIdle.size() < kKeptHandles) {
            try {
                fIdle.push_back(handle);
                return;
            } catch (const std::exception&) {
            }
        }
        curl_easy_cleanup(handle);
    }

private:
    static constexpr size_t kKeptHandles = 4;
    bool fGlobal = false;
    curl_slist* fHeaders = nullptr;
    std::vector<CURL*> fIdle;
};

URLTransferLimits DefaultURLTransferLimits()
{
    URLTransferLimits limits;
    if (const char* text = std::getenv(kURLFetchTimeoutVariable)) {
        int64_t seconds = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, problem] = std::from_chars(text, end, seconds);
        if (problem == std::errc() && stop == end && seconds >= 1 && seconds <= 3600) limits.fetchTimeoutMs = seconds * 1000;
    }
    return limits;
}

URLTransferState::URLTransferState() : limits(DefaultURLTransferLimits()) {}

URLTransferState::~URLTransferState() { delete fConnections; }

URLTransferConnections& URLTransferState::Connections()
{
    if (!fConnections) fConnections = new URLTransferConnections();
    return *fConnections;
}

void URLTransferState::Reset()
{
    delete fConnections;
    fConnections = nullptr;
    limits = DefaultURLTransferLimits();
    trustedAuthoritiesPEM.clear();
}

URLTransferState& GetURLTransferState()
{
    static URLTransferState state;
    return state;
}

namespace {

// What a transfer's body has taken of its size limit, and why its callback stopped it.
struct SinkCount {
    int64_t taken = 0;
    int64_t limit = 0;
    CURLcode reason = CURLE_OK;
    // Whether the bytes still fit under the limit; when not, the reason is set.
    bool Admit(size_t bytes)
    {
        if (static_cast<int64_t>(bytes) <= limit - taken) return true;
        reason = CURLE_FILESIZE_EXCEEDED;
        return false;
    }
};

// Where the fetch's body goes: the caller's text.
struct FetchSink {
    std::string* text = nullptr;
    SinkCount count;
};

// Where the download's body goes: a descriptor (or none: the body is counted and dropped).
struct FileSink {
    int descriptor = -1;
    SinkCount count;
    int systemError = 0;
};

size_t WriteToFile(const char* data, size_t size, size_t count, void* sinkAddress)
{
    auto* sink = static_cast<FileSink*>(sinkAddress);
    const size_t bytes = size * count;
    if (!sink->count.Admit(bytes)) return 0;
    size_t written = 0;
    while (sink->descriptor >= 0 && written < bytes) {
        const ssize_t n = GetFileSystem().Write(sink->descriptor, data + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink->systemError = n < 0 ? errno : EIO;
            sink->count.reason = CURLE_WRITE_ERROR;
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    sink->count.taken += static_cast<int64_t>(bytes);
    return bytes;
}

// A transfer handle with the settings every transfer shares, released on every path.
class TransferHandle {
public:
    TransferHandle() : fHandle(GetURLTransferState().Connections().TakeHandle()) {}
    ~TransferHandle() { GetURLTransferState().Connections().GiveBack(fHandle); }
    TransferHandle(const TransferHandle&) = delete;
    TransferHandle& operator=(const TransferHandle&) = delete;

    CURL* get() const { return fHandle; }

    // The URL, the user agent, peer verification, the schemes, redirects and the limits.
    void SetCommon(const std::string& url, int64_t totalTimeoutMs)
    {
        const URLTransferState& state = GetURLTransferState();
        curl_easy_setopt(fHandle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(fHandle, CURLOPT_URL, url.c_str());
        // The user agent goes as a header line made once, to the server and to a proxy alike (also in a proxy's
        // tunnel request), as the user agent option would send it.
        curl_easy_setopt(fHandle, CURLOPT_HTTPHEADER, GetURLTransferState().Connections().Headers());
        curl_easy_setopt(fHandle, CURLOPT_HEADEROPT, CURLHEADER_UNIFIED);
        curl_easy_setopt(fHandle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(fHandle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!state.trustedAuthoritiesPEM.empty()) {
            curl_blob blob{const_cast<char*>(state.trustedAuthoritiesPEM.data()), state.trustedAuthoritiesPEM.size(),
                           CURL_BLOB_COPY};
            curl_easy_setopt(fHandle, CURLOPT_CAINFO_BLOB, &blob);
        }
        // Data and documents name URLs: nothing but http and https is fetched, also where a redirect points.
        curl_easy_setopt(fHandle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(fHandle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(fHandle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(fHandle, CURLOPT_MAXREDIRS, static_cast<long>(state.limits.maxRedirects));
        curl_easy_setopt(fHandle, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        curl_easy_setopt(fHandle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(state.limits.connectTimeoutMs));
        curl_easy_setopt(fHandle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs));
        curl_easy_setopt(fHandle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(std::max<int64_t>(state.limits.stallBytesPerSecond, 1)));
        curl_easy_setopt(fHandle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(state.limits.stallTimeoutSeconds));
    }

    int32_t ResponseCode() const
    {
        long code = 0;
        if (curl_easy_getinfo(fHandle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) return 0;
        return static_cast<int32_t>(code);
    }

private:
    CURL* fHandle = nullptr;
};

// The library's description of a result code.
std::string Describe(CURLcode code) { return curl_easy_strerror(code); }

// The result of a transfer whose callback stopped it, or the library's own result.
CURLcode Outcome(CURLcode performed, CURLcode callbackReason)
{
    if (performed == CURLE_WRITE_ERROR && callbackReason != CURLE_OK) return callbackReason;
    return performed;
}

}  // namespace

size_t AppendReceivedBytes(const char* data, size_t size, size_t count, void* sinkAddress)
{
    auto* sink = static_cast<FetchSink*>(sinkAddress);
    const size_t bytes = size * count;
    if (!sink->count.Admit(bytes)) return 0;
    try {
        sink->text->append(data, bytes);
    } catch (const std::exception&) {
        sink->count.reason = CURLE_OUT_OF_MEMORY;
        return 0;
    }
    sink->count.taken += static_cast<int64_t>(bytes);
    return bytes;
}

int16_t PerformURLFetch(const std::string* url, std::string* text, int32_t* httpStatus)
{
    if (httpStatus) *httpStatus = 0;
    TransferHandle handle;
    if (!handle.get() || !url || !text) return kURLTransferNoHandle;
    const URLTransferLimits& limits = GetURLTransferState().limits;
    handle.SetCommon(*url, limits.fetchTimeoutMs);
    FetchSink sink{text, SinkCount{0, limits.maxFetchBytes}};
    curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxFetchBytes));
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &AppendReceivedBytes);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);

    const CURLcode result = Outcome(curl_easy_perform(handle.get()), sink.count.reason);
    if (httpStatus) *httpStatus = handle.ResponseCode();
    if (result != CURLE_OK) {
        try {
            *text = Describe(result);
        } catch (const std::exception&) {
            text->clear();
        }
    }
    return static_cast<int16_t>(result);
}

int16_t PerformURLDownload(const std::string* url, const std::string* destination, int32_t* timeValue,
                           std::string* errorText, int32_t* httpStatus)
{
    auto fail = [&](int16_t code, const std::string& description) {
        if (errorText) *errorText = description;
        return code;
    };
    if (!url) return fail(kURLTransferNoHandle, std::string());
    TransferHandle handle;
    if (!handle.get()) return fail(kURLTransferNoHandle, std::string());
    const URLTransferLimits& limits = GetURLTransferState().limits;
    const bool askOnly = timeValue && *timeValue == kURLDownloadAskOnly;

    // The body goes to a new file beside the destination; the destination itself is replaced only at the end.
    FileSink sink{-1, SinkCount{0, limits.maxDownloadBytes}};
    ReplacementFile file;
    if (destination && !askOnly) {
        // An empty path names no file that could be made.
        if (destination->empty()) return fail(ENOENT, std::strerror(ENOENT));
        if (!file.Open(*destination)) {
            const int error = errno;
            return fail(static_cast<int16_t>(error), std::strerror(error));
        }
        sink.descriptor = file.Descriptor();
    }

    handle.SetCommon(*url, limits.downloadTimeoutMs);
    curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxDownloadBytes));
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
    // An error page is no download: a status of 400 or more fails the transfer (22).
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    if (timeValue) {
        curl_easy_setopt(handle.get(), CURLOPT_FILETIME, 1L);
        if (askOnly) {
            curl_easy_setopt(handle.get(), CURLOPT_NOBODY, 1L);
        } else if (*timeValue != 0) {
            curl_easy_setopt(handle.get(), CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_IFMODSINCE));
            curl_easy_setopt(handle.get(), CURLOPT_TIMEVALUE_LARGE, static_cast<curl_off_t>(*timeValue));
        }
    }

    CURLcode result = Outcome(curl_easy_perform(handle.get()), sink.count.reason);
    const int32_t status = handle.ResponseCode();
    if (httpStatus && status != 0) *httpStatus = status;
    if (result != CURLE_OK) {
        file.Discard();
        if (result == CURLE_WRITE_ERROR && sink.systemError != 0) {
            return fail(static_cast<int16_t>(result), Describe(result) + ": " + std::strerror(sink.systemError));
        }
        return fail(static_cast<int16_t>(result), Describe(result));
    }

    long unmet = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_CONDITION_UNMET, &unmet);
    const bool newBody = unmet == 0 && status != 304;
    if (file.IsOpen()) {
        // Only a new body replaces the destination; "not modified" leaves it and removes the new file.
        if (!newBody) file.Discard();
        else if (!file.Commit()) return fail(static_cast<int16_t>(errno), std::strerror(errno));
    }
    if (timeValue) {
        curl_off_t fileTime = -1;
        if (curl_easy_getinfo(handle.get(), CURLINFO_FILETIME_T, &fileTime) != CURLE_OK) fileTime = -1;
        *timeValue = fileTime >= 0 && fileTime <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(fileTime)
                                                                                       : -1;
    }
    return 0;
}

void HandleURLTransferRequest(ModuleRequestBlock* block)
{
    if (!block) return;
    block->status = RequestHandled;
    const uint8_t* area = block->argumentArea;
    int16_t code = 0;
    switch (static_cast<UrlTransferSelector>(block->selector)) {
    case UrlTransferSelector::kPerformURLFetch: {
        const URLFetchRequest request = URLFetchRequest::Decode(area);
        code = PerformURLFetch(request.url, request.text, request.httpStatus);
        if (request.transferCode) *request.transferCode = code;
        break;
    }
    case UrlTransferSelector::kPerformURLDownload: {
        const URLDownloadRequest request = URLDownloadRequest::Decode(area);
        code = PerformURLDownload(request.url, request.destination, request.timeValue, request.errorText,
                                  request.httpStatus);
        if (request.transferCode) *request.transferCode = code;
        break;
    }
    default:
        block->status = NoModuleForCode;
        return;
    }
    block->status = code == 0 ? RequestHandled : kURLTransferFailed;
}

namespace {

class URLTransferService : public CPMUnknown<IURLTransferService> {
public:
    explicit URLTransferService(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override
    {
        // Nothing a library throws crosses the bus.
        try {
            HandleURLTransferRequest(block);
        } catch (const std::exception&) {
            if (block) block->status = kURLTransferFailed;
        }
    }
};
CREATE_PMINTERFACE(URLTransferService, kURLTransferServiceImpl.Get())

// The start-up service prepares the transfer library; shutdown drops the kept connections and releases it.
class OstrevinStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit OstrevinStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { GetURLTransferState().Connections(); }
    void Shutdown() override { GetURLTransferState().Reset(); }
};
CREATE_PMINTERFACE(OstrevinStartupShutdown, kOstrevinStartupShutdownImpl.Get())

}  // namespace
