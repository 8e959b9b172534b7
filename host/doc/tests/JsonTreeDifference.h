// Where two parsed JSON values differ, for tests and fuzz targets that read one text two ways.
#pragma once

#include <cstring>
#include <string>

#include "host/doc/JsonText.h"

// The path of the first place where the values differ ("" at the root, ".name", "[3]"), with what differs; empty
// when they are alike throughout: the same kinds, numbers of the same bits, the same texts, names and lengths.
inline std::string JsonTreeDifference(JsonValue a, JsonValue b, const std::string& path = "")
{
    const auto where = [&](const char* what) { return (path.empty() ? std::string("(root)") : path) + ": " + what; };
    if (a.IsPresent() != b.IsPresent() || a.IsNull() != b.IsNull() || a.IsBool() != b.IsBool() ||
        a.IsString() != b.IsString() || a.IsNumber() != b.IsNumber() || a.IsArray() != b.IsArray() ||
        a.IsObject() != b.IsObject())
        return where("kinds differ");
    if (a.GetBool() != b.GetBool()) return where("truth differs");
    if (a.GetString() != b.GetString()) return where("texts differ");
    if (a.IsNumber()) {
        const double x = a.GetDouble(), y = b.GetDouble();
        if (a.IsInt32() != b.IsInt32() || a.IsUint32() != b.IsUint32() || a.GetInt32() != b.GetInt32() ||
            a.GetUint32() != b.GetUint32() || std::memcmp(&x, &y, sizeof x) != 0)
            return where("numbers differ");
    }
    if (a.Size() != b.Size() || a.MemberCount() != b.MemberCount()) return where("lengths differ");
    for (size_t i = 0; i < a.Size(); ++i)
        if (std::string d = JsonTreeDifference(a.At(i), b.At(i), path + "[" + std::to_string(i) + "]"); !d.empty())
            return d;
    for (size_t i = 0; i < a.MemberCount(); ++i) {
        if (a.MemberName(i) != b.MemberName(i)) return where("member names differ");
        const std::string next = path + "." + std::string(a.MemberName(i));
        if (std::string d = JsonTreeDifference(a.MemberValue(i), b.MemberValue(i), next); !d.empty()) return d;
    }
    return {};
}
