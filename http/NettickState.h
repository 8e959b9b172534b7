// Nettick's engine state, in one object for the life of the plug-in: the preferences record, the REQ fragment
// cache, the query dialog's connection and pending query, and how the secret store is reached. Tests reset it
// through one call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "http/NettickPrefs.h"

class SecretStore;

// The fragment texts read from disk, by the file's full path, so that a merge does not read them again for
// every record. While it is off, every read goes to the disk; turning it off does not clear it.
class REQFragmentCache {
public:
    // The cached text of the file, or null.
    const std::string* Find(const std::string& path) const;
    void Put(const std::string& path, std::string text);
    void Forget(const std::string& path);
    void Clear() { fEntries.clear(); }
    size_t Size() const { return fEntries.size(); }
    bool IsOn() const { return fOn; }
    void SetOn(bool on) { fOn = on; }

private:
    struct Entry {
        std::string path;
        std::string text;
    };
    std::vector<Entry> fEntries;
    bool fOn = true;
};

// The query dialog's connection: the current source, user and password (length-prefixed, at most 255 bytes),
// kept across openings; the handles of an open dialog; the connected flag; the last result. The password lives
// only here and in the connection block, never in a file, a widget or a preview.
struct NettickDialogConnection {
    uint8_t source[256] = {};
    uint8_t user[256] = {};
    uint8_t password[256] = {};
    void* environment = nullptr;
    void* connection = nullptr;
    bool connected = false;
    int16_t lastResult = 0;
};

using SecretStoreOpener = std::unique_ptr<SecretStore> (*)();

// What the name dialog is asked for and what it answers (a dialog global while it runs).
struct NettickNameRequest {
    const char* titleKey = "";
    int16_t minimumLength = 0;
    int16_t maximumLength = 255;
    bool utf8 = true;         // the text's encoding: UTF-8, or the platform's single-byte encoding
    std::string text;         // the initial text, then the accepted one
    int16_t result = -1;      // 0 OK, -1 cancelled
};

// The environment variable that sets a connection's time for its requests in seconds (1 to 86,400), and the
// default: an hour.
constexpr const char* kHTTPRunTimeoutVariable = "VELDSPINNER_HTTP_RUN_TIMEOUT";
constexpr int64_t kDefaultHTTPRunTimeoutMs = 60 * 60'000;
// The run time of the environment when it holds a whole number of seconds in range, else the default.
int64_t DefaultHTTPRunTimeoutMs();

struct NettickState {
    NettickState();
    ~NettickState();
    NettickState(const NettickState&) = delete;
    NettickState& operator=(const NettickState&) = delete;

    NettickPrefsRecord prefs;
    REQFragmentCache fragments;
    NettickDialogConnection dialog;
    // The request area of a selector-860 request that the query dialog runs, or null.
    uint8_t* pendingQuery = nullptr;
    // The fragment editor's context (the query dialog's working copy) while the editor runs, or null.
    NettickPrefsRecord* editorContext = nullptr;
    NettickNameRequest nameRequest;
    // Where passwords are looked up: the library sets the platform's store; tests set their own.
    SecretStoreOpener secretStoreOpener = nullptr;
    std::unique_ptr<SecretStore> secretStore;
    // The time a connection may spend on requests from its connect on (a run: a merge, a lookup); later requests
    // fail at once. From the environment (kHTTPRunTimeoutVariable) or the default; tests shorten it.
    int64_t runTimeoutMs;

    // The store, opened on first use; null when there is none.
    SecretStore* Secrets();
    // Defaults, an empty cache, a forgotten connection (the password wiped) and no store. The opener stays.
    void Reset();
};
NettickState& GetNettickState();
