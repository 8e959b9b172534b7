/*
 * Forwards each request to the one HostSystem object and keeps no state of its own; only reading
 * the clipboard does more, passing the UTF-8 text through PMString to get platform bytes.
 */
#include "platform/os/OSServices.h"

#include "host/base/PMString.h"

bool OSServices::GetClipboardPlatformText(std::string& text)
{
    const std::string& utf8 = HostSystem::Get().GetClipboardText();
    if (utf8.empty()) return false;
    PMString clipboard;
    clipboard.SetCString(utf8);
    text = clipboard.GetPlatformString();
    return true;
}

void OSServices::SetClipboardUnicodeText(const std::string& utf8)
{
    HostSystem::Get().SetClipboardText(utf8);
}

bool OSServices::IsKeyDown(HostKey key)
{
    return HostSystem::Get().IsKeyDown(key);
}

void OSServices::Beep()
{
    HostSystem::Get().Beep();
}
