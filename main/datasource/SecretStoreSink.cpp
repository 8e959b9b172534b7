/*
 * Files and looks up data-source passwords in a secret store that is opened on demand. Storing and
 * looking up build the key with the same helper, so a password is found again only under the same
 * kind, source name and user.
 */
#include "main/datasource/SecretStoreSink.h"

#include "platform/credentials/SecretStore.h"

SecretStoreSink::SecretStoreSink(OpenSecretStoreProc opener) : fOpener(opener) {}

SecretStoreSink::SecretStoreSink(std::unique_ptr<SecretStore> store) : fStore(std::move(store)) {}

SecretStoreSink::~SecretStoreSink() = default;

std::string SecretStoreSink::FilingName(std::string_view sourceName, std::string_view userId)
{
    return LoginFilingName(sourceName, userId);
}

namespace {

SecretKey KeyFor(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId)
{
    SecretKey key;
    key.definitionName = SecretStoreSink::FilingName(sourceName, userId);
    key.kind = kind == DataSourceSecretKind::kHTTP ? SecretKind::kHttpPassword : SecretKind::kOdbcPassword;
    return key;
}

}  // namespace

int16_t SecretStoreSink::StorePassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                                       std::string_view password)
{
    // A failed open leaves fStore null, so the next call tries the opener again.
    if (!fStore && fOpener) fStore = fOpener();
    if (!fStore) return kSecretStoreUnavailable;
    return fStore->Store(KeyFor(kind, sourceName, userId), password);
}

int16_t SecretStoreSink::LookupPassword(DataSourceSecretKind kind, std::string_view sourceName,
                                        std::string_view userId, std::string& password)
{
    // Cleared before anything can fail, so the caller never goes on with a password left from an
    // earlier lookup.
    WipeSecret(password);
    if (!fStore && fOpener) fStore = fOpener();
    if (!fStore) return kSecretStoreUnavailable;
    const int16_t status = fStore->Lookup(KeyFor(kind, sourceName, userId), password);
    // A failed lookup must not leave partial text behind.
    if (status != 0) WipeSecret(password);
    return status;
}
