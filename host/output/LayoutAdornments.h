// Adornments in the layout view: marks that plug-ins draw on page items for the designer (a tag, a variable
// mark, the page of a PDF to place), never part of output. A page item lists the adornment classes it carries
// (IPageItemAdornmentList); each class is a boss serving IAdornmentShape, made afresh for every drawing, so an
// adornment keeps no state and decides what to draw from the item's data at each redraw.
//
// There is no screen: the layout view draws a spread into a graphics port (RecordingGraphicsPort in tests and
// for `veldspinner`'s view of a document). The port's coordinates are the view's: the view matrix takes spread
// coordinates there (the zoom, the scroll position, a mirrored view), so a mark that should keep its size on
// screen is drawn in view units.
#pragma once

#include <cstdint>
#include <span>

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/output/OutputHooks.h"

class IGraphicsPort;

// Draw flags of the layout view. They share one space with the renderer's, where kDrawFlagOutput (0x200) marks a
// drawing that goes to print, export or a picture file.
constexpr uint32_t kDrawFlagLayoutView = 0x800;    // the drawing is the layout view on screen
constexpr uint32_t kDrawFlagPreviewMode = 0x1000;  // the view shows the page as it prints: no frame edges, guides
                                                   // or marks for the designer

// How the view draws the spread: its draw flags and its view matrix (spread coordinates to the port's).
struct LayoutViewDrawing {
    uint32_t flags = kDrawFlagLayoutView;
    PMMatrix viewMatrix;
};

// What an adornment is told about one drawing of its item.
struct AdornmentDrawData {
    uint32_t flags = 0;
    PMMatrix viewMatrix;   // spread coordinates to the port's
    PMRect spreadBounds;   // the item's bounds in spread coordinates
    PMRect viewBounds;     // the same bounds through the view matrix (the box of the four corners)
};

class IAdornmentShape : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IADORNMENTSHAPE;
    // Adornments of one item are drawn in rising priority (equal ones in the order they were added).
    virtual int32_t GetDrawPriority() const = 0;
    // Whether the adornment takes part in a drawing for output (kDrawFlagOutput): a mark that prints. Marks for
    // the designer answer false and are not asked to draw there.
    virtual bool WillPrint() const { return false; }
    // Draws on the item into the port, in view coordinates.
    virtual void Draw(const UIDRef& item, const AdornmentDrawData& data, IGraphicsPort& port) = 0;
    // The box the adornment paints in, in spread coordinates, given the item's box in spread coordinates: what a
    // redraw of the item has to cover. An adornment that paints inside its item answers the box unchanged.
    virtual PMRect GetPaintedBBox(const UIDRef& item, const PMRect& box) const
    {
        (void)item;
        return box;
    }
};

// The painted box of one adornment class of the item (spread coordinates); the item's box when no loaded plug-in
// serves the class.
PMRect GetAdornmentPaintedBounds(const UIDRef& item, ClassID adornment);

// Whether the items of a spread layer are drawn: the pages layer always, another when its document layer is
// visible.
bool IsSpreadLayerShown(IDataBase* db, UID spreadLayer);

// Draws the adornments of the spread's page items (groups' members and the content of frames included; items on
// hidden layers left out), back to front, each between gsave and grestore. Classes that no loaded plug-in
// serves are passed over, and so, in a drawing for output, are adornments that do not print. Answers how many
// adornments drew.
int32_t DrawSpreadAdornments(const UIDRef& spread, IGraphicsPort& port, const LayoutViewDrawing& view = {});
// The adornments of the item alone (not of its members or content), as above. Answers how many drew.
int32_t DrawPageItemAdornments(const UIDRef& item, IGraphicsPort& port, const LayoutViewDrawing& view = {});

// ---- Icons

// A small picture of a plug-in that an adornment draws: rows of letters, top row first, each letter a colour
// of the palette; a letter the palette lacks is a clear pixel. The plug-in keeps its icons in its resources,
// by number.
struct AdornmentIconColor {
    char letter = 0;
    double red = 0, green = 0, blue = 0;
};
struct AdornmentIcon {
    int32_t number = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::span<const char* const> rows{};
    std::span<const AdornmentIconColor> palette{};
};

// The icon of the number among a plug-in's icons; null when there is none, or when its rows do not match its
// size (an icon that cannot be loaded).
const AdornmentIcon* FindAdornmentIcon(std::span<const AdornmentIcon> icons, int32_t number);

// Draws the icon one view unit per pixel, its top-left pixel at `origin` (view coordinates). Columns grow in the
// direction of `xStep` and rows in that of `yStep` (+1 or -1), so a mirrored view mirrors the icon. Each run of
// one colour in a row is one filled rectangle. Answers how many rectangles were filled.
int32_t DrawAdornmentIcon(IGraphicsPort& port, const AdornmentIcon& icon, const PMPoint& origin, double xStep,
                          double yStep);
