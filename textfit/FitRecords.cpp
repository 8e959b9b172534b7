/*
 * Builds the default parameter set and the fit tags, judges whether a parameter set can be used,
 * and turns records into bytes and back. Encoding and decoding go through the same fixed offsets
 * by way of PutField and GetField, so a layout change has to be made on both sides. SwapDravelSlug
 * stands apart: it reverses a record in memory, field by field, without those offsets. Decoding
 * takes the values as it finds them, so a decoded set still has to pass CheckFitParameters before
 * it is stepped.
 */
#include "textfit/FitRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// One field at its offset in the given byte order.
template <typename T>
void PutField(uint8_t* out, size_t offset, T value, FitByteOrder order)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Reverses only when the wanted order differs from the machine's. On a little-endian machine
    // kBig gives true == true and reverses, while kLittle gives false == true and leaves the bytes
    // alone.
    if ((order == FitByteOrder::kBig) == (std::endian::native == std::endian::little)) std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(out + offset, bytes, sizeof(T));
}

template <typename T>
T GetField(const uint8_t* in, size_t offset, FitByteOrder order)
{
    uint8_t bytes[sizeof(T)];
    // Copied bytewise because a field may lie at any address in the buffer, where reading through
    // a T pointer could be misaligned.
    std::memcpy(bytes, in + offset, sizeof(T));
    if ((order == FitByteOrder::kBig) == (std::endian::native == std::endian::little)) std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reverses unconditionally, whatever the machine's order. Between the first and second swap the
// field holds no usable number.
template <typename T>
void Swap(T& value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
}

void SwapBlock(FitParameterBlock& block)
{
    Swap(block.enabled);
    Swap(block.order);
    Swap(block.kind);
    Swap(block.panelFlag);
    Swap(block.minimum);
    Swap(block.maximum);
    Swap(block.scale);
    Swap(block.step);
}

FitParameterBlock Block(int16_t enabled, int16_t kind, double minimum, double maximum, double step)
{
    FitParameterBlock block;
    block.enabled = enabled;
    // The kind doubles as the order, so the default blocks are stepped in the order 1 to 6.
    block.order = kind;
    block.kind = kind;
    block.panelFlag = kind <= kFitPointSize ? 1 : 0;
    block.minimum = minimum;
    block.maximum = maximum;
    block.scale = 1.0;
    block.step = step;
    return block;
}

}  // namespace

prm DefaultFitParameters()
{
    prm p;
    p.fitMode = kFitShrink;
    p.steppingPolicy = kStepCumulative;
    p.blocks[0] = Block(1, kFitTracking, -0.05, 0.05, 0.01);
    p.blocks[1] = Block(1, kFitHorizontalScale, 0.95, 1.05, 0.01);
    p.blocks[2] = Block(1, kFitPointSize, 1.0, 150.0, 0.5);
    p.blocks[3] = Block(0, kFitLeading, 1.0, 150.0, 0.5);
    p.blocks[4] = Block(0, kFitSpaceBefore, 0.0, 150.0, 0.5);
    p.blocks[5] = Block(0, kFitSpaceAfter, 0.0, 150.0, 0.5);
    return p;
}

dravelslug MakeDravelSlug(const prm& parameters, int16_t currentPresetIndex)
{
    dravelslug slug{};
    slug.version = kDravelSlugVersion;
    slug.parameters = parameters;
    // Presets are indexed from 0 but numbered from 1: index 0 is stored as 1, index 9 as 10.
    slug.presetNumber = static_cast<int16_t>(currentPresetIndex + 1);
    return slug;
}

void SwapDravelSlug(dravelslug* slug)
{
    if (!slug) return;
    Swap(slug->version);
    Swap(slug->reservedWord);
    Swap(slug->parameters.fitMode);
    Swap(slug->parameters.steppingPolicy);
    for (FitParameterBlock& block : slug->parameters.blocks) SwapBlock(block);
    Swap(slug->presetNumber);
}

FitParametersProblem CheckFitParameters(const prm& parameters)
{
    for (const FitParameterBlock& block : parameters.blocks) {
        // Tested before the enabled check, so an order of 7 is refused even on a block that is
        // switched off.
        if (block.order >= 7) return FitParametersProblem::kOrder;
        if (block.enabled == 0) continue;
        if (block.kind < kFitTracking || block.kind > kFitSpaceAfter) return FitParametersProblem::kKind;
        // Finiteness comes first because a comparison with NaN is false, and a NaN limit would
        // slip past minimum > maximum.
        if (!std::isfinite(block.minimum) || !std::isfinite(block.maximum) || block.minimum > block.maximum)
            return FitParametersProblem::kLimits;
        if (!std::isfinite(block.step) || !(block.step > 0)) return FitParametersProblem::kStep;
        // The step must move every value the limits allow. Doubles lie furthest apart at the limit of greatest
        // magnitude: a step below their spacing there (1e-300, say) adds or takes away nothing, and the fit
        // would apply the same value for ever.
        const double widest = std::max(std::abs(block.minimum), std::abs(block.maximum));
        // Both directions are tested because doubles lie closer together just below a power of two
        // than above it. With a limit of 150, a step of 0.5 passes, while 1e-15 leaves 150
        // unchanged and is refused.
        if (widest + block.step == widest || widest - block.step == widest) return FitParametersProblem::kStep;
    }
    return FitParametersProblem::kNone;
}

bool IsFitModeValid(int16_t mode)
{
    // The value 4 falls inside the range but names no mode, hence the list instead of a range
    // test.
    return mode == kFitShrink || mode == kFitGrow || mode == kFitShrinkOrGrow || mode == kFitTruncate ||
           mode == kFitOneLinePerParagraph;
}

bool IsSteppingPolicyValid(int16_t policy) { return policy >= kStepRestart && policy <= kStepOneStepAtATime; }

void EncodePrm(const prm& p, uint8_t* out, FitByteOrder order)
{
    // Zeroes the reserved gaps, so equal parameters give equal bytes. The caller must provide
    // kPrmSize writable bytes.
    std::memset(out, 0, kPrmSize);
    PutField(out, 0, p.fitMode, order);
    PutField(out, 4, p.steppingPolicy, order);
    for (int i = 0; i < kFitBlockCount; ++i) {
        const FitParameterBlock& b = p.blocks[i];
        // Block 0 starts at 8 and block 5 at 248, which ends at 296, exactly kPrmSize.
        const size_t at = 8 + 48 * static_cast<size_t>(i);
        PutField(out, at + 0, b.enabled, order);
        PutField(out, at + 4, b.order, order);
        PutField(out, at + 8, b.kind, order);
        PutField(out, at + 12, b.panelFlag, order);
        PutField(out, at + 16, b.minimum, order);
        PutField(out, at + 24, b.maximum, order);
        PutField(out, at + 32, b.scale, order);
        PutField(out, at + 40, b.step, order);
    }
}

prm DecodePrm(const uint8_t* in, FitByteOrder order)
{
    // Reserved members stay at zero whatever the input holds in those bytes.
    prm p;
    p.fitMode = GetField<int16_t>(in, 0, order);
    p.steppingPolicy = GetField<int16_t>(in, 4, order);
    for (int i = 0; i < kFitBlockCount; ++i) {
        FitParameterBlock& b = p.blocks[i];
        const size_t at = 8 + 48 * static_cast<size_t>(i);
        b.enabled = GetField<int16_t>(in, at + 0, order);
        b.order = GetField<int32_t>(in, at + 4, order);
        b.kind = GetField<int16_t>(in, at + 8, order);
        b.panelFlag = GetField<int16_t>(in, at + 12, order);
        b.minimum = GetField<double>(in, at + 16, order);
        b.maximum = GetField<double>(in, at + 24, order);
        b.scale = GetField<double>(in, at + 32, order);
        b.step = GetField<double>(in, at + 40, order);
    }
    return p;
}

std::array<uint8_t, kDravelSlugSize> EncodeStoredSlug(const dravelslug& slug)
{
    std::array<uint8_t, kDravelSlugSize> out{};
    PutField(out.data(), 0, slug.version, FitByteOrder::kBig);
    PutField(out.data(), 4, slug.reservedWord, FitByteOrder::kBig);
    // The clearing inside EncodePrm covers bytes 24 to 319 only, so the version written before it
    // survives and the preset number follows directly at 320.
    EncodePrm(slug.parameters, out.data() + 24, FitByteOrder::kBig);
    PutField(out.data(), 320, slug.presetNumber, FitByteOrder::kBig);
    return out;
}

dravelslug DecodeStoredSlug(const uint8_t* bytes)
{
    dravelslug slug;
    slug.version = GetField<int16_t>(bytes, 0, FitByteOrder::kBig);
    slug.reservedWord = GetField<int16_t>(bytes, 4, FitByteOrder::kBig);
    slug.parameters = DecodePrm(bytes + 24, FitByteOrder::kBig);
    slug.presetNumber = GetField<int16_t>(bytes, 320, FitByteOrder::kBig);
    return slug;
}

// Needs only the first two bytes, so a caller can tell an absent tag from a current one without
// decoding the rest.
int16_t StoredSlugVersion(const uint8_t* bytes) { return GetField<int16_t>(bytes, 0, FitByteOrder::kBig); }
