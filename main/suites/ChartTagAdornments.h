// The chart-tag adornments of a tagged frame: an icon at its top right corner, and, while the chart-tags-displayed
// switch of the frame's document is on, its tag name as a yellow-on-black label beside the frame at the tag's label
// position. Both are attached and detached with the tag (ChartTagger.h).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMRect.h"
#include "host/output/LayoutAdornments.h"

constexpr ImplementationID kORVSTarrowChartTagAdornmentImpl{0x1B9E1B};
constexpr ImplementationID kORVSTarrowChartTagTextAdornmentImpl{0x1B9E1C};
constexpr ClassID kTarrowChartTagAdornmentBoss{0xE2C0F};
constexpr ClassID kTarrowChartTagTextAdornmentBoss{0xE2C10};

// The icons of the plug-in's resources: a tagged chart, and the panel's picture of no tag.
constexpr int32_t kChartTagIconRsrcID = 20018;
constexpr int32_t kNoChartTagIconRsrcID = 20019;
const AdornmentIcon* FindChartTagIcon(int32_t number);

// The label: the name between two blanks in Helvetica at 18 points.
constexpr double kChartTagLabelSize = 18;
// A label's height when the face tells no ascent and descent.
constexpr double kChartTagLabelDefaultHeight = 27;

// The label box of a frame (its bounds) for a label of width and height: 0 above the frame from its left edge,
// 1 left of it from its top edge down, 2 below it from its left edge, 3 right of it ending at its bottom edge.
// Another position gives the box above the frame.
PMRect ChartTagLabelBox(const PMRect& frame, double width, double height, int32_t position);
