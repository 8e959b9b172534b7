/*
 * Sorts code points into classes and maps Latin-1 case by comparing numeric ranges, with no
 * tables, state or locale.
 */
#include "host/base/UnicodeClass.h"

namespace UnicodeClass {

bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    // U+00D7 and U+00F7 are the signs × and ÷, which sit in the middle of the letters.
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c >= 0x100 && c <= 0x24F;
}

char32_t ToLowerLatin1(char32_t c)
{
    // Capital and small forms lie 0x20 apart: U+00C9 becomes U+00E9.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

char32_t ToUpperLatin1(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    return c;
}

}  // namespace UnicodeClass
