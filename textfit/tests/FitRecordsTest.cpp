/*
 * Tests the tag record and its parameter set without a document. One half swaps, encodes and
 * decodes a tag and compares whole records byte by byte, so reserved bytes count too. The other
 * half changes the default set in one place at a time and checks which problem CheckFitParameters
 * reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "textfit/FitRecords.h"

namespace FitRecordsTestFile {

namespace {

// A tag whose every field differs, reserved bytes included, so that a field swapped twice, or not at all, shows.
dravelslug DistinctSlug()
{
    dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 2);
    slug.reservedWord = 0x0102;
    slug.reserved6[0] = 0xAA;
    slug.reserved322[5] = 0xBB;
    slug.parameters.reserved2 = 0x0304;
    slug.parameters.blocks[4].reserved10 = 0x0506;
    // A value whose eight bytes do not read the same backwards, so a missed swap of this last
    // block is visible.
    slug.parameters.blocks[5].minimum = -123.25;
    return slug;
}

TEST(FitRecordsTest, SwappingTwiceGivesBackEveryByte)
{
    const dravelslug original = DistinctSlug();
    dravelslug slug = original;
    SwapDravelSlug(&slug);
    // Guards the final comparison, which a swap that did nothing would also pass.
    EXPECT_NE(std::memcmp(&slug, &original, sizeof slug), 0);
    // Reserved bytes are not touched by a swap.
    EXPECT_EQ(slug.reserved6[0], 0xAA);
    EXPECT_EQ(slug.parameters.reserved2, 0x0304);
    SwapDravelSlug(&slug);
    EXPECT_EQ(std::memcmp(&slug, &original, sizeof slug), 0);
    SwapDravelSlug(nullptr);  // does nothing
}

// The stored form is the swapped record: big-endian fields at the offsets of the layout.
TEST(FitRecordsTest, TheStoredFormIsTheSwappedRecordAndReadsBack)
{
    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 4);
    const auto stored = EncodeStoredSlug(slug);
    dravelslug swapped = slug;
    // Swaps a copy, because the unswapped slug is needed again for the comparison after decoding.
    SwapDravelSlug(&swapped);
    EXPECT_EQ(std::memcmp(stored.data(), &swapped, kDravelSlugSize), 0);
    // Hand-read fields: version 6 at 0, preset 5 at 320, fit mode 1 at 24, policy 3 at 28, step of block 1 (0.01,
    // 0x3F847AE147AE147B) at 24 + 8 + 40.
    EXPECT_EQ(stored[0], 0x00);
    EXPECT_EQ(stored[1], 0x06);
    // Index 4 becomes preset 5. The field is two bytes at 320 and 321, and in big-endian order the
    // small value sits in the second.
    EXPECT_EQ(stored[321], 0x05);
    EXPECT_EQ(stored[25], 0x01);
    EXPECT_EQ(stored[29], 0x03);
    const uint8_t step[8] = {0x3F, 0x84, 0x7A, 0xE1, 0x47, 0xAE, 0x14, 0x7B};
    EXPECT_EQ(std::memcmp(stored.data() + 72, step, 8), 0);
    const dravelslug back = DecodeStoredSlug(stored.data());
    EXPECT_EQ(std::memcmp(&back, &slug, sizeof slug), 0);
    // The version is read from the stored bytes directly, without decoding the tag first.
    EXPECT_EQ(StoredSlugVersion(stored.data()), 6);
}

TEST(FitRecordsTest, TheDefaultSetAndTheLimitsOfTheEngine)
{
    const prm p = DefaultFitParameters();
    EXPECT_EQ(p.fitMode, kFitShrink);
    EXPECT_EQ(p.steppingPolicy, kStepCumulative);
    // The table below starts from this set, so it has to be usable for a reported problem to come
    // from the one change made.
    EXPECT_TRUE(AreFitParametersUsable(p));
    struct Case {
        const char* why;
        // A lambda without captures converts to a plain function pointer, which keeps the table
        // simple.
        void (*change)(prm&);
        FitParametersProblem want;
    };
    // An order of 6 passes and 7 does not. Kind and step are looked at in enabled blocks only:
    // block 5 may have step 0 here, while the engine test refuses an order of 7 in that same
    // block. Equal limits are allowed, but both must be finite.
    const Case kCases[] = {
        {"order 6 is the highest allowed", [](prm& q) { q.blocks[0].order = 6; }, FitParametersProblem::kNone},
        {"order 7", [](prm& q) { q.blocks[3].order = 7; }, FitParametersProblem::kOrder},
        {"a disabled block of another kind is passed over", [](prm& q) { q.blocks[4].kind = 9; }, FitParametersProblem::kNone},
        {"an enabled block of another kind", [](prm& q) { q.blocks[0].kind = 0; }, FitParametersProblem::kKind},
        {"minimum equal to maximum", [](prm& q) { q.blocks[0].minimum = q.blocks[0].maximum; }, FitParametersProblem::kNone},
        {"minimum above maximum", [](prm& q) { q.blocks[1].minimum = 2; }, FitParametersProblem::kLimits},
        {"an infinite maximum", [](prm& q) { q.blocks[2].maximum = std::numeric_limits<double>::infinity(); },
         FitParametersProblem::kLimits},
        {"step 0", [](prm& q) { q.blocks[2].step = 0; }, FitParametersProblem::kStep},
        {"step NaN", [](prm& q) { q.blocks[2].step = std::numeric_limits<double>::quiet_NaN(); }, FitParametersProblem::kStep},
        {"a disabled block's step is not looked at", [](prm& q) { q.blocks[5].step = 0; }, FitParametersProblem::kNone},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A fresh set for each case, so one change cannot carry over into the next.
        prm q = DefaultFitParameters();
        c.change(q);
        EXPECT_EQ(CheckFitParameters(q), c.want);
    }
}

}  // namespace

}  // namespace FitRecordsTestFile
