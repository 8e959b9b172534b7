// The geometry of placing a source page into a cell: the page's boxes turned into its displayed orientation,
// the clip box that decides what part of the page shows, where the page goes in the cell, and the booklet
// creep. Cells use the sheet's top-down coordinates (y grows downwards); page boxes are PDF rectangles.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pdfkit/PdfKitTypes.h"
#include "scripting/pdftools/ImpositionJob.h"

struct ImpositionFrame;

// Turns a box into the page's displayed orientation for the page rotation r (degrees) and the media box's
// width W and height H: 90 or -270 gives (y1, W - x2, y2, W - x1); 180 or -180 (W - x2, H - y2, W - x1, H - y1);
// 270 or -90 (H - y2, x1, H - y1, x2); any other rotation leaves it.
void RotatePageBox(int32_t rotation, double mediaWidth, double mediaHeight, PdfRect& box);

// The boxes of a source page as the clip box computation reads them.
struct SourcePageBoxes {
    PdfRect media;
    std::optional<PdfRect> crop, trim, bleed;
    int32_t rotation = 0;
};

// The clip box of a page placed in a cell: crop option 1, 2, 3, 4 takes the page's trim, bleed, crop or media
// box where the page has it; otherwise a page with a trim box gets a box of the cell's size (turned with the
// cell and the page) around its trim box, less the cell's bleed reductions; a page without one keeps `clip`.
PdfRect ComputeClipBox(const SourcePageBoxes& page, const ImpositionFrame& cell, int32_t cropOption, PdfRect clip);

// Where a page of the placed size goes in the cell: the point (top-down) about which the coordinates are turned
// by the cell's rotation before the page is placed with its lower left corner there.
struct CellPlacement {
    double originX = 0;
    double originY = 0;      // top-down
    double placedWidth = 0;  // on the sheet, before the cell's rotation
    double placedHeight = 0;
};
CellPlacement PlaceInCell(const ImpositionFrame& cell, double turnedClipWidth, double turnedClipHeight);

// The booklet creep of a cell of sequence s: the offset (x, y) in the turned coordinates and the size the page is
// drawn at (0 by 0: its natural size). Another mode and no creep leave the page as it is.
struct CreepPlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
CreepPlacement ApplyCreep(CreepMode mode, double creep, int32_t sequence, double clipWidth, double clipHeight);
