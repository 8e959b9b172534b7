/*
 * Runs a loopback HTTP/1.1 server on threads of its own: one thread accepts connections, and each
 * connection gets a thread that parses request heads, records each request, calls the test's
 * handler and writes the answer it describes. Channel hides whether the bytes go plainly or
 * through TLS. The threads share the list of open descriptors, the thread list and the recorded
 * requests under fMutex. Stopping sets fStopping, shuts the sockets down and wakes the waiting
 * threads, then joins the acceptor before the connection threads, since only the acceptor adds to
 * their list.
 */
#include "http/tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "http/tests/support/TestCertificateAuthority.h"

namespace {

const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A status without a case still gets a reason phrase, so a handler may answer with any number.
    default: return "Status";
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes "a%20b" to "a b". A '%' without two hex digits after it is kept as it stands, so "5%"
// and "%zz" come back unchanged.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // With the loop's own step this passes all three characters of the escape.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// One connection's bytes, plain or through TLS.
class Channel {
public:
    // Without a context fTls stays null, and that alone selects plain reads and writes. The
    // descriptor is borrowed: Serve closes it.
    Channel(int descriptor, SSL_CTX* context) : fDescriptor(descriptor)
    {
        if (!context) return;
        fTls = SSL_new(context);
        if (fTls) SSL_set_fd(fTls, descriptor);
    }
    ~Channel()
    {
        if (fTls) {
            // Sends TLS's closing alert, so the descriptor must still be open when the channel is
            // destroyed.
            SSL_shutdown(fTls);
            SSL_free(fTls);
        }
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The TLS handshake; true for plain connections.
    bool Open() { return !fTls || SSL_accept(fTls) == 1; }
    bool IsTls() const { return fTls != nullptr; }

    ssize_t Read(char* buffer, size_t size)
    {
        if (fTls) {
            const int n = SSL_read(fTls, buffer, static_cast<int>(size));
            // The end of the stream and errors both become -1; Serve ends the connection on
            // anything not above zero.
            return n > 0 ? n : -1;
        }
        return recv(fDescriptor, buffer, size, 0);
    }
    bool Write(const std::string& bytes)
    {
        size_t sent = 0;
        // One send may take only part of the bytes, so the loop goes on from what was accepted.
        while (sent < bytes.size()) {
            ssize_t n;
            if (fTls) n = SSL_write(fTls, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            else n = send(fDescriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fDescriptor;
    SSL* fTls = nullptr;
};

// The TLS context of an identity, or null (with a message) when it cannot be used.
SSL_CTX* MakeTlsContext(const TestTlsIdentity& identity)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) return nullptr;
    // The BIO reads the string's own memory without copying it, so the identity must outlive the
    // parsing below.
    BIO* certificateBio = BIO_new_mem_buf(identity.certificatePEM.data(), static_cast<int>(identity.certificatePEM.size()));
    BIO* keyBio = BIO_new_mem_buf(identity.keyPEM.data(), static_cast<int>(identity.keyPEM.size()));
    X509* certificate = certificateBio ? PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    // The certificate goes in first: OpenSSL then refuses a private key that does not belong to
    // it, so a mismatched pair also ends in null.
    const bool ok = certificate && key && SSL_CTX_use_certificate(context, certificate) == 1 &&
                    SSL_CTX_use_PrivateKey(context, key) == 1;
    // The context holds its own references by now, and these calls accept null, so one clean-up
    // serves success and failure.
    X509_free(certificate);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!ok) {
        std::fprintf(stderr, "TestHttpServer: the TLS identity cannot be used\n");
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

}  // namespace

// Walks the pairs between '&' signs and returns the first whose decoded name matches: for
// "a=1&b=%20x", "b" gives " x". A name without '=' gives an empty string, just as a missing one
// does.
std::string TestHttpRequest::Parameter(const std::string& name) const
{
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (PercentDecode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? std::string() : PercentDecode(pair.substr(equals + 1));
        // After the last pair this is one past the query's size, which ends the loop.
        start = end + 1;
    }
    return std::string();
}

// The name must be given in lower case, because Serve stores names that way and the lookup is
// exact.
std::string TestHttpRequest::Header(const std::string& lowerName) const
{
    const auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

TestHttpResponse TestHttpResponse::Text(int status, std::string body, std::string contentType)
{
    TestHttpResponse response;
    response.status = status;
    response.headers.emplace_back("Content-Type", std::move(contentType));
    response.body = std::move(body);
    return response;
}

TestHttpResponse TestHttpResponse::Redirect(int status, std::string location)
{
    TestHttpResponse response;
    response.status = status;
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

// Binds, listens and learns its port before the acceptor thread starts, so a client can connect as
// soon as the constructor returns. Ignoring SIGPIPE holds for the whole process, not just for this
// server.
TestHttpServer::TestHttpServer(Handler handler, std::shared_ptr<const TestTlsIdentity> tls)
    : fHandler(std::move(handler)), fTls(std::move(tls))
{
    // A client that hangs up while TLS writes would otherwise end the process.
    std::signal(SIGPIPE, SIG_IGN);
    fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fListener < 0 || bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fListener, 64) != 0 || getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "TestHttpServer: cannot listen on 127.0.0.1 (%s)\n", std::strerror(errno));
        if (fListener >= 0) close(fListener);
        // With no listener and no acceptor thread, Stop has nothing to close or join.
        fListener = -1;
        return;
    }
    fPort = ntohs(address.sin_port);
    fAcceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() { Stop(); }

std::string TestHttpServer::BaseURL() const
{
    return (fTls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(fPort);
}

// Returns a copy made under the lock, so a test can walk it while connections still add requests.
std::vector<TestHttpRequest> TestHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fRequests;
}

void TestHttpServer::Stop()
{
    // Only the first call does the work, so the destructor may follow an explicit Stop.
    if (fStopping.exchange(true)) return;
    if (fListener >= 0) shutdown(fListener, SHUT_RDWR);
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // Wakes threads blocked in a read or write. Each Serve closes its own descriptor. Taking
        // the lock after fStopping is set also means that no thread can check the flag, find it
        // false and then miss the notification below.
        for (const int descriptor : fOpen) shutdown(descriptor, SHUT_RDWR);
    }
    fStopped.notify_all();
    if (fAcceptor.joinable()) fAcceptor.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // The threads are joined outside the lock because Serve takes it on its way out; joining
        // under it would deadlock.
        threads.swap(fThreads);
    }
    for (std::thread& thread : threads) thread.join();
    // Closed only now, since the acceptor polls this descriptor until it is joined.
    if (fListener >= 0) close(fListener);
    fListener = -1;
}

void TestHttpServer::AcceptLoop()
{
    while (!fStopping) {
        pollfd waiting{fListener, POLLIN, 0};
        // The 100 ms limit makes the loop look at fStopping again even when nobody connects.
        if (poll(&waiting, 1, 100) <= 0) continue;
        const int descriptor = accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) continue;
        const int on = 1;
        // Sends small writes at once, which the byte-by-byte drip relies on for its timing.
        setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> lock(fMutex);
        // Checked again under the lock: Stop may already have gone through fOpen, and a descriptor
        // added after that would never be shut down.
        if (fStopping) {
            close(descriptor);
            break;
        }
        ++fConnectionCount;
        fOpen.push_back(descriptor);
        fThreads.emplace_back([this, descriptor] { Serve(descriptor); });
    }
}

void TestHttpServer::Serve(int descriptor)
{
    SSL_CTX* context = fTls ? MakeTlsContext(*fTls) : nullptr;
    {
        // This scope ends the channel before the context is freed and the descriptor closed.
        Channel channel(descriptor, context);
        std::string pending;
        char buffer[16384];
        // An identity that yields no context ends the connection here instead of serving it in
        // plain text.
        bool keepOpen = (!fTls || context) && channel.Open();
        while (keepOpen && !fStopping) {
            // One request head.
            size_t headEnd;
            // Searches before reading, because pending may already hold the next request from an
            // earlier read.
            while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = channel.Read(buffer, sizeof buffer);
                if (n <= 0) break;
                pending.append(buffer, static_cast<size_t>(n));
            }
            if (headEnd == std::string::npos) break;
            TestHttpRequest request;
            const std::string head = pending.substr(0, headEnd);
            // Drops the head and its blank line; later bytes stay for the next round.
            pending.erase(0, headEnd + 4);
            size_t lineEnd = head.find("\r\n");
            const std::string requestLine = head.substr(0, lineEnd);
            const size_t firstSpace = requestLine.find(' ');
            const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
            request.method = requestLine.substr(0, firstSpace);
            // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so six characters from 4 give
            // "/a?b=1", split below into path "/a" and query "b=1".
            request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
            const size_t question = request.target.find('?');
            request.path = request.target.substr(0, question);
            if (question != std::string::npos) request.query = request.target.substr(question + 1);
            // lineEnd stands on the line break before each field. The last field has none after
            // it, so next becomes npos and the loop ends.
            while (lineEnd != std::string::npos && lineEnd < head.size()) {
                const size_t next = head.find("\r\n", lineEnd + 2);
                const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos
                                                                                             : next - lineEnd - 2);
                const size_t colon = line.find(':');
                if (colon != std::string::npos) {
                    std::string name = line.substr(0, colon);
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    size_t valueStart = colon + 1;
                    while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
                    // A repeated field is joined to the first with a comma, as HTTP reads repeated fields:
                    // a test sees that a header came twice.
                    std::string& value = request.headers[name];
                    value += (value.empty() ? "" : ", ") + line.substr(valueStart);
                }
                lineEnd = next;
            }
            {
                std::lock_guard<std::mutex> lock(fMutex);
                // Recorded before the handler runs, so a stalled request shows up in Requests()
                // too.
                fRequests.push_back(request);
            }
            ++fRequestCount;

            // Called without the lock and on the connection's own thread: handlers of different
            // connections can run at the same time and must guard what they share.
            const TestHttpResponse response = fHandler(request);
            if (response.stall) {
                std::unique_lock<std::mutex> lock(fMutex);
                // Waiting releases the mutex, so other connections carry on.
                fStopped.wait(lock, [this] { return fStopping.load(); });
                break;
            }
            std::string bytes = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonOf(response.status) + "\r\n";
            for (const auto& [name, value] : response.headers) bytes += name + ": " + value + "\r\n";
            const bool noBody = request.method == "HEAD" || response.status == 304;
            // States the full body size even when the body is left out or cut short. With 10 bytes
            // and stallAfterBytes 4, the client gets four and waits for six more.
            bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            if (response.close) bytes += "Connection: close\r\n";
            bytes += "\r\n";
            // Zero sends the head alone; a count beyond the body sends all of it and still holds
            // the connection. This case comes before the drip and wins when both are set.
            if (response.stallAfterBytes >= 0) {
                bytes += response.body.substr(0, static_cast<size_t>(response.stallAfterBytes));
                channel.Write(bytes);
                std::unique_lock<std::mutex> lock(fMutex);
                fStopped.wait(lock, [this] { return fStopping.load(); });
                break;
            }
            if (response.dripIntervalMs > 0 && !noBody) {
                bool written = channel.Write(bytes);
                for (size_t at = 0; written && at < response.body.size(); ++at) {
                    std::unique_lock<std::mutex> lock(fMutex);
                    // The pause comes before each byte: 5 bytes at 200 ms take about a second. The
                    // wait returns true only when the server is stopping.
                    if (fStopped.wait_for(lock, std::chrono::milliseconds(response.dripIntervalMs),
                                          [this] { return fStopping.load(); }))
                        break;
                    // Unlocked before writing, so a slow client cannot hold up the other
                    // connections or Stop.
                    lock.unlock();
                    written = channel.Write(response.body.substr(at, 1));
                }
                break;
            }
            if (!noBody) bytes += response.body;
            if (!channel.Write(bytes) || response.close || request.Header("connection") == "close") break;
        }
    }
    SSL_CTX_free(context);
    std::lock_guard<std::mutex> lock(fMutex);
    // Removed and closed under one lock, so Stop cannot shut down a descriptor number that the
    // system has since given to something else.
    fOpen.erase(std::remove(fOpen.begin(), fOpen.end(), descriptor), fOpen.end());
    close(descriptor);
}
