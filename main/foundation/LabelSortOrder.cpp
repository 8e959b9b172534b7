#include "main/foundation/LabelSortOrder.h"

#include <algorithm>

namespace {

// Positions of a sheet are named (pile, place): the pile is the column (stacking by columns) or the row
// (stacking by rows), the place runs down the column or along the row.
struct Shape {
    int64_t piles, places, sheets;

    // The entry of the stacking order that the label at (sheet, pile, place) takes: each pile runs through all
    // sheets before the next pile starts.
    int64_t Entry(int64_t sheet, int64_t pile, int64_t place) const { return pile * sheets * places + sheet * places + place; }
};

}  // namespace

std::vector<int32_t> ApplyLabelSortOrder(const std::vector<int32_t>& records, const LabelSortSettings& settings)
{
    const int64_t columns = std::max<int32_t>(settings.columns, 1);
    const int64_t rows = std::max<int32_t>(settings.rows, 1);
    const int64_t perSheet = columns * rows;
    const int64_t count = static_cast<int64_t>(records.size());
    if (count == 0) return {};
    const bool byRows = settings.sequence == kLabelSortStackByRows;
    Shape shape{byRows ? rows : columns, byRows ? columns : rows, (count + perSheet - 1) / perSheet};
    const int64_t total = shape.sheets * perSheet;
    int64_t blanks = total - count;

    // The stacking order: which entries are blank, then the records in order over the others.
    std::vector<bool> blank(static_cast<size_t>(total), false);
    if (settings.spreadBlanks) {
        // At the bottom of the last sheet: the last place of every pile first (last pile first), then the one
        // above, so that blanks spread over all piles rather than filling one.
        for (int64_t place = shape.places - 1; place >= 0 && blanks > 0; --place)
            for (int64_t pile = shape.piles - 1; pile >= 0 && blanks > 0; --pile, --blanks)
                blank[static_cast<size_t>(shape.Entry(shape.sheets - 1, pile, place))] = true;
    } else {
        for (int64_t i = total - blanks; i < total; ++i) blank[static_cast<size_t>(i)] = true;
    }
    std::vector<int32_t> stacked(static_cast<size_t>(total), kBlankLabelRecord);
    size_t next = 0;
    for (int64_t i = 0; i < total; ++i)
        if (!blank[static_cast<size_t>(i)]) stacked[static_cast<size_t>(i)] = records[next++];

    // Sheet by sheet, row by row: each label takes its entry; reversed, the sheets and each pile run backward.
    std::vector<int32_t> placed;
    placed.reserve(static_cast<size_t>(total));
    for (int64_t sheet = 0; sheet < shape.sheets; ++sheet) {
        for (int64_t row = 0; row < rows; ++row) {
            for (int64_t column = 0; column < columns; ++column) {
                const int64_t pile = byRows ? row : column;
                int64_t place = byRows ? column : row;
                int64_t fromSheet = sheet;
                if (settings.reverse) {
                    fromSheet = shape.sheets - 1 - sheet;
                    place = shape.places - 1 - place;
                }
                placed.push_back(stacked[static_cast<size_t>(shape.Entry(fromSheet, pile, place))]);
            }
        }
    }
    return placed;
}
