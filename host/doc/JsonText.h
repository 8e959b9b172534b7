// JSON text for the document file: a writer that appends compact JSON to a text (in RapidJSON's compact form,
// byte for byte), and a parsed document with read-only views of its values, kept in a compact tree of our own.
// The host's own reader reads the text it can be sure of; RapidJSON reads the rest and says where text that is
// not JSON goes wrong. RapidJSON's headers stay in JsonText_LibraryReader.cpp and JsonText_Writer.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Starts a new top-level value in the same text (a value written after a complete one is appended, with
    // nothing between: the caller adds its own separators with Raw).
    void BeginValue();
    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void Key(std::string_view key);
    void Int(int64_t value);
    void Uint(uint64_t value);
    // Shortest text that reads back as the same double; a value that is not finite is written as 0.
    void Double(double value);
    void Bool(bool value);
    void String(std::string_view utf8);
    // Appends text as it is, between top-level values.
    void Raw(std::string_view text);
    // Room for a text of about this many bytes, so that a long text is not copied as it grows.
    void Reserve(size_t bytes);
    // Writes the text of a whole value (written by another JsonWriter) where a value goes.
    void RawValue(std::string_view json);

    const char* GetText() const;
    size_t GetLength() const;
    // Empties the text written so far (between top-level values), keeping the buffer's room.
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};

// A view of one value of a parsed JsonDocument; it lives as long as the document. An absent value (a missing
// member, an index past the end) answers false to every Is question.
class JsonValue {
public:
    JsonValue() = default;

    bool IsPresent() const { return fTree != nullptr; }
    bool IsNull() const { return fKind == kNull; }
    bool IsObject() const { return fKind == kObject; }
    bool IsArray() const { return fKind == kArray || fKind == kPackedArray; }
    bool IsString() const { return fKind == kString; }
    bool IsBool() const { return fKind == kTrue || fKind == kFalse; }
    bool IsNumber() const { return fKind == kInt || fKind == kUint || fKind == kDouble; }
    bool IsInt32() const;
    bool IsUint32() const;

    // The member of an object, or an absent value.
    JsonValue Get(std::string_view key) const;
    // The same, for a reader that asks for members in about the order they stand: the member at place next is
    // compared first, and next moves past the member found. In text where some object names a member twice
    // this is Get (the first of the two).
    JsonValue Get(std::string_view key, size_t& next) const;
    // The members of an object named so, found in one walk over its members: out[i] is what Get(names[i])
    // answers (the first member of that name, or absent; a name with no text, as std::string_view() is, names
    // nothing). Each member is compared first with the name after the one the member before it was found
    // under, so that members standing in the order of names are found at the first comparison. The names
    // must differ from one another. Answers how many were found; out holds count values.
    // With places (count of them, kNoPlace or a member's place for each name): where each name was found in
    // another object, or kNoPlace, looked at first. When each member of this object stands where its name's
    // place says, those are the answers (the names differ, so no other name can have a member); otherwise the
    // walk finds them, and places is set to where it found each.
    static constexpr size_t kNoPlace = ~size_t(0);
    size_t GetMembers(const std::string_view* names, size_t count, JsonValue* out, size_t* places = nullptr) const;
    // Arrays: their size and elements; 0 and absent for other values.
    size_t Size() const;
    JsonValue At(size_t index) const;
    // Objects: their members in order.
    size_t MemberCount() const;
    std::string_view MemberName(size_t index) const;
    JsonValue MemberValue(size_t index) const;

    // Each answers 0, false or empty for a value of another kind.
    int32_t GetInt32() const;
    uint32_t GetUint32() const;
    double GetDouble() const;
    bool GetBool() const;
    std::string_view GetString() const;
    // A list of numbers read at once: true, with its elements in out, when the value is a list of exactly count
    // numbers; false, leaving out as it was, otherwise.
    bool GetNumbers(double* out, size_t count) const;
    // A list of 32-bit unsigned whole numbers read at once: true, with its elements in out (replacing what it
    // held), when every element IsUint32; false, with out empty, otherwise.
    bool GetUint32s(std::vector<uint32_t>& out) const;
    // Whether the value reads as the other does: of one kind, numbers of one form (whole or not, negative or
    // not) and value (to the bit), texts of the same bytes, lists of the same elements, objects of the same
    // members in the same order. The walk descends only where both values are lists or objects, so its depth is
    // bounded by the shallower of the two.
    bool SameAs(JsonValue other) const;
    // The text a member of an element that ParseEach hands over was read from, as it stands in the file (from
    // its first byte to its last, spaces around it left out), when nothing in the element was decoded in place;
    // empty for any other value.
    std::string_view SourceText() const;

    // The parsed values of a document (JsonText_Tree.h).
    struct Tree;

private:
    friend class JsonDocument;
    // The kinds of values the tree keeps (a list of 32-bit whole numbers is packed).
    enum Kind : uint8_t { kAbsent, kNull, kFalse, kTrue, kInt, kUint, kDouble, kString, kArray, kPackedArray, kObject };
    JsonValue(const Tree* tree, size_t index, bool element);
    const Tree* fTree = nullptr;
    size_t fIndex = 0;      // the value's node in the tree, or with fElement its place in the tree's whole numbers
    bool fElement = false;  // an element of a list of 32-bit whole numbers, which the tree keeps packed
    Kind fKind = kAbsent;   // what the value is, read from the tree when the view is made
};

class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Parses the text (kept and parsed in place). Values nested deeper than kMaxNesting are refused, so deep
    // input cannot exhaust the call stack. False with a message and the byte offset of the fault for text that
    // is not JSON. The parsed
    // values take little room: a list of 32-bit whole numbers four bytes an element, any other value sixteen
    // bytes, texts staying in the text.
    bool Parse(std::string text);
    // Parses as Parse does, with the library's reader alone: Parse reads most text with a reader of its own and
    // leaves the rest, faults above all, to the library's, so the two must read every text alike.
    bool ParseWithLibrary(std::string text);
    // Reads a text whose root is an object as Parse does, handing each element of the root's member named list
    // (when it is a list) to each as soon as it is read, in values of its own that last until the next element
    // is read; the list itself stays empty in the root. False when the text is not read so (text the host's own
    // reader leaves to the library's, an element that names a member twice, each refusing one, an exception):
    // the text is then given back as it was, for Parse, and nothing is said of it.
    bool ParseEach(std::string& text, std::string_view list,
                   const std::function<bool(JsonValue element, size_t index)>& each);
    // After ParseEach read a text: the text as it was before it was read (decoded in place), letting the values go.
    std::string GiveBackText();
    // How deep values may nest in a text that parses (no file of the host's comes near it).
    static constexpr size_t kMaxNesting = 256;
    JsonValue Root() const;
    // Whether an object anywhere in the text has a member name twice (found while parsing, so that a reader that
    // refuses such text looks for where only when there is one).
    bool HasDuplicateNames() const;
    // Lets the text and its values go (the values seen before must not be used after).
    void Clear();
    const std::string& GetError() const { return fError; }
    size_t GetErrorOffset() const { return fErrorOffset; }

private:
    bool Read(std::string text, bool direct);

    std::unique_ptr<JsonValue::Tree> fTree;
    std::string fOriginal;  // after ParseEach, the text as it was, when decoding changed it
    std::string fError;
    size_t fErrorOffset = 0;
};
