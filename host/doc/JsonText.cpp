#include "host/doc/JsonText.h"

#include <cmath>
#include <stdexcept>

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

const rj::Value* V(const void* value) { return static_cast<const rj::Value*>(value); }

// Outside strings, a number whose digits are all zero is zero whatever its exponent says. The library's reading
// of such a number with an exponent ("0e44") computes with a zero significand in ways its later releases
// corrected (the results overflow its integers), so the exponent is blanked out first: the value is the same.
void BlankZeroExponents(std::string& text)
{
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        bool nonZero = false;
        size_t exponent = std::string::npos;
        size_t end = i;
        for (; end < text.size(); ++end) {
            const char d = text[end];
            if (d == 'e' || d == 'E') {
                if (exponent == std::string::npos) exponent = end;
            } else if (d >= '1' && d <= '9') {
                if (exponent == std::string::npos) nonZero = true;
            } else if (d != '0' && d != '.' && d != '+' && d != '-') {
                break;
            }
        }
        if (exponent != std::string::npos && !nonZero)
            for (size_t k = exponent; k < end; ++k) text[k] = ' ';
        i = end - 1;
    }
}

}  // namespace

// ---- JsonWriter

struct JsonWriter::Impl {
    rj::StringBuffer buffer;
    rj::Writer<rj::StringBuffer> writer{buffer};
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
    const rj::Value& object = *V(fValue);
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
    rj::Document document;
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
    BlankZeroExponents(fImpl->text);
    // The library's check of UTF-8 reads the continuation bytes of a sequence cut off by the end of the text
    // before it sees that they are missing: zero bytes after the end are what it reads then.
    fImpl->text.append(8, '\0');
    constexpr unsigned kFlags = rj::kParseInsituFlag | rj::kParseIterativeFlag | rj::kParseFullPrecisionFlag |
                                rj::kParseValidateEncodingFlag;
    try {
        fImpl->document.ParseInsitu<kFlags>(fImpl->text.data());
    } catch (const std::exception& error) {
        fError = error.what();
        fImpl->document.SetNull();
        return false;
    }
    if (fImpl->document.HasParseError()) {
        fError = rj::GetParseError_En(fImpl->document.GetParseError());
        fErrorOffset = fImpl->document.GetErrorOffset();
        fImpl->document.SetNull();
        return false;
    }
    return true;
}

JsonValue JsonDocument::Root() const { return JsonValue(&fImpl->document); }
