/*
 * Converts between bytes and padded Base64 text, in groups of three bytes and four characters.
 * Both directions pack a group into the low 24 bits of an integer, first byte highest, and share
 * one alphabet, from which the reverse table is computed at compile time. Encode leaves zeros in
 * the unused bits of a short last group, and Decode insists on them.
 */
#include "host/doc/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeValues()
{
    std::array<int8_t, 256> values{};
    // Zero cannot mark a foreign character, because it is the value of 'A'.
    for (auto& value : values) value = -1;
    // Stops at 64 to leave out the literal's terminating zero, so a zero byte in a text stays
    // invalid.
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kValues = MakeValues();

}  // namespace

namespace Base64 {

std::string Encode(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    if (const size_t rest = bytes.size() - i; rest > 0) {
        // The second byte is read only when it exists. For 4D 61 the group is 4D6100, whose
        // six-bit parts 19, 22 and 4 give "TWE=".
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool Decode(std::string_view text, std::vector<uint8_t>& out)
{
    // An empty text passes, skips the loop and yields an empty result.
    if (text.size() % 4 != 0) return false;
    // Collected here and moved out at the end, so a bad later group cannot leave out half written.
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<size_t>(k)];
            if (c == '=') {
                // Padding only in the last group, only in its last two places, and nothing after it.
                if (!last || k < 2) return false;
                ++padding;
                values[k] = 0;
                continue;
            }
            // Rejects a character after padding, as in "TW=E".
            if (padding > 0) return false;
            // The cast keeps the index within 0 to 255 where char is signed.
            values[k] = kValues[static_cast<uint8_t>(c)];
            if (values[k] < 0) return false;
        }
        const uint32_t group = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) | (uint32_t(values[2]) << 6) |
                               uint32_t(values[3]);
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        // One padding character drops the third byte, two drop the second as well. "TWF=" would
        // give the same bytes as "TWE=", but its low byte is 40, so the check below refuses it.
        if (padding < 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<uint8_t>(group));
        // The bits below the last byte must be zero.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace Base64
