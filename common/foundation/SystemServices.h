// What the engine asks of the operating system besides files, memory and time: the modifier keys, the
// clipboard's plain text, the default beep and the text of the network adapter address that gives per-machine
// names to index files.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Bits of the modifier mask that GetModifierKeys answers.
using ModifierKeyMask = uint16_t;
constexpr ModifierKeyMask kModifierControl = 0x1100;    // Ctrl is down
constexpr ModifierKeyMask kModifierControlF2 = 0x0800;  // Ctrl and F2 are both down (added to kModifierControl)
constexpr ModifierKeyMask kModifierShift = 0x0200;      // Shift is down
constexpr ModifierKeyMask kModifierCapsLock = 0x0400;   // the Caps Lock key is down (the key, not the lock)

ModifierKeyMask GetModifierKeys();

// The clipboard holds no plain text.
constexpr int16_t kClipboardNoText = -100;

// Copies the clipboard's plain single-byte text into `buffer` and terminates it. `length` gives the room of
// the buffer in text bytes (the buffer itself needs one byte more for the terminator) and receives the number
// of bytes copied: at most the room. Answers 0, or kClipboardNoText with length and buffer untouched. With a
// null length nothing is copied (the room is unknown); with a null buffer the length receives 0. The first
// two arguments are not looked at.
int16_t GetClipboardText(const void* unused1, const void* unused2, int32_t* length, char* buffer);

// Puts the text on the clipboard as Unicode text, replacing what it held; answers 0 once it is there.
int16_t CopyTextToClipboard(const PMString& text);

// The system's default beep.
void Beep();

// Writes the hardware address of the machine's network adapter as "xx:xx:xx:xx:xx:xx" (lower-case
// hexadecimal, terminated; 18 bytes) and answers 0, or answers the system's error code and leaves the buffer
// as it was (kNoNetworkAdapter when no adapter has a real address). The adapter is the one with the lowest
// index among those with a six-byte address that is not all zeros, leaving out the loopback.
int32_t GetAdapterAddressText(char* buffer);
