// The JSON text's tree read through its views: the members of JsonValue (JsonText.h).
#include "host/doc/JsonText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/doc/JsonText_Tree.h"

using namespace jsontext;

// A whole number's kind follows its sign: kInt holds only negative numbers, so just the lower
// bound needs a check, and kUint holds the rest, so just the upper one does. 2147483648 is a kUint
// above INT32_MAX and is refused. A packed element is stored as an int32_t and fits by
// construction.
bool JsonValue::IsInt32() const
{
    if (fElement) return true;
    if (fKind == kInt) return fTree->At(fIndex).i >= INT32_MIN;
    return fKind == kUint && fTree->At(fIndex).u <= INT32_MAX;
}
// The constructor gives a packed element kInt or kUint by its sign, so the kind check already
// turns away a negative element, and one that passes it fits without a look at its size.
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
    // Names and values alternate from object.at, so at steps by two and the value is the node
    // after its name: with object.at 10, the second name is node 12 and its value node 13. The
    // scan runs from the front, so a name given twice yields its first value.
    for (size_t i = 0, at = object.at; i < object.size; ++i, at += 2) {
        const Node& name = fTree->nodes[at];
        if (name.size == key.size() && SameBytes(text + name.at, key.data(), key.size()))
            return JsonValue(fTree, at + 1, false);
    }
    return {};
}

// A lookup for callers that ask for members in roughly the order of the text: next carries the
// place after the last hit, so a name asked for in order is found at the first comparison. A name
// that is not found leaves next as it was.
JsonValue JsonValue::Get(std::string_view key, size_t& next) const
{
    if (fKind != kObject) return {};
    const Node& object = fTree->At(fIndex);
    // Starting in the middle could find a later member of a repeated name. The flag covers the
    // whole tree, so one repeated name anywhere sends every such lookup to the front-to-back
    // search, which leaves next alone.
    if (fTree->duplicateKeys) return Get(key);
    const char* const text = fTree->Text();
    // next may come from a larger object; a place past the end starts again at the first member.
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

// Looks up count names in one pass and returns how many were found, the others being left absent
// in out. places, when given, is both read and written: it holds where each name stood in the last
// object, so a run of objects of one shape costs one comparison per name found.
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
        // A name whose data is null asks for nothing and matches no member, not even one with an
        // empty name.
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
        // The places are trusted only if they account for every member of the object. Were one
        // left over, it might be a name marked kNoPlace, or a repeat, so the full search below
        // decides.
        if (there && found == object.size) return found;
    }
    // The attempt by places may have filled part of out before it failed.
    for (size_t i = 0; i < count; ++i) out[i] = JsonValue();
    size_t expected = 0, found = 0;  // the name the next member is compared with first
    for (size_t member = 0; member < object.size && found < count; ++member) {
        const Node& name = members[2 * member];
        // Tries the names in a circle from expected. For names a, b, c and members a, c, b: a
        // matches at once, c on the second try after b, and b on the second try after a.
        for (size_t tried = 0, i = expected; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
            if (!named(name, names[i])) continue;
            // A repeated member keeps its first value, as Get does, and is not counted again.
            if (!out[i].IsPresent()) {
                out[i] = JsonValue(fTree, object.at + 2 * member + 1, false);
                ++found;
            }
            expected = i + 1 == count ? 0 : i + 1;
            break;
        }
    }
    // Turns a value's node back into its member's number: with object.at 10, node 15 gives (15 -
    // 10 - 1) / 2 = 2.
    if (places)
        for (size_t i = 0; i < count; ++i) places[i] = out[i].IsPresent() ? (out[i].fIndex - object.at - 1) / 2 : kNoPlace;
    return found;
}

namespace {

// The node of a value; an element of a packed list becomes the node of a whole number.
Node NodeOf(const Tree& tree, size_t index, bool element)
{
    // The sign picks the kind just as the builder does, so a packed number and a number in a node
    // compare alike.
    if (!element) return tree.At(index);
    Node number;
    const int32_t value = tree.packed[index];
    number.kind = value < 0 ? Tree::kInt : Tree::kUint;
    if (value < 0) number.i = value;
    else number.u = static_cast<uint64_t>(value);
    return number;
}

// Each offset counts in its own tree's text, so the two nodes may come from different trees.
bool SameText(const Tree& ta, const Node& a, const Tree& tb, const Node& b)
{
    if (a.size != b.size) return false;
    return SameBytes(ta.Text() + a.at, tb.Text() + b.at, a.size);
}

// Declared ahead because lists and their elements are compared by mutual recursion.
bool SameValues(const Tree& ta, size_t ia, bool ea, const Tree& tb, size_t ib, bool eb);

// Two nodes of values that are not packed elements.
bool SameNodes(const Tree& ta, const Node& a, const Tree& tb, const Node& b)
{
    // Packed or not is a matter of storage, so both kinds count as a list. With one side packed,
    // the elements go through SameValues, which makes nodes of the packed ones.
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
    // Numbers of different kinds differ even when equal in value: 1 is a kUint and 1.0 a kDouble.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Tree::kObject:
        if (a.size != b.size) return false;
        // Members are compared in their order, so the same members in another order make a
        // different object.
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

// An absent value is the same only as another absent one; a JSON null has a node and so differs
// from it.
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
    // Only the values of the root's own members qualify: they stand at odd distances from root.at,
    // the names at even ones.
    if (fIndex <= root.at || fIndex >= root.at + 2 * size_t(root.size) || (fIndex - root.at) % 2 != 1) return {};
    // Nothing in the object was decoded, so each name stands where it was read, in its quotes: the value's text
    // begins after its name's colon and ends before the comma in front of the next name, or before the brace
    // that closes the object, spaces around it left out.
    const char* const text = fTree->Text();
    const auto space = [text](size_t at) { return IsSpace(text[at]); };
    const Node& name = fTree->At(fIndex - 1);
    // In {"a": 12, "b":3} the name a is at offset 2, so begin starts at the colon, 4, and moves to
    // 6. The next name is at 11, so end starts at its quote, 10, and steps back over the space and
    // the comma to 8, leaving 12.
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
    // For a packed list the index counts in the packed numbers, not the nodes; the last argument
    // tells the view which.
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

// Gives 0 for anything that does not fit, so a caller that must tell this from a real 0 asks
// IsInt32 first.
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
    // Whole numbers beyond 2^53 may be rounded here, as a double cannot hold them all.
    if (node.kind == Tree::kUint) return static_cast<double>(node.u);
    return node.d;
}
bool JsonValue::GetBool() const { return fKind == kTrue; }
// The view points into the tree's text and is good only while that text stays in place.
std::string_view JsonValue::GetString() const
{
    if (!IsString()) return {};
    const Node& node = fTree->At(fIndex);
    return {fTree->Text() + node.at, node.size};
}

// Succeeds only for a list of exactly count numbers; otherwise out is untouched.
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
    // Writes as it goes, so a failure midway leaves the target partly filled; both uses below
    // allow for that.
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

// Unlike GetNumbers, this empties out first and leaves it empty on failure.
bool JsonValue::GetUint32s(std::vector<uint32_t>& out) const
{
    out.clear();
    // A packed element's index counts in the packed numbers, so it must not be used to fetch a
    // node.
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
    // One element above INT32_MAX keeps a list from being packed, so [1, 3000000000] arrives here
    // as nodes and is still accepted.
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
