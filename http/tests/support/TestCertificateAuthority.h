// A certificate authority made for one test: a fresh key and a self-signed authority certificate, and server
// identities that it signs for "localhost" and 127.0.0.1. A test trusts the authority's PEM text instead of
// the system's store, so that HTTPS runs against the local test server and never against the network; a second
// authority makes a certificate that the first does not vouch for.
#pragma once

#include <memory>
#include <string>

// A server's certificate and key, ready for the test server.
struct TestTlsIdentity {
    std::string certificatePEM;
    std::string keyPEM;
};

class TestCertificateAuthority {
public:
    // Makes the key and the authority certificate; on failure the PEM is empty (tests check it).
    explicit TestCertificateAuthority(const std::string& commonName = "Veldspinner Test Authority");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& CertificatePEM() const { return fCertificatePEM; }

    // A server identity for "localhost" and 127.0.0.1, signed by this authority; with expired set it ran out
    // yesterday.
    std::shared_ptr<const TestTlsIdentity> IssueServerIdentity(bool expired = false) const;

private:
    struct Keys;
    std::unique_ptr<Keys> fKeys;
    std::string fCertificatePEM;
};
