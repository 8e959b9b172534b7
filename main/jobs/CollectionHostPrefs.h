// The host preferences that the collection of an output's font files changes for its export of the font box, kept
// around it: the session's EPS export preferences that decide whether the fonts are embedded, whether the page grows
// by a bleed, and which placed content is left out. The collection saves them, sets what its export needs and puts
// the person's own back afterwards, whatever became of the collection.
#pragma once

// The five values into the saved copy of the plug-in (one copy: a second save replaces the first).
void SaveHostPrefsForCollection();
// The saved values back into the session's preferences; nothing when none were saved since the last restore.
void RestoreHostPrefsAfterCollection();

// What the font box export needs: every font embedded, the page without a bleed, nothing left out.
void SetHostPrefsForCollection();

// Saves, sets and restores when it goes out of scope.
class HostPrefsForCollectionScope {
public:
    HostPrefsForCollectionScope()
    {
        SaveHostPrefsForCollection();
        SetHostPrefsForCollection();
    }
    ~HostPrefsForCollectionScope() { RestoreHostPrefsAfterCollection(); }
    HostPrefsForCollectionScope(const HostPrefsForCollectionScope&) = delete;
    HostPrefsForCollectionScope& operator=(const HostPrefsForCollectionScope&) = delete;
};
