// The URL transfer service against the tests' own local server: fetches and downloads through the request
// handler as the senders fill the block, the limits that end stalled servers, redirect loops and oversized
// answers, the schemes refused, HTTPS with a test authority and bad certificates, and downloads that never lose
// the old file.
#include "http/urlservice/URLTransferService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/bus/ImageCompanionRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "http/tests/support/TestCertificateAuthority.h"
#include "http/tests/support/TestHttpServer.h"

namespace URLTransferServiceTestFile {

namespace {

constexpr const char* kLastModified = "Wed, 01 Jan 2025 00:00:00 GMT";
// The same instant as kLastModified in seconds since 1970. The download tests compare the reported
// file time with it, so the two constants have to change together.
constexpr int32_t kLastModifiedSeconds = 1735689600;

// Answers by exact path and keeps no state, so the fixture's plain server and the TLS tests' own
// servers can share it. A path that is not listed gets a 404, which shows up in a test as status
// 404 rather than as a transfer failure.
TestHttpResponse Route(const TestHttpRequest& request)
{
    const std::string& path = request.path;
    if (path == "/ok") return TestHttpResponse::Text(200, "hello");
    if (path == "/page404") return TestHttpResponse::Text(404, "<html>Not here</html>", "text/html");
    if (path == "/error500") return TestHttpResponse::Text(500, "broken");
    // Points at itself, so the transfer hits whatever redirect limit is set; the last response
    // seen is then this 302.
    if (path == "/loop") return TestHttpResponse::Redirect(302, "/loop");
    if (path == "/moved") return TestHttpResponse::Redirect(301, "/ok");
    // Nothing has to listen for ftp at this address: the tests expect the scheme itself to be
    // refused, with code 1, after the 302 has been received.
    if (path == "/to-ftp") return TestHttpResponse::Redirect(302, "ftp://127.0.0.1/secret");
    if (path == "/to-file") return TestHttpResponse::Redirect(302, "file:///etc/hostname");
    // Sends the received header back as the body, so a test sees what reached the server and not
    // what the client meant to send.
    if (path == "/agent") return TestHttpResponse::Text(200, request.Header("user-agent"));
    if (path == "/to-agent") return TestHttpResponse::Redirect(302, "/agent");
    // 5000 bytes exceed the limit of 1000 that the size tests set, but stay far below the default
    // limits.
    if (path == "/big") return TestHttpResponse::Text(200, std::string(5000, 'b'));
    if (path == "/stall") {
        TestHttpResponse response;
        response.stall = true;
        return response;
    }
    if (path == "/drip") {
        // 200 bytes, one every 100 ms: 10 bytes a second, for 20 seconds.
        TestHttpResponse response = TestHttpResponse::Text(200, std::string(200, 'd'));
        response.dripIntervalMs = 100;
        return response;
    }
    if (path == "/stall-body") {
        TestHttpResponse response = TestHttpResponse::Text(200, std::string(1000, 's'));
        // The status line and the first 10 of 1000 bytes go out before the server stops, so a
        // transfer can end with time-out code 28 and still report HTTP status 200.
        response.stallAfterBytes = 10;
        return response;
    }
    if (path == "/file") {
        TestHttpResponse response = TestHttpResponse::Text(200, "new content");
        response.headers.emplace_back("Last-Modified", kLastModified);
        // The date in the header is not compared: its mere presence turns the answer into a 304. A
        // test therefore gets "not modified" for any time value that makes the service send the
        // condition.
        if (!request.Header("if-modified-since").empty()) response.status = 304;
        return response;
    }
    return TestHttpResponse::Text(404, "no route");
}

// The start values of code and http are ones the tests never expect, so an output slot the service
// failed to write makes a comparison fail instead of passing by chance.
struct FetchResult {
    int32_t status = 0;
    int32_t code = 12345;
    int32_t http = -1;
    std::string text;
};

// Works like FetchResult, except that time is also an input: Download puts the caller's value
// there and the service may overwrite it with the remote file time.
struct DownloadResult {
    int32_t status = 0;
    int32_t code = 12345;
    int32_t http = -1;
    int32_t time = 0;
    std::string error;
};

class URLTransferServiceTest : public ::testing::Test {
protected:
    // Reset has to come first, because it puts the default limits back and would undo the short
    // ones set below. A port of 0 means the local server did not start, and the assertion then
    // stops the test before its body runs.
    void SetUp() override
    {
        GetURLTransferState().Reset();
        URLTransferLimits& limits = GetURLTransferState().limits;
        limits.connectTimeoutMs = 2000;
        limits.fetchTimeoutMs = 5000;
        limits.downloadTimeoutMs = 5000;
        limits.stallTimeoutSeconds = 5;
        limits.maxRedirects = 5;
        ASSERT_NE(fServer.Port(), 0);
    }
    // The service's state outlives the fixture, so without this the limits and the trusted
    // authority of one test would carry over into whatever runs next in the process.
    void TearDown() override { GetURLTransferState().Reset(); }

    std::string URL(const std::string& path) const { return fServer.BaseURL() + path; }

    // Selector 1319 as the senders fill it: status preset -1, the long form, the pointers in the slots.
    static FetchResult Fetch(const std::string& url, std::string start = {})
    {
        FetchResult out;
        // The text starts with the caller's content, which lets a test tell appending
        // ("pre:hello") from replacing (the error text alone).
        out.text = std::move(start);
        LongModuleRequest request;
        request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode,
                        LongModuleRequest::SenderCode::kWith);
        // The slots point straight into out, so the handler's results land there without any
        // copying. Only the status word has to be fetched from the block afterwards.
        URLFetchRequest{.url = &url, .text = &out.text, .transferCode = &out.code, .httpStatus = &out.http}.Encode(
            request.argument);
        // Calls the service's handler directly, so these tests cover slot decoding and the status
        // word but not the way a request is routed to the service.
        HandleURLTransferRequest(&request.block);
        out.status = request.block.status;
        return out;
    }

    // Selector 1322; a null destination or time leaves its slot empty.
    static DownloadResult Download(const std::string& url, const std::string* destination, const int32_t* time)
    {
        DownloadResult out;
        // The time slot is in/out, so the service gets a copy. The caller's constant, often a row
        // of a case table, stays as it was.
        if (time) out.time = *time;
        LongModuleRequest request;
        request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLDownload), NoModuleForCode,
                        LongModuleRequest::SenderCode::kWith);
        URLDownloadRequest{.url = &url,
                           .destination = destination,
                           .timeValue = time ? &out.time : nullptr,
                           .transferCode = &out.code,
                           .errorText = &out.error,
                           .httpStatus = &out.http}
            .Encode(request.argument);
        HandleURLTransferRequest(&request.block);
        out.status = request.block.status;
        return out;
    }

    // A file that cannot be opened reads as an empty string, so comparing the result with
    // non-empty text also proves that the file exists.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Truncates a file that is already there. The temporary stream is flushed and closed at the
    // end of the statement, so the content is in place before the next call looks at the file.
    static void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The names in the folder, so that no temporary file is left behind.
    static std::vector<std::string> Entries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
        // Directory iteration has no defined order; sorting makes the result comparable with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so the request and connection counts begin at
    // zero every time.
    TestHttpServer fServer{&Route};
    ScratchFolder fScratch{"ostrevin"};
};

TEST_F(URLTransferServiceTest, FetchesAndTheirFailures)
{
    struct Case {
        const char* why;
        std::string path;
        int32_t status;
        int32_t code;
        int32_t http;
        std::string text;
    };
    // The codes are libcurl's result codes; the texts its descriptions of them.
    const Case kCases[] = {
        {"a body is appended to what the text holds", "/ok", 0, 0, 200, "pre:hello"},
        {"an HTTP error status is no transfer failure: the page comes back", "/page404", 0, 0, 404,
         "<html>Not here</html>"},
        {"a redirect is followed", "/moved", 0, 0, 200, "pre:hello"},
        {"a redirect loop ends at the redirect limit", "/loop", kURLTransferFailed, 47, 302,
         "Number of redirects hit maximum amount"},
        {"a redirect to another scheme is refused", "/to-ftp", kURLTransferFailed, 1, 302, "Unsupported protocol"},
        {"a redirect to a local file is refused", "/to-file", kURLTransferFailed, 1, 302, "Unsupported protocol"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starting with "pre:" checks both text rules at once: success keeps the prefix, failure
        // drops it together with anything received.
        const FetchResult got = Fetch(URL(c.path), "pre:");
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.code, c.code);
        // For a refused or endless redirect this is 302, the status of the last response that
        // arrived, although the transfer itself failed.
        EXPECT_EQ(got.http, c.http);
        // The page404 row holds the bare page, so the prefix is added here; the other success rows
        // already contain it, and the failure rows must not have it.
        EXPECT_EQ(got.text, c.path == "/page404" ? "pre:" + c.text : c.text);
    }
}

TEST_F(URLTransferServiceTest, OnlyHttpAndHttpsAreFetched)
{
    for (const std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        const FetchResult got = Fetch(url);
        EXPECT_EQ(got.status, kURLTransferFailed);
        EXPECT_EQ(got.code, 1);
        EXPECT_EQ(got.text, "Unsupported protocol");
    }
    // The refusal has to come before any traffic, so the local server must not have seen a
    // request.
    EXPECT_EQ(fServer.RequestCount(), 0);
}

TEST_F(URLTransferServiceTest, EveryTransferCarriesTheUserAgent)
{
    // Once in each request (the server joins a repeated header), also on a reused connection and after a
    // redirect.
    for (const char* path : {"/agent", "/agent", "/to-agent"}) {
        SCOPED_TRACE(path);
        // Whole-string equality also catches a header sent twice, since the server would join the
        // two values into a longer one.
        EXPECT_EQ(Fetch(URL(path)).text, kURLTransferUserAgent);
    }
}

TEST_F(URLTransferServiceTest, StalledServersEndWithATimeOut)
{
    // 400 ms lies well below the 5 second stall limit from SetUp, so it is the deadline of the
    // whole fetch that ends both paths.
    GetURLTransferState().limits.fetchTimeoutMs = 400;
    for (const char* path : {"/stall", "/stall-body"}) {
        SCOPED_TRACE(path);
        // The stall-body path delivers 10 bytes before it stops. Neither these nor the starting
        // text may remain beside the error text.
        const FetchResult got = Fetch(URL(path), "partial");
        EXPECT_EQ(got.status, kURLTransferFailed);
        EXPECT_EQ(got.code, 28);
        EXPECT_EQ(got.text, "Timeout was reached") << "the error text replaces whatever arrived";
    }
}

TEST_F(URLTransferServiceTest, AServerThatDripsItsAnswerIsCutOff)
{
    // Each limit alone ends the drip long before its 20 seconds: the whole fetch's deadline, and the stall limit
    // of a transfer slower than 16 bytes a second.
    struct Case {
        const char* why;
        int64_t fetchTimeoutMs;
        int64_t stallTimeoutSeconds;
    };
    const Case kCases[] = {
        {"the fetch's deadline", 1500, 60},
        {"the stall limit", 60'000, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each row sets both limits and puts one of them at 60 seconds, out of reach. The first
        // row must end through the 1.5 second deadline, the second because 10 bytes a second stays
        // under 16 for 2 seconds.
        URLTransferLimits& limits = GetURLTransferState().limits;
        limits.fetchTimeoutMs = c.fetchTimeoutMs;
        limits.stallTimeoutSeconds = c.stallTimeoutSeconds;
        const auto start = std::chrono::steady_clock::now();
        const FetchResult got = Fetch(URL("/drip"));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(got.status, kURLTransferFailed);
        EXPECT_EQ(got.code, 28);
        // Both rows should end after roughly two seconds. The bound of 8 leaves room for a slow
        // machine and is still far from the 20 seconds the full drip would take.
        EXPECT_LT(took, std::chrono::seconds(8));
    }
}

TEST_F(URLTransferServiceTest, TheFetchDeadlineComesFromTheEnvironment)
{
    struct Case {
        const char* value;  // null: unset
        int64_t wantMs;
    };
    // Taken from the struct's own initialiser, which does not look at the environment, so the
    // expected default stays right whatever the variable holds.
    const int64_t standard = URLTransferLimits().fetchTimeoutMs;
    // The rows cover both sides of the accepted range: 3600 is taken and becomes 3,600,000 ms,
    // while 0 and 3601 fall back to the default, as do a negative number, trailing letters and an
    // empty value.
    const Case kCases[] = {
        {nullptr, standard}, {"5", 5000}, {"3600", 3'600'000}, {"0", standard},
        {"3601", standard},  {"-4", standard}, {"2s", standard}, {"", standard},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) setenv(kURLFetchTimeoutVariable, c.value, 1);
        else unsetenv(kURLFetchTimeoutVariable);
        EXPECT_EQ(DefaultURLTransferLimits().fetchTimeoutMs, c.wantMs);
        // The state reads the variable only when it is made or reset, so setting the variable
        // alone would leave the old limit in force.
        GetURLTransferState().Reset();
        EXPECT_EQ(GetURLTransferState().limits.fetchTimeoutMs, c.wantMs) << "the service's state takes it";
    }
    // Has to happen before TearDown, whose Reset reads the variable again. Failed EXPECT checks do
    // not end the test, so this line is still reached after them.
    unsetenv(kURLFetchTimeoutVariable);
}

TEST_F(URLTransferServiceTest, AnswersLargerThanTheLimitAreRefused)
{
    // The body of the big path is 5000 bytes, five times this limit, so the fetch must end with 63
    // and without any of the body in the text.
    GetURLTransferState().limits.maxFetchBytes = 1000;
    const FetchResult got = Fetch(URL("/big"));
    EXPECT_EQ(got.status, kURLTransferFailed);
    EXPECT_EQ(got.code, 63);
    EXPECT_EQ(got.text, "Maximum file size exceeded");
}

TEST_F(URLTransferServiceTest, AServerThatIsNotThereCannotBeReached)
{
    // Built while the server is still running, since the address includes its port. After Stop
    // nothing listens there, and the connection fails at once with 7 instead of running into the
    // time limit.
    const std::string url = URL("/ok");
    fServer.Stop();
    const FetchResult got = Fetch(url);
    EXPECT_EQ(got.status, kURLTransferFailed);
    EXPECT_EQ(got.code, 7);
    // FetchResult starts with -1 here, so 0 proves that the status slot is written even when no
    // response came.
    EXPECT_EQ(got.http, 0);
}

TEST_F(URLTransferServiceTest, ConnectionsAreKeptForTheNextTransfer)
{
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Fetch(URL("/ok")).code, 0);
    EXPECT_EQ(fServer.RequestCount(), 5);
    // Five requests over one connection: a handle or pool that was rebuilt for each fetch would
    // raise this count.
    EXPECT_EQ(fServer.ConnectionCount(), 1);
}

TEST_F(URLTransferServiceTest, OtherSelectorsAndMissingArguments)
{
    // A selector between the service's two that it does not serve (the outside image companion's request).
    constexpr int32_t kSelectorTheServiceDoesNotServe = SelectorNumber(ImageCompanionSelector::kFetchImageLinkData);
    LongModuleRequest request;
    // Presets a different status constant than the NoModuleForCode expected below, so that the
    // answer is seen to come from the handler and not from the preparation.
    request.Prepare(kSelectorTheServiceDoesNotServe, RequestNotHandled, LongModuleRequest::SenderCode::kWith);
    HandleURLTransferRequest(&request.block);
    EXPECT_EQ(request.block.status, NoModuleForCode);

    // Without an argument area every slot is null: no URL, no transfer.
    for (const UrlTransferSelector selector :
         {UrlTransferSelector::kPerformURLFetch, UrlTransferSelector::kPerformURLDownload}) {
        SCOPED_TRACE(SelectorNumber(selector));
        // Built by hand because a prepared LongModuleRequest brings its own areas, and here both
        // area pointers have to be null.
        ModuleRequestBlock block{RequestNotHandled, SelectorNumber(selector), nullptr, nullptr};
        HandleURLTransferRequest(&block);
        EXPECT_EQ(block.status, kURLTransferFailed);
    }
    EXPECT_EQ(fServer.RequestCount(), 0);
    // The reply area is never written.
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWith);
    const std::string url = URL("/ok");
    std::string text;
    // The transfer code and HTTP status slots stay null, so this also checks that the service gets
    // along without the optional outputs.
    URLFetchRequest{.url = &url, .text = &text}.Encode(request.argument);
    HandleURLTransferRequest(&request.block);
    EXPECT_EQ(request.block.status, 0);
    EXPECT_EQ(text, "hello");
    for (uint32_t i = 0; i < kLongReplyAreaSize; ++i) {
        // The four bytes at kSenderCodeOffset are left out because Prepare was asked to put a
        // sender code in the reply area. Every other byte must still be zero after a successful
        // fetch.
        if (i < kSenderCodeOffset || i >= kSenderCodeOffset + 4) {
            ASSERT_EQ(request.reply[i], 0) << i;
        }
    }
}

TEST_F(URLTransferServiceTest, DownloadsIntoAFile)
{
    const std::string destination = fScratch / "picture.jpg";
    const int32_t plain = 0;
    const DownloadResult got = Download(URL("/file"), &destination, &plain);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.http, 200);
    // Download passed 0 in this slot, so the value shows that the slot was overwritten on success.
    EXPECT_EQ(got.time, kLastModifiedSeconds) << "the remote file time";
    EXPECT_EQ(ReadFile(destination), "new content");
    // Listing the whole folder proves more than reading the destination: a temporary file left
    // behind would appear as a second name.
    EXPECT_EQ(Entries(fScratch.Path()), std::vector<std::string>{"picture.jpg"});

    // Without a time value nothing is asked of the file time; without a destination the body is not kept.
    const DownloadResult untimed = Download(URL("/ok"), &destination, nullptr);
    EXPECT_EQ(untimed.code, 0);
    // "hello" is shorter than the earlier "new content", so a file written over in place without
    // being cut would still end with old bytes.
    EXPECT_EQ(ReadFile(destination), "hello");
    const DownloadResult unkept = Download(URL("/ok"), nullptr, &plain);
    EXPECT_EQ(unkept.status, 0);
    EXPECT_EQ(unkept.http, 200);
    // The folder still holds just the earlier picture, so the transfer without a destination left
    // neither a result nor a temporary file.
    EXPECT_EQ(Entries(fScratch.Path()), std::vector<std::string>{"picture.jpg"});
}

TEST_F(URLTransferServiceTest, AskingOnlyTouchesNoFile)
{
    const std::string destination = fScratch / "asked.jpg";
    const int32_t askOnly = kURLDownloadAskOnly;
    const DownloadResult got = Download(URL("/file"), &destination, &askOnly);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.http, 200);
    EXPECT_EQ(got.time, kLastModifiedSeconds);
    // A destination is given on purpose: asking must not create it even though the path could be
    // used.
    EXPECT_FALSE(std::filesystem::exists(destination));
    // An assertion and not an expectation, because the next line reads element 0 and must not run
    // on an empty list.
    ASSERT_EQ(fServer.Requests().size(), 1u);
    EXPECT_EQ(fServer.Requests()[0].method, "HEAD");
}

TEST_F(URLTransferServiceTest, FailedOrUnchangedDownloadsKeepTheOldFile)
{
    struct Case {
        const char* why;
        std::string path;
        int32_t time;
        int32_t code;
        int32_t http;
        std::string error;
    };
    // Only the first row succeeds: code 0 with a 304 must leave the file alone just as a failure
    // does. The page404 row ends with 22, whereas a fetch of the same path counts as a success and
    // returns the page.
    const Case kCases[] = {
        {"not modified since the time given", "/file", kLastModifiedSeconds + 10, 0, 304, ""},
        {"an error status", "/page404", 0, 22, 404, "HTTP response code said error"},
        {"a redirect loop", "/loop", 0, 47, 302, "Number of redirects hit maximum amount"},
        {"a server that stalls in mid-answer", "/stall-body", 0, 28, 200, "Timeout was reached"},
        {"an answer over the size limit", "/big", 0, 63, 200, "Maximum file size exceeded"},
    };
    GetURLTransferState().limits.downloadTimeoutMs = 400;
    // The stall-body answer is exactly 1000 bytes and so not over this limit, which lets that row
    // end with the time-out. The big answer of 5000 bytes ends with 63.
    GetURLTransferState().limits.maxDownloadBytes = 1000;
    const std::string destination = fScratch / "kept.txt";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Written anew for each row, so a row that damaged the file cannot make the following rows
        // fail as well.
        WriteFile(destination, "old content");
        const DownloadResult got = Download(URL(c.path), &destination, &c.time);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.status, c.code == 0 ? 0 : kURLTransferFailed);
        EXPECT_EQ(got.http, c.http);
        EXPECT_EQ(got.error, c.error);
        EXPECT_EQ(ReadFile(destination), "old content");
        EXPECT_EQ(Entries(fScratch.Path()), std::vector<std::string>{"kept.txt"}) << "no partial file is left";
    }
}

TEST_F(URLTransferServiceTest, ADestinationThatCannotBeMadeSendsNoRequest)
{
    // The folder in this path does not exist, so the temporary file beside the destination cannot
    // be created. The transfer code is then the errno value and not a library code.
    const std::string destination = fScratch / "missing-folder/file.txt";
    const int32_t plain = 0;
    const DownloadResult got = Download(URL("/file"), &destination, &plain);
    EXPECT_EQ(got.code, ENOENT);
    EXPECT_EQ(got.status, kURLTransferFailed);
    EXPECT_EQ(got.error, std::strerror(ENOENT));
    const std::string empty;
    EXPECT_EQ(Download(URL("/file"), &empty, &plain).code, ENOENT) << "an empty path names no file";
    // Shows the order of steps: the temporary file is made before the request goes out, so a
    // hopeless destination costs no traffic.
    EXPECT_EQ(fServer.RequestCount(), 0);
}

TEST_F(URLTransferServiceTest, ADownloadWithoutAUsableURL)
{
    const std::string destination = fScratch / "file.txt";
    int32_t plain = 0;
    std::string error = "untouched";
    // Called directly because the Download helper takes the URL by reference and cannot pass a
    // null one.
    EXPECT_EQ(PerformURLDownload(nullptr, &destination, &plain, &error, nullptr), kURLTransferNoHandle);
    // The error text is cleared even though there is no library message to report, so a caller
    // does not read text left from an earlier call.
    EXPECT_EQ(error, "");
    const DownloadResult empty = Download(std::string(), &destination, &plain);
    // An empty URL is not the same as a null one: it gets as far as the library, which answers 3
    // for a malformed URL instead of the service's own -1.
    EXPECT_EQ(empty.code, 3);
    EXPECT_EQ(empty.error, "URL using bad/illegal format or missing URL");
    EXPECT_TRUE(Entries(fScratch.Path()).empty());
}

TEST_F(URLTransferServiceTest, AnUnreachableServerLeavesNoFileBehind)
{
    const std::string destination = fScratch / "never.txt";
    const std::string url = URL("/file");
    fServer.Stop();
    const int32_t plain = 0;
    const DownloadResult got = Download(url, &destination, &plain);
    EXPECT_EQ(got.code, 7);
    EXPECT_EQ(got.status, kURLTransferFailed);
    // The temporary file already exists when the connection fails, so an empty folder proves that
    // it was removed again.
    EXPECT_TRUE(Entries(fScratch.Path()).empty());
}

TEST_F(URLTransferServiceTest, WriteAndRenameFailuresKeepTheOldFile)
{
    const std::string destination = fScratch / "kept.txt";
    const int32_t plain = 0;
    for (const FileFaults::Op op : {FileFaults::Op::kWrite, FileFaults::Op::kSync, FileFaults::Op::kRename}) {
        SCOPED_TRACE(static_cast<int>(op));
        WriteFile(destination, "old content");
        // Made after the old file has been written and destroyed at the end of each round, so a
        // fault applies to the download alone and does not reach the next round.
        FileFaults faults;
        faults.FailCall(op, 1, FileFaults::Persistence::kTransient, ENOSPC);
        const DownloadResult got = Download(URL("/file"), &destination, &plain);
        // Without this check a round could pass although the service never made the call that was
        // meant to fail.
        EXPECT_TRUE(faults.Fired());
        EXPECT_EQ(got.status, kURLTransferFailed);
        // A failed write happens inside the library's write callback, so libcurl reports its own
        // code 23. Sync and rename run after the transfer has ended, and their errno is passed on
        // as it is.
        EXPECT_EQ(got.code, op == FileFaults::Op::kWrite ? 23 : ENOSPC);
        // Searches instead of comparing whole strings, so the system's reason may stand within a
        // longer message.
        EXPECT_NE(got.error.find(std::strerror(ENOSPC)), std::string::npos) << got.error;
        EXPECT_EQ(ReadFile(destination), "old content");
        EXPECT_EQ(Entries(fScratch.Path()), std::vector<std::string>{"kept.txt"});
    }
}

// HTTPS against a server whose certificate a test authority signed.
class URLTransferTlsTest : public URLTransferServiceTest {
protected:
    void SetUp() override
    {
        // The base SetUp resets the state and shortens the limits; it does not choose an
        // authority, so each TLS test sets the trusted PEM text itself.
        URLTransferServiceTest::SetUp();
        ASSERT_FALSE(fAuthority.CertificatePEM().empty());
    }
    TestCertificateAuthority fAuthority;
};

TEST_F(URLTransferTlsTest, TheTrustedAuthorityIsAcceptedAndOthersAreNot)
{
    TestCertificateAuthority stranger("Unknown Authority");
    struct Case {
        const char* why;
        std::shared_ptr<const TestTlsIdentity> identity;
        bool trust;
        int32_t code;
    };
    // The rows change one condition at a time: the same authority with and without trust, a
    // foreign signer while the test authority is trusted, and an expired certificate from the
    // trusted signer. All the refusals give 60.
    const Case kCases[] = {
        {"signed by the trusted authority", fAuthority.IssueServerIdentity(), true, 0},
        {"the system's store does not know the test authority", fAuthority.IssueServerIdentity(), false, 60},
        {"signed by an authority nobody trusts", stranger.IssueServerIdentity(), true, 60},
        {"expired", fAuthority.IssueServerIdentity(true), true, 60},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set in each round before the fetch. The empty string goes back to the system's store, so
        // the second row does not keep the trust of the first.
        GetURLTransferState().trustedAuthoritiesPEM = c.trust ? fAuthority.CertificatePEM() : std::string();
        TestHttpServer secure(&Route, c.identity);
        ASSERT_NE(secure.Port(), 0);
        const FetchResult got = Fetch(secure.BaseURL() + "/ok");
        EXPECT_EQ(got.code, c.code) << got.text;
        EXPECT_EQ(got.status, c.code == 0 ? 0 : kURLTransferFailed);
        EXPECT_EQ(got.text, c.code == 0 ? "hello" : "SSL peer certificate or SSH remote key was not OK");
    }
}

TEST_F(URLTransferTlsTest, ARedirectToHttpsIsVerifiedAtTheFinalServer)
{
    GetURLTransferState().trustedAuthoritiesPEM = fAuthority.CertificatePEM();
    // Declared before the redirecting server, whose handler holds a reference to it. Destruction
    // runs in reverse order, so the handler's server goes first.
    TestHttpServer secure(&Route, fAuthority.IssueServerIdentity());
    TestHttpServer redirecting([&](const TestHttpRequest&) { return TestHttpResponse::Redirect(302, secure.BaseURL() + "/ok"); });
    EXPECT_EQ(Fetch(redirecting.BaseURL() + "/start").text, "hello");

    TestCertificateAuthority stranger("Unknown Authority");
    TestHttpServer untrusted(&Route, stranger.IssueServerIdentity());
    TestHttpServer redirectingAway(
        [&](const TestHttpRequest&) { return TestHttpResponse::Redirect(302, untrusted.BaseURL() + "/ok"); });
    // The first hop is plain HTTP and succeeds, so 60 can only come from the certificate of the
    // server the redirect leads to.
    EXPECT_EQ(Fetch(redirectingAway.BaseURL() + "/start").code, 60);
}

}  // namespace

}  // namespace URLTransferServiceTestFile
