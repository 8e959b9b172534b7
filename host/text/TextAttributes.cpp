/*
 * Keeps a list of attributes sorted by class ID, with one entry per class, through binary search.
 * Set, Merge and Remove find their place with LowerBound; Find repeats the search on a const list,
 * and Value copies out what it found. The searches need a list already in order, and Normalized
 * makes one by passing the entries one at a time to Set.
 */
#include "host/text/TextAttributes.h"

#include <algorithm>

namespace TextAttributes {

namespace {
AttributeList::iterator LowerBound(AttributeList& list, ClassID classID)
{
    return std::lower_bound(list.begin(), list.end(), classID,
                            [](const TextAttribute& a, ClassID id) { return a.classID.Get() < id.Get(); });
}
}  // namespace

void Set(AttributeList& list, const TextAttribute& attribute)
{
    auto it = LowerBound(list, attribute.classID);
    if (it != list.end() && it->classID == attribute.classID)
        it->value = attribute.value;
    else
        list.insert(it, attribute);
}

void Merge(AttributeList& list, const AttributeList& overrides)
{
    for (const TextAttribute& attribute : overrides) Set(list, attribute);
}

bool Remove(AttributeList& list, ClassID classID)
{
    auto it = LowerBound(list, classID);
    if (it == list.end() || it->classID != classID) return false;
    list.erase(it);
    return true;
}

// The pointer goes into the list's own storage, so a later insert or erase can leave it dangling.
const TextAttribute* Find(const AttributeList& list, ClassID classID)
{
    auto it = std::lower_bound(list.begin(), list.end(), classID,
                               [](const TextAttribute& a, ClassID id) { return a.classID.Get() < id.Get(); });
    return it != list.end() && it->classID == classID ? &*it : nullptr;
}

std::optional<PMString> Value(const AttributeList& list, ClassID classID)
{
    const TextAttribute* found = Find(list, classID);
    return found ? std::optional<PMString>(found->value) : std::nullopt;
}

// Entries 7=a, 3=b, 7=c come out as 3=b, 7=c.
AttributeList Normalized(AttributeList list)
{
    AttributeList result;
    for (const TextAttribute& attribute : list) Set(result, attribute);
    return result;
}

}  // namespace TextAttributes
