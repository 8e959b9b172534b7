#include "host/doc/JsonText_FastReader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace [[gnu::visibility("hidden")]] jsontext {

namespace {

// The host's own reader of JSON text, for the common case: it hands the tree builder the events the library's
// reader would for the same text, reading each byte once, numbers as their text and strings decoded in place,
// as the library does. Whatever it does not read for certain (a fault of the text, an exponent that may be too
// large, a surrogate escape without its pair, a number of hundreds of digits, nesting the builder refuses) it
// leaves to the library's reader, which reads the text again from the start and says what is wrong and where:
// so the messages and offsets of refused text are the library's, and text read here is read exactly as the
// library would have read it.
class DirectReader {
public:
    // The text ends with kPadding zero bytes, and holds none before its end.
    DirectReader(char* text, TreeBuilder& builder, std::string& original, const std::string& whole)
        : fAt(text), fBuilder(builder), fOriginal(original), fWhole(whole)
    {
    }

    // True when the text was read whole into the builder; false leaves it to the library. An escape decoded in
    // place changes the text: before the first one, the text as it was is kept in original.
    bool Read()
    {
        SkipWhitespace();
        if (!Value()) return false;
        SkipWhitespace();
        return *fAt == '\0';
    }

    // Reads a text whose root is an object as Read does, but for the root's member named list, when it is a
    // list: that stays empty in the root, and each of its elements is built alone in element (by elements, a
    // builder of it) and handed to each as soon as it is read. False as Read, and also when an element names a
    // member twice or each refuses one.
    bool ReadEach(std::string_view list, TreeBuilder& elements, Tree& element,
                  const std::function<bool(const Tree&, size_t)>& each)
    {
        SkipWhitespace();
        if (*fAt != '{') return false;
        ++fAt;
        if (!fBuilder.StartObject()) return false;
        SkipWhitespace();
        if (*fAt == '}') return false;  // no list in it: read as any other text
        for (;;) {
            if (!Member(fAt)) return false;
            SkipWhitespace();
            if (*fAt == '[' && fBuilder.LastString() == list) {
                ++fAt;
                if (!fBuilder.StartArray()) return false;
                SkipWhitespace();
                for (size_t index = 0; *fAt != ']'; ++index) {
                    elements.Restart();
                    DirectReader reader(fAt, elements, fOriginal, fWhole);
                    if (!reader.Value()) return false;
                    fAt = reader.fAt;
                    elements.Finish();
                    const Node& root = element.At(element.root);
                    if (!reader.fDecoded && root.kind == Tree::kObject && root.size > 0)
                        element.sourceEnd = static_cast<size_t>(fAt - 1 - fWhole.data());
                    if (element.duplicateKeys || !each(element, index)) return false;
                    SkipWhitespace();
                    if (*fAt == ',') {
                        ++fAt;
                        SkipWhitespace();
                        if (*fAt == ']') return false;
                    } else if (*fAt != ']') {
                        return false;
                    }
                }
                ++fAt;
                if (!fBuilder.EndArray(0)) return false;
            } else if (!Value()) {
                return false;
            }
            SkipWhitespace();
            if (*fAt == ',') {
                ++fAt;
                continue;
            }
            if (*fAt != '}') return false;
            ++fAt;
            if (!fBuilder.EndObject(0)) return false;
            break;
        }
        SkipWhitespace();
        return *fAt == '\0';
    }

private:
    void SkipWhitespace() { SkipWhitespace(fAt); }
    static void SkipWhitespace(char*& at)
    {
        while (IsSpace(*at)) ++at;
    }

    // One value, containers read without recursion: open lists what each open container is.
    bool Value()
    {
        char* at = fAt;  // kept here rather than in the reader, so that it stays in a register
        // The builder refuses nesting deeper than kMaxNesting, so the open containers fit.
        bool open[JsonDocument::kMaxNesting + 1];  // true for an object
        size_t depth = 0;
        for (;;) {
            // A value starts here.
            SkipWhitespace(at);
            switch (*at) {
            case '{':
            case '[': {
                const bool object = *at++ == '{';
                SkipWhitespace(at);
                if (*at == (object ? '}' : ']')) {
                    ++at;
                    if (!fBuilder.Empty(object)) return false;
                    break;
                }
                if (!(object ? fBuilder.StartObject() : fBuilder.StartArray())) return false;
                open[depth++] = object;
                if (object && !Member(at)) return false;
                continue;
            }
            case '"':
                if (!String(at, false)) return false;
                break;
            case 't':
                if (std::memcmp(at, "true", 4) != 0) return false;
                fBuilder.Bool(true);
                at += 4;
                break;
            case 'f':
                if (std::memcmp(at, "false", 5) != 0) return false;
                fBuilder.Bool(false);
                at += 5;
                break;
            case 'n':
                if (std::memcmp(at, "null", 4) != 0) return false;
                fBuilder.Null();
                at += 4;
                break;
            default:
                if (!Number(at)) return false;
                break;
            }
            // After a value: the next one of its container, or the ends of containers.
            for (;;) {
                if (depth == 0) {
                    fAt = at;
                    return true;
                }
                SkipWhitespace(at);
                const bool object = open[depth - 1];
                if (*at == ',') {
                    ++at;
                    if (object && !Member(at)) return false;
                    break;
                }
                if (*at != (object ? '}' : ']')) return false;
                ++at;
                --depth;
                if (!(object ? fBuilder.EndObject(0) : fBuilder.EndArray(0))) return false;
            }
        }
    }

    // A member's name and its colon; its value follows.
    [[gnu::always_inline]] bool Member(char*& at)
    {
        SkipWhitespace(at);
        if (*at != '"' || !String(at, true)) return false;
        SkipWhitespace(at);
        if (*at != ':') return false;
        ++at;
        return true;
    }

    // A string at its opening quote, decoded where it stands. Most strings hold nothing to decode or check:
    // their plain bytes are passed over to the closing quote here, and Decode reads the others on.
    [[gnu::always_inline]] bool String(char*& at, bool key)
    {
        char* const start = ++at;
        at = SkipPlain(at);
        if (*at != '"') [[unlikely]]
            return (at = Decode(at, start, key)) != nullptr;
        const auto length = static_cast<SizeType>(at - start);
        ++at;
        return key ? fBuilder.Key(start, length, false) : fBuilder.String(start, length, false);
    }

    // The rest of a string whose plain bytes from start were passed over, at the byte that stopped them: where
    // the string ends, or null.
    [[gnu::noinline]] char* Decode(char* at, char* start, bool key)
    {
        fAt = at;
        char* out = fAt;
        for (;;) {
            const unsigned char c = static_cast<unsigned char>(*fAt);
            if (c == '"') break;
            if (c < 0x20) return nullptr;
            if (c == '\\') {
                if (!Escape(out)) return nullptr;
            } else if (c >= 0x80) {
                const size_t length = Utf8Length(fAt);
                if (length == 0) return nullptr;
                if (out != fAt) std::memmove(out, fAt, length);
                out += length;
                fAt += length;
            } else {
                *out++ = *fAt++;
            }
        }
        ++fAt;
        const auto length = static_cast<SizeType>(out - start);
        if (key) fBuilder.Key(start, length, false);
        else fBuilder.String(start, length, false);
        return fAt;
    }

    // An escape at its backslash, written at out.
    bool Escape(char*& out)
    {
        if (fOriginal.empty()) fOriginal = fWhole;  // the text as it was, before its first change
        fDecoded = true;
        const char e = fAt[1];
        char plain = 0;
        switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': break;
        default: return false;
        }
        if (e != 'u') {
            *out++ = plain;
            fAt += 2;
            return true;
        }
        uint32_t code = 0;
        if (!Hex4(fAt + 2, code)) return false;
        fAt += 6;
        if (code >= 0xD800 && code <= 0xDFFF) {
            // A pair of surrogates is one character; anything else is left to the library.
            uint32_t low = 0;
            if (code > 0xDBFF || fAt[0] != '\\' || fAt[1] != 'u' || !Hex4(fAt + 2, low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            fAt += 6;
            code = (((code - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
        }
        if (code < 0x80) {
            *out++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (code >> 18));
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    static bool Hex4(const char* at, uint32_t& code)
    {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = at[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
            else return false;
            code = code << 4 | digit;
        }
        return true;
    }

    // The length of the well-formed UTF-8 sequence at the byte, or 0 (the zero bytes after the text end any
    // sequence cut off by it).
    static size_t Utf8Length(const char* text)
    {
        const auto* at = reinterpret_cast<const unsigned char*>(text);
        const auto tail = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
        const unsigned char lead = at[0];
        if (lead >= 0xC2 && lead <= 0xDF) return tail(at[1]) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            return at[1] >= low && at[1] <= high && tail(at[2]) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            return at[1] >= low && at[1] <= high && tail(at[2]) && tail(at[3]) ? 4 : 0;
        }
        return 0;
    }

    // A number in JSON's syntax, handed over as its text. A positive exponent above 99 or a number of hundreds
    // of digits may be too large for the library: those are left to it.
    bool Number(char*& at)
    {
        const char* const start = at;
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const bool negative = *at == '-';
        if (negative) ++at;
        // The digits' value while there are at most 15 of them, which neither overflows nor loses a digit.
        uint64_t digits = 0;
        int count = 0;
        if (*at == '0') ++at, ++count;
        else if (*at >= '1' && *at <= '9')
            for (; digit(*at); ++at, ++count) digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        else return false;
        int fraction = 0;
        if (*at == '.') {
            ++at;
            if (!digit(*at)) return false;
            for (; digit(*at); ++at, ++count, ++fraction) digits = digits * 10 + static_cast<uint64_t>(*at - '0');
        }
        // What the builder makes of the text of a whole number or of a short decimal without an exponent, made
        // here from the digits already read: the same value by the same steps (TreeBuilder::RawNumber).
        if (count <= 15 && *at != 'e' && *at != 'E') {
            if (fraction == 0) return negative ? fBuilder.Int64(-static_cast<int64_t>(digits)) : fBuilder.Uint64(digits);
            double value = static_cast<double>(digits) / TreeBuilder::kPowersOfTen[fraction];
            return fBuilder.Double(negative ? -value : value);
        }
        if (*at == 'e' || *at == 'E') {
            ++at;
            const bool minus = *at == '-';
            if (*at == '-' || *at == '+') ++at;
            if (!digit(*at)) return false;
            int exponent = 0;
            for (; digit(*at); ++at) {
                exponent = exponent * 10 + (*at - '0');
                if (!minus && exponent > 99) return false;
                if (exponent > 99) exponent = 99;
            }
        }
        const size_t length = static_cast<size_t>(at - start);
        if (length > 300) return false;
        return fBuilder.RawNumber(start, static_cast<SizeType>(length), false);
    }

    // Moves past the bytes of a string that are plain (kPlain). Sixteen are looked at together while all are:
    // the first zero after the text is not plain, so no look starts past it, and kPadding bytes follow it.
    static char* SkipPlain(char* at)
    {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
        for (;;) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            // Signed, bytes from 0x80 up are below the space, with the control characters.
            const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                               _mm_cmplt_epi8(bytes, space));
            if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops)); mask != 0) {
                return at + __builtin_ctz(mask);
            }
            at += 16;
        }
#else
        while (kPlain[static_cast<unsigned char>(*at)]) ++at;
        return at;
#endif
    }

    // The bytes a string holds as they are: ASCII but control characters, the quote and the backslash.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    char* fAt;
    TreeBuilder& fBuilder;
    std::string& fOriginal;
    const std::string& fWhole;

public:
    bool fDecoded = false;  // an escape was decoded in place
};

}  // namespace

bool ReadFast(char* text, TreeBuilder& builder, std::string& original, const std::string& whole)
{
    return DirectReader(text, builder, original, whole).Read();
}

bool ReadFastEach(char* text, TreeBuilder& builder, std::string& original, const std::string& whole,
                  std::string_view list, TreeBuilder& elements, Tree& element,
                  const std::function<bool(const Tree&, size_t)>& each)
{
    return DirectReader(text, builder, original, whole).ReadEach(list, elements, element, each);
}

}  // namespace jsontext
