// The adornment of symbol frames: the plug-in's icon at the frame's top-right corner in the layout view, the
// same size on screen at every zoom. Drawn only on screen (not in output, not in the view's preview mode) and
// only when the icon can be loaded.
#pragma once

#include <cstdint>
#include <span>

#include "host/output/LayoutAdornments.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr ImplementationID kTNDRFrameTagAdornmentImpl{0x169B1A};

// The icon resource of the mark.
constexpr int32_t kTNDRSymbolIconRsrcID = 20017;
// The icons of the plug-in's resources.
std::span<const AdornmentIcon> TindrelIcons();

// The draw flags that decide: the adornment draws when, of these, only the layout view's is set.
constexpr uint32_t kTNDRAdornmentFlagMask = kDrawFlagOutput | kDrawFlagLayoutView | kDrawFlagPreviewMode;  // 0x1A00
constexpr int32_t kTNDRAdornmentDrawPriority = 0;

// Where the icon's top-left pixel goes in view coordinates, and which way its columns and rows grow: the
// item's top-right corner through the view matrix, moved left by 5 x (icon width + 1) view units and down by
// 2; only the signs of the view's scale are kept, so a mirrored view mirrors the icon and the offsets.
struct SymbolIconPlacement {
    PMPoint origin;
    double xStep = 1;
    double yStep = 1;
};
SymbolIconPlacement PlaceSymbolIcon(const AdornmentDrawData& data, int32_t iconWidth);
