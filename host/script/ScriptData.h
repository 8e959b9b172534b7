// Script values and script objects: what methods and properties of the host's scripting take and answer.
//
// A script value (ScriptData) is tagged: nothing, a 32-bit integer, a boolean, a real, a text, a file, a script
// object, a list of values, or an enumeration (a four-letter ID). The typed getters convert where a script
// author expects it (an integer where a real is asked for, a whole real where an integer is asked for, a text
// path where a file is asked for, an integer where an enumeration is asked for) and otherwise answer
// kScriptWrongTypeError, never a guess.
//
// A script object (ScriptObject) names one object of the scripting model: the application, a document, a page
// item, a story, a range of a story's text or a table cell. It is a reference, not an owner: an object whose
// document was closed or whose item was deleted stops being valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class IPMUnknown;

// A script ID: four letters read big-endian ('TNsd' is 0x544E7364).
using ScriptID = uint32_t;
constexpr ScriptID MakeScriptID(const char (&letters)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(letters[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(letters[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(letters[2])) << 8) | static_cast<uint8_t>(letters[3]);
}
// The four letters of a script ID ("QVrs"); bytes outside printable ASCII show as '?'.
std::string ScriptIDText(ScriptID id);

// The host's scripting errors (the host's numbers for scripting lie in 0x5C00 to 0x5CFF).
// What a provider answers for a property or method that it leaves to the host's default handling.
constexpr ErrorCode kScriptNotHandled = 0x5C02;
// A required parameter of a method is absent.
constexpr ErrorCode kScriptMissingParameterError = 0x5C03;
// A parameter, or a value set on a property, is of a type that cannot be converted to the one asked for.
constexpr ErrorCode kScriptWrongTypeError = 0x5C04;
// No provider serves the method or property on an object of that class.
constexpr ErrorCode kScriptNoSuchMethodError = 0x5C05;
// The script object no longer exists (its document was closed or the item deleted).
constexpr ErrorCode kScriptObjectGoneError = 0x5C06;
// A property that scripts may read but not write.
constexpr ErrorCode kScriptReadOnlyError = 0x5C07;

class ScriptObject {
public:
    // The classes of the scripting model.
    enum class Kind : uint8_t { kNone, kApplication, kDocument, kPageItem, kStory, kTextRange, kTableCell };

    ScriptObject() = default;
    static ScriptObject Application();
    // The document's own object (its database's root).
    static ScriptObject Document(const UIDRef& document);
    static ScriptObject PageItem(const UIDRef& item);
    static ScriptObject Story(const UIDRef& story);
    // Characters [start, start + length) of the story.
    static ScriptObject TextRange(const UIDRef& story, int32_t start, int32_t length);
    static ScriptObject TableCell(const UIDRef& table, int32_t row, int32_t column);

    Kind GetKind() const { return fKind; }
    // The object in its document: the document's root, the item, the story, the range's story or the cell's
    // table; invalid for the application.
    const UIDRef& GetRef() const { return fRef; }
    int32_t GetStart() const { return fFirst; }
    int32_t GetLength() const { return fSecond; }
    int32_t GetRow() const { return fFirst; }
    int32_t GetColumn() const { return fSecond; }

    // Whether the object still exists: a running host for the application, an open document for the rest,
    // the UID alive in it, a range inside its story, a cell inside its table.
    bool IsValid() const;
    // The boss that a provider sees as the target of a call: the application, the document, the page item,
    // the story (also for a range) or the table (also for a cell), with a reference added; nullptr when the
    // object is no longer valid.
    IPMUnknown* QueryBoss() const;

    bool operator==(const ScriptObject&) const = default;

    static const char* KindName(Kind kind);

private:
    ScriptObject(Kind kind, const UIDRef& ref, int32_t first, int32_t second)
        : fKind(kind), fRef(ref), fFirst(first), fSecond(second)
    {
    }
    Kind fKind = Kind::kNone;
    UIDRef fRef;
    int32_t fFirst = 0;
    int32_t fSecond = 0;
};

enum class ScriptValueType : uint8_t { kNothing, kInteger, kBoolean, kReal, kText, kFile, kObject, kList, kEnumeration };
const char* ScriptValueTypeName(ScriptValueType type);

class ScriptData {
public:
    using List = std::vector<ScriptData>;

    ScriptData() = default;  // nothing
    static ScriptData Nothing() { return ScriptData(); }
    static ScriptData Integer(int32_t value);
    static ScriptData Boolean(bool value);
    static ScriptData Real(double value);
    static ScriptData Text(const PMString& value);
    static ScriptData File(const IDFile& value);
    static ScriptData Object(const ScriptObject& value);
    static ScriptData MakeList(List values);
    static ScriptData Enumeration(ScriptID value);

    ScriptValueType GetType() const { return fType; }
    bool IsNothing() const { return fType == ScriptValueType::kNothing; }

    // Each answers kSuccess with the value converted, or kScriptWrongTypeError with the argument unchanged.
    // An integer: an integer, or a real that is whole and within 32 bits.
    ErrorCode GetInt32(int32_t& value) const;
    ErrorCode GetBoolean(bool& value) const;
    // A real: a real or an integer.
    ErrorCode GetReal(double& value) const;
    ErrorCode GetPMString(PMString& value) const;
    // A file: a file, or a text that is not empty (taken as a path).
    ErrorCode GetFile(IDFile& value) const;
    ErrorCode GetObject(ScriptObject& value) const;
    ErrorCode GetList(List& value) const;
    // An enumeration: an enumeration, or an integer (scripts see an enumeration as its number).
    ErrorCode GetEnumeration(ScriptID& value) const;

    // The value as a line of text: integers and reals in decimal as scripts print them (whole numbers below
    // 1e21 in full, other reals in the shortest form that reads back the same, NaN, Infinity),
    // booleans as true/false, files as their path, lists as their elements separated by ",", objects as their
    // class name, enumerations as their four letters, nothing as an empty text.
    std::string ToText() const;

    bool operator==(const ScriptData& other) const;

private:
    ScriptValueType fType = ScriptValueType::kNothing;
    int32_t fInteger = 0;  // integer, boolean (0/1), enumeration
    double fReal = 0;
    PMString fText;  // text; a file's path
    ScriptObject fObject;
    std::shared_ptr<const List> fList;  // shared: values are copied freely and never changed in place
};

// One answer of a method or property: the ID it answers under and its value.
struct ScriptReturnData {
    ScriptID id = 0;
    ScriptData value;
};
