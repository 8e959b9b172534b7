/*
 * Reads and builds blocks of length-prefixed strings; the views returned point into the caller's
 * vector and last only while its bytes stay unchanged.
 */
#include "rules/RuleRecords.h"

#include <algorithm>

bool RuleValueList::Next(std::string_view& value)
{
    if (fOffset >= fSize) return false;
    const size_t length = fBytes[fOffset];
    if (length == 0 || fOffset + 1 + length > fSize) {
        // Moving to the end makes later calls fail too.
        fOffset = fSize;
        return false;
    }
    value = std::string_view(reinterpret_cast<const char*>(fBytes + fOffset + 1), length);
    fOffset += 1 + length;
    return true;
}

std::string_view FirstRuleValue(const std::vector<uint8_t>& values)
{
    if (values.size() <= 1) return {};
    // Unlike Next, this shortens an overlong value: bytes 5, 'a', 'b' give "ab".
    const size_t length = std::min<size_t>(values[0], values.size() - 1);
    return std::string_view(reinterpret_cast<const char*>(values.data() + 1), length);
}

std::vector<uint8_t> MakeRuleValues(std::initializer_list<std::string_view> values)
{
    std::vector<uint8_t> bytes;
    for (std::string_view value : values) {
        // An empty string becomes a zero length, where Next stops.
        const size_t length = std::min<size_t>(value.size(), 255);
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), value.begin(), value.begin() + static_cast<ptrdiff_t>(length));
    }
    return bytes;
}
