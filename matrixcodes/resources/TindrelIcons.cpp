// Tindrel's icons. 20017 marks symbol frames in the layout view: a small Data Matrix symbol (solid left and
// bottom edges, alternating top and right edges) in dark blue on white.
#include "matrixcodes/TNDRFrameTagAdornment.h"

namespace {

constexpr const char* kSymbolFrameIconRows[] = {
    "WWWWWWWWWWWW",
    "WBWBWBWBWBWW",
    "WBWWBBWBWWBW",
    "WBBWBWWWBBWW",
    "WBWBBWBWWWBW",
    "WBBWWWBBWBWW",
    "WBWBWBWWBWBW",
    "WBWWBBWBBWWW",
    "WBBBWWBWWBBW",
    "WBWBWBBWBWWW",
    "WBBBBBBBBBBW",
    "WWWWWWWWWWWW",
};
constexpr AdornmentIconColor kSymbolFrameIconColors[] = {
    {'B', 0.1, 0.2, 0.55},
    {'W', 1, 1, 1},
};
constexpr AdornmentIcon kIcons[] = {
    {kTNDRSymbolIconRsrcID, 12, 12, kSymbolFrameIconRows, kSymbolFrameIconColors},
};

}  // namespace

std::span<const AdornmentIcon> TindrelIcons() { return kIcons; }
