/*
 * Makes a throwaway certificate authority and the localhost server certificates it signs, handed
 * out as PEM text. The constructor generates a key and a self-signed certificate that stay in
 * OpenSSL form, because IssueServerIdentity signs with them later. Each issued identity gets a new
 * key of its own, and both kinds of certificate are built by MakeCertificate. A failure is
 * reported on stderr and leaves the PEM text unset instead of throwing.
 */
#include "http/tests/support/TestCertificateAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace {

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

std::string PEMOf(X509* certificate)
{
    // The memory BIO owns the bytes that BIO_get_mem_data points at, so they are copied into the
    // string before the BIO is freed. A failed write gives an empty string.
    BIO* bio = BIO_new(BIO_s_mem());
    std::string text;
    if (bio && PEM_write_bio_X509(bio, certificate) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        text.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    return text;
}

std::string PEMOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    std::string text;
    // With no cipher and no passphrase the key is written unencrypted, so it can be loaded without
    // a prompt.
    if (bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        text.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    return text;
}

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context lets values such as "hash" and "keyid" be computed from the subject's and the
    // issuer's certificates.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for the subject key, signed by the issuer (itself when issuer is null), valid from notBefore
// to notAfter seconds from now.
X509* MakeCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                      long notBefore, long notAfter)
{
    X509* certificate = X509_new();
    if (!certificate) return nullptr;
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    bool ok = X509_set_version(certificate, 2) == 1;
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial positive within its eight bytes, e.g. 0xFF becomes
    // 0x7F.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    ok = ok && number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(certificate), notBefore) != nullptr;
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(certificate), notAfter) != nullptr;
    ok = ok && X509_set_pubkey(certificate, subjectKey) == 1;
    X509_NAME* name = X509_get_subject_name(certificate);
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                                          -1, -1, 0) == 1;
    // A self-signed certificate reads the issuer name from itself, so its subject name must
    // already be set.
    X509* signer = issuer ? issuer : certificate;
    ok = ok && X509_set_issuer_name(certificate, X509_get_subject_name(signer)) == 1;
    if (authority) {
        ok = ok && AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // "hash" is taken from the public key, so the key has to be set first. The "keyid" of
        // issued certificates is copied from this identifier.
        ok = ok && AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
    } else {
        ok = ok && AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && AddExtension(certificate, signer, NID_key_usage, "critical,digitalSignature");
        ok = ok && AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        // Clients can match the server by host name or by loopback address.
        ok = ok && AddExtension(certificate, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
        ok = ok && AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
    }
    // The signature covers everything set above, so signing comes last.
    ok = ok && X509_sign(certificate, issuerKey ? issuerKey : subjectKey, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(certificate);
        return nullptr;
    }
    return certificate;
}

}  // namespace

struct TestCertificateAuthority::Keys {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~Keys()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName) : fKeys(std::make_unique<Keys>())
{
    fKeys->key = NewKey();
    if (fKeys->key)
        fKeys->certificate = MakeCertificate(fKeys->key, commonName.c_str(), nullptr, nullptr, true, -3600, 86400);
    if (fKeys->certificate) fCertificatePEM = PEMOf(fKeys->certificate);
    else std::fprintf(stderr, "TestCertificateAuthority: the authority could not be made\n");
}

// Defaulted here, where Keys is complete, as the unique_ptr needs that to delete it.
TestCertificateAuthority::~TestCertificateAuthority() = default;

std::shared_ptr<const TestTlsIdentity> TestCertificateAuthority::IssueServerIdentity(bool expired) const
{
    auto identity = std::make_shared<TestTlsIdentity>();
    // Without an authority the caller still gets a non-null identity, with no PEM text filled in.
    if (!fKeys->certificate) return identity;
    EVP_PKEY* key = NewKey();
    // An expired certificate was valid from two days ago until one day ago; a normal one runs from
    // an hour ago to a day ahead.
    X509* certificate = key ? MakeCertificate(key, "localhost", fKeys->certificate, fKeys->key, false,
                                              expired ? -2 * 86400 : -3600, expired ? -86400 : 86400)
                            : nullptr;
    if (certificate) {
        identity->certificatePEM = PEMOf(certificate);
        identity->keyPEM = PEMOf(key);
    } else {
        std::fprintf(stderr, "TestCertificateAuthority: the server certificate could not be made\n");
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
}
