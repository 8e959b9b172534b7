#include "host/doc/JsonText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

// RapidJSON is compiled here only, in a namespace of its own (so that a plug-in that compiles another copy of
// it cannot meet this one), with failed assertions thrown instead of ending the process: every call below is
// guarded by a type check first, and the callers catch what still arrives.
#define RAPIDJSON_NAMESPACE veldspinner_rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN namespace veldspinner_rapidjson {
#define RAPIDJSON_NAMESPACE_END }
#define RAPIDJSON_ASSERT(x) \
    do { if (!(x)) throw std::logic_error("JSON library check failed: " #x); } while (false)
#define RAPIDJSON_HAS_STDSTRING 1
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace rj = veldspinner_rapidjson;

namespace {

// Every block the library takes comes from malloc through here. The library does not check what its allocator
// answers (its stacks and buffers would be written through a null pointer), so a failure is thrown as
// std::bad_alloc, which leaves the library's objects as they were; the callers turn it into a status.
class CheckedAllocator {
public:
    void* Malloc(size_t size)
    {
        if (size == 0) return nullptr;
        void* block = std::malloc(size);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    void* Realloc(void* original, size_t, size_t newSize)
    {
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        void* block = std::realloc(original, newSize);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    static void Free(void* block) { std::free(block); }
};

using TextBuffer = rj::GenericStringBuffer<rj::UTF8<>, CheckedAllocator>;
using TextWriter = rj::Writer<TextBuffer, rj::UTF8<>, rj::UTF8<>, CheckedAllocator>;
using Document = rj::GenericDocument<rj::UTF8<>, rj::MemoryPoolAllocator<CheckedAllocator>, CheckedAllocator>;
using Value = Document::ValueType;

const Value* V(const void* value) { return static_cast<const Value*>(value); }

// The library hands numbers over as their text and they are converted here: whole numbers by from_chars, the
// others by the C library's strtod in the "C" locale, which rounds every text correctly. The library's own
// conversion of long significands with large exponents indexes its tables out of bounds, and its results can
// differ from the nearest double, so that a number read and written again would not read the same.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

class NumberConvertingHandler {
public:
    NumberConvertingHandler(Document& document, const char* text) : fDocument(document), fText(text) {}

    bool Null() { return fDocument.Null(); }
    bool Bool(bool b) { return fDocument.Bool(b); }
    bool Int(int i) { return fDocument.Int(i); }
    bool Uint(unsigned i) { return fDocument.Uint(i); }
    bool Int64(int64_t i) { return fDocument.Int64(i); }
    bool Uint64(uint64_t i) { return fDocument.Uint64(i); }
    bool Double(double d) { return fDocument.Double(d); }
    bool String(const char* str, rj::SizeType length, bool copy) { return fDocument.String(str, length, copy); }
    bool StartObject() { return fDocument.StartObject(); }
    bool Key(const char* str, rj::SizeType length, bool copy) { return fDocument.Key(str, length, copy); }
    bool EndObject(rj::SizeType memberCount) { return fDocument.EndObject(memberCount); }
    bool StartArray() { return fDocument.StartArray(); }
    bool EndArray(rj::SizeType elementCount) { return fDocument.EndArray(elementCount); }

    bool RawNumber(const char* str, rj::SizeType length, bool)
    {
        const char* last = str + length;
        if (std::find_if(str, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == last) {
            if (str[0] == '-') {
                int64_t value = 0;
                const auto [end, error] = std::from_chars(str, last, value);
                if (error == std::errc() && end == last) return fDocument.Int64(value);
            } else {
                uint64_t value = 0;
                const auto [end, error] = std::from_chars(str, last, value);
                if (error == std::errc() && end == last) return fDocument.Uint64(value);
            }
        }
        // strtod wants the text ended by a zero, which the text parsed in place does not have after a number.
        const std::string number(str, length);
        char* end = nullptr;
        const double value = strtod_l(number.c_str(), &end, CLocale());
        if (end != number.c_str() + number.size() || !std::isfinite(value)) {
            fTooLarge = true;
            fOffset = static_cast<size_t>(str - fText);
            return false;
        }
        return fDocument.Double(value);
    }

    // Set when a number was out of the range of a double, with the offset of its text.
    bool fTooLarge = false;
    size_t fOffset = 0;

private:
    Document& fDocument;
    const char* fText;
};

}  // namespace

// ---- JsonWriter

struct JsonWriter::Impl {
    TextBuffer buffer;
    TextWriter writer{buffer};
};

JsonWriter::JsonWriter() : fImpl(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginValue() { fImpl->writer.Reset(fImpl->buffer); }
void JsonWriter::StartObject() { fImpl->writer.StartObject(); }
void JsonWriter::EndObject() { fImpl->writer.EndObject(); }
void JsonWriter::StartArray() { fImpl->writer.StartArray(); }
void JsonWriter::EndArray() { fImpl->writer.EndArray(); }
void JsonWriter::Key(std::string_view key) { fImpl->writer.Key(key.data(), static_cast<rj::SizeType>(key.size())); }
void JsonWriter::Int(int64_t value) { fImpl->writer.Int64(value); }
void JsonWriter::Uint(uint64_t value) { fImpl->writer.Uint64(value); }
void JsonWriter::Double(double value)
{
    if (!std::isfinite(value)) value = 0;
    fImpl->writer.Double(value);
}
void JsonWriter::Bool(bool value) { fImpl->writer.Bool(value); }
void JsonWriter::String(std::string_view utf8)
{
    fImpl->writer.String(utf8.data(), static_cast<rj::SizeType>(utf8.size()));
}
void JsonWriter::Raw(std::string_view text)
{
    for (char c : text) fImpl->buffer.Put(c);
}
const char* JsonWriter::GetText() const { return fImpl->buffer.GetString(); }
size_t JsonWriter::GetLength() const { return fImpl->buffer.GetSize(); }

// ---- JsonValue

bool JsonValue::IsNull() const { return fValue && V(fValue)->IsNull(); }
bool JsonValue::IsObject() const { return fValue && V(fValue)->IsObject(); }
bool JsonValue::IsArray() const { return fValue && V(fValue)->IsArray(); }
bool JsonValue::IsString() const { return fValue && V(fValue)->IsString(); }
bool JsonValue::IsBool() const { return fValue && V(fValue)->IsBool(); }
bool JsonValue::IsNumber() const { return fValue && V(fValue)->IsNumber(); }
bool JsonValue::IsInt32() const { return fValue && V(fValue)->IsInt(); }
bool JsonValue::IsUint32() const { return fValue && V(fValue)->IsUint(); }

JsonValue JsonValue::Get(std::string_view key) const
{
    if (!IsObject()) return {};
    const Value& object = *V(fValue);
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const auto& name = member->name;
        if (std::string_view(name.GetString(), name.GetStringLength()) == key) return JsonValue(&member->value);
    }
    return {};
}

size_t JsonValue::Size() const { return IsArray() ? V(fValue)->Size() : 0; }

JsonValue JsonValue::At(size_t index) const
{
    if (index >= Size()) return {};
    return JsonValue(&(*V(fValue))[static_cast<rj::SizeType>(index)]);
}

size_t JsonValue::MemberCount() const { return IsObject() ? V(fValue)->MemberCount() : 0; }

std::string_view JsonValue::MemberName(size_t index) const
{
    if (index >= MemberCount()) return {};
    const auto& name = (V(fValue)->MemberBegin() + static_cast<ptrdiff_t>(index))->name;
    return {name.GetString(), name.GetStringLength()};
}

JsonValue JsonValue::MemberValue(size_t index) const
{
    if (index >= MemberCount()) return {};
    return JsonValue(&(V(fValue)->MemberBegin() + static_cast<ptrdiff_t>(index))->value);
}

int32_t JsonValue::GetInt32() const { return IsInt32() ? V(fValue)->GetInt() : 0; }
uint32_t JsonValue::GetUint32() const { return IsUint32() ? V(fValue)->GetUint() : 0; }
double JsonValue::GetDouble() const { return IsNumber() ? V(fValue)->GetDouble() : 0.0; }
bool JsonValue::GetBool() const { return IsBool() && V(fValue)->GetBool(); }
std::string_view JsonValue::GetString() const
{
    if (!IsString()) return {};
    return {V(fValue)->GetString(), V(fValue)->GetStringLength()};
}

// ---- JsonDocument

struct JsonDocument::Impl {
    std::string text;
    Document document;
};

JsonDocument::JsonDocument() : fImpl(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;

bool JsonDocument::Parse(std::string text)
{
    fError.clear();
    fErrorOffset = 0;
    if (const size_t zero = text.find('\0'); zero != std::string::npos) {
        fError = "a zero byte in the text";
        fErrorOffset = zero;
        fImpl->document.SetNull();
        return false;
    }
    fImpl->text = std::move(text);
    // The library's check of UTF-8 reads the continuation bytes of a sequence cut off by the end of the text
    // before it sees that they are missing: zero bytes after the end are what it reads then.
    fImpl->text.append(8, '\0');
    constexpr unsigned kFlags = rj::kParseInsituFlag | rj::kParseIterativeFlag | rj::kParseNumbersAsStringsFlag |
                                rj::kParseValidateEncodingFlag;
    rj::ParseResult result;
    const auto parse = [&](Document& document) {
        NumberConvertingHandler handler(document, fImpl->text.data());
        rj::InsituStringStream stream(fImpl->text.data());
        rj::GenericReader<rj::UTF8<>, rj::UTF8<>, CheckedAllocator> reader;
        result = reader.Parse<kFlags>(stream, handler);
        const bool good = !result.IsError();
        if (handler.fTooLarge) result.Set(rj::kParseErrorNumberTooBig, handler.fOffset);
        return good;
    };
    try {
        fImpl->document.Populate(parse);
    } catch (const std::exception& error) {
        fError = error.what();
        fImpl->document.SetNull();
        return false;
    }
    if (result.IsError()) {
        fError = rj::GetParseError_En(result.Code());
        fErrorOffset = result.Offset();
        fImpl->document.SetNull();
        return false;
    }
    return true;
}

JsonValue JsonDocument::Root() const { return JsonValue(&fImpl->document); }
