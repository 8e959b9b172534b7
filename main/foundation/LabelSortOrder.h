// The order of records for label sheets that are cut and stacked. Printed sheets are stacked and cut into
// piles; the records are ordered so that each pile (a column of the sheets, or a row) holds consecutive records
// from its top sheet to its bottom sheet, and the piles follow each other.
#pragma once

#include <cstdint>
#include <vector>

// The label sort settings, 20 bytes in native byte order: the layout the preferences keep at offset 27420 and
// a document keeps as its own item data.
struct LabelSortSettings {
    int32_t columns = 1;        // per sheet, from 1
    int32_t rows = 1;           // per sheet, from 1
    int32_t sequence = 0;       // 0 stack by columns, 1 stack by rows
    int16_t spreadBlanks = 1;   // blank labels at the bottom of the last sheet (1) or all at the end (0)
    int16_t reverse = 0;        // sheets last to first, and each pile bottom to top
    int16_t labelSortOn = 0;    // the merge run asks for the order and applies it
    int16_t kept = 0;
};
static_assert(sizeof(LabelSortSettings) == 20, "the stored layout is 20 bytes");

constexpr int32_t kLabelSortStackByColumns = 0;
constexpr int32_t kLabelSortStackByRows = 1;
// The record number of a blank label.
constexpr int32_t kBlankLabelRecord = -2;

// Orders the run's records (record numbers, in run order) for cut and stack. With R rows, C columns and N
// records the result has S x R x C entries, S = ceil(N / (R x C)) sheets, blanks as kBlankLabelRecord; it is
// sheet by sheet, and on each sheet row by row from the left, the order in which a sheet's labels are placed.
// Columns or rows below 1 count as 1; an empty list stays empty.
std::vector<int32_t> ApplyLabelSortOrder(const std::vector<int32_t>& records, const LabelSortSettings& settings);
