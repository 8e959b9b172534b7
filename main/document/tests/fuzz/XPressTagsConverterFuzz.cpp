// Fuzz target of the XPress Tags converter. The first byte chooses the line-feed option and how small the output
// buffer is; the rest is the text. The conversion never writes past its buffer, reports a length within it, and
// a smaller buffer gives a prefix of what a larger one gives (and fails only by being full).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/document/XPressTagsConverter.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "XPressTagsConverterFuzz: %s\n", what);
    std::abort();
}

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 32;

// Converts into a buffer of the capacity followed by guard bytes, and checks the guard.
int16_t Convert(const uint8_t* input, int32_t length, int32_t capacity, bool keep, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity) + kGuardSize, kGuard);
    int32_t written = -1;
    const int16_t status = ConvertXPressTagsToTaggedText(input, length, buffer.data(), capacity, written, keep);
    for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
        Require(buffer[i] == kGuard, "a byte was written past the buffer");
    Require(written >= 0 && written <= capacity, "the length is outside the buffer");
    Require(status == kXPressTagsConverted || status == kXPressTagsOutputFull || status == kXPressTagsNameTooLong,
            "an unknown status");
    out.assign(buffer.begin(), buffer.begin() + written);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20) return 0;
    const bool keep = (data[0] & 1) != 0;
    const uint8_t* input = data + 1;
    const auto length = static_cast<int32_t>(size - 1);
    // The file import's buffer: four times the input and 4,096 bytes.
    std::vector<uint8_t> large;
    const int16_t full = Convert(input, length, length * 4 + 4096, keep, large);
    // A buffer that the first byte makes small.
    std::vector<uint8_t> small;
    const int32_t capacity = (data[0] >> 1) * 3;
    const int16_t cut = Convert(input, length, capacity, keep, small);
    Require(small.size() <= large.size() && (small.empty() || std::memcmp(small.data(), large.data(), small.size()) == 0),
            "a smaller buffer does not give a prefix");
    if (full == kXPressTagsConverted && cut != kXPressTagsConverted)
        Require(cut == kXPressTagsOutputFull, "a smaller buffer failed other than by being full");
    if (full == kXPressTagsConverted && cut == kXPressTagsConverted) Require(small == large, "two results differ");
    return 0;
}
