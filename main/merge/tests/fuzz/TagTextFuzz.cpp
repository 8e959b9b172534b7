// Fuzz target of the tag-text parser: the text of stories is outside input. The input's bytes are taken two by
// two as UTF-16 units. Whatever they hold, every tag found begins with an opening marker, lies inside the text,
// after the one before it, with its content inside what it took, and its fields within their capacities.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/testing/FuzzHost.h"
#include "main/merge/TagText.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

bool IsOpen(char16_t c) { return c == u'<' || c == u'['; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    FuzzHost::Get({&LumenfieldPlugIn()});
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    int16_t status = -1;
    const std::vector<TagRecord> tags = ParseTagText(ProductMode::kMerge, text, &status);
    if (status != 0) std::abort();
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t previous = -1;
    for (const TagRecord& tag : tags) {
        if (tag.tagStart <= previous || tag.tagStart + 3 > length) std::abort();
        const size_t at = static_cast<size_t>(tag.tagStart);
        if (!IsOpen(text[at]) || text[at + 1] != u'!' || text[at + 2] != u'$') std::abort();
        if (tag.consumed < 3 || tag.tagStart + tag.consumed > length) std::abort();
        if (tag.contentLength < 0) std::abort();
        if (tag.contentLength > 0 &&
            (tag.contentStart < tag.tagStart + 3 || tag.contentStart + tag.contentLength > tag.tagStart + tag.consumed))
            std::abort();
        if (tag.error == 0 && tag.link.key[0] > 64) std::abort();
        if (tag.mode != TagTextMode::kDataTag && tag.mode != TagTextMode::kExtraStrings) std::abort();
        for (const auto& extra : tag.extra)
            if (extra[0] > kTagExtraCapacity - 1) std::abort();
        previous = tag.tagStart;
    }
    return 0;
}
