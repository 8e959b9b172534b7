/*
 * Converts between UTF-8, UTF-16 and Windows-1252, and does the string's editing, number parsing
 * and stream transfer on its UTF-16 units. DecodeOne both checks and decodes, so IsValidUTF8 and
 * UTF8ToUTF16 agree on what is malformed. Positions and counts are in UTF-16 units: a character
 * above U+FFFF takes two, and an edit may cut between them. A half left alone this way becomes
 * U+FFFD when the text goes out as UTF-8. The stream form keeps the raw units, so it does not
 * change them.
 */
#include "host/base/PMString.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <charconv>
#include <cstdlib>

#include "host/base/IPMStream.h"
#include "host/base/WindowsCodePage.h"
#include "host/base/ValidUTF8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at bytes[i]; answers the code point and advances i. Answers U+FFFD for a
// malformed, overlong or surrogate sequence and advances over one byte.
char32_t DecodeOne(std::string_view bytes, size_t& i, bool& valid)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    valid = true;
    if (b0 < 0x80) { ++i; return b0; }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the number of bytes that follow, and min is the smallest code point that
    // needs that length. C0 and C1 could only start overlong forms and F5 upwards only values past
    // U+10FFFF, so they end in the last branch with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; valid = false; return kReplacement; }
    // The last byte needed is at i + extra: a three-byte sequence at i = 3 needs index 5, so five
    // bytes are too few.
    if (i + static_cast<size_t>(extra) >= bytes.size()) { ++i; valid = false; return kReplacement; }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        // Advancing over the lead byte alone lets decoding resume at the byte that broke the
        // sequence, which may itself start a good character.
        if ((b & 0xC0) != 0x80) { ++i; valid = false; return kReplacement; }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // These errors show only in the finished value: E0 80 80 gives 0, below min, and ED A0 80
    // gives the surrogate D800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; valid = false; return kReplacement; }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void AppendUTF8(std::string& out, char32_t cp)
{
    // Expects a code point that is no surrogate; UTF16ToUTF8 replaces lone ones before calling.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string UTF8ToUTF16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        bool valid = true;
        const char32_t cp = DecodeOne(utf8, i, valid);
        if (cp >= 0x10000) {
            // Splits the value into two ten-bit halves: U+1F600 leaves 0xF600, which gives D83D
            // and DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string UTF16ToUTF8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Only a high half directly followed by a low half is joined; any other surrogate falls to
        // the next branch and becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUTF8(out, cp);
    }
    return out;
}

std::string ToValidUTF8(std::string_view bytes)
{
    if (IsValidUTF8(bytes)) return std::string(bytes);
    // The round trip repairs the text, because decoding puts U+FFFD in place of each byte it
    // cannot use.
    return UTF16ToUTF8(UTF8ToUTF16(bytes));
}

bool IsValidUTF8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        bool valid = true;
        DecodeOne(bytes, i, valid);
        if (!valid) return false;
    }
    return true;
}

// A null pointer gives an empty string.
PMString::PMString(const char* utf8) : fText(UTF8ToUTF16(utf8 ? std::string_view(utf8) : std::string_view())) {}

PMString::PMString(std::string_view utf8) : fText(UTF8ToUTF16(utf8)) {}

PMString::PMString(const char* utf8, TranslationStatus status) : PMString(utf8)
{
    // With the other status the text is taken as final: the cleared flag makes a later Translate()
    // return without a lookup.
    if (status == kTranslateDuringCall) Translate();
    else fTranslatable = false;
}

void PMString::SetCString(std::string_view utf8) { fText = UTF8ToUTF16(utf8); }

std::string PMString::GetUTF8String() const { return UTF16ToUTF8(fText); }

std::string PMString::GetPlatformString() const
{
    std::string out;
    out.reserve(fText.size());
    for (size_t i = 0; i < fText.size(); ++i) {
        const char16_t c = fText[i];
        // A surrogate pair is one character outside the code page: one '?' for both halves.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < fText.size() && fText[i + 1] >= 0xDC00 && fText[i + 1] <= 0xDFFF) ++i;
        uint8_t byte = WindowsCodePage::kUnmappable;
        if (!WindowsCodePage::FromUnicode(c, byte)) byte = WindowsCodePage::kUnmappable;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

void PMString::SetPlatformString(std::string_view windows1252)
{
    fText.clear();
    fText.reserve(windows1252.size());
    for (const char byte : windows1252) fText.push_back(WindowsCodePage::ToUnicode(static_cast<uint8_t>(byte)));
}

void PMString::Append(std::string_view utf8) { fText += UTF8ToUTF16(utf8); }

void PMString::Insert(const PMString& other, int32_t position)
{
    // A position outside the text is clamped, so a negative one inserts at the front and one too
    // large appends.
    const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), fText.size());
    fText.insert(at, other.fText);
}

void PMString::Remove(int32_t position, int32_t count)
{
    if (position < 0 || count <= 0 || static_cast<size_t>(position) >= fText.size()) return;
    // erase stops at the end of the text, so a count that reaches further removes just the rest.
    fText.erase(static_cast<size_t>(position), static_cast<size_t>(count));
}

int32_t PMString::IndexOf(const PMString& what, int32_t start) const
{
    if (start < 0) start = 0;
    // A start past the end finds nothing and gives -1, even for empty text; at or before the end,
    // empty text is found at start itself.
    const size_t at = fText.find(what.fText, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

PMString PMString::Substring(int32_t position, int32_t count) const
{
    if (position < 0 || static_cast<size_t>(position) >= fText.size()) return PMString();
    // A negative count means the rest of the text, and substr shortens one that is too large.
    PMString result(fText.substr(static_cast<size_t>(position), count < 0 ? std::u16string::npos : static_cast<size_t>(count)));
    // The constructor leaves the flag at true, so a part of a final text would otherwise become
    // translatable again.
    result.fTranslatable = fTranslatable;
    return result;
}

void PMString::AppendNumber(int64_t value)
{
    // The longest int64 text, the minimum with its sign, has 20 characters, so to_chars has room
    // for every value.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Append(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

int32_t PMString::GetAsNumber(bool* ok) const
{
    const std::string text = GetUTF8String();
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars accepts neither leading white space nor a plus sign, so both are stepped over
    // first.
    if (i < text.size() && text[i] == '+') ++i;
    int64_t value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    size_t end = static_cast<size_t>(result.ptr - text.data());
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    // The number must fill the text up to trailing blanks: "12 " is good, "12pt" is not. Parsing
    // into 64 bits lets 3000000000 be read and then refused by the range check.
    const bool good = result.ec == std::errc() && end == text.size() && value >= INT32_MIN && value <= INT32_MAX;
    if (ok) *ok = good;
    return good ? static_cast<int32_t>(value) : 0;
}

double PMString::GetAsDouble(bool* ok) const
{
    const std::string text = GetUTF8String();
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    size_t end = static_cast<size_t>(result.ptr - text.data());
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
    // As in GetAsNumber, text left over after the number makes the whole string bad, and so does a
    // value from_chars reports as out of range.
    const bool good = result.ec == std::errc() && end == text.size();
    if (ok) *ok = good;
    return good ? value : 0.0;
}

void PMString::ToLower()
{
    // Changes ASCII letters only; accented and other letters stay as they are.
    for (auto& c : fText) if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
}

void PMString::ToUpper()
{
    for (auto& c : fText) if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
}

void PMString::WriteUTF16(IPMStream* stream, const std::u16string& text)
{
    if (!stream) return;
    int32_t count = static_cast<int32_t>(text.size());
    stream->XferInt32(count);
    // An empty text is just its zero count, which ReadWrite takes as the end.
    if (count <= 0) return;
    const bool bigEndian = stream->GetByteOrder() == IPMStream::ByteOrder::kBigEndian;
    if (bigEndian == (std::endian::native == std::endian::big)) {
        // The units are in the stream's order already: one write of the whole text (a writing stream only
        // reads the buffer it is given).
        stream->XferByte(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(text.data())), text.size() * 2);
        return;
    }
    // Swapped in pieces: a long text is one write per piece, not one per character.
    uint8_t piece[4096];
    size_t filled = 0;
    for (const UTF16TextChar unit : text) {
        // For 20AC a big-endian stream gets 20 then AC, a little-endian one AC then 20.
        piece[filled] = static_cast<uint8_t>(bigEndian ? unit >> 8 : unit);
        piece[filled + 1] = static_cast<uint8_t>(bigEndian ? unit : unit >> 8);
        filled += 2;
        // The piece size is even, so it fills exactly after a whole unit and is never overrun.
        if (filled == sizeof piece) {
            stream->XferByte(piece, filled);
            filled = 0;
        }
    }
    if (filled > 0) stream->XferByte(piece, filled);
}

void PMString::ReadWrite(IPMStream* stream)
{
    if (!stream) return;
    if (stream->IsWriting()) {
        WriteUTF16(stream, fText);
        return;
    }
    int32_t count = 0;
    stream->XferInt32(count);
    // Cleared before the checks, so that each early return below leaves an empty string and not
    // the old text.
    fText.clear();
    if (count <= 0 || stream->GetStreamState() != IPMStream::StreamState::kGood) return;
    // Read in pieces, so that a damaged count costs no more memory than the bytes that are really there.
    std::u16string text;
    uint8_t piece[4096];
    const bool bigEndian = stream->GetByteOrder() == IPMStream::ByteOrder::kBigEndian;
    const bool native = bigEndian == (std::endian::native == std::endian::big);
    // Widened before doubling, because twice a large int32 count would overflow int32.
    size_t left = static_cast<size_t>(count) * 2;
    while (left > 0) {
        // Both values are even, so no unit is split between two pieces.
        const size_t want = std::min(left, sizeof piece);
        if (stream->XferByte(piece, want) != want) return;
        if (native) {
            const size_t had = text.size();
            text.resize(had + want / 2);
            std::memcpy(text.data() + had, piece, want);
        } else {
            for (size_t i = 0; i < want; i += 2)
                text.push_back(static_cast<UTF16TextChar>(bigEndian ? (piece[i] << 8) | piece[i + 1] : (piece[i + 1] << 8) | piece[i]));
        }
        left -= want;
    }
    // The member is set only once every piece has arrived.
    fText = std::move(text);
}
