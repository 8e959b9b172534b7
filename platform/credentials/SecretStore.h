// The secret store: the ODBC and HTTP passwords of record definitions, kept outside every file the suite
// writes. A secret is filed under a key made of the record definition's name and the kind of password.
// Definition names are compared ignoring ASCII case, so "Orders" and "ORDERS" name the same secret.
//
// Three stores answer the same interface: the desktop secret service (LibsecretSecretStore), a store in
// memory for tests (MemorySecretStore), and the session-only store (SessionSecretStore) that OpenSecretStore
// falls back on when no secret service answers; it warns once that passwords are not kept after the session.
// No store ever writes a secret to a plain file, and none logs, prints or shows one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class SecretKind : int16_t {
    kOdbcPassword = 1,
    kHttpPassword = 2,
};

using SecretStoreStatus = int16_t;
constexpr SecretStoreStatus kSecretStoreNoError = 0;
constexpr SecretStoreStatus kSecretNotFound = 1;          // no secret is filed under the key
constexpr SecretStoreStatus kSecretStoreUnavailable = 2;  // the secret service stopped answering
constexpr SecretStoreStatus kSecretStoreRefused = 3;      // the secret service answered with an error
constexpr SecretStoreStatus kSecretKeyInvalid = 4;        // an empty definition name or an unknown kind

struct SecretKey {
    std::string definitionName;  // UTF-8
    SecretKind kind = SecretKind::kOdbcPassword;
};

// True when the key has a definition name and a known kind.
bool IsValidSecretKey(const SecretKey& key);
// The name of the kind as the stores file it: "odbc" or "http" (empty for an unknown kind).
std::string_view SecretKindName(SecretKind kind);
// The name under which a data source's password is filed: "user@source".
std::string LoginFilingName(std::string_view sourceName, std::string_view userId);
// The definition name with 'A' to 'Z' folded to lower case, as the stores file it.
std::string FoldDefinitionName(std::string_view name);

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Files the secret under the key, replacing one filed before.
    virtual SecretStoreStatus Store(const SecretKey& key, std::string_view secret) = 0;
    // The secret filed under the key; kSecretNotFound (secret emptied) when there is none.
    virtual SecretStoreStatus Lookup(const SecretKey& key, std::string& secret) = 0;
    // Removes the secret filed under the key; kSecretNotFound when there was none.
    virtual SecretStoreStatus Delete(const SecretKey& key) = 0;
    // True when secrets outlive the session.
    virtual bool KeepsSecretsAfterSession() const = 0;
};

// The desktop secret service when one answers, else the session-only store.
std::unique_ptr<SecretStore> OpenSecretStore();

// Overwrites the bytes of a string that held a secret before it is released.
void WipeSecret(std::string& secret);
