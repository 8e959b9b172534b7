// The page order of one range of an imposition job: which source page (or blank) each page-order entry holds,
// in the order the passes over the template consume them.
#pragma once

#include <cstdint>

struct ImpositionJob;

// Fills the page order for the current range and orders it by the job's kind; resets the range's sheet
// counter and works out its creep per sheet.
void BuildSheetSequence(ImpositionJob& job);

// The entries start ... start + length - 1 (blank at and above the source page count); with a stack list, each
// stack's real pages (numbered on from start) and then its blanks.
void FillPageSequence(ImpositionJob& job, int32_t start, int32_t length);

// Kinds 0, 1 and 3 with reverse 1: padded with blanks to whole passes, the sides of each pair swapped for
// duplex, and the whole order reversed.
void OrderReversedPages(ImpositionJob& job);

// Kind 2: the order dealt into stacks of sheets by rows (sequencing set) or by columns, padded with blanks in
// the last stack or on the last sheet, and each front followed by its back for duplex.
void OrderStackedPages(ImpositionJob& job);

// Kind 5: padded with blanks at the blank position to whole passes and whole four-page sheets, then ordered
// so that folding the sheets together gives the pages in order: i, i + 1, N - 2 - i, N - 1 - i.
void OrderBookletPages(ImpositionJob& job);
