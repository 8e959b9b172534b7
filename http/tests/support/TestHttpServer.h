// A small HTTP/1.1 server for the tests and benchmarks of the HTTP companions: it listens on 127.0.0.1 on a
// free port, answers each request through the test's handler, keeps connections open between requests, and
// speaks TLS when it is given an identity (TestCertificateAuthority). A handler may also have the server hold a
// request without answering, to play a stalled server; everything stops when the server object goes. Nothing
// leaves the machine.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestTlsIdentity;

struct TestHttpRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // the target before '?'
    std::string query;   // after '?', still escaped
    std::map<std::string, std::string> headers;  // names in lower case

    // The value of a query parameter, percent-decoded ('+' stays '+'); empty when absent.
    std::string Parameter(const std::string& name) const;
    std::string Header(const std::string& lowerName) const;
};

struct TestHttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Hold the request unanswered until the server stops (a server that stalls).
    bool stall = false;
    // Answer only the head and this many body bytes, then hold the connection (a stall in mid-answer).
    int64_t stallAfterBytes = -1;
    // Send the head at once and then the body one byte every this many milliseconds (a server that drips its
    // answer); a stop of the server ends the drip.
    int32_t dripIntervalMs = 0;
    // Close the connection after this answer.
    bool close = false;

    static TestHttpResponse Text(int status, std::string body, std::string contentType = "text/plain");
    static TestHttpResponse Json(std::string body) { return Text(200, std::move(body), "application/json"); }
    static TestHttpResponse Redirect(int status, std::string location);
};

class TestHttpServer {
public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

    // Starts listening at once; with an identity every connection speaks TLS. When it cannot listen, Port() is
    // 0 (tests check it).
    explicit TestHttpServer(Handler handler, std::shared_ptr<const TestTlsIdentity> tls = nullptr);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    uint16_t Port() const { return fPort; }
    // "http://127.0.0.1:PORT", or "https://localhost:PORT" with TLS (the name the certificate carries).
    std::string BaseURL() const;

    // What the server saw: every request in order, and the connections it accepted.
    std::vector<TestHttpRequest> Requests() const;
    int RequestCount() const { return fRequestCount.load(); }
    int ConnectionCount() const { return fConnectionCount.load(); }

    // Stops: closes every connection, releases stalled requests and waits for the threads.
    void Stop();

private:
    void AcceptLoop();
    void Serve(int descriptor);

    Handler fHandler;
    std::shared_ptr<const TestTlsIdentity> fTls;
    int fListener = -1;
    uint16_t fPort = 0;
    std::atomic<bool> fStopping{false};
    std::atomic<int> fRequestCount{0};
    std::atomic<int> fConnectionCount{0};
    mutable std::mutex fMutex;
    std::condition_variable fStopped;
    std::vector<int> fOpen;
    std::vector<std::thread> fThreads;
    std::vector<TestHttpRequest> fRequests;
    std::thread fAcceptor;
};
