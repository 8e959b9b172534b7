/*
 * Turns the fields of host persistent objects into JSON members and back, checking each value's
 * kind on the way in. Writing emits a key and then its value or array. Reading fetches the member
 * by name, leaves the field alone when it is absent, and changes it only after the whole value has
 * passed its check. A failed check is recorded in the shared DocumentReadContext and the archive
 * carries on with the next field, so a caller learns of the failure only by asking the context.
 * UID fields also add the objects they refer to there.
 */
#include "host/doc/PersistentImpl.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Takes "0x" and one to eight digits, so the number always fits in 32 bits. On failure value may
// already be changed: "0x12G" stores 0x12 before the G is refused, so use it only when the result
// is true.
bool ParseClassID(std::string_view text, uint32_t& value)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    // from_chars takes no "0x" prefix in base 16: it would read the 0 and stop at the x. Parsing
    // therefore starts behind it.
    const char* begin = text.data() + 2;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, 16);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

std::string HexNumber(uint32_t value)
{
    // "0x" and the upper-case digits, as printf's %X writes them.
    char text[16] = {'0', 'x'};
    // to_chars writes lower-case digits and no terminating zero, so the text is bounded by the
    // returned pointer. Eight digits at most follow the prefix, which uses ten of the sixteen
    // characters.
    char* const end = std::to_chars(text + 2, text + sizeof text, value, 16).ptr;
    for (char* at = text + 2; at != end; ++at)
        if (*at >= 'a' && *at <= 'f') *at = static_cast<char>(*at - 'a' + 'A');
    return std::string(text, end);
}

void JsonWriteArchive::operator()(const char* name, ClassID& value)
{
    writer.Key(name);
    writer.String(HexNumber(value.Get()));
}

void JsonWriteArchive::operator()(const char* name, std::vector<double>& values)
{
    writer.Key(name);
    writer.StartArray();
    for (double value : values) writer.Double(value);
    writer.EndArray();
}

void JsonWriteArchive::operator()(const char* name, std::vector<int32_t>& values)
{
    writer.Key(name);
    writer.StartArray();
    for (int32_t value : values) writer.Int(value);
    writer.EndArray();
}

void JsonWriteArchive::operator()(const char* name, std::vector<PMString>& values)
{
    writer.Key(name);
    writer.StartArray();
    for (const PMString& value : values) writer.String(value.GetUTF8String());
    writer.EndArray();
}

void JsonWriteArchive::Refs(const char* name, std::vector<UID>& uids)
{
    writer.Key(name);
    writer.StartArray();
    for (UID uid : uids) writer.Uint(uid);
    writer.EndArray();
}

void JsonWriteArchive::Doubles(const char* name, std::initializer_list<double> values)
{
    writer.Key(name);
    writer.StartArray();
    for (double value : values) writer.Double(value);
    writer.EndArray();
}

// Gives messages such as "object 12: sections.pages is not a list of UIDs". It returns nothing, so
// that a reader can report and leave in one return statement.
void JsonReadArchive::Bad(const char* name, const char* expected)
{
    context.Fail("object " + std::to_string(context.GetObject()) + ": " + part + "." + name + " is not " + expected);
}

void JsonReadArchive::operator()(const char* name, int32_t& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsInt32()) return Bad(name, "a 32-bit whole number");
    value = member.GetInt32();
}

void JsonReadArchive::operator()(const char* name, uint32_t& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsUint32()) return Bad(name, "a 32-bit unsigned number");
    value = member.GetUint32();
}

void JsonReadArchive::operator()(const char* name, bool& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsBool()) return Bad(name, "true or false");
    value = member.GetBool();
}

void JsonReadArchive::operator()(const char* name, double& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsNumber()) return Bad(name, "a number");
    value = member.GetDouble();
}

void JsonReadArchive::operator()(const char* name, PMString& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsString()) return Bad(name, "a text");
    value = PMString(member.GetString());
    value.SetTranslatable(false);
}

void JsonReadArchive::operator()(const char* name, ClassID& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    uint32_t id = 0;
    // The kind is tested first, so GetString is asked only of a text. The number goes to a local
    // because ParseClassID can change it and still fail.
    if (!member.IsString() || !ParseClassID(member.GetString(), id)) return Bad(name, "a class ID such as \"0x6201\"");
    value = ClassID(id);
}

// Reads exactly count numbers: a shorter or longer array is refused, not padded or cut. The
// callers pass 4 for a rectangle and 6 for a matrix, and the message is chosen by that; another
// count would need its own text. The callers hand in a local buffer and assign the field only on
// true, since out is not to be used after a failure.
bool JsonReadArchive::Doubles(const char* name, JsonValue member, double* out, size_t count)
{
    if (!member.IsArray() || member.Size() != count) {
        Bad(name, count == 4 ? "a rectangle [left, top, right, bottom]" : "a matrix [a, b, c, d, tx, ty]");
        return false;
    }
    if (!member.GetNumbers(out, count)) {
        Bad(name, "made of numbers");
        return false;
    }
    return true;
}

void JsonReadArchive::operator()(const char* name, PMRect& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    double sides[4];
    if (Doubles(name, member, sides, 4)) value = {sides[0], sides[1], sides[2], sides[3]};
}

void JsonReadArchive::operator()(const char* name, PMMatrix& value)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    double entries[6];
    if (Doubles(name, member, entries, 6)) value = {entries[0], entries[1], entries[2], entries[3], entries[4], entries[5]};
}

// Collects into a local list and moves it over at the end, so one bad element leaves the old
// values whole. An empty array empties the field, whereas a missing member keeps it.
void JsonReadArchive::operator()(const char* name, std::vector<double>& values)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsArray()) return Bad(name, "a list of numbers");
    std::vector<double> read;
    read.reserve(member.Size());
    for (size_t i = 0; i < member.Size(); ++i) {
        if (!member.At(i).IsNumber()) return Bad(name, "a list of numbers");
        read.push_back(member.At(i).GetDouble());
    }
    values = std::move(read);
}

void JsonReadArchive::operator()(const char* name, std::vector<int32_t>& values)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsArray()) return Bad(name, "a list of 32-bit whole numbers");
    std::vector<int32_t> read;
    read.reserve(member.Size());
    for (size_t i = 0; i < member.Size(); ++i) {
        if (!member.At(i).IsInt32()) return Bad(name, "a list of 32-bit whole numbers");
        read.push_back(member.At(i).GetInt32());
    }
    values = std::move(read);
}

void JsonReadArchive::operator()(const char* name, std::vector<PMString>& values)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsArray()) return Bad(name, "a list of texts");
    std::vector<PMString> read;
    read.reserve(member.Size());
    for (size_t i = 0; i < member.Size(); ++i) {
        if (!member.At(i).IsString()) return Bad(name, "a list of texts");
        read.emplace_back(member.At(i).GetString());
        read.back().SetTranslatable(false);
    }
    values = std::move(read);
}

// Accepts kInvalidUID as "refers to nothing"; NoteReference skips it. The context keeps the name
// pointer, not a copy, so name must live as long as the context, as a string literal does.
void JsonReadArchive::Ref(const char* name, UID& uid)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsUint32()) return Bad(name, "a UID");
    uid = member.GetUint32();
    context.NoteReference(uid, name);
}

void JsonReadArchive::Refs(const char* name, std::vector<UID>& uids)
{
    const JsonValue member = Member(name);
    if (!member.IsPresent()) return;
    if (!member.IsArray()) return Bad(name, "a list of UIDs");
    std::vector<UID> read;
    // Unlike a single Ref, a list may not hold kInvalidUID.
    if (!member.GetUint32s(read) || std::find(read.begin(), read.end(), kInvalidUID) != read.end())
        return Bad(name, "a list of UIDs");
    // References are noted only once the whole list is accepted, so a refused list leaves none
    // behind.
    for (const UID uid : read) context.NoteReference(uid, name);
    uids = std::move(read);
}
