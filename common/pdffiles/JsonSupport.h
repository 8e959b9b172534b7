// RapidJSON as the PDF file code of the plug-ins includes it. Its assertions are turned into exceptions
// that the readers catch and answer with a status (outside JSON must never abort the process), the parser runs
// iteratively (deeply nested input cannot exhaust the stack), and the members of a parsed document are read
// through typed look-ups that tell a missing member from one of the wrong type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct JsonAssertion : std::logic_error {
    using std::logic_error::logic_error;
};

#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x) \
    do {                    \
        if (!(x)) throw JsonAssertion("RapidJSON assertion failed: " #x); \
    } while (false)
#endif
#define RAPIDJSON_NOEXCEPT_ASSERT(x) ((void)0)
#define RAPIDJSON_HAS_STDSTRING 1

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// Parses UTF-8 JSON text; false (with the parser's message) when it is not valid JSON.
inline bool ParseJsonText(std::string_view text, rapidjson::Document& document, std::string* message = nullptr)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError()) return true;
    if (message != nullptr)
        *message = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at byte " +
                   std::to_string(document.GetErrorOffset());
    return false;
}

// What a typed look-up found.
enum class JsonMember { kAbsent, kWrongType, kPresent };

inline const rapidjson::Value* FindMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

inline JsonMember ReadString(const rapidjson::Value& object, const char* key, std::string& out)
{
    const rapidjson::Value* value = FindMember(object, key);
    if (value == nullptr) return JsonMember::kAbsent;
    if (!value->IsString()) return JsonMember::kWrongType;
    out.assign(value->GetString(), value->GetStringLength());
    return JsonMember::kPresent;
}

// A number that must be a whole number within 32 bits (written as an integer or as a decimal without fraction).
inline JsonMember ReadInt32(const rapidjson::Value& object, const char* key, int32_t& out)
{
    const rapidjson::Value* value = FindMember(object, key);
    if (value == nullptr) return JsonMember::kAbsent;
    if (value->IsInt()) {
        out = value->GetInt();
        return JsonMember::kPresent;
    }
    if (value->IsDouble()) {
        const double d = value->GetDouble();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(d);
            return JsonMember::kPresent;
        }
    }
    return JsonMember::kWrongType;
}

// Any finite number.
inline JsonMember ReadReal(const rapidjson::Value& object, const char* key, double& out)
{
    const rapidjson::Value* value = FindMember(object, key);
    if (value == nullptr) return JsonMember::kAbsent;
    if (!value->IsNumber()) return JsonMember::kWrongType;
    const double d = value->GetDouble();
    if (!std::isfinite(d)) return JsonMember::kWrongType;
    out = d;
    return JsonMember::kPresent;
}
