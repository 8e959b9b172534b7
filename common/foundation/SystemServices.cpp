/*
 * Passes requests for key states, clipboard text, the beep and the adapter address to the
 * operating system, and turns the answers into masks, status codes and text in the caller's
 * buffers.
 */
#include "common/foundation/SystemServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/NetworkAdapters.h"
#include "platform/os/OSServices.h"

ModifierKeyMask GetModifierKeys()
{
    ModifierKeyMask mask = 0;
    if (OSServices::IsKeyDown(HostKey::kControl)) {
        mask |= kModifierControl;
        // F2 counts only while Ctrl is down: both together give 0x1900, F2 alone leaves the mask
        // at 0.
        if (OSServices::IsKeyDown(HostKey::kF2)) mask |= kModifierControlF2;
    }
    if (OSServices::IsKeyDown(HostKey::kShift)) mask |= kModifierShift;
    if (OSServices::IsKeyDown(HostKey::kCapsLock)) mask |= kModifierCapsLock;
    return mask;
}

int16_t CopyTextToClipboard(const PMString& text)
{
    OSServices::SetClipboardUnicodeText(text.GetUTF8String());
    return 0;
}

int16_t GetClipboardText(const void*, const void*, int32_t* length, char* buffer)
{
    std::string text;
    if (!OSServices::GetClipboardPlatformText(text)) return kClipboardNoText;
    int32_t copied = 0;
    if (length != nullptr && buffer != nullptr) {
        // A negative length counts as no room, yet the terminator is still written. With room 4
        // and 10 bytes of text, 4 are copied and the zero goes to buffer[4], the fifth byte.
        const int32_t room = std::max<int32_t>(*length, 0);
        copied = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(room)));
        std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
        buffer[copied] = '\0';
    }
    if (length != nullptr) *length = copied;
    return 0;
}

void Beep()
{
    OSServices::Beep();
}

int32_t GetAdapterAddressText(char* buffer)
{
    std::vector<NetworkAdapter> adapters;
    const int32_t status = ListNetworkAdapters(adapters);
    if (status != 0) return status;
    const NetworkAdapter* adapter = FindMachineAddressAdapter(adapters);
    if (adapter == nullptr) return kNoNetworkAdapter;
    // A null buffer turns the call into a test of whether a usable adapter exists.
    if (buffer == nullptr) return 0;
    static constexpr char kHex[] = "0123456789abcdef";
    char* out = buffer;
    for (size_t i = 0; i < 6; ++i) {
        // The colon goes before each byte but the first: 12 digits and 5 colons, then the
        // terminator, make 18 bytes.
        if (i != 0) *out++ = ':';
        *out++ = kHex[adapter->hardwareAddress[i] >> 4];
        *out++ = kHex[adapter->hardwareAddress[i] & 0x0F];
    }
    *out = '\0';
    return 0;
}
