// Fuzz target of the value text of a tag attribute, which documents carry: the input's bytes taken two by two as
// UTF-16 units. A text that reads as a tag is written back to a text that reads as the same tag, and that text
// is the writer's own (a fixed point); the ID read alone is the tag's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const TextAttribute attribute{kMergeTagAttributeBoss, PMString(text)};
    const std::optional<DataTagAttribute> tag = ReadTagAttribute(attribute);
    if (!tag) return 0;
    const std::optional<int32_t> id = ReadTagAttributeID(attribute.value);
    if (!id || *id != tag->uniqueID) std::abort();
    const TextAttribute written = tag->ToTextAttribute();
    const std::optional<DataTagAttribute> again = ReadTagAttribute(written);
    if (!again || !(*again == *tag)) std::abort();
    if (!(again->ToTextAttribute() == written)) std::abort();
    return 0;
}
