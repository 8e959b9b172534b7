/*
 * Draws the plug-in's icon at a symbol frame's top-right corner. Draw first checks the view's
 * flags and the icon, then PlaceSymbolIcon works out the origin and directions that the shared
 * icon painter uses.
 */
#include "matrixcodes/TNDRFrameTagAdornment.h"

#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"

SymbolIconPlacement PlaceSymbolIcon(const AdornmentDrawData& data, int32_t iconWidth)
{
    const PMMatrix& view = data.viewMatrix;
    SymbolIconPlacement placement;
    placement.xStep = view.a < 0 ? -1 : 1;
    placement.yStep = view.d < 0 ? -1 : 1;
    const PMPoint corner = view.Transform({data.spreadBounds.right, data.spreadBounds.top});
    // With an unmirrored view, a corner at (200, 50) and a 10-wide icon, the origin is (200 - 5 x
    // 11, 50 + 2) = (145, 52). With view.a negative, x becomes 255.
    placement.origin = {corner.x - placement.xStep * 5.0 * (iconWidth + 1), corner.y + placement.yStep * 2.0};
    return placement;
}

namespace {

class TNDRFrameTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit TNDRFrameTagAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}

    int32_t GetDrawPriority() const override { return kTNDRAdornmentDrawPriority; }
    // A mark for the designer: it never prints.
    bool WillPrint() const override { return false; }

    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        // The comparison is with the whole mask, so a layout view that also has the output or
        // preview flag set draws nothing.
        if ((data.flags & kTNDRAdornmentFlagMask) != kDrawFlagLayoutView) return;
        const AdornmentIcon* icon = FindAdornmentIcon(TindrelIcons(), kTNDRSymbolIconRsrcID);
        if (!icon) return;
        const SymbolIconPlacement placement = PlaceSymbolIcon(data, icon->width);
        DrawAdornmentIcon(port, *icon, placement.origin, placement.xStep, placement.yStep);
    }
};
CREATE_PMINTERFACE(TNDRFrameTagAdornment, kTNDRFrameTagAdornmentImpl.Get())

}  // namespace
