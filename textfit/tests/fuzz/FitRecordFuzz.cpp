// The records that come from outside: a fit tag written by a script (hexadecimal text) or kept with a frame, and
// the preferences file. Input: byte 0 chooses the reader (even: the tag as hexadecimal text, odd: the
// preferences file), the rest is its input. A tag of 328 bytes and a preferences file of 3,344 bytes decode,
// and what decodes encodes back to the same fields: reading them never loses or invents a value. Whatever the
// engine's limits accept keeps every order below 7 and a finite step above 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/frametag/FrameSlugHexText.h"
#include "textfit/DravelPrefs.h"
#include "textfit/FitRecords.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

void CheckUsable(const prm& p)
{
    if (!AreFitParametersUsable(p)) return;
    for (const FitParameterBlock& block : p.blocks) {
        Check(block.order < 7);
        if (block.enabled) Check(std::isfinite(block.step) && block.step > 0 && block.minimum <= block.maximum);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t* input = data + 1;
    const size_t length = size - 1;
    if ((data[0] & 1) == 0) {
        const auto bytes = HexTextToFrameBlock(std::string_view(reinterpret_cast<const char*>(input), length));
        if (!bytes || bytes->size() != kDravelSlugSize) return 0;
        const dravelslug slug = DecodeStoredSlug(bytes->data());
        const auto again = EncodeStoredSlug(slug);
        const dravelslug back = DecodeStoredSlug(again.data());
        Check(std::memcmp(&slug, &back, sizeof slug) == 0);
        CheckUsable(slug.parameters);
        return 0;
    }
    if (length != kDravelPrefsRecordSize) return 0;
    const DravelPrefsRecord record = DecodeDravelPrefs(input);
    for (const std::string& name : record.presetNames) Check(name.size() <= 31);
    Check(record.name.size() <= 31);
    const auto again = EncodeDravelPrefs(record);
    const DravelPrefsRecord back = DecodeDravelPrefs(again.data());
    Check(back.presetNames == record.presetNames && back.version == record.version && back.suspend == record.suspend);
    for (const prm& p : record.presets) CheckUsable(p);
    return 0;
}
