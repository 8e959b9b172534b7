// The secret sink of record definitions over the platform's secret store. A password belongs to a data source
// and a user (data-source sessions are shared by source, user and password), so it is filed under
// "user@source" for its kind. The store is opened on the first password, so a session that never meets one
// never asks the desktop for its secret service.
#pragma once

#include <memory>
#include <string>

#include "main/datasource/IDataSourceSecretSink.h"

class SecretStore;

using OpenSecretStoreProc = std::unique_ptr<SecretStore> (*)();

class SecretStoreSink final : public IDataSourceSecretSink {
public:
    // The opener answers the store the first time one is needed (the plug-in's library passes the platform's
    // OpenSecretStore).
    explicit SecretStoreSink(OpenSecretStoreProc opener);
    // Files into the given store (tests give an in-memory one).
    explicit SecretStoreSink(std::unique_ptr<SecretStore> store);
    ~SecretStoreSink() override;
    SecretStoreSink(const SecretStoreSink&) = delete;
    SecretStoreSink& operator=(const SecretStoreSink&) = delete;

    int16_t StorePassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                          std::string_view password) override;
    int16_t LookupPassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                           std::string& password) override;

    // The name a password of that source and user is filed under.
    static std::string FilingName(std::string_view sourceName, std::string_view userId);

private:
    OpenSecretStoreProc fOpener = nullptr;
    std::unique_ptr<SecretStore> fStore;
};

// How the engine opens its secret store at start-up: set by the plug-in's library when it loads; null (passwords
// that older DDF files carry are dropped) in code linked without it. A member of LumenfieldState that its Reset
// leaves alone: it says what the library was linked with, not what a session did.
struct SecretStoreOpenerState {
    OpenSecretStoreProc opener = nullptr;
};
SecretStoreOpenerState& GetSecretStoreOpenerState();
