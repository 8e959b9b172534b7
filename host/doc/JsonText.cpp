#include "host/doc/JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#include <rapidjson/internal/dtoa.h>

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

// Zero bytes put after the text while it is read: the library's check of UTF-8 reads the continuation bytes of
// a sequence cut off by the end of the text before it sees that they are missing, and the host's reader looks
// at the bytes of a string sixteen at a time, never from past the first zero.
constexpr size_t kPadding = 16;

// Whether the count bytes at a and at b are the same. Names and short texts are compared in a few loads, from both
// ends of the run, rather than through a call.
inline bool SameBytes(const char* a, const char* b, size_t count)
{
    const auto load = [](const char* at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    if (count >= 8 && count <= 16)
        return ((load(a, uint64_t()) ^ load(b, uint64_t())) | (load(a + count - 8, uint64_t()) ^ load(b + count - 8, uint64_t()))) == 0;
    if (count >= 4 && count < 8)
        return ((load(a, uint32_t()) ^ load(b, uint32_t())) | (load(a + count - 4, uint32_t()) ^ load(b + count - 4, uint32_t()))) == 0;
    if (count < 4)  // the first, middle and last bytes are all of them
        return count == 0 || (a[0] == b[0] && a[count / 2] == b[count / 2] && a[count - 1] == b[count - 1]);
    return std::memcmp(a, b, count) == 0;
}

// A list of plain values in one block of memory from malloc, doubled by realloc as it grows (which may move a
// large block by remapping its pages rather than by copying it): reaching an element is one index, and a run of
// elements is copied in at once.
template <typename T>
class FlatList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    FlatList() = default;
    FlatList(const FlatList&) = delete;
    FlatList& operator=(const FlatList&) = delete;
    ~FlatList() { std::free(fData); }

    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    T* data() { return fData; }
    const T* data() const { return fData; }
    T& operator[](size_t index) { return fData[index]; }
    const T& operator[](size_t index) const { return fData[index]; }
    const T& back() const { return fData[fSize - 1]; }
    // Keeps the first size elements (all of them empties the list), and the room for what comes next.
    void resize_down(size_t size) { fSize = size; }
    void push_back(const T& value)
    {
        if (fSize == fCapacity) Grow(1);
        fData[fSize++] = value;
    }
    // Room for count elements in all, so that the list does not grow until it holds more.
    void reserve(size_t count)
    {
        if (count > fCapacity) Grow(count - fSize);
    }
    // Room for count more elements at the end, which the caller fills.
    T* extend(size_t count)
    {
        if (fCapacity - fSize < count) Grow(count);
        T* const at = fData + fSize;
        fSize += count;
        return at;
    }
    void append(const T* first, size_t count)
    {
        if (count == 0) return;
        T* const to = extend(count);
        // Most runs are short (the values of a small object or list): those are copied here, a constant size at a
        // time, rather than through a call.
        constexpr size_t kStep = 32 / sizeof(T);
        if (count <= 4 * kStep) {
            size_t i = 0;
            for (; i + kStep <= count; i += kStep) std::memcpy(to + i, first + i, kStep * sizeof(T));
            for (; i < count; ++i) to[i] = first[i];
        } else {
            std::memcpy(to, first, count * sizeof(T));
        }
    }

private:
    [[gnu::noinline]] void Grow(size_t count)
    {
        const size_t capacity = std::max({fSize + count, 2 * fCapacity, size_t(64)});
        if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* const block = std::realloc(fData, capacity * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        fData = static_cast<T*>(block);
        fCapacity = capacity;
    }

    T* fData = nullptr;
    size_t fSize = 0;
    size_t fCapacity = 0;
};

}  // namespace

// The parsed values. Every value but an element of a list of 32-bit whole numbers is a node of sixteen bytes;
// the nodes of a list's elements, or of an object's names and values in turn, follow one another, so a
// container names its first child and their count. Texts stay in the text, which is parsed in place. The
// elements of lists made only of 32-bit whole numbers (the runs of stories, the UIDs of lists) are packed,
// four bytes each. A tree that holds no node has not been read: its root is null.
struct JsonValue::Tree {
    // The kinds of the views, held in four bytes, which a store into the tree cannot be mistaken for a text's.
    enum Kind : uint32_t {
        kNull = JsonValue::kNull,
        kFalse = JsonValue::kFalse,
        kTrue = JsonValue::kTrue,
        kInt = JsonValue::kInt,
        kUint = JsonValue::kUint,
        kDouble = JsonValue::kDouble,
        kString = JsonValue::kString,
        kArray = JsonValue::kArray,
        kPackedArray = JsonValue::kPackedArray,
        kObject = JsonValue::kObject,
    };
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

    static constexpr size_t kNoSource = ~size_t(0);

    std::string text;
    const char* base = nullptr;  // the text the nodes' offsets count in: text, or another tree's
    FlatList<Node> nodes;
    FlatList<int32_t> packed;
    size_t root = 0;
    bool duplicateKeys = false;  // some object of the text has a member name twice
    // For an element that ParseEach hands over, an object in which nothing was decoded in place: the offset of
    // the brace that closes it. The text of each member's value stands between its name and the next member's
    // name (or this brace), so it is found when asked for. kNoSource for any other tree.
    size_t sourceEnd = kNoSource;

    const char* Text() const { return base ? base : text.data(); }
    const Node& At(size_t index) const { return nodes[index]; }
};

// Made only here, where views are made many at a time: built into its callers.
[[gnu::always_inline]] inline JsonValue::JsonValue(const Tree* tree, size_t index, bool element)
    : fTree(tree),
      fIndex(index),
      fElement(element),
      fKind(static_cast<Kind>(element ? (tree->packed[index] < 0 ? Tree::kInt : Tree::kUint) : tree->At(index).kind))
{
}

namespace {

using Tree = JsonValue::Tree;
using Node = Tree::Node;

// The root of a document that holds no values: null.
const Tree& NullTree()
{
    struct HoldingNull : Tree {
        HoldingNull() { nodes.push_back(Node()); }
    };
    static const HoldingNull tree;
    return tree;
}

// Builds the tree from the reader's events. The children of the open containers wait on a stack and are copied
// into the tree, all at once, when their container ends; a list holds its elements as packed numbers while they
// are all 32-bit whole numbers.
class TreeBuilder {
public:
    // The builder of a value that stands levels deep in its text refuses nesting kMaxNesting - levels deep.
    TreeBuilder(Tree& tree, const char* text, size_t levels = 0)
        : fTree(tree), fText(text), fMaxOpen(JsonDocument::kMaxNesting - levels)
    {
    }
    // Builds the next value into the tree, emptied, keeping the room both had.
    void Restart()
    {
        fTree.nodes.resize_down(0);
        fTree.packed.resize_down(0);
        fTree.root = 0;
        fTree.duplicateKeys = false;
        fTree.sourceEnd = Tree::kNoSource;
        fDepth = 0;
        fPacking = false;
        fStack.resize_down(0);
        fPackStack.resize_down(0);
    }

    bool Null()
    {
        Add(Node());
        return true;
    }
    bool Bool(bool b)
    {
        Node node;
        node.kind = b ? Tree::kTrue : Tree::kFalse;
        Add(node);
        return true;
    }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned i) { return Uint64(i); }
    bool Int64(int64_t i)
    {
        if (i >= 0) return Uint64(static_cast<uint64_t>(i));
        if (i >= INT32_MIN && fPacking) {
            fPackStack.push_back(static_cast<int32_t>(i));
            return true;
        }
        Node node;
        node.kind = Tree::kInt;
        node.i = i;
        Add(node);
        return true;
    }
    bool Uint64(uint64_t u)
    {
        if (u <= INT32_MAX && fPacking) {
            fPackStack.push_back(static_cast<int32_t>(u));
            return true;
        }
        Node node;
        node.kind = Tree::kUint;
        node.u = u;
        Add(node);
        return true;
    }
    bool Double(double d)
    {
        Node node;
        node.kind = Tree::kDouble;
        node.d = d;
        Add(node);
        return true;
    }
    bool String(const char* str, rj::SizeType length, bool)
    {
        Node node;
        node.kind = Tree::kString;
        node.size = length;
        node.at = static_cast<uint64_t>(str - fText);
        Add(node);
        return true;
    }
    bool Key(const char* str, rj::SizeType length, bool copy) { return String(str, length, copy); }
    // The reader descends on the call stack, a few frames a level: text nested deeper than kMaxNesting is
    // refused before the stack can run out.
    bool StartObject() { return Open(true); }
    bool StartArray() { return Open(false); }
    bool EndObject(rj::SizeType)
    {
        End();
        return true;
    }
    bool EndArray(rj::SizeType)
    {
        End();
        return true;
    }
    // An object or a list with nothing in it, as its start and its end make it.
    bool Empty(bool object)
    {
        if (fDepth >= fMaxOpen) return TooDeep();
        Node node;
        node.kind = object ? Tree::kObject : Tree::kPackedArray;
        node.at = object ? fTree.nodes.size() : fTree.packed.size();
        Add(node);
        return true;
    }
    // The text of the last name or text given, while its container is open.
    std::string_view LastString() const
    {
        const Node& node = fStack.back();
        return {fText + node.at, node.size};
    }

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
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    static bool ShortDecimal(const char* at, const char* last, double& value)
    {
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
    struct OpenContainer {
        size_t stackStart;  // its first child on the stack
        size_t packStart;   // its first element on the packed stack
        bool object;
        bool packed;        // a list whose elements so far are all on the packed stack
    };

    bool TooDeep()
    {
        fTooDeep = true;
        return false;
    }
    bool Open(bool object)
    {
        if (fDepth >= fMaxOpen) return TooDeep();
        // A list that holds a container is no list of numbers: its elements become nodes now, so that a
        // container's end never has a packed list around it.
        Unpacked();
        fOpen[fDepth++] = {fStack.size(), fPackStack.size(), object, !object};
        fPacking = !object;
        return true;
    }
    // Called for every value but a packed number.
    void Add(const Node& node)
    {
        Unpacked();
        fStack.push_back(node);
    }
    // Before a value that is not a packed number: the innermost list, when packed, holds something else after
    // all (most often from its first element on).
    void Unpacked()
    {
        if (fPacking) [[unlikely]] {
            OpenContainer& open = fOpen[fDepth - 1];
            if (fPackStack.size() > open.packStart) Unpack(open);
            open.packed = false;
            fPacking = false;
        }
    }
    // The packed elements of a list that holds something else after all become nodes.
    [[gnu::noinline]] void Unpack(const OpenContainer& open)
    {
        const size_t count = fPackStack.size() - open.packStart;
        Node* out = fStack.extend(count);
        for (size_t i = open.packStart; i < open.packStart + count; ++i, ++out) {
            *out = Node();
            out->kind = fPackStack[i] < 0 ? Tree::kInt : Tree::kUint;
            if (fPackStack[i] < 0) out->i = fPackStack[i];
            else out->u = static_cast<uint64_t>(fPackStack[i]);
        }
        fPackStack.resize_down(open.packStart);
    }
    void End()
    {
        const OpenContainer& open = fOpen[--fDepth];
        Node container;
        if (open.packed) {
            const size_t count = fPackStack.size() - open.packStart;
            container.kind = Tree::kPackedArray;
            container.size = static_cast<uint32_t>(count);
            container.at = fTree.packed.size();
            fTree.packed.append(fPackStack.data() + open.packStart, count);
            fPackStack.resize_down(open.packStart);
        } else {
            const size_t children = fStack.size() - open.stackStart;
            const Node* const first = fStack.data() + open.stackStart;
            if (open.object) {
                container.kind = Tree::kObject;
                container.size = static_cast<uint32_t>(children / 2);
                if (children > 2 && !fTree.duplicateKeys) fTree.duplicateKeys = HasDuplicateKey(first, children / 2);
            } else {
                container.kind = Tree::kArray;
                container.size = static_cast<uint32_t>(children);
            }
            container.at = fTree.nodes.size();
            fTree.nodes.append(first, children);
            fStack.resize_down(open.stackStart);
        }
        // What holds the container is an object or a list of nodes (Open saw to it).
        fPacking = false;
        fStack.push_back(container);
    }

    bool SameName(const Node& a, const Node& b) const
    {
        return a.size == b.size && SameBytes(fText + a.at, fText + b.at, a.size);
    }
    // Whether two of the members of an object have one name (keys are the names' nodes, every other node from
    // the first): each pair of a small object is compared (most differ in their length), a large one's names
    // sorted.
    [[gnu::noinline]] bool HasDuplicateKey(const Node* keys, size_t members)
    {
        if (members <= 16) {
            for (size_t a = 1; a < members; ++a)
                for (size_t b = 0; b < a; ++b)
                    if (SameName(keys[2 * a], keys[2 * b])) return true;
            return false;
        }
        fNames.clear();
        for (size_t m = 0; m < members; ++m) fNames.emplace_back(fText + keys[2 * m].at, keys[2 * m].size);
        std::sort(fNames.begin(), fNames.end());
        return std::adjacent_find(fNames.begin(), fNames.end()) != fNames.end();
    }

    Tree& fTree;
    const char* fText;
    size_t fMaxOpen;
    size_t fDepth = 0;      // containers open
    bool fPacking = false;  // the innermost open container is a list whose elements are all packed
    std::array<OpenContainer, JsonDocument::kMaxNesting> fOpen;
    FlatList<Node> fStack;
    FlatList<int32_t> fPackStack;
    std::vector<std::string_view> fNames;
};

}  // namespace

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

    static bool IsSpace(char c) { return c <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t'); }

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
        const auto length = static_cast<rj::SizeType>(at - start);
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
        const auto length = static_cast<rj::SizeType>(out - start);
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
        return fBuilder.RawNumber(start, static_cast<rj::SizeType>(length), false);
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

// ---- JsonWriter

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

// ---- JsonValue

bool JsonValue::IsInt32() const
{
    if (fElement) return true;
    if (fKind == kInt) return fTree->At(fIndex).i >= INT32_MIN;
    return fKind == kUint && fTree->At(fIndex).u <= INT32_MAX;
}
bool JsonValue::IsUint32() const
{
    if (fKind != kUint) return false;
    return fElement || fTree->At(fIndex).u <= UINT32_MAX;
}

JsonValue JsonValue::Get(std::string_view key) const
{
    if (!IsObject()) return {};
    const Node& object = fTree->At(fIndex);
    // Lengths are compared first.
    const char* const text = fTree->Text();
    for (size_t i = 0, at = object.at; i < object.size; ++i, at += 2) {
        const Node& name = fTree->nodes[at];
        if (name.size == key.size() && SameBytes(text + name.at, key.data(), key.size()))
            return JsonValue(fTree, at + 1, false);
    }
    return {};
}

JsonValue JsonValue::Get(std::string_view key, size_t& next) const
{
    if (fKind != kObject) return {};
    const Node& object = fTree->At(fIndex);
    if (fTree->duplicateKeys) return Get(key);
    const char* const text = fTree->Text();
    const size_t start = next < object.size ? next : 0;
    const auto named = [&](const Node& name) {
        return name.size == key.size() && SameBytes(text + name.at, key.data(), key.size());
    };
    const auto found = [&](size_t member) {
        next = member + 1;
        return JsonValue(fTree, object.at + 2 * member + 1, false);
    };
    const Node* const names = fTree->nodes.data() + object.at;
    // From next to the end, then from the start to next.
    for (size_t member = start; member < object.size; ++member)
        if (named(names[2 * member])) return found(member);
    for (size_t member = 0; member < start; ++member)
        if (named(names[2 * member])) return found(member);
    return {};
}

size_t JsonValue::GetMembers(const std::string_view* names, size_t count, JsonValue* out, size_t* places) const
{
    if (fKind != kObject || count == 0) {
        for (size_t i = 0; i < count; ++i) out[i] = JsonValue();
        return 0;
    }
    const Node& object = fTree->At(fIndex);
    const Node* const members = fTree->nodes.data() + object.at;  // names and values in turn
    const char* const text = fTree->Text();
    const auto named = [text](const Node& name, std::string_view wanted) {
        return wanted.data() != nullptr && wanted.size() == name.size && SameBytes(text + name.at, wanted.data(), name.size);
    };
    if (places) {
        // Each member where the places say: as many names found there as the object has members.
        size_t found = 0;
        bool there = true;
        for (size_t i = 0; i < count && there; ++i) {
            const size_t place = places[i];
            if (place == kNoPlace) {
                out[i] = JsonValue();
                continue;
            }
            there = place < object.size && named(members[2 * place], names[i]);
            if (there) {
                out[i] = JsonValue(fTree, object.at + 2 * place + 1, false);
                ++found;
            }
        }
        if (there && found == object.size) return found;
    }
    for (size_t i = 0; i < count; ++i) out[i] = JsonValue();
    size_t expected = 0, found = 0;  // the name the next member is compared with first
    for (size_t member = 0; member < object.size && found < count; ++member) {
        const Node& name = members[2 * member];
        for (size_t tried = 0, i = expected; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
            if (!named(name, names[i])) continue;
            if (!out[i].IsPresent()) {
                out[i] = JsonValue(fTree, object.at + 2 * member + 1, false);
                ++found;
            }
            expected = i + 1 == count ? 0 : i + 1;
            break;
        }
    }
    if (places)
        for (size_t i = 0; i < count; ++i) places[i] = out[i].IsPresent() ? (out[i].fIndex - object.at - 1) / 2 : kNoPlace;
    return found;
}

namespace {

// The node of a value; an element of a packed list becomes the node of a whole number.
Node NodeOf(const Tree& tree, size_t index, bool element)
{
    if (!element) return tree.At(index);
    Node number;
    const int32_t value = tree.packed[index];
    number.kind = value < 0 ? Tree::kInt : Tree::kUint;
    if (value < 0) number.i = value;
    else number.u = static_cast<uint64_t>(value);
    return number;
}

bool SameText(const Tree& ta, const Node& a, const Tree& tb, const Node& b)
{
    if (a.size != b.size) return false;
    return SameBytes(ta.Text() + a.at, tb.Text() + b.at, a.size);
}

bool SameValues(const Tree& ta, size_t ia, bool ea, const Tree& tb, size_t ib, bool eb);

// Two nodes of values that are not packed elements.
bool SameNodes(const Tree& ta, const Node& a, const Tree& tb, const Node& b)
{
    const auto list = [](Tree::Kind kind) { return kind == Tree::kArray || kind == Tree::kPackedArray; };
    if (list(a.kind) || list(b.kind)) {
        if (!list(a.kind) || !list(b.kind) || a.size != b.size) return false;
        const bool pa = a.kind == Tree::kPackedArray, pb = b.kind == Tree::kPackedArray;
        if (pa && pb) {
            for (size_t i = 0; i < a.size; ++i)
                if (ta.packed[a.at + i] != tb.packed[b.at + i]) return false;
            return true;
        }
        for (size_t i = 0; i < a.size; ++i)
            if (!SameValues(ta, a.at + i, pa, tb, b.at + i, pb)) return false;
        return true;
    }
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Tree::kObject:
        if (a.size != b.size) return false;
        for (size_t i = 0; i < a.size; ++i)
            if (!SameText(ta, ta.At(a.at + 2 * i), tb, tb.At(b.at + 2 * i)) ||
                !SameNodes(ta, ta.At(a.at + 2 * i + 1), tb, tb.At(b.at + 2 * i + 1)))
                return false;
        return true;
    case Tree::kString: return SameText(ta, a, tb, b);
    case Tree::kInt:
    case Tree::kUint:
    case Tree::kDouble: return a.u == b.u;  // the bits of the value, whichever member holds it
    default: return true;  // null, false, true
    }
}

bool SameValues(const Tree& ta, size_t ia, bool ea, const Tree& tb, size_t ib, bool eb)
{
    if (!ea && !eb) return SameNodes(ta, ta.At(ia), tb, tb.At(ib));
    return SameNodes(ta, NodeOf(ta, ia, ea), tb, NodeOf(tb, ib, eb));
}

}  // namespace

bool JsonValue::SameAs(JsonValue other) const
{
    if (!fTree || !other.fTree) return !fTree && !other.fTree;
    return SameValues(*fTree, fIndex, fElement, *other.fTree, other.fIndex, other.fElement);
}

std::string_view JsonValue::SourceText() const
{
    if (!fTree || fElement || fTree->sourceEnd == Tree::kNoSource) return {};
    const Node& root = fTree->At(fTree->root);
    if (root.kind != Tree::kObject) return {};
    if (fIndex <= root.at || fIndex >= root.at + 2 * size_t(root.size) || (fIndex - root.at) % 2 != 1) return {};
    // Nothing in the object was decoded, so each name stands where it was read, in its quotes: the value's text
    // begins after its name's colon and ends before the comma in front of the next name, or before the brace
    // that closes the object, spaces around it left out.
    const char* const text = fTree->Text();
    const auto space = [text](size_t at) { return DirectReader::IsSpace(text[at]); };
    const Node& name = fTree->At(fIndex - 1);
    size_t begin = name.at + name.size + 1;
    while (space(begin)) ++begin;
    ++begin;  // the colon
    while (space(begin)) ++begin;
    const bool last = fIndex + 1 == root.at + 2 * size_t(root.size);
    size_t end = last ? fTree->sourceEnd : fTree->At(fIndex + 1).at - 1;
    while (space(end - 1)) --end;
    if (!last) {
        --end;  // the comma
        while (space(end - 1)) --end;
    }
    return {text + begin, end - begin};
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
    return {fTree->Text() + name.at, name.size};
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
bool JsonValue::GetBool() const { return fKind == kTrue; }
std::string_view JsonValue::GetString() const
{
    if (!IsString()) return {};
    const Node& node = fTree->At(fIndex);
    return {fTree->Text() + node.at, node.size};
}

bool JsonValue::GetNumbers(double* out, size_t count) const
{
    if (!IsArray()) return false;
    const Node& list = fTree->At(fIndex);
    if (list.size != count) return false;
    if (list.kind == Tree::kPackedArray) {
        for (size_t i = 0; i < count; ++i) out[i] = fTree->packed[list.at + i];
        return true;
    }
    const Node* const elements = fTree->nodes.data() + list.at;
    const auto read = [elements, count](double* to) {
        for (size_t i = 0; i < count; ++i) {
            const Node& number = elements[i];
            if (number.kind == Tree::kDouble) to[i] = number.d;
            else if (number.kind == Tree::kUint) to[i] = static_cast<double>(number.u);
            else if (number.kind == Tree::kInt) to[i] = static_cast<double>(number.i);
            else return false;
        }
        return true;
    };
    // A short list (a rectangle, a matrix) is read in one pass into a copy; a longer one is looked at first, so
    // that out is left as it was when an element is no number.
    if (count <= 16) {
        double numbers[16];
        if (!read(numbers)) return false;
        std::copy(numbers, numbers + count, out);
        return true;
    }
    for (size_t i = 0; i < count; ++i)
        if (elements[i].kind != Tree::kInt && elements[i].kind != Tree::kUint && elements[i].kind != Tree::kDouble) return false;
    return read(out);
}

bool JsonValue::GetUint32s(std::vector<uint32_t>& out) const
{
    out.clear();
    if (!fTree || fElement) return false;
    const Node& list = fTree->At(fIndex);
    if (list.kind == Tree::kPackedArray) {
        out.resize(list.size);
        for (size_t i = 0; i < list.size; ++i) {
            const int32_t element = fTree->packed[list.at + i];
            if (element < 0) {
                out.clear();
                return false;
            }
            out[i] = static_cast<uint32_t>(element);
        }
        return true;
    }
    if (list.kind != Tree::kArray) return false;
    out.resize(list.size);
    for (size_t i = 0; i < list.size; ++i) {
        const Node& element = fTree->At(list.at + i);
        if (element.kind != Tree::kUint || element.u > UINT32_MAX) {
            out.clear();
            return false;
        }
        out[i] = static_cast<uint32_t>(element.u);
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

// A document that holds no values has no tree: its root is the null that NullTree holds.
JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

void JsonDocument::Clear()
{
    fTree.reset();
    fOriginal.clear();
}

bool JsonDocument::Parse(std::string text) { return Read(std::move(text), true); }
bool JsonDocument::ParseWithLibrary(std::string text) { return Read(std::move(text), false); }

bool JsonDocument::Read(std::string text, bool direct)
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
    tree->text = std::move(text);
    tree->text.append(kPadding, '\0');
    // Text of ASCII alone is UTF-8 throughout, so the library's check of each byte of every string is only made
    // for text that has other bytes.
    constexpr unsigned kFlags = rj::kParseInsituFlag | rj::kParseNumbersAsStringsFlag;
    rj::ParseResult result;
    try {
        // The host's reader reads what it can be sure of; the rest, faults above all, is read by the library.
        std::string original;
        if (direct) {
            // A file of the host's holds a value for about every six bytes of its text: room for as many, so that
            // a long text is not copied as its values grow.
            tree->nodes.reserve(tree->text.size() / 6);
            TreeBuilder builder(*tree, tree->text.data());
            if (DirectReader(tree->text.data(), builder, original, tree->text).Read()) {
                builder.Finish();
                fTree = std::move(tree);
                return true;
            }
        }
        if (!original.empty()) tree->text = std::move(original);
        std::string whole = std::move(tree->text);
        tree = std::make_unique<Tree>();
        tree->text = std::move(whole);
        const bool ascii = IsAscii(tree->text);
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

bool JsonDocument::ParseEach(std::string& text, std::string_view list,
                             const std::function<bool(JsonValue element, size_t index)>& each)
{
    fError.clear();
    fErrorOffset = 0;
    Clear();
    if (text.find('\0') != std::string::npos) return false;
    auto tree = std::make_unique<Tree>();
    tree->text = std::move(text);
    tree->text.append(kPadding, '\0');  // as Read does
    std::string original;
    bool read = false;
    try {
        Tree element;
        element.base = tree->text.data();
        TreeBuilder builder(*tree, tree->text.data());
        TreeBuilder elements(element, tree->text.data(), 2);  // an element stands in the root's list
        DirectReader reader(tree->text.data(), builder, original, tree->text);
        read = reader.ReadEach(list, elements, element, [&](const Tree& values, size_t index) {
            return each(JsonValue(&values, values.root, false), index);
        });
        if (read) builder.Finish();
    } catch (const std::exception&) {
        read = false;
    }
    if (read) {
        fTree = std::move(tree);
        fOriginal = std::move(original);
        return true;
    }
    if (!original.empty()) tree->text = std::move(original);
    tree->text.resize(tree->text.size() - kPadding);
    text = std::move(tree->text);
    return false;
}

std::string JsonDocument::GiveBackText()
{
    std::string text = !fOriginal.empty() ? std::move(fOriginal) : fTree ? std::move(fTree->text) : std::string();
    fOriginal.clear();
    Clear();
    if (text.size() >= kPadding) text.resize(text.size() - kPadding);  // the zero bytes the reading put after it
    return text;
}

JsonValue JsonDocument::Root() const
{
    if (!fTree || fTree->nodes.empty()) return JsonValue(&NullTree(), 0, false);
    return JsonValue(fTree.get(), fTree->root, false);
}

bool JsonDocument::HasDuplicateNames() const { return fTree && fTree->duplicateKeys; }
