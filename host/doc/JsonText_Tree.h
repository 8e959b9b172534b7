// Private to the JSON text's sources (JsonText.cpp and JsonText_<part>.cpp): the tree of parsed values that
// JsonValue views, and the builder that both readers hand their events to. The builder's handlers are defined in
// the class, so that each reader's loop has them built in.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/doc/JsonText.h"
#include "host/doc/JsonText_Allocator.h"

namespace [[gnu::visibility("hidden")]] jsontext {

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

// The spaces JSON allows between its tokens.
inline bool IsSpace(char c) { return c <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t'); }

// The lengths of the texts the readers hand over: RapidJSON's SizeType (JsonText_LibraryReader.cpp checks it).
using SizeType = unsigned;

// The library hands numbers over as their text and they are converted here: whole numbers by from_chars, the
// others by the C library's strtod in the "C" locale, which rounds every text correctly. The library's own
// conversion of long significands with large exponents indexes its tables out of bounds, and its results can
// differ from the nearest double, so that a number read and written again would not read the same.
inline locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace jsontext

// The parsed values. Every value but an element of a list of 32-bit whole numbers is a node of sixteen bytes;
// the nodes of a list's elements, or of an object's names and values in turn, follow one another, so a
// container names its first child and their count. Texts stay in the text, which is parsed in place. The
// elements of lists made only of 32-bit whole numbers (the runs of stories, the UIDs of lists) are packed,
// four bytes each. A tree that holds no node has not been read: its root is null.
struct [[gnu::visibility("hidden")]] JsonValue::Tree {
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
    jsontext::FlatList<Node> nodes;
    jsontext::FlatList<int32_t> packed;
    size_t root = 0;
    bool duplicateKeys = false;  // some object of the text has a member name twice
    // For an element that ParseEach hands over, an object in which nothing was decoded in place: the offset of
    // the brace that closes it. The text of each member's value stands between its name and the next member's
    // name (or this brace), so it is found when asked for. kNoSource for any other tree.
    size_t sourceEnd = kNoSource;

    const char* Text() const { return base ? base : text.data(); }
    const Node& At(size_t index) const { return nodes[index]; }
};

// Made only by the JSON text's sources, where views are made many at a time: built into its callers.
[[gnu::always_inline]] inline JsonValue::JsonValue(const Tree* tree, size_t index, bool element)
    : fTree(tree),
      fIndex(index),
      fElement(element),
      fKind(static_cast<Kind>(element ? (tree->packed[index] < 0 ? Tree::kInt : Tree::kUint) : tree->At(index).kind))
{
}

namespace [[gnu::visibility("hidden")]] jsontext {

using Tree = JsonValue::Tree;
using Node = Tree::Node;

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
    bool String(const char* str, SizeType length, bool)
    {
        Node node;
        node.kind = Tree::kString;
        node.size = length;
        node.at = static_cast<uint64_t>(str - fText);
        Add(node);
        return true;
    }
    bool Key(const char* str, SizeType length, bool copy) { return String(str, length, copy); }
    // The reader descends on the call stack, a few frames a level: text nested deeper than kMaxNesting is
    // refused before the stack can run out.
    bool StartObject() { return Open(true); }
    bool StartArray() { return Open(false); }
    bool EndObject(SizeType)
    {
        End();
        return true;
    }
    bool EndArray(SizeType)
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
    bool RawNumber(const char* str, SizeType length, bool)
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

}  // namespace jsontext
