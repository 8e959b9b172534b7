// Secrets kept in memory for the life of the object: the store of tests, and the ground of the session-only
// store. Secrets are wiped when they are replaced, deleted or released.
#pragma once

#include <map>
#include <string>

#include "platform/credentials/SecretStore.h"

class MemorySecretStore : public SecretStore {
public:
    MemorySecretStore() = default;
    ~MemorySecretStore() override;
    MemorySecretStore(const MemorySecretStore&) = delete;
    MemorySecretStore& operator=(const MemorySecretStore&) = delete;

    SecretStoreStatus Store(const SecretKey& key, std::string_view secret) override;
    SecretStoreStatus Lookup(const SecretKey& key, std::string& secret) override;
    SecretStoreStatus Delete(const SecretKey& key) override;
    bool KeepsSecretsAfterSession() const override { return false; }

    // The number of secrets filed.
    size_t Count() const { return fSecrets.size(); }

private:
    static std::string FilingKey(const SecretKey& key);

    std::map<std::string, std::string> fSecrets;
};
