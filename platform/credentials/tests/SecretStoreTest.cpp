/*
 * Exercises the secret stores through their common interface: how keys match and are refused, how
 * filing replaces and deleting removes, and when the session-only store warns. The first two tests
 * use the memory store alone, the third makes the session store directly, and the last lets
 * OpenSecretStore choose while the environment points into a scratch folder. A scripted UI driver
 * stands in for the person who would see the warning.
 */
#include "platform/credentials/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/base/CAlert.h"
#include "host/testing/ScratchFolder.h"
#include "host/testing/TestUIDriver.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/credentials/SessionSecretStore.h"

namespace SecretStoreTestFile {

namespace {

const SecretKey kOrdersOdbc{"Orders", SecretKind::kOdbcPassword};
const SecretKey kOrdersHttp{"Orders", SecretKind::kHttpPassword};

// Sets environment variables for the life of the object.
class ScopedEnvironment {
public:
    // Each call adds an entry, even for a name that was set before; the destructor relies on that
    // full history.
    void Set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv gave. An unset variable is kept as nullopt, which differs from one
        // set to empty text.
        fSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // Undone newest first: if one name was set twice, the later entry holds the first Set's
        // value, and only the reverse order ends on the value from before this object.
        for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};

TEST(SecretStoreTest, KeysFoldDefinitionNamesAndKeepKindsApart)
{
    MemorySecretStore store;
    ASSERT_EQ(store.Store(kOrdersOdbc, "s3cret"), kSecretStoreNoError);
    ASSERT_EQ(store.Store(kOrdersHttp, "web-pass"), kSecretStoreNoError);

    struct Case {
        const char* why;
        SecretKey key;
        SecretStoreStatus want;
        const char* secret;
    };
    const Case kCases[] = {
        {"the name as stored", {"Orders", SecretKind::kOdbcPassword}, kSecretStoreNoError, "s3cret"},
        {"names compare ignoring ASCII case", {"ORDERS", SecretKind::kOdbcPassword}, kSecretStoreNoError, "s3cret"},
        {"the other kind has its own secret", {"orders", SecretKind::kHttpPassword}, kSecretStoreNoError, "web-pass"},
        {"another definition has none", {"Orders2", SecretKind::kOdbcPassword}, kSecretNotFound, ""},
        {"non-ASCII letters are not folded", {"\xC3\x96rders", SecretKind::kOdbcPassword}, kSecretNotFound, ""},
        {"an empty name is refused", {"", SecretKind::kOdbcPassword}, kSecretKeyInvalid, ""},
        {"an unknown kind is refused", {"Orders", static_cast<SecretKind>(9)}, kSecretKeyInvalid, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starts with text so that the failing rows prove Lookup empties the string instead of
        // leaving it alone.
        std::string secret = "left over";
        EXPECT_EQ(store.Lookup(c.key, secret), c.want);
        EXPECT_EQ(secret, c.secret);
    }
}

TEST(SecretStoreTest, StoreReplacesAndDeleteRemoves)
{
    MemorySecretStore store;
    EXPECT_EQ(store.Delete(kOrdersOdbc), kSecretNotFound);
    ASSERT_EQ(store.Store(kOrdersOdbc, "first"), kSecretStoreNoError);
    // Differs from the first key only in case, so it must overwrite that entry: the count stays 1
    // and "Orders" then finds "second".
    ASSERT_EQ(store.Store({"ORDERS", SecretKind::kOdbcPassword}, "second"), kSecretStoreNoError);
    EXPECT_EQ(store.Count(), 1u);
    std::string secret;
    ASSERT_EQ(store.Lookup(kOrdersOdbc, secret), kSecretStoreNoError);
    EXPECT_EQ(secret, "second");

    ASSERT_EQ(store.Store(kOrdersHttp, "other"), kSecretStoreNoError);
    EXPECT_EQ(store.Delete({"orders", SecretKind::kOdbcPassword}), kSecretStoreNoError);
    EXPECT_EQ(store.Lookup(kOrdersOdbc, secret), kSecretNotFound);
    EXPECT_EQ(store.Lookup(kOrdersHttp, secret), kSecretStoreNoError) << "deleting one kind left the other";
    EXPECT_EQ(secret, "other");
    // With an empty name the answer is an invalid key, not a missing secret, although nothing is
    // filed there either.
    EXPECT_EQ(store.Delete({"", SecretKind::kOdbcPassword}), kSecretKeyInvalid);
    EXPECT_EQ(store.Store({"", SecretKind::kOdbcPassword}, "x"), kSecretKeyInvalid);
    // The one entry left is the HTTP secret; the refused Store added nothing.
    EXPECT_EQ(store.Count(), 1u);
}

TEST(SecretStoreTest, SessionStoreWarnsOnceWithoutShowingThePassword)
{
    TestUIDriver ui;
    ui.ExpectAlert("kept only until Veldspinner quits", 1);
    SessionSecretStore store;
    EXPECT_FALSE(store.KeepsSecretsAfterSession());
    std::string secret;
    // A lookup that finds nothing must not use up the warning, which belongs to the first
    // successful Store.
    EXPECT_EQ(store.Lookup(kOrdersOdbc, secret), kSecretNotFound);
    EXPECT_FALSE(store.Warned()) << "nothing was kept yet";

    // Shown even while alerts are switched off, as in a scripted run.
    CAlert::SetShowAlerts(false);
    EXPECT_EQ(store.Store(kOrdersOdbc, "hunter2-pass"), kSecretStoreNoError);
    // The first Store has already set the warned flag, so this one files its secret silently.
    EXPECT_EQ(store.Store(kOrdersHttp, "other-pass"), kSecretStoreNoError);
    // Store puts the alert switch back to off after its warning, so the test turns it on again
    // itself.
    CAlert::SetShowAlerts(true);
    EXPECT_TRUE(store.Warned());

    ASSERT_EQ(ui.Alerts().size(), 1u) << "one warning per session";
    EXPECT_EQ(ui.Alerts()[0].kind, AlertRequest::Kind::kWarning);
    EXPECT_EQ(ui.Alerts()[0].text.find("hunter2"), std::string::npos);
    EXPECT_EQ(store.Lookup(kOrdersOdbc, secret), kSecretStoreNoError);
    EXPECT_EQ(secret, "hunter2-pass");

    // A refused key keeps nothing and so warns about nothing.
    SessionSecretStore refused;
    // The base store refuses the key first, and the session store warns only after a status of no
    // error.
    EXPECT_EQ(refused.Store({"", SecretKind::kOdbcPassword}, "x"), kSecretKeyInvalid);
    EXPECT_FALSE(refused.Warned());
    ui.ExpectAllAnswered();
}

TEST(SecretStoreTest, WithoutASecretServiceSecretsStayInMemoryOnly)
{
    ScratchFolder home("secrets");
    // Declared after the folder and so destroyed before it: the variables are restored while the
    // folder object still exists.
    ScopedEnvironment environment;
    // A session bus that does not exist: no secret service can answer.
    environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "no-bus"));
    environment.Set("HOME", home.Path());
    environment.Set("XDG_DATA_HOME", home / "data");
    environment.Set("XDG_CONFIG_HOME", home / "config");
    environment.Set("XDG_RUNTIME_DIR", home / "run");

    TestUIDriver ui;
    ui.ExpectAlert("must be entered again", 1);
    std::unique_ptr<SecretStore> store = OpenSecretStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->KeepsSecretsAfterSession());
    ASSERT_EQ(store->Store(kOrdersOdbc, "pw"), kSecretStoreNoError);
    std::string secret;
    ASSERT_EQ(store->Lookup(kOrdersOdbc, secret), kSecretStoreNoError);
    EXPECT_EQ(secret, "pw");
    // The store is destroyed before the folder is searched, so that anything written on its way
    // out would be found too.
    store.reset();

    std::vector<std::string> written;
    // The walk lists folders as well as files, so even an empty folder left behind fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
        written.push_back(entry.path().string());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(written.empty()) << "a secret store wrote " << written.front();
    ui.ExpectAllAnswered();
}

}  // namespace

}  // namespace SecretStoreTestFile
