// The geometry of placing pages in cells, with the values worked out by hand.
#include "scripting/pdftools/SheetPlacement.h"

#include <gtest/gtest.h>

#include "scripting/pdftools/ImpositionTemplate.h"

namespace SheetPlacementTestFile {

namespace {

// The edges are given as left, top, right, bottom, measured downwards, so top is the smaller
// number. Fields not set here, such as the bleeds, keep their defaults.
ImpositionFrame Cell(double left, double top, double right, double bottom, int32_t rotation = 0)
{
    ImpositionFrame cell;
    cell.left = left;
    cell.top = top;
    cell.right = right;
    cell.bottom = bottom;
    cell.rotation = rotation;
    return cell;
}

}  // namespace

// Rectangles are left, bottom, right, top. Turned by 90, the old bottom and top become left and
// right (20 and 220), and the old right and left are measured from the page width: 612 - 110 = 502
// and 612 - 10 = 602. A negative turn equals its positive counterpart, -270 being 90, and an angle
// such as 45 leaves the box alone.
TEST(SheetPlacementTest, RotatePageBoxTurnsIntoTheDisplayedOrientation)
{
    struct Case {
        int32_t rotation;
        PdfRect want;
    };
    // Box (10, 20, 110, 220) on a 612 x 792 page.
    const Case kCases[] = {
        {0, {10, 20, 110, 220}},    {90, {20, 502, 220, 602}},  {-270, {20, 502, 220, 602}},
        {180, {502, 572, 602, 772}}, {-180, {502, 572, 602, 772}}, {270, {572, 10, 772, 110}},
        {-90, {572, 10, 772, 110}},  {45, {10, 20, 110, 220}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        // The box is turned in place, so each case starts from a new one.
        PdfRect box{10, 20, 110, 220};
        RotatePageBox(c.rotation, 612, 792, box);
        EXPECT_EQ(box, c.want);
    }
    // A letter page turned by 90 (media and crop box 0 0 612 792) shows 792 by 612.
    PdfRect media{0, 0, 612, 792};
    RotatePageBox(90, 612, 792, media);
    EXPECT_EQ(media, (PdfRect{0, 0, 792, 612}));
}

TEST(SheetPlacementTest, ClipBoxFromTheAskedBoxOrAroundTheTrimBox)
{
    SourcePageBoxes all;
    all.media = {0, 0, 600, 800};
    all.trim = PdfRect{20, 20, 580, 780};
    all.crop = PdfRect{10, 10, 590, 790};
    all.bleed = PdfRect{15, 15, 585, 785};
    // Without a crop box, option 3 has nothing to return and the clip is computed around the trim
    // box instead. The turned and upside-down pages are copied from this one to reach the same
    // path.
    SourcePageBoxes trimOnly = all;
    trimOnly.crop.reset();
    SourcePageBoxes turned = trimOnly;
    turned.rotation = 90;
    SourcePageBoxes upsideDown = trimOnly;
    upsideDown.rotation = 180;
    SourcePageBoxes bare;
    bare.media = {0, 0, 600, 800};
    ImpositionFrame cell = Cell(0, 0, 200, 300);
    ImpositionFrame bled = cell;
    // Four different values make a mix-up of sides visible. The expected clip stays 200 by 300 but
    // moves by half the differences, (8 - 4) / 2 = 2 to the right and (6 - 2) / 2 = 2 down. On the
    // page upside down it moves as far the other way, to 198 and 252.
    bled.bleedAmount = 10, bled.bleedTop = 2, bled.bleedLeft = 4, bled.bleedBottom = 6, bled.bleedRight = 8;
    const PdfRect start{1, 2, 3, 4};
    struct Case {
        const char* why;
        SourcePageBoxes page;
        ImpositionFrame cell;
        int32_t option;
        PdfRect want;
    };
    // The trim box has its centre at (300, 400), so a cell of 200 by 300 gives 200 to 400 across
    // and 250 to 550 up. A quarter turn of either the cell or the page makes that 300 by 200
    // around the same centre.
    const Case kCases[] = {
        {"option 1: the trim box", all, cell, 1, {20, 20, 580, 780}},
        {"option 2: the bleed box", all, cell, 2, {15, 15, 585, 785}},
        {"option 3: the crop box", all, cell, 3, {10, 10, 590, 790}},
        {"option 4: the media box", all, cell, 4, {0, 0, 600, 800}},
        {"no crop box: the cell's size centred on the trim box", trimOnly, cell, 3, {200, 250, 400, 550}},
        {"less the cell's bleed reductions", trimOnly, bled, 3, {202, 248, 402, 548}},
        {"a turned cell exchanges width and height", trimOnly, Cell(0, 0, 200, 300, 90), 3, {150, 300, 450, 500}},
        {"a turned page exchanges them too", turned, cell, 3, {150, 300, 450, 500}},
        {"a page upside down swaps the reductions", upsideDown, bled, 3, {198, 252, 398, 552}},
        {"another option without a trim box keeps the clip", bare, cell, 0, start},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ComputeClipBox(c.page, c.cell, c.option, start), c.want);
    }
}

// The origin is the corner the page turns about, measured downwards like the cell. Unturned, it is
// the bottom left: 100 + (300 - 200) / 2 = 150 and 250 - (200 - 100) / 2 = 200. At 90 the page
// covers 100 by 200 and the origin moves to its bottom right (300, 250), at 180 to the top right
// and at 270 to the top left.
TEST(SheetPlacementTest, PagesAreCentredInTheirCellsAboutTheTurningPoint)
{
    // A 300 x 200 cell at (100, 50) top-down, a page of 200 x 100 as displayed.
    struct Case {
        int32_t rotation;
        CellPlacement want;
    };
    const Case kCases[] = {
        {0, {150, 200, 200, 100}},  {90, {300, 250, 100, 200}}, {-270, {300, 250, 100, 200}},
        {180, {350, 100, 200, 100}}, {270, {200, 50, 100, 200}}, {-90, {200, 50, 100, 200}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        const CellPlacement got = PlaceInCell(Cell(100, 50, 400, 250, c.rotation), 200, 100);
        EXPECT_EQ(got.originX, c.want.originX);
        EXPECT_EQ(got.originY, c.want.originY);
        EXPECT_EQ(got.placedWidth, c.want.placedWidth);
        EXPECT_EQ(got.placedHeight, c.want.placedHeight);
    }
}

TEST(SheetPlacementTest, CreepShiftsWidensOrScales)
{
    struct Case {
        const char* why;
        CreepMode mode;
        double creep;
        int32_t sequence;
        CreepPlacement want;
    };
    // A width and height of 0 go with the cases that do not resize the page. Widening an even page
    // moves its left edge to -3 and makes it 203 wide, so its right edge stays at 200. Scaling by
    // 4 gives 204 / 200 = 1.02, hence a height of 102, and y = -1 shares the extra 2 points
    // between top and bottom.
    const Case kCases[] = {
        {"shift: odd sequences out", CreepMode::kShift, 3, 1, {3, 0, 0, 0}},
        {"shift: even sequences in", CreepMode::kShift, 3, 2, {-3, 0, 0, 0}},
        {"widen an odd page to the right", CreepMode::kWiden, 3, 1, {0, 0, 203, 100}},
        {"widen an even page to the left", CreepMode::kWiden, 3, 2, {-3, 0, 203, 100}},
        {"scale keeps the proportions, centred in height", CreepMode::kScale, 4, 3, {0, -1, 204, 102}},
        {"another mode does nothing", CreepMode{7}, 3, 1, {0, 0, 0, 0}},
        {"no creep does nothing", CreepMode::kWiden, 0, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const CreepPlacement got = ApplyCreep(c.mode, c.creep, c.sequence, 200, 100);
        // Scaling divides and multiplies, so the comparison allows for rounding in the last
        // digits.
        EXPECT_DOUBLE_EQ(got.x, c.want.x);
        EXPECT_DOUBLE_EQ(got.y, c.want.y);
        EXPECT_DOUBLE_EQ(got.width, c.want.width);
        EXPECT_DOUBLE_EQ(got.height, c.want.height);
    }
}

}  // namespace SheetPlacementTestFile
