// The store used when no desktop secret service answers: secrets live in memory until the session ends. The
// first time a secret is filed, a warning says that passwords will not be kept after the session (shown even
// while alerts are switched off, so that a scripted run reports it too).
#pragma once

#include "platform/credentials/MemorySecretStore.h"

// The text of that warning (English; it names no secret).
constexpr const char* kSessionOnlySecretsWarning =
    "No desktop secret service is available: passwords of record definitions are kept only until Veldspinner "
    "quits and must be entered again in the next session. They are never written to a file.";

class SessionSecretStore final : public MemorySecretStore {
public:
    SecretStoreStatus Store(const SecretKey& key, std::string_view secret) override;

    // Whether the warning was shown in this session.
    bool Warned() const { return fWarned; }

private:
    bool fWarned = false;
};
