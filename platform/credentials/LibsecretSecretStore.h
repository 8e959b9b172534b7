// Secrets kept by the desktop secret service (the freedesktop.org Secret Service, through libsecret), filed
// with the attributes "definition" (the folded definition name) and "kind" ("odbc" or "http") under the schema
// kLibsecretSchemaName. Built only where libsecret is installed (VELDSPINNER_HAVE_LIBSECRET).
#pragma once

#include <memory>

#include "platform/credentials/SecretStore.h"

constexpr const char* kLibsecretSchemaName = "org.veldspinner.RecordDefinitionPassword";

class LibsecretSecretStore final : public SecretStore {
public:
    // A store over the secret service of the session bus; null when no service answers.
    static std::unique_ptr<LibsecretSecretStore> Connect();

    SecretStoreStatus Store(const SecretKey& key, std::string_view secret) override;
    SecretStoreStatus Lookup(const SecretKey& key, std::string& secret) override;
    SecretStoreStatus Delete(const SecretKey& key) override;
    bool KeepsSecretsAfterSession() const override { return true; }

private:
    LibsecretSecretStore() = default;
};
