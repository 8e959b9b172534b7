// The passes of an imposition over the template: for each pass and each template page one sheet side, and on
// it, for each cell, the page-order entry the cell takes. The walk decides only which page goes where (and the
// creep of booklet cells); a visitor does the drawing, so the same walk drives the PDF engine and the tests.
#pragma once

#include <cstdint>

struct ImpositionJob;
struct ImpositionTemplate;
class PdfToolProgress;

class SheetVisitor {
public:
    virtual ~SheetVisitor() = default;
    // A new sheet side for template page t (from 0): 0 or a status that ends the run.
    virtual int16_t BeginSheet(int32_t templatePage) = 0;
    // Source page `sourcePage` (from 0) goes into cell `cell` (an index of the page's frames); `creep` is the
    // shift of a booklet cell, 0 for other kinds.
    virtual int16_t PlaceCell(int32_t templatePage, int32_t cell, int32_t sourcePage, double creep) = 0;
    virtual int16_t EndSheet(int32_t templatePage) = 0;
};

// Runs every pass of the planned job, building each range's page order as it starts. Progress shows the
// imposing step in steps of 10 percent. Answers 0 or the first status of the visitor (or -6460 for a cell
// beyond the page's cells).
int16_t WalkImpositionSheets(const ImpositionTemplate& impositionTemplate, ImpositionJob& job, SheetVisitor& visitor,
                             PdfToolProgress* progress = nullptr);

// The creep of a booklet cell on sheet k of n with creep c per sheet: from c at the outer sheet down to 0 for a
// positive c, from 0 up to c (negative) at the inner sheet for a negative one.
double BookletCellCreep(double creepPerSheet, int32_t sheets, int32_t sheet);
