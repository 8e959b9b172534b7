/*
 * Works out where a source page lands in a cell, as pure arithmetic with no shared state. One
 * function turns boxes by the page's rotation, one picks or computes the clip box, one centres the
 * clipped page in the cell, and one adds the booklet creep. Page boxes grow upwards and cells
 * downwards, so top and bottom must not be mixed up when changing a formula.
 */
#include "scripting/pdftools/SheetPlacement.h"

#include <tuple>
#include <utility>

#include "scripting/pdftools/ImpositionTemplate.h"

// With w 600, a box (10, 20, 110, 220) at 90 degrees becomes (20, 490, 220, 590): its 100 by 200
// turns into 200 by 100.
void RotatePageBox(int32_t rotation, double w, double h, PdfRect& box)
{
    const PdfRect b = box;
    switch (rotation) {
    case 90:
    case -270: box = {b.y1, w - b.x2, b.y2, w - b.x1}; break;
    case 180:
    case -180: box = {w - b.x2, h - b.y2, w - b.x1, h - b.y1}; break;
    case 270:
    case -90: box = {h - b.y2, b.x1, h - b.y1, b.x2}; break;
    default: break;
    }
}

namespace {

// Anything but 0 and 180 either way counts as a quarter turn, so angles must already lie within
// one turn.
bool QuarterTurned(int32_t rotation) { return rotation != 0 && rotation != 180 && rotation != -180; }

}  // namespace

PdfRect ComputeClipBox(const SourcePageBoxes& page, const ImpositionFrame& cell, int32_t cropOption, PdfRect clip)
{
    const std::optional<PdfRect> asked = cropOption == 1   ? page.trim
                                         : cropOption == 2 ? page.bleed
                                         : cropOption == 3 ? page.crop
                                         : cropOption == 4 ? std::optional<PdfRect>(page.media)
                                                           : std::nullopt;
    // An option whose box the page lacks falls through to the computation below.
    if (asked) return *asked;
    if (!page.trim) return clip;

    // Each inset is the bleed missing on that side: 0 where the side has the full amount.
    const double a = cell.bleedAmount;
    double top = a - cell.bleedTop;
    double left = a - cell.bleedLeft;
    double bottom = a - cell.bleedBottom;
    double right = a - cell.bleedRight;
    double w = cell.right - cell.left;
    double h = cell.bottom - cell.top;
    if (QuarterTurned(cell.rotation)) std::swap(w, h);
    // The cell's sides are carried back into the page's unturned space. make_tuple copies the
    // values before tie assigns them, so none is overwritten early. A quarter turn of both cell
    // and page swaps w and h twice, which cancels out.
    switch (page.rotation) {
    case 90:
    case -270:
        std::tie(top, left, bottom, right) = std::make_tuple(left, bottom, right, top);
        std::swap(w, h);
        break;
    case 180:
    case -180: std::tie(top, left, bottom, right) = std::make_tuple(bottom, right, top, left); break;
    case 270:
    case -90:
        std::tie(top, left, bottom, right) = std::make_tuple(right, top, left, bottom);
        std::swap(w, h);
        break;
    default: break;
    }
    const PdfRect& trim = *page.trim;
    PdfRect result;
    // The box keeps the cell's size and shifts away from a side lacking bleed. Trim 0 to 200,
    // amount 9, left bleed 0, right 9 and cell width 209 give left 9, right 0, so x runs from 0 to
    // 209.
    result.x1 = trim.x1 + (trim.Width() - (w + left + right)) / 2 + left;
    result.x2 = result.x1 + w;
    result.y1 = trim.y1 + (trim.Height() - (h + bottom + top)) / 2 + bottom;
    result.y2 = result.y1 + h;
    return result;
}

CellPlacement PlaceInCell(const ImpositionFrame& cell, double turnedClipWidth, double turnedClipHeight)
{
    const double w = cell.right - cell.left;
    const double h = cell.bottom - cell.top;
    CellPlacement p;
    const bool quarter = QuarterTurned(cell.rotation);
    p.placedWidth = quarter ? turnedClipHeight : turnedClipWidth;
    p.placedHeight = quarter ? turnedClipWidth : turnedClipHeight;
    // Half the spare room on each side; negative when the page is larger, which then overhangs
    // equally.
    const double dx = (w - p.placedWidth) / 2;
    const double dy = (h - p.placedHeight) / 2;
    // The origin is the corner of the centred area that becomes the page's lower left after
    // turning. A cell 100 wide and 200 high at 90 degrees with a 180 by 80 clip has margins of 10
    // and its origin 10 in from the right and bottom.
    switch (cell.rotation) {
    case 90:
    case -270: p.originX = cell.right - dx, p.originY = cell.bottom - dy; break;
    case 180:
    case -180: p.originX = cell.right - dx, p.originY = cell.top + dy; break;
    case 270:
    case -90: p.originX = cell.left + dx, p.originY = cell.top + dy; break;
    default: p.originX = cell.left + dx, p.originY = cell.bottom - dy; break;
    }
    return p;
}

CreepPlacement ApplyCreep(CreepMode mode, double creep, int32_t sequence, double clipWidth, double clipHeight)
{
    CreepPlacement p;
    if (creep == 0) return p;
    const bool odd = sequence % 2 != 0;
    switch (mode) {
    case CreepMode::kShift: p.x = odd ? creep : -creep; break;
    case CreepMode::kWiden:
        // An odd cell keeps its left edge and grows to the right; an even one moves left by the
        // creep, so its right edge stays.
        p.x = odd ? 0 : -creep;
        p.width = clipWidth + creep;
        p.height = clipHeight;
        break;
    case CreepMode::kScale:
        p.x = odd ? 0 : -creep;
        // Guards the division; without a width the size stays 0 by 0, the natural size. A 200 by
        // 300 clip with creep 4 becomes 204 by 306 with y -3, which keeps it centred in height.
        if (clipWidth > 0) {
            p.width = clipWidth + creep;
            p.height = clipHeight * (clipWidth + creep) / clipWidth;
            p.y = (clipHeight - p.height) / 2;
        }
        break;
    default: break;
    }
    return p;
}
