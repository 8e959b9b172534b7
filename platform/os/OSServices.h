// The operating-system services the plug-ins ask for besides files and time: the clipboard's plain text in
// the platform's single-byte encoding (Windows-1252) and Unicode text put on it, the state of the modifier keys, and the default beep.
// They are served by the host's system object, which the program and the test kit drive.
#pragma once

#include <string>

#include "host/base/HostSystem.h"

class OSServices {
public:
    // The clipboard's plain text as Windows-1252 bytes (characters without a byte become '?'); false, with
    // the text untouched, when the clipboard holds no text.
    static bool GetClipboardPlatformText(std::string& text);
    // Puts Unicode text (UTF-8) on the clipboard in place of what it held.
    static void SetClipboardUnicodeText(const std::string& utf8);
    // Whether the key is held down now.
    static bool IsKeyDown(HostKey key);
    // The system's default beep.
    static void Beep();
};
