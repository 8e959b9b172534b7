// The JSON text's document: which reader reads a text, and the text and tree it keeps. The parts are sources of
// their own: the allocator (JsonText_Allocator.h), the tree and its builder (JsonText_Tree.h, JsonText_Tree.cpp),
// the host's own reader (JsonText_FastReader.cpp), RapidJSON's reader (JsonText_LibraryReader.cpp) and the writer
// (JsonText_Writer.cpp).
#include "host/doc/JsonText.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "host/doc/JsonText_FastReader.h"
#include "host/doc/JsonText_LibraryReader.h"
#include "host/doc/JsonText_Tree.h"

using namespace jsontext;

namespace {

// The root of a document that holds no values: null.
const Tree& NullTree()
{
    struct HoldingNull : Tree {
        HoldingNull() { nodes.push_back(Node()); }
    };
    static const HoldingNull tree;
    return tree;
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
    LibraryReading reading;
    try {
        // The host's reader reads what it can be sure of; the rest, faults above all, is read by the library.
        std::string original;
        if (direct) {
            // A file of the host's holds a value for about every six bytes of its text: room for as many, so that
            // a long text is not copied as its values grow.
            tree->nodes.reserve(tree->text.size() / 6);
            TreeBuilder builder(*tree, tree->text.data());
            if (ReadFast(tree->text.data(), builder, original, tree->text)) {
                builder.Finish();
                fTree = std::move(tree);
                return true;
            }
        }
        if (!original.empty()) tree->text = std::move(original);
        std::string whole = std::move(tree->text);
        tree = std::make_unique<Tree>();
        tree->text = std::move(whole);
        reading = ReadWithLibrary(*tree);
        if (reading.tooDeep) {
            fError = "values nested deeper than " + std::to_string(kMaxNesting) + " levels";
            fErrorOffset = reading.offset;
            return false;
        }
    } catch (const std::exception& error) {
        fError = error.what();
        return false;
    }
    if (reading.message) {
        fError = reading.message;
        fErrorOffset = reading.offset;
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
        read = ReadFastEach(tree->text.data(), builder, original, tree->text, list, elements, element,
                            [&](const Tree& values, size_t index) {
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
