#include "scripting/NamedItemAdornments.h"

#include <algorithm>
#include <string>

#include "host/base/PMString.h"
#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/LayoutAdornments.h"
#include "host/text/TextMeasure.h"
#include "host/ui/IGraphicsPort.h"
#include "scripting/NamedPageItems.h"
#include "scripting/OmbrelPlugIn.h"

int32_t ComputeNameLabelPosition(const PMRect& box, double w, double h, double d, int32_t position, PMPoint& origin,
                                 PMRect& label)
{
    const bool right = position == 2 || position == 3 || position == 6 || position == 7;
    double baseline = 0;
    switch (position) {
    case 0: case 2: baseline = box.top - d; break;
    case 1: case 3: baseline = box.top + h; break;
    case 4: case 6: baseline = box.bottom + h; break;
    case 5: case 7: baseline = box.bottom - d; break;
    default: return 1;
    }
    origin = {right ? box.right - w : box.left, baseline};
    label = {origin.x, baseline - h, origin.x + w, baseline + d};
    return 0;
}

namespace {

// Ombrel's icons: a tag (the default) and eight coloured tags a script may choose by number.
constexpr const char* kTagRows[] = {
    "..XXXXXXXX",
    ".XCCCCCCCX",
    "XCCWWCCCCX",
    "XCCWWCCCCX",
    "XCCCCCCCCX",
    ".XCCCCCCCX",
    "..XXXXXXXX",
};
constexpr AdornmentIconColor kDefaultColors[] = {{'X', 0, 0, 0}, {'C', 0.99609375, 0.99609375, 0}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kRed[] = {{'X', 0, 0, 0}, {'C', 0.85, 0.1, 0.1}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kGreen[] = {{'X', 0, 0, 0}, {'C', 0.1, 0.6, 0.2}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kBlue[] = {{'X', 0, 0, 0}, {'C', 0.1, 0.3, 0.85}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kOrange[] = {{'X', 0, 0, 0}, {'C', 1, 0.55, 0}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kPurple[] = {{'X', 0, 0, 0}, {'C', 0.5, 0.2, 0.7}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kCyan[] = {{'X', 0, 0, 0}, {'C', 0, 0.7, 0.8}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kGrey[] = {{'X', 0, 0, 0}, {'C', 0.55, 0.55, 0.55}, {'W', 1, 1, 1}};
constexpr AdornmentIconColor kBlack[] = {{'X', 0, 0, 0}, {'C', 0.1, 0.1, 0.1}, {'W', 1, 1, 1}};
constexpr AdornmentIcon kIcons[] = {
    {kNamedItemDefaultIconRsrcID, 10, 7, kTagRows, kDefaultColors},
    {1, 10, 7, kTagRows, kRed},    {2, 10, 7, kTagRows, kGreen},  {3, 10, 7, kTagRows, kBlue},
    {4, 10, 7, kTagRows, kOrange}, {5, 10, 7, kTagRows, kPurple}, {6, 10, 7, kTagRows, kCyan},
    {7, 10, 7, kTagRows, kGrey},   {8, 10, 7, kTagRows, kBlack},
};

// Both adornments draw in the layout view only: not for output, not in preview.
bool InLayoutView(uint32_t flags)
{
    return (flags & (kDrawFlagOutput | kDrawFlagLayoutView | kDrawFlagPreviewMode)) == kDrawFlagLayoutView;
}

// The icon of a named item, drawn unscaled (flips of the view kept) left of its top right corner.
class QVRScriptingNamedObjectAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit QVRScriptingNamedObjectAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 256; }
    void Draw(const UIDRef& item, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        if (!InLayoutView(data.flags)) return;
        ScriptNameFields fields;
        if (GetItemScriptName(item, fields) != 0 || fields.name.empty()) return;
        // A named item shows Ombrel's tag, or the icon its record chose when it is shown; an icon number that
        // Ombrel has no icon for draws nothing.
        const int32_t iconID = fields.show && fields.iconID != 0 ? fields.iconID : kNamedItemDefaultIconRsrcID;
        const AdornmentIcon* icon = FindAdornmentIcon(kIcons, iconID);
        if (!icon) return;
        const PMMatrix& view = data.viewMatrix;
        const double xStep = view.a < -1e-8 ? -1 : 1;
        const double yStep = view.d < -1e-8 ? -1 : 1;
        const PMPoint corner = view.Transform({data.spreadBounds.right, data.spreadBounds.top});
        DrawAdornmentIcon(port, *icon, {corner.x - xStep * (7.0 * icon->width + 7), corner.y + yStep * 2.0}, xStep,
                          yStep);
    }
};

// The item's script name as a label: yellow text on a black box, at the record's size and position, drawn in
// spread coordinates (it grows and shrinks with the view).
class QVRScriptingNamedObjectTextAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit QVRScriptingNamedObjectTextAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 4096; }
    void Draw(const UIDRef& item, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        if (!InLayoutView(data.flags)) return;
        ScriptNameFields fields;
        if (GetItemScriptName(item, fields) != 0) return;
        if (fields.name.empty() || fields.iconID >= 1 || !fields.show) return;
        const PMString text((" " + fields.name + " ").c_str(), PMString::kDontTranslateDuringCall);
        const double size = fields.labelSize > 0 ? fields.labelSize : kDefaultLabelSize;
        port.gsave();
        port.concat(data.viewMatrix);
        port.selectfont(PMString("Helvetica", PMString::kDontTranslateDuringCall), size);
        const GraphicsPortTextExtent extent = port.measuretext(text);
        const double ascent = extent.ascent > 0 ? extent.ascent : 1.5 * size;
        PMPoint origin;
        PMRect box;
        if (ComputeNameLabelPosition(data.spreadBounds, extent.width, ascent, extent.descent, fields.labelPosition,
                                     origin, box) == 0) {
            port.setrgbcolor(0, 0, 0);
            port.fillrect(box);
            port.setrgbcolor(0.99609375, 0.99609375, 0);
            port.showtext(text, origin);
        }
        port.grestore();
    }
    // The label's box beside the item's, measured as the drawing measures it. An item without a name covers the
    // widest label a name can give (255 digits), so that the box holds whatever name it gets; an unknown
    // position or a machine without fonts paints nothing beyond the item.
    PMRect GetPaintedBBox(const UIDRef& item, const PMRect& box) const override
    {
        ScriptNameFields fields;
        (void)GetItemScriptName(item, fields);
        std::string name = fields.name;
        if (name.empty()) {
            while (name.size() < 255) name += "1234567890";
            name.resize(255);
        }
        const double size = fields.labelSize > 0 ? fields.labelSize : kDefaultLabelSize;
        const MeasuredText measured = MeasureText(PMString("Helvetica", PMString::kDontTranslateDuringCall), size,
                                                  PMString((" " + name + " ").c_str(), PMString::kDontTranslateDuringCall));
        if (measured.fontFile.empty()) return box;
        const double ascent = measured.ascent > 0 ? measured.ascent : 1.5 * size;
        PMPoint origin;
        PMRect label;
        if (ComputeNameLabelPosition(box, measured.width, ascent, measured.descent, fields.labelPosition, origin,
                                     label) != 0)
            return box;
        return {std::min(box.left, label.left), std::min(box.top, label.top), std::max(box.right, label.right),
                std::max(box.bottom, label.bottom)};
    }
};

}  // namespace

CREATE_PMINTERFACE(QVRScriptingNamedObjectAdornment, kQVRScriptingNamedObjectAdornmentImpl.Get())
CREATE_PMINTERFACE(QVRScriptingNamedObjectTextAdornment, kQVRScriptingNamedObjectTextAdornmentImpl.Get())
