// The crop kinds of a placed PDF page.
#pragma once

#include <cstdint>

// The box a PDF page is placed by (int32, 1-7 as the PDF page import options, the preferences and the preflight
// information number them). kNone asks for no crop of its own: the application's stays; another stored number
// is kept as it is and asks for none either.
enum class PDFCropKind : int32_t {
    kNone = 0,
    kBoundingBoxVisibleLayers = 1,
    kBoundingBoxAllLayers = 2,
    kArt = 3,
    kCrop = 4,
    kTrim = 5,
    kBleed = 6,
    kMedia = 7,
};
constexpr PDFCropKind PDFCropKindFromNumber(int32_t number) { return static_cast<PDFCropKind>(number); }
constexpr int32_t PDFCropKindNumber(PDFCropKind kind) { return static_cast<int32_t>(kind); }
