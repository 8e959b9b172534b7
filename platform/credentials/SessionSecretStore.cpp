#include "platform/credentials/SessionSecretStore.h"

#include "host/base/CAlert.h"
#include "host/base/PMString.h"

SecretStoreStatus SessionSecretStore::Store(const SecretKey& key, std::string_view secret)
{
    const SecretStoreStatus status = MemorySecretStore::Store(key, secret);
    if (status == kSecretStoreNoError && !fWarned) {
        fWarned = true;
        PMString message(kSessionOnlySecretsWarning, PMString::kDontTranslateDuringCall);
        message.SetTranslatable(false);
        // A person must learn that the password will be asked for again, also in a scripted run.
        const bool showing = CAlert::GetShowAlerts();
        if (!showing) CAlert::SetShowAlerts(true);
        CAlert::WarningAlert(message);
        if (!showing) CAlert::SetShowAlerts(false);
    }
    return status;
}
