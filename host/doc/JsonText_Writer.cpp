// The JSON text's writer (JsonWriter of JsonText.h).
#include "host/doc/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/doc/JsonText_RapidJson.h"
#include <rapidjson/internal/dtoa.h>

namespace rj = veldspinner_rapidjson;

// The text is written here rather than by the library's writer, in the library's compact form to the byte: a
// comma between the elements of a list and the members of an object, a colon after a name, texts between quotes
// with the control characters, the quote and the backslash escaped as the library escapes them, whole numbers in
// decimal, other numbers in the library's shortest form (its dtoa, which the library's writer calls).
struct JsonWriter::Impl {
    std::unique_ptr<char[]> text;
    size_t length = 0;
    size_t capacity = 0;
    struct Level {
        bool list;
        uint32_t values;  // in an object, names and values both count
    };
    std::vector<Level> levels;

    // Room for count more bytes (and the zero that GetText puts after them).
    char* Room(size_t count)
    {
        if (length + count + 1 > capacity) Grow(length + count + 1);
        return text.get() + length;
    }
    void Grow(size_t needed)
    {
        const size_t room = std::max({needed, capacity * 2, size_t(4096)});
        std::unique_ptr<char[]> larger(new char[room]);
        if (length) std::memcpy(larger.get(), text.get(), length);
        text = std::move(larger);
        capacity = room;
    }
    void Put(char c)
    {
        *Room(1) = c;
        ++length;
    }
    void Put(const char* bytes, size_t count)
    {
        std::memcpy(Room(count), bytes, count);
        length += count;
    }
    // What goes before a value: the comma or colon its place in the open container asks for.
    void Prefix()
    {
        if (levels.empty()) return;
        Level& level = levels.back();
        if (level.values > 0) Put(level.list || level.values % 2 == 0 ? ',' : ':');
        ++level.values;
    }
    void Open(bool list)
    {
        Prefix();
        Put(list ? '[' : '{');
        levels.push_back({list, 0});
    }
    void Close(bool list)
    {
        if (levels.empty() || levels.back().list != list) throw std::logic_error("JSON writer: nothing to close");
        levels.pop_back();
        Put(list ? ']' : '}');
    }
    void WriteString(std::string_view value)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        Prefix();
        char* out = Room(2 + value.size() * 6);
        char* const start = out;
        *out++ = '"';
        // Eight bytes at a time while none of them is below 0x20, a quote or a backslash (names and most texts).
        size_t at = 0;
        for (; at + 8 <= value.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, value.data() + at, sizeof word);
            constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
            const uint64_t quote = word ^ (kOnes * '"'), backslash = word ^ (kOnes * '\\');
            const uint64_t low = word & ~kHigh;  // bytes beyond ASCII are written as they are
            if ((((low - kOnes * 0x20) | (quote - kOnes) | (backslash - kOnes)) & ~word & kHigh) != 0) break;
            std::memcpy(out, &word, sizeof word);
            out += 8;
        }
        for (const char c : value.substr(at)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && c != '"' && c != '\\') {
                *out++ = c;
                continue;
            }
            *out++ = '\\';
            switch (c) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '\b': *out++ = 'b'; break;
            case '\t': *out++ = 't'; break;
            case '\n': *out++ = 'n'; break;
            case '\f': *out++ = 'f'; break;
            case '\r': *out++ = 'r'; break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[byte >> 4];
                *out++ = kHex[byte & 0xF];
            }
        }
        *out++ = '"';
        length += static_cast<size_t>(out - start);
    }
    void WriteNumber(const char* digits, size_t count)
    {
        Prefix();
        Put(digits, count);
    }
};

JsonWriter::JsonWriter() : fImpl(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginValue() { fImpl->levels.clear(); }
void JsonWriter::StartObject() { fImpl->Open(false); }
void JsonWriter::EndObject() { fImpl->Close(false); }
void JsonWriter::StartArray() { fImpl->Open(true); }
void JsonWriter::EndArray() { fImpl->Close(true); }
void JsonWriter::Key(std::string_view key) { fImpl->WriteString(key); }
void JsonWriter::Int(int64_t value)
{
    char digits[24];
    fImpl->WriteNumber(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}
void JsonWriter::Uint(uint64_t value)
{
    char digits[24];
    fImpl->WriteNumber(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}
void JsonWriter::Double(double value)
{
    if (!std::isfinite(value)) value = 0;
    char text[32];
    char* end = text;
    // A whole number that a double holds exactly (most coordinates are): its digits and ".0", as the library's
    // shortest form writes it, without the search for the shortest digits.
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (std::fabs(value) < kExact && static_cast<double>(static_cast<int64_t>(value)) == value) {
        if (value == 0) {
            if (std::signbit(value)) *end++ = '-';
            *end++ = '0';
        } else {
            end = std::to_chars(text, text + sizeof text, static_cast<int64_t>(value)).ptr;
        }
        *end++ = '.';
        *end++ = '0';
    } else {
        end = rj::internal::dtoa(value, text);
    }
    fImpl->WriteNumber(text, static_cast<size_t>(end - text));
}
void JsonWriter::Bool(bool value)
{
    fImpl->Prefix();
    fImpl->Put(value ? "true" : "false", value ? 4 : 5);
}
void JsonWriter::String(std::string_view utf8) { fImpl->WriteString(utf8); }
void JsonWriter::Raw(std::string_view text) { fImpl->Put(text.data(), text.size()); }
void JsonWriter::Reserve(size_t bytes)
{
    if (bytes + 1 > fImpl->capacity) fImpl->Grow(bytes + 1);
}
void JsonWriter::RawValue(std::string_view json)
{
    fImpl->Prefix();
    fImpl->Put(json.data(), json.size());
}
const char* JsonWriter::GetText() const
{
    *fImpl->Room(0) = '\0';
    return fImpl->text.get();
}
size_t JsonWriter::GetLength() const { return fImpl->length; }
// The text written so far is handed on and dropped; the writer's place in the values it writes is kept.
void JsonWriter::Clear() { fImpl->length = 0; }
