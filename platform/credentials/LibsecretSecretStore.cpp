/*
 * Files, finds and removes passwords in the desktop secret service through libsecret's blocking
 * calls. Connect must find a service before a store object exists. Store, Lookup and Delete then
 * each check the key, build the same two attributes from it and pass them with the shared schema,
 * so that what one files the others find. A GError from any of them is turned into a status and
 * freed by StatusOf.
 */
#include "platform/credentials/LibsecretSecretStore.h"

#include <libsecret/secret.h>

#include <string>

namespace {

const SecretSchema* Schema()
{
    // Built once, on first use, and kept for the life of the program, so the returned pointer
    // stays good. The zeroed entries after the two attributes end the list.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = kLibsecretSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "definition";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "kind";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Errors of the D-Bus connection mean the service went away; any other error is the service's refusal. The
// error's text is not passed on: the caller reports a status.
SecretStoreStatus StatusOf(GError* error)
{
    // Needs a non-null error and frees it, so the domain is read first and callers must not touch
    // the error afterwards.
    const bool unavailable = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR;
    g_error_free(error);
    return unavailable ? kSecretStoreUnavailable : kSecretStoreRefused;
}

}  // namespace

std::unique_ptr<LibsecretSecretStore> LibsecretSecretStore::Connect()
{
    GError* error = nullptr;
    // Opening a session with the service proves that one answers on the session bus.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    // The service pointer alone decides; an error is only freed.
    if (service == nullptr) return nullptr;
    // Only the answer mattered: the password calls below take no service object, so the reference
    // is given back.
    g_object_unref(service);
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<LibsecretSecretStore>(new LibsecretSecretStore());
}

SecretStoreStatus LibsecretSecretStore::Store(const SecretKey& key, std::string_view secret)
{
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    // The attribute holds the folded name while the label shows it as given. Storing for "Orders"
    // and then "ORDERS" therefore updates one item, filed under "orders".
    const std::string name = FoldDefinitionName(key.definitionName);
    const std::string kind(SecretKindName(key.kind));
    const std::string label = "Veldspinner " + kind + " password of record definition " + key.definitionName;
    std::string value(secret);  // the service takes a terminated text
    GError* error = nullptr;
    // The attributes are a variadic list of name and value pairs; the closing nullptr ends it, and
    // without it libsecret would read past the arguments.
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       value.c_str(), nullptr, &error, "definition", name.c_str(),
                                                       "kind", kind.c_str(), nullptr);
    // Comes before both returns, so the local copy is wiped whether or not the call succeeded.
    WipeSecret(value);
    if (error != nullptr) return StatusOf(error);
    return stored ? kSecretStoreNoError : kSecretStoreRefused;
}

SecretStoreStatus LibsecretSecretStore::Lookup(const SecretKey& key, std::string& secret)
{
    // Cleared before any check, so a failed lookup cannot leave the caller with an earlier secret.
    WipeSecret(secret);
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    const std::string name = FoldDefinitionName(key.definitionName);
    const std::string kind(SecretKindName(key.kind));
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "definition", name.c_str(), "kind",
                                               kind.c_str(), nullptr);
    if (error != nullptr) {
        if (found != nullptr) secret_password_free(found);
        return StatusOf(error);
    }
    // Null without an error means that no item matched, which is why the error is tested first.
    if (found == nullptr) return kSecretNotFound;
    secret = found;
    secret_password_free(found);  // wipes the service's copy
    return kSecretStoreNoError;
}

SecretStoreStatus LibsecretSecretStore::Delete(const SecretKey& key)
{
    if (!IsValidSecretKey(key)) return kSecretKeyInvalid;
    const std::string name = FoldDefinitionName(key.definitionName);
    const std::string kind(SecretKindName(key.kind));
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "definition", name.c_str(),
                                                        "kind", kind.c_str(), nullptr);
    if (error != nullptr) return StatusOf(error);
    // False without an error means there was nothing to remove.
    return removed ? kSecretStoreNoError : kSecretNotFound;
}
