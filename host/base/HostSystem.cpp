/*
 * Packs the held keys into one 32-bit word, each at the bit numbered by its HostKey value, so that
 * enum has room for 32 keys at most.
 */
#include "host/base/HostSystem.h"

namespace {

uint32_t KeyBit(HostKey key)
{
    return 1u << static_cast<unsigned>(key);
}

}  // namespace

HostSystem HostSystem::sSystem;

HostSystem& HostSystem::Get() { return sSystem; }

bool HostSystem::IsKeyDown(HostKey key) const
{
    return (fKeysDown & KeyBit(key)) != 0;
}

void HostSystem::SetKeyDown(HostKey key, bool down)
{
    if (down)
        fKeysDown |= KeyBit(key);
    else
        fKeysDown &= ~KeyBit(key);
}

void HostSystem::Reset()
{
    fClipboardText.clear();
    fKeysDown = 0;
    fBeepCount = 0;
}
