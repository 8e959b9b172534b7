// The three fixed-size records of copy fitting. A FitParameterBlock says how one text attribute is varied; a
// prm is one parameter set (a fit mode, a stepping policy and six blocks); a dravelslug is the fit tag of a frame,
// a prm wrapped with a version and the number of the preset it came from. In memory every field is in the
// machine's order; the tag kept with a frame is big-endian and the preferences keep their presets little-endian,
// both written and read by the codecs below, never by copying the structs.
//
// FitParameterBlock, 48 bytes:              prm, 296 bytes:                       dravelslug, 328 bytes:
//   0 int16  enabled (0 = not varied)         0 int16 fit mode                      0 int16 version (6)
//   2 -      reserved                         2 -     reserved                      2 -     reserved
//   4 int32  order (1..6, lowest first)       4 int16 stepping policy (1..4)        4 int16 reserved word (0)
//   8 int16  kind (1..6, FitAttributeKind)    6 -     reserved                      6 -     18 reserved bytes
//  10 -      reserved                         8       six blocks, 48 bytes each    24 prm  the parameters
//  12 int16  panel flag (1 for kinds 1-3)                                           320 int16 preset number (1..10)
//  14 -      reserved                                                               322 -     6 reserved bytes
//  16 double minimum     24 double maximum
//  32 double scale (1.0) 40 double step
//
// A stored tag whose version field reads 5 counts as absent; every reader (tag, preferences file, script
// property, module request) checks the limits of FitParametersProblem before a record reaches the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct FitParameterBlock {
    int16_t enabled = 0;
    int16_t reserved2 = 0;
    int32_t order = 0;
    int16_t kind = 0;
    int16_t reserved10 = 0;
    int16_t panelFlag = 0;
    int16_t reserved14 = 0;
    double minimum = 0;
    double maximum = 0;
    double scale = 0;
    double step = 0;
};
static_assert(sizeof(FitParameterBlock) == 48);
static_assert(offsetof(FitParameterBlock, order) == 4 && offsetof(FitParameterBlock, kind) == 8);
static_assert(offsetof(FitParameterBlock, panelFlag) == 12 && offsetof(FitParameterBlock, minimum) == 16);
static_assert(offsetof(FitParameterBlock, maximum) == 24 && offsetof(FitParameterBlock, scale) == 32);
static_assert(offsetof(FitParameterBlock, step) == 40);

constexpr int kFitBlockCount = 6;

struct prm {
    int16_t fitMode = 0;
    int16_t reserved2 = 0;
    int16_t steppingPolicy = 0;
    int16_t reserved6 = 0;
    FitParameterBlock blocks[kFitBlockCount];
};
static_assert(sizeof(prm) == 296);
static_assert(offsetof(prm, steppingPolicy) == 4 && offsetof(prm, blocks) == 8);

struct dravelslug {
    int16_t version = 0;
    int16_t reserved2 = 0;
    int16_t reservedWord = 0;
    uint8_t reserved6[18] = {};
    prm parameters;
    int16_t presetNumber = 0;
    uint8_t reserved322[6] = {};
};
static_assert(sizeof(dravelslug) == 328);
static_assert(offsetof(dravelslug, reservedWord) == 4 && offsetof(dravelslug, parameters) == 24);
static_assert(offsetof(dravelslug, presetNumber) == 320);

constexpr size_t kPrmSize = 296;
constexpr size_t kDravelSlugSize = 328;
constexpr int16_t kDravelSlugVersion = 6;
// A stored tag of this version counts as absent.
constexpr int16_t kDravelSlugAbsentVersion = 5;
constexpr int kFitPresetCount = 10;

// The attribute kinds: 1-4 character attributes, 5-6 paragraph attributes.
enum FitAttributeKind : int16_t {
    kFitTracking = 1,         // ems (0.01 = 10/1000 em)
    kFitHorizontalScale = 2,  // fraction of normal width (1.0 = 100 %)
    kFitPointSize = 3,        // points
    kFitLeading = 4,          // points; -1 is automatic leading
    kFitSpaceBefore = 5,      // points
    kFitSpaceAfter = 6,       // points
};

enum FitMode : int16_t {
    kFitShrink = 1,
    kFitGrow = 2,
    kFitShrinkOrGrow = 3,
    kFitTruncate = 5,
    kFitOneLinePerParagraph = 6,
};

enum SteppingPolicy : int16_t {
    kStepRestart = 1,
    kStepOneAttributeAtATime = 2,
    kStepCumulative = 3,
    kStepOneStepAtATime = 4,
};

// The default parameter set: shrink, cumulative, tracking, horizontal scale and point size enabled.
prm DefaultFitParameters();
// A tag as every tag is made: all zero, version 6, the parameters, preset number = current preset index + 1.
dravelslug MakeDravelSlug(const prm& parameters, int16_t currentPresetIndex);

// Reverses the byte order of every field of the tag in place (reserved bytes untouched); applying it twice
// gives the record back. A null record does nothing.
void SwapDravelSlug(dravelslug* slug);

// What makes a parameter set unusable for the engine; kNone when it may be handed to it. Every block must keep
// an order below 7 (the stepping order takes the lowest order below 7 six times); an enabled block needs a kind
// of 1..6, finite limits with the minimum not above the maximum and a finite step above 0 that moves every value
// between the limits (not below the spacing of doubles at the limit of greatest magnitude). A set without any
// enabled block passes: the engine answers that itself.
enum class FitParametersProblem { kNone, kOrder, kKind, kLimits, kStep };
FitParametersProblem CheckFitParameters(const prm& parameters);
inline bool AreFitParametersUsable(const prm& parameters) { return CheckFitParameters(parameters) == FitParametersProblem::kNone; }
bool IsFitModeValid(int16_t mode);
bool IsSteppingPolicyValid(int16_t policy);

// The codecs: a prm as 296 bytes and a tag as 328 bytes in either byte order.
enum class FitByteOrder { kLittle, kBig };
void EncodePrm(const prm& parameters, uint8_t* out, FitByteOrder order);
prm DecodePrm(const uint8_t* bytes, FitByteOrder order);
std::array<uint8_t, kDravelSlugSize> EncodeStoredSlug(const dravelslug& slug);
dravelslug DecodeStoredSlug(const uint8_t* bytes);
// The version field of a stored (big-endian) tag.
int16_t StoredSlugVersion(const uint8_t* bytes);
