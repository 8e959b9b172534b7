/*
 * Keeps secrets in a map whose key joins kind and folded name, so Store, Lookup and Delete agree
 * on an entry whatever the ASCII case of the name.
 */
#include "platform/credentials/MemorySecretStore.h"

MemorySecretStore::~MemorySecretStore()
{
    for (auto& [key, secret] : fSecrets) WipeSecret(secret);
}

// An HTTP password for "Orders" is filed as "http:orders", apart from "odbc:orders".
std::string MemorySecretStore::FilingKey(const SecretKey& key)
{
    std::string filing(SecretKindName(key.kind));
    filing += ':';
    filing += FoldDefinitionName(key.definitionName);
    return filing;
}

SecretStoreStatus MemorySecretStore::Store(const SecretKey& key, std::string_view secret)
{
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    std::string& slot = fSecrets[FilingKey(key)];
    // Wiped before the assignment, which may move to a new buffer and release the old one with its
    // contents. A new slot is empty, so this does nothing there.
    WipeSecret(slot);
    slot.assign(secret);
    return kSecretStoreNoError;
}

SecretStoreStatus MemorySecretStore::Lookup(const SecretKey& key, std::string& secret)
{
    WipeSecret(secret);
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    const auto found = fSecrets.find(FilingKey(key));
    if (found == fSecrets.end()) return kSecretNotFound;
    secret = found->second;
    return kSecretStoreNoError;
}

SecretStoreStatus MemorySecretStore::Delete(const SecretKey& key)
{
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    const auto found = fSecrets.find(FilingKey(key));
    if (found == fSecrets.end()) return kSecretNotFound;
    // Erasing alone would free the memory without overwriting it.
    WipeSecret(found->second);
    fSecrets.erase(found);
    return kSecretStoreNoError;
}
