#include "host/doc/JsonText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// RapidJSON is compiled here only, in a namespace of its own (so that a plug-in that compiles another copy of
// it cannot meet this one), with failed assertions thrown instead of ending the process: every call below is
// guarded by a type check first, and the callers catch what still arrives.
#define RAPIDJSON_NAMESPACE veldspinner_rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN namespace veldspinner_rapidjson {
#define RAPIDJSON_NAMESPACE_END }
#define RAPIDJSON_ASSERT(x) \
    do { if (!(x)) throw std::logic_error("JSON library check failed: " #x); } while (false)
#define RAPIDJSON_HAS_STDSTRING 1
#include <rapidjson/reader.h>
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
// The library hands numbers over as their text and they are converted here: whole numbers by from_chars, the
// others by the C library's strtod in the "C" locale, which rounds every text correctly. The library's own
// conversion of long significands with large exponents indexes its tables out of bounds, and its results can
// differ from the nearest double, so that a number read and written again would not read the same.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

namespace {

// A list that grows in blocks that never move, so that it grows without copying what it holds; the blocks are
// of a size that is a power of two, so that reaching an element is a shift and a mask.
template <typename T>
class BlockList {
public:
    static constexpr size_t kShift = 11;
    static constexpr size_t kBlock = size_t(1) << kShift;

    size_t size() const { return fSize; }
    const T& operator[](size_t index) const { return fBlocks[index >> kShift][index & (kBlock - 1)]; }
    void clear()
    {
        fBlocks.clear();
        fSize = 0;
    }
    void push_back(const T& value)
    {
        if ((fSize & (kBlock - 1)) == 0 && (fSize >> kShift) == fBlocks.size())
            fBlocks.push_back(std::make_unique<T[]>(kBlock));
        fBlocks[fSize >> kShift][fSize & (kBlock - 1)] = value;
        ++fSize;
    }
    // Appends a run of values, a block at a time.
    void append(const T* first, const T* last)
    {
        while (first != last) {
            if ((fSize & (kBlock - 1)) == 0 && (fSize >> kShift) == fBlocks.size())
                fBlocks.push_back(std::make_unique<T[]>(kBlock));
            const size_t room = kBlock - (fSize & (kBlock - 1));
            const size_t count = std::min(room, static_cast<size_t>(last - first));
            std::copy(first, first + count, &fBlocks[fSize >> kShift][fSize & (kBlock - 1)]);
            fSize += count;
            first += count;
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> fBlocks;
    size_t fSize = 0;
};

}  // namespace

// The parsed values. Every value but an element of a list of 32-bit whole numbers is a node of sixteen bytes;
// the nodes of a list's elements, or of an object's names and values in turn, follow one another, so a
// container names its first child and their count. Texts stay in the text, which is parsed in place. The
// elements of lists made only of 32-bit whole numbers (the runs of stories, the UIDs of lists) are packed,
// four bytes each. Nodes and packed numbers are kept in blocks that never move, so that the tree grows
// without copying what it holds.
struct JsonValue::Tree {
    enum Kind : uint8_t { kNull, kFalse, kTrue, kInt, kUint, kDouble, kString, kArray, kPackedArray, kObject };
    struct Node {
        Kind kind = kNull;
        uint32_t size = 0;  // a text's length, a list's elements, an object's members
        union {
            int64_t i;     // kInt (negative whole numbers)
            uint64_t u;    // kUint (the others)
            double d;      // kDouble
            uint64_t at;   // kString: offset in the text; kArray, kObject: the first child's node;
                           // kPackedArray: the first element in the packed numbers
        };
        Node() : u(0) {}
    };
    static_assert(sizeof(Node) == 16);

    std::string text;
    BlockList<Node> nodes;
    BlockList<int32_t> packed;
    size_t root = 0;
    bool duplicateKeys = false;  // some object of the text has a member name twice

    Tree() { nodes.push_back(Node()); }  // an empty tree holds null
    const Node& At(size_t index) const { return nodes[index]; }
};

namespace {

using Tree = JsonValue::Tree;
using Node = Tree::Node;

// Builds the tree from the reader's events. The children of the open containers wait on a stack and are moved
// into the tree when their container ends; a list holds its elements as packed numbers while they are all
// 32-bit whole numbers.
class TreeBuilder {
public:
    TreeBuilder(Tree& tree, const char* text) : fTree(tree), fText(text) {}

    bool Null() { return Add(Node()); }
    bool Bool(bool b)
    {
        Node node;
        node.kind = b ? Tree::kTrue : Tree::kFalse;
        return Add(node);
    }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned i) { return Uint64(i); }
    bool Int64(int64_t i)
    {
        if (i >= 0) return Uint64(static_cast<uint64_t>(i));
        if (i >= INT32_MIN && Packing()) return Pack(static_cast<int32_t>(i));
        Node node;
        node.kind = Tree::kInt;
        node.i = i;
        return Add(node);
    }
    bool Uint64(uint64_t u)
    {
        if (u <= INT32_MAX && Packing()) return Pack(static_cast<int32_t>(u));
        Node node;
        node.kind = Tree::kUint;
        node.u = u;
        return Add(node);
    }
    bool Double(double d)
    {
        Node node;
        node.kind = Tree::kDouble;
        node.d = d;
        return Add(node);
    }
    bool String(const char* str, rj::SizeType length, bool)
    {
        Node node;
        node.kind = Tree::kString;
        node.size = length;
        node.at = static_cast<uint64_t>(str - fText);
        return Add(node);
    }
    bool Key(const char* str, rj::SizeType length, bool copy) { return String(str, length, copy); }
    // The reader descends on the call stack, a few frames a level: text nested deeper than kMaxNesting is
    // refused before the stack can run out.
    bool StartObject()
    {
        if (fOpen.size() >= JsonDocument::kMaxNesting) return TooDeep();
        fOpen.push_back({true, false, fStack.size(), fPackStack.size()});
        return true;
    }
    bool StartArray()
    {
        if (fOpen.size() >= JsonDocument::kMaxNesting) return TooDeep();
        fOpen.push_back({false, true, fStack.size(), fPackStack.size()});
        return true;
    }
    bool EndObject(rj::SizeType) { return End(); }
    bool EndArray(rj::SizeType) { return End(); }

    // Numbers arrive as their text: whole numbers are read by from_chars, the others by from_chars or the C
    // library's strtod in the "C" locale, both of which round every text correctly. The library's own conversion of long
    // significands with large exponents indexes its tables out of bounds, and its results can differ from the
    // nearest double, so that a number read and written again would not read the same.
    bool RawNumber(const char* str, rj::SizeType length, bool)
    {
        const char* last = str + length;
        if (std::find_if(str, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == last) {
            if (str[0] == '-') {
                int64_t value = 0;
                const auto [end, error] = std::from_chars(str, last, value);
                if (error == std::errc() && end == last) return Int64(value);
            } else {
                uint64_t value = 0;
                const auto [end, error] = std::from_chars(str, last, value);
                if (error == std::errc() && end == last) return Uint64(value);
            }
        }
        // A number of at most 15 digits with no exponent is its digits as a whole number, which a double holds
        // exactly, over a power of ten that a double holds exactly too: the one division rounds correctly.
        if (double quick = 0; ShortDecimal(str, last, quick)) return Double(quick);
        // from_chars rounds every text correctly too, without a copy of the text; what it does not take (a
        // number out of its range, which strtod reads as zero or refuses) goes to strtod.
        double quick = 0;
        if (const auto [end, error] = std::from_chars(str, last, quick); error == std::errc() && end == last &&
                                                                          std::isfinite(quick))
            return Double(quick);
        // strtod wants the text ended by a zero, which the text parsed in place does not have after a number.
        const std::string number(str, length);
        char* end = nullptr;
        const double value = strtod_l(number.c_str(), &end, CLocale());
        if (end != number.c_str() + number.size() || !std::isfinite(value)) {
            fTooLarge = true;
            fOffset = static_cast<size_t>(str - fText);
            return false;
        }
        return Double(value);
    }

    // The value of a number of the reader's syntax with a fraction, at most 15 digits and no exponent; false
    // for another number.
    static bool ShortDecimal(const char* at, const char* last, double& value)
    {
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = *at == '-';
        at += negative;
        uint64_t digits = 0;
        int count = 0;
        int fraction = -1;  // digits after the point, once it is seen
        for (; at != last; ++at) {
            if (*at == '.') {
                fraction = 0;
                continue;
            }
            if (*at < '0' || *at > '9' || ++count > 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(*at - '0');
            fraction += fraction >= 0;
        }
        if (fraction < 0) return false;
        value = static_cast<double>(digits) / kPowersOfTen[fraction];
        if (negative) value = -value;
        return true;
    }

    // The root, once the text has been read whole.
    void Finish()
    {
        fTree.nodes.push_back(fStack.back());
        fTree.root = fTree.nodes.size() - 1;
    }

    // Set when a number was out of the range of a double, with the offset of its text.
    bool fTooLarge = false;
    // Set when the values nest deeper than kMaxNesting.
    bool fTooDeep = false;
    size_t fOffset = 0;

private:
    struct Open {
        bool object = false;
        bool packed = false;    // a list whose elements so far are all on the packed stack
        size_t stackStart = 0;  // its first child on the stack
        size_t packStart = 0;   // its first element on the packed stack
    };

    bool TooDeep()
    {
        fTooDeep = true;
        return false;
    }
    bool Packing() const { return !fOpen.empty() && fOpen.back().packed; }
    bool Pack(int32_t value)
    {
        fPackStack.push_back(value);
        return true;
    }
    bool Add(const Node& node)
    {
        if (Packing()) {
            // A list that holds something else after all: its packed elements become nodes.
            Open& open = fOpen.back();
            for (size_t i = open.packStart; i < fPackStack.size(); ++i) {
                Node number;
                number.kind = fPackStack[i] < 0 ? Tree::kInt : Tree::kUint;
                if (fPackStack[i] < 0) number.i = fPackStack[i];
                else number.u = static_cast<uint64_t>(fPackStack[i]);
                fStack.push_back(number);
            }
            fPackStack.resize(open.packStart);
            open.packed = false;
        }
        fStack.push_back(node);
        return true;
    }
    bool End()
    {
        const Open open = fOpen.back();
        fOpen.pop_back();
        Node container;
        if (open.packed) {
            container.kind = Tree::kPackedArray;
            container.size = static_cast<uint32_t>(fPackStack.size() - open.packStart);
            container.at = fTree.packed.size();
            fTree.packed.append(fPackStack.data() + open.packStart, fPackStack.data() + fPackStack.size());
            fPackStack.resize(open.packStart);
        } else {
            const size_t children = fStack.size() - open.stackStart;
            if (open.object && !fTree.duplicateKeys) fTree.duplicateKeys = HasDuplicateKey(open.stackStart, children / 2);
            container.kind = open.object ? Tree::kObject : Tree::kArray;
            container.size = static_cast<uint32_t>(open.object ? children / 2 : children);
            container.at = fTree.nodes.size();
            fTree.nodes.append(fStack.data() + open.stackStart, fStack.data() + fStack.size());
            fStack.resize(open.stackStart);
        }
        return Add(container);
    }

    // Whether two of the members of the object whose keys begin at the stack's place have one name: each pair
    // of a small object is compared (most differ in their length or first bytes), a large one's names sorted.
    bool HasDuplicateKey(size_t first, size_t members)
    {
        const auto name = [&](size_t member) {
            const Node& key = fStack[first + 2 * member];
            return std::string_view(fText + key.at, key.size);
        };
        if (members <= 16) {
            for (size_t a = 1; a < members; ++a)
                for (size_t b = 0; b < a; ++b)
                    if (name(a) == name(b)) return true;
            return false;
        }
        fNames.clear();
        for (size_t m = 0; m < members; ++m) fNames.push_back(name(m));
        std::sort(fNames.begin(), fNames.end());
        return std::adjacent_find(fNames.begin(), fNames.end()) != fNames.end();
    }

    Tree& fTree;
    const char* fText;
    std::vector<std::string_view> fNames;
    std::vector<Open> fOpen;
    std::vector<Node> fStack;
    std::vector<int32_t> fPackStack;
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
void JsonWriter::Clear() { fImpl->buffer.Clear(); }

// ---- JsonValue

namespace {
// The kind of a value that is present.
Tree::Kind KindOf(const Tree& tree, size_t index, bool element)
{
    if (!element) return tree.At(index).kind;
    return tree.packed[index] < 0 ? Tree::kInt : Tree::kUint;
}
}  // namespace

bool JsonValue::IsNull() const { return fTree && KindOf(*fTree, fIndex, fElement) == Tree::kNull; }
bool JsonValue::IsObject() const { return fTree && KindOf(*fTree, fIndex, fElement) == Tree::kObject; }
bool JsonValue::IsArray() const
{
    if (!fTree) return false;
    const Tree::Kind kind = KindOf(*fTree, fIndex, fElement);
    return kind == Tree::kArray || kind == Tree::kPackedArray;
}
bool JsonValue::IsString() const { return fTree && KindOf(*fTree, fIndex, fElement) == Tree::kString; }
bool JsonValue::IsBool() const
{
    if (!fTree) return false;
    const Tree::Kind kind = KindOf(*fTree, fIndex, fElement);
    return kind == Tree::kTrue || kind == Tree::kFalse;
}
bool JsonValue::IsNumber() const
{
    if (!fTree) return false;
    const Tree::Kind kind = KindOf(*fTree, fIndex, fElement);
    return kind == Tree::kInt || kind == Tree::kUint || kind == Tree::kDouble;
}
bool JsonValue::IsInt32() const
{
    if (!fTree) return false;
    if (fElement) return true;
    const Node& node = fTree->At(fIndex);
    return (node.kind == Tree::kInt && node.i >= INT32_MIN) || (node.kind == Tree::kUint && node.u <= INT32_MAX);
}
bool JsonValue::IsUint32() const
{
    if (!fTree) return false;
    if (fElement) return fTree->packed[fIndex] >= 0;
    const Node& node = fTree->At(fIndex);
    return node.kind == Tree::kUint && node.u <= UINT32_MAX;
}

JsonValue JsonValue::Get(std::string_view key) const
{
    if (!IsObject()) return {};
    const Node& object = fTree->At(fIndex);
    // Lengths are compared first.
    const char* const text = fTree->text.data();
    for (size_t i = 0, at = object.at; i < object.size; ++i, at += 2) {
        const Node& name = fTree->nodes[at];
        if (name.size == key.size() && std::memcmp(text + name.at, key.data(), key.size()) == 0)
            return JsonValue(fTree, at + 1, false);
    }
    return {};
}

size_t JsonValue::Size() const { return IsArray() ? fTree->At(fIndex).size : 0; }

JsonValue JsonValue::At(size_t index) const
{
    if (index >= Size()) return {};
    const Node& list = fTree->At(fIndex);
    return JsonValue(fTree, list.at + index, list.kind == Tree::kPackedArray);
}

size_t JsonValue::MemberCount() const { return IsObject() ? fTree->At(fIndex).size : 0; }

std::string_view JsonValue::MemberName(size_t index) const
{
    if (index >= MemberCount()) return {};
    const Node& name = fTree->At(fTree->At(fIndex).at + 2 * index);
    return {fTree->text.data() + name.at, name.size};
}

JsonValue JsonValue::MemberValue(size_t index) const
{
    if (index >= MemberCount()) return {};
    return JsonValue(fTree, fTree->At(fIndex).at + 2 * index + 1, false);
}

int32_t JsonValue::GetInt32() const
{
    if (!IsInt32()) return 0;
    if (fElement) return fTree->packed[fIndex];
    const Node& node = fTree->At(fIndex);
    return node.kind == Tree::kInt ? static_cast<int32_t>(node.i) : static_cast<int32_t>(node.u);
}
uint32_t JsonValue::GetUint32() const
{
    if (!IsUint32()) return 0;
    if (fElement) return static_cast<uint32_t>(fTree->packed[fIndex]);
    return static_cast<uint32_t>(fTree->At(fIndex).u);
}
double JsonValue::GetDouble() const
{
    if (!IsNumber()) return 0.0;
    if (fElement) return fTree->packed[fIndex];
    const Node& node = fTree->At(fIndex);
    if (node.kind == Tree::kInt) return static_cast<double>(node.i);
    if (node.kind == Tree::kUint) return static_cast<double>(node.u);
    return node.d;
}
bool JsonValue::GetBool() const { return fTree && !fElement && fTree->At(fIndex).kind == Tree::kTrue; }
std::string_view JsonValue::GetString() const
{
    if (!IsString()) return {};
    const Node& node = fTree->At(fIndex);
    return {fTree->text.data() + node.at, node.size};
}

bool JsonValue::GetNumbers(double* out, size_t count) const
{
    if (!fTree || fElement) return false;
    const Node& list = fTree->At(fIndex);
    if (list.size != count) return false;
    if (list.kind == Tree::kPackedArray) {
        for (size_t i = 0; i < count; ++i) out[i] = fTree->packed[list.at + i];
        return true;
    }
    if (list.kind != Tree::kArray) return false;
    for (size_t i = 0; i < count; ++i) {
        const Node& element = fTree->At(list.at + i);
        if (element.kind != Tree::kInt && element.kind != Tree::kUint && element.kind != Tree::kDouble) return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const Node& element = fTree->At(list.at + i);
        out[i] = element.kind == Tree::kInt    ? static_cast<double>(element.i)
                 : element.kind == Tree::kUint ? static_cast<double>(element.u)
                                               : element.d;
    }
    return true;
}

// ---- JsonDocument

namespace {
// Whether every byte of the text is below 0x80, looked at eight bytes at a time.
bool IsAscii(std::string_view text)
{
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t at = 0;
    uint64_t bits = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        bits |= word;
    }
    for (; at < text.size(); ++at) bits |= static_cast<unsigned char>(text[at]);
    return (bits & kHighBits) == 0;
}
}  // namespace

JsonDocument::JsonDocument() : fTree(std::make_unique<Tree>()) {}
JsonDocument::~JsonDocument() = default;

void JsonDocument::Clear() { fTree = std::make_unique<Tree>(); }

bool JsonDocument::Parse(std::string text)
{
    fError.clear();
    fErrorOffset = 0;
    Clear();
    if (const size_t zero = text.find('\0'); zero != std::string::npos) {
        fError = "a zero byte in the text";
        fErrorOffset = zero;
        return false;
    }
    auto tree = std::make_unique<Tree>();
    tree->nodes.clear();
    tree->text = std::move(text);
    // The library's check of UTF-8 reads the continuation bytes of a sequence cut off by the end of the text
    // before it sees that they are missing: zero bytes after the end are what it reads then.
    tree->text.append(8, '\0');
    // Text of ASCII alone is UTF-8 throughout, so the library's check of each byte of every string is only made
    // for text that has other bytes.
    constexpr unsigned kFlags = rj::kParseInsituFlag | rj::kParseNumbersAsStringsFlag;
    const bool ascii = IsAscii(tree->text);
    rj::ParseResult result;
    try {
        TreeBuilder builder(*tree, tree->text.data());
        rj::InsituStringStream stream(tree->text.data());
        rj::GenericReader<rj::UTF8<>, rj::UTF8<>, CheckedAllocator> reader;
        result = ascii ? reader.Parse<kFlags>(stream, builder)
                       : reader.Parse<kFlags | rj::kParseValidateEncodingFlag>(stream, builder);
        if (builder.fTooLarge) result.Set(rj::kParseErrorNumberTooBig, builder.fOffset);
        if (builder.fTooDeep) {
            // The reader stops just after the bracket that opens one level too many.
            fError = "values nested deeper than " + std::to_string(kMaxNesting) + " levels";
            fErrorOffset = result.Offset() - 1;
            return false;
        }
        if (!result.IsError()) builder.Finish();
    } catch (const std::exception& error) {
        fError = error.what();
        return false;
    }
    // Text whose first value begins with a closing bracket, a colon or a comma is called empty, as the host's
    // messages have always said of it, rather than an invalid value.
    if (result.Code() == rj::kParseErrorValueInvalid) {
        const size_t first = tree->text.find_first_not_of(" \t\n\r");
        if (first == result.Offset() && tree->text[first] != '\0' && std::strchr("}]:,", tree->text[first]) != nullptr)
            result.Set(rj::kParseErrorDocumentEmpty, first);
    }
    if (result.IsError()) {
        fError = rj::GetParseError_En(result.Code());
        fErrorOffset = result.Offset();
        return false;
    }
    fTree = std::move(tree);
    return true;
}

JsonValue JsonDocument::Root() const { return JsonValue(fTree.get(), fTree->root, false); }

bool JsonDocument::HasDuplicateNames() const { return fTree->duplicateKeys; }
