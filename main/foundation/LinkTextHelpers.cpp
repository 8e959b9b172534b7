/*
 * Tests link values for web addresses, decodes Base64 and cuts a seven-byte prefix off a memory
 * block. The address tests share one prefix comparison on a lowered copy of the text. The decoder
 * and the prefix removal both build a new block, which then belongs to the caller.
 */
#include "main/foundation/LinkTextHelpers.h"

#include <cstdlib>
#include <cstring>

namespace {

// The prefix must be lower-case ASCII, since only the text is lowered.
bool StartsWithLower(const PMString& text, const char* prefix)
{
    PMString lower = text;
    lower.ToLower();
    const std::u16string& units = lower.GetUTF16();
    const size_t n = std::strlen(prefix);
    if (units.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (units[i] != static_cast<char16_t>(prefix[i])) return false;
    return true;
}

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool IsDirectHttpLinkText(PMString text) { return StartsWithLower(text, "http:") || StartsWithLower(text, "https:"); }

bool IsIndirectHttpLinkText(PMString& text, int16_t strip)
{
    if (!StartsWithLower(text, "get:http:") && !StartsWithLower(text, "get:https:")) return false;
    if (strip) text.Remove(0, 4);
    return true;
}

bool IsHttpLinkText(const PMString& text)
{
    // The indirect test takes a reference it may change, so it gets a copy.
    PMString copy = text;
    return IsDirectHttpLinkText(text) || IsIndirectHttpLinkText(copy, 0);
}

char* DecodeBase64Text(const char* characters, int32_t length)
{
    // Null or negative input still gives a buffer, holding just the terminator.
    if (!characters || length < 0) length = 0;
    // Every four characters give at most three bytes; one more for the terminator.
    const size_t capacity = static_cast<size_t>(length) / 4 * 3 + 4;
    // Length 7 gives 1 * 3 + 4 = 7 bytes, for at most 5 decoded and the terminator.
    char* out = static_cast<char*>(std::malloc(capacity));
    if (!out) return nullptr;
    size_t written = 0;
    uint32_t bits = 0;
    int pending = 0;
    for (int32_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(characters[i]);
        if (c == '=') break;
        const int value = Base64Value(c);
        if (value < 0) continue;
        // "TWFu" gives 19, 22, 5, 46, packed to 0x4D616E, "Man".
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++pending == 4) {
            out[written++] = static_cast<char>((bits >> 16) & 0xFF);
            out[written++] = static_cast<char>((bits >> 8) & 0xFF);
            out[written++] = static_cast<char>(bits & 0xFF);
            bits = 0;
            pending = 0;
        }
    }
    // The shifts drop the 4 or 2 spare low bits: "TWE" gives 0x4D 0x61. A single leftover
    // character gives nothing.
    if (pending == 2) {
        out[written++] = static_cast<char>((bits >> 4) & 0xFF);
    } else if (pending == 3) {
        out[written++] = static_cast<char>((bits >> 10) & 0xFF);
        out[written++] = static_cast<char>((bits >> 2) & 0xFF);
    }
    out[written] = 0;
    return out;
}

void StripNumberingPrefix(Ptr* block, int32_t* length)
{
    if (!block || !*block || !length || *length <= 7) return;
    if ((*block)[0] != '_' || (*block)[6] != '_') return;
    const int32_t rest = *length - 7;
    const Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(rest));
    if (!fresh) return;
    // Copied before the old block is freed.
    std::memcpy(fresh, *block + 7, static_cast<size_t>(rest));
    MemDisposePtr(*block);
    *block = fresh;
    *length = rest;
}
