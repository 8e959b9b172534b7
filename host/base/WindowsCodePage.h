// Windows-1252, the platform's single-byte text encoding. Every one of the 256 bytes has a character: the five
// bytes that the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control
// characters of the same number, so that any byte string survives a trip through UTF-16 and back.
#pragma once

#include <cstdint>

namespace WindowsCodePage {

// The character of a byte.
char16_t ToUnicode(uint8_t byte);

// The byte of a character; false when Windows-1252 has no byte for it.
bool FromUnicode(char16_t character, uint8_t& byte);

// The byte written for a character that has none.
constexpr uint8_t kUnmappable = '?';

}  // namespace WindowsCodePage
