/*
 * Keeps fragment texts by path, works out the time limit for requests and hands out the one shared
 * NettickState. That state is built with default preferences on the first GetNettickState call,
 * and Reset later brings the same object back to its defaults in place, so references to it stay
 * good.
 */
#include "http/NettickState.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/credentials/SecretStore.h"

// The pointer leads into the vector, so it holds only until the next Put, Forget or Clear.
const std::string* REQFragmentCache::Find(const std::string& path) const
{
    for (const Entry& entry : fEntries)
        if (entry.path == path) return &entry.text;
    return nullptr;
}

void REQFragmentCache::Put(const std::string& path, std::string text)
{
    for (Entry& entry : fEntries) {
        if (entry.path != path) continue;
        entry.text = std::move(text);
        return;
    }
    fEntries.push_back(Entry{path, std::move(text)});
}

void REQFragmentCache::Forget(const std::string& path)
{
    fEntries.erase(std::remove_if(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.path == path; }),
                   fEntries.end());
}

int64_t DefaultHTTPRunTimeoutMs()
{
    if (const char* text = std::getenv(kHTTPRunTimeoutVariable)) {
        int64_t seconds = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, problem] = std::from_chars(text, end, seconds);
        // The whole text must be a number in range: "90" gives 90000, while "90s", "0" and "86401"
        // fall through to the default.
        if (problem == std::errc() && stop == end && seconds >= 1 && seconds <= 86'400) return seconds * 1000;
    }
    return kDefaultHTTPRunTimeoutMs;
}

NettickState::NettickState() : runTimeoutMs(DefaultHTTPRunTimeoutMs()) { MakeDefaultNettickPrefs(prefs); }

NettickState::~NettickState() { WipeBytes(dialog.password, sizeof dialog.password); }

SecretStore* NettickState::Secrets()
{
    // A null answer from the opener is not remembered, so the next call tries it again.
    if (!secretStore && secretStoreOpener) secretStore = secretStoreOpener();
    return secretStore.get();
}

void NettickState::Reset()
{
    MakeDefaultNettickPrefs(prefs);
    fragments.Clear();
    fragments.SetOn(true);
    WipeBytes(dialog.password, sizeof dialog.password);
    dialog = NettickDialogConnection();
    pendingQuery = nullptr;
    editorContext = nullptr;
    nameRequest = NettickNameRequest();
    secretStore.reset();
    runTimeoutMs = DefaultHTTPRunTimeoutMs();
}

NettickState& GetNettickState()
{
    static NettickState state;
    return state;
}
