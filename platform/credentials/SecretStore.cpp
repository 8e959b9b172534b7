/*
 * Picks the secret store for the running system and holds the key rules and wiping that the stores
 * share.
 */
#include "platform/credentials/SecretStore.h"

#include "platform/credentials/SessionSecretStore.h"
#if VELDSPINNER_HAVE_LIBSECRET
#include "platform/credentials/LibsecretSecretStore.h"
#endif

bool IsValidSecretKey(const SecretKey& key)
{
    return !key.definitionName.empty() && !SecretKindName(key.kind).empty();
}

std::string_view SecretKindName(SecretKind kind)
{
    switch (kind) {
    case SecretKind::kOdbcPassword: return "odbc";
    case SecretKind::kHttpPassword: return "http";
    }
    // Reached by a value outside the enumeration; the empty name makes IsValidSecretKey refuse the
    // key.
    return {};
}

std::string FoldDefinitionName(std::string_view name)
{
    std::string folded(name);
    // Folds ASCII letters only, independent of the locale; bytes of UTF-8 sequences pass
    // unchanged.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::unique_ptr<SecretStore> OpenSecretStore()
{
#if VELDSPINNER_HAVE_LIBSECRET
    // Without an answering service, control falls through to the session store, so the result is
    // never null.
    if (auto desktop = LibsecretSecretStore::Connect()) return desktop;
#endif
    return std::make_unique<SessionSecretStore>();
}

std::string LoginFilingName(std::string_view sourceName, std::string_view userId)
{
    // User "anna" at source "sales" gives "anna@sales".
    std::string name(userId);
    name += '@';
    name += sourceName;
    return name;
}

void WipeSecret(std::string& secret)
{
    // Written through a volatile pointer so that the stores are not dropped as dead.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
    secret.clear();
}
