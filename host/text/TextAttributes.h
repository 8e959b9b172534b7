// Text attributes: an attribute is an object of an attribute class (the host's own, or one that a plug-in
// defines) with its value as a text; a plug-in whose attribute holds several fields encodes them in that text.
// An attribute list holds at most one attribute per class, ordered by class, so that equal formatting compares
// equal and neighbouring runs of equal formatting join.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

struct TextAttribute {
    ClassID classID;
    PMString value;
    bool operator==(const TextAttribute& other) const { return classID == other.classID && value == other.value; }
};

using AttributeList = std::vector<TextAttribute>;

namespace TextAttributes {

// Sets (or replaces) the attribute of its class.
void Set(AttributeList& list, const TextAttribute& attribute);
// Sets every attribute of the overrides.
void Merge(AttributeList& list, const AttributeList& overrides);
// Removes the attribute of the class; false when there was none.
bool Remove(AttributeList& list, ClassID classID);
const TextAttribute* Find(const AttributeList& list, ClassID classID);
std::optional<PMString> Value(const AttributeList& list, ClassID classID);
// A list in order with one attribute per class (the last of a class wins).
AttributeList Normalized(AttributeList list);

}  // namespace TextAttributes

// A run of a strand: the text from start, length characters long, has the attributes.
struct TextRun {
    int32_t start = 0;
    int32_t length = 0;
    AttributeList attributes;
    bool operator==(const TextRun&) const = default;
};

// Called for each run of a strand in order, with the run's attributes (valid during the call only): a reader
// that looks at every run without a copy of each.
using TextRunVisitor = std::function<void(int32_t start, int32_t length, const AttributeList& attributes)>;
