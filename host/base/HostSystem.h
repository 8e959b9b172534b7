// What the host knows of the machine around it besides files and time: the clipboard's plain text, which of
// the keys the plug-ins look at are held down, and the beep. There is no keyboard or speaker: the program
// and the test kit set the clipboard and the keys, and a beep is counted, not played.
#pragma once

#include <cstdint>
#include <string>

// kAlt is Alt on Windows, Option on the Mac.
enum class HostKey { kControl, kShift, kCapsLock, kF2, kAlt };

class HostSystem {
public:
    static HostSystem& Get();

    // Plain text on the clipboard, UTF-8. An empty clipboard holds no text.
    const std::string& GetClipboardText() const { return fClipboardText; }
    void SetClipboardText(std::string utf8) { fClipboardText = std::move(utf8); }
    void ClearClipboard() { fClipboardText.clear(); }

    // Whether a key is held down now (for Caps Lock: the key itself, not its lock).
    bool IsKeyDown(HostKey key) const;
    void SetKeyDown(HostKey key, bool down);
    void ReleaseAllKeys() { fKeysDown = 0; }

    void Beep() { ++fBeepCount; }
    int32_t GetBeepCount() const { return fBeepCount; }

    // Empty clipboard, no key down, no beep: the state at start, for tests to begin from.
    void Reset();

private:
    HostSystem() = default;
    static HostSystem sSystem;  // the machine's

    std::string fClipboardText;
    uint32_t fKeysDown = 0;
    int32_t fBeepCount = 0;
};
