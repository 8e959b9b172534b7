/*
 * Draws the two adornments of a frame that carries a chart tag. The icon is drawn without looking
 * at the tag: its corner is taken into view coordinates and offset there. The label reads the tag
 * from the data tag manager, checks the display switch of the frame's document, measures the text
 * and places it with ChartTagLabelBox in spread coordinates. Neither class keeps state between
 * draws, so a changed tag or switch shows at the next redraw.
 */
#include "main/suites/ChartTagAdornments.h"

#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IGraphicsPort.h"
#include "main/document/DocumentMarks.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/TarrowChartTags.h"

namespace {

// A chart on a yellow tag, and the same tag greyed for no tag.
constexpr const char* kChartRows[] = {
    "XXXXXXXXXX",
    "XCCCCCCCCX",
    "XCCCCCBCCX",
    "XCCBCCBCCX",
    "XCCBCCBBCX",
    "XCBBBCBBCX",
    "XCBBBBBBCX",
    "XXXXXXXXXX",
};
// Each letter of the rows stands for one colour here: X the border, C the ground, B the bars.
// Components run from 0 to 1.
constexpr AdornmentIconColor kTaggedColors[] = {{'X', 0, 0, 0}, {'C', 0.99609375, 0.99609375, 0}, {'B', 0, 0, 0}};
constexpr AdornmentIconColor kUntaggedColors[] = {{'X', 0.5, 0.5, 0.5}, {'C', 0.9, 0.9, 0.9}, {'B', 0.6, 0.6, 0.6}};
// Width and height must match the drawing: 8 strings of 10 letters. Both icons share the rows and
// differ in colours alone.
constexpr AdornmentIcon kIcons[] = {
    {kChartTagIconRsrcID, 10, 8, kChartRows, kTaggedColors},
    {kNoChartTagIconRsrcID, 10, 8, kChartRows, kUntaggedColors},
};

// The draw flags masked so: the layout view on screen, neither output nor preview.
constexpr uint32_t kIconFlagsMask = 0x1A00;

// The frame's chart tag of the current product mode; false without one.
bool ReadItemChartTag(const UIDRef& item, ChartTagRecord& record)
{
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    if (!manager) return false;
    // The call's result is dropped because the pointer tells enough: it stays null when no tag was
    // handed over, and the function then returns false.
    Ptr copy = nullptr;
    (void)manager->GetItemChartTagData(item, &copy);
    return copy && TakeChartTagRecord(copy, 1, &record, 0) == 0;
}

class ORVSTarrowChartTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit ORVSTarrowChartTagAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 256; }
    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        // Comparing the masked flags for equality asks for two things at once: the layout view
        // flag is set, and the other bits of the mask are clear.
        if ((data.flags & kIconFlagsMask) != kDrawFlagLayoutView) return;
        const AdornmentIcon* icon = FindChartTagIcon(kChartTagIconRsrcID);
        if (!icon) return;
        // The icon keeps its screen size at every zoom; a mirrored view mirrors it.
        const PMMatrix& view = data.viewMatrix;
        // The small negative threshold keeps a scale of about zero, as in a view turned by 90
        // degrees, from counting as mirrored through rounding.
        const double xStep = view.a < -1e-8 ? -1 : 1;
        const double yStep = view.d < -1e-8 ? -1 : 1;
        const PMPoint corner = view.Transform({data.spreadBounds.right, data.spreadBounds.top});
        // The icon is 10 cells wide, so it starts 10 * 5 + 5 = 55 units left of the corner and 2
        // below it: a corner at 300, 100 gives 245, 102. In a view mirrored sideways it starts at
        // 355.
        DrawAdornmentIcon(port, *icon, {corner.x - xStep * (icon->width * 5.0 + 5), corner.y + yStep * 2.0}, xStep,
                          yStep);
    }
};

class ORVSTarrowChartTagTextAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit ORVSTarrowChartTagTextAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 4096; }
    void Draw(const UIDRef& item, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        ChartTagRecord record;
        // The name is stored with its length in the first byte, so a zero there means an empty
        // name, which gets no label.
        if (!ReadItemChartTag(item, record) || record.name[0] == 0) return;
        // The switch of the document the item lies in (the front document's in the layout view; also a document
        // exported with its adornments that no window shows).
        if (AreChartTagsDisplayedOf(LayoutUtils::GetDocumentRef(item.GetDataBase())) == 0) return;
        PMString text;
        text.SetPlatformString(" " + std::string(reinterpret_cast<const char*>(record.name + 1), record.name[0]) + " ");
        // All the early returns lie above this line, so each gsave meets its grestore. From here
        // on the drawing is in spread coordinates, and the label therefore grows with the zoom,
        // unlike the icon.
        port.gsave();
        port.concat(data.viewMatrix);
        port.selectfont(PMString("Helvetica", PMString::kDontTranslateDuringCall), kChartTagLabelSize);
        const GraphicsPortTextExtent extent = port.measuretext(text);
        const double height =
            extent.ascent + extent.descent > 0 ? extent.ascent + extent.descent : kChartTagLabelDefaultHeight;
        const PMRect box = ChartTagLabelBox(data.spreadBounds, extent.width, height, record.position);
        port.setrgbcolor(0, 0, 0);
        port.fillrect(box);
        port.setrgbcolor(0.99609375, 0.99609375, 0);
        // Without font metrics the baseline lies at three quarters of the default height: 27 *
        // 0.75 = 20.25 below the top of the box.
        const double ascent = extent.ascent + extent.descent > 0 ? extent.ascent : height * 0.75;
        port.showtext(text, {box.left, box.top + ascent});
        port.grestore();
    }
};

}  // namespace

const AdornmentIcon* FindChartTagIcon(int32_t number) { return FindAdornmentIcon(kIcons, number); }

// For a frame of 100, 100, 300, 200 and a label 80 by 20, position 0 gives 100, 80, 180, 100,
// position 1 gives 20, 100, 100, 120, and position 3 gives 300, 180, 380, 200. The box touches the
// frame without overlapping it.
PMRect ChartTagLabelBox(const PMRect& frame, double width, double height, int32_t position)
{
    switch (position) {
    case 1: return {frame.left - width, frame.top, frame.left, frame.top + height};
    case 2: return {frame.left, frame.bottom, frame.left + width, frame.bottom + height};
    case 3: return {frame.right, frame.bottom - height, frame.right + width, frame.bottom};
    default: return {frame.left, frame.top - height, frame.left + width, frame.top};
    }
}

// The classes are local to this file, so the implementation ID is the way to create them.
CREATE_PMINTERFACE(ORVSTarrowChartTagAdornment, kORVSTarrowChartTagAdornmentImpl.Get())
CREATE_PMINTERFACE(ORVSTarrowChartTagTextAdornment, kORVSTarrowChartTagTextAdornmentImpl.Get())
