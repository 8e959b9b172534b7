#include "main/datasource/SecretStoreSink.h"

#include "platform/credentials/SecretStore.h"

SecretStoreSink::SecretStoreSink(OpenSecretStoreProc opener) : fOpener(opener) {}

SecretStoreSink::SecretStoreSink(std::unique_ptr<SecretStore> store) : fStore(std::move(store)) {}

SecretStoreSink::~SecretStoreSink() = default;

SecretStoreOpenerState& GetSecretStoreOpenerState()
{
    static SecretStoreOpenerState state;
    return state;
}

std::string SecretStoreSink::FilingName(std::string_view sourceName, std::string_view userId)
{
    std::string name(userId);
    name += '@';
    name += sourceName;
    return name;
}

int16_t SecretStoreSink::StorePassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                                       std::string_view password)
{
    if (!fStore && fOpener) fStore = fOpener();
    if (!fStore) return kSecretStoreUnavailable;
    SecretKey key;
    key.definitionName = FilingName(sourceName, userId);
    key.kind = kind == DataSourceSecretKind::kHTTP ? SecretKind::kHttpPassword : SecretKind::kOdbcPassword;
    return fStore->Store(key, password);
}
