/*
 * Checks the order in which records are laid on sheets of labels so that the cut stacks come out
 * in sequence. ApplyLabelSortOrder returns one flat list, sheet after sheet and row by row within
 * a sheet, with a blank marker in each place left over. ByColumns folds that list into sheets and
 * columns, so that the expected tables can be read down each column as the sheet is printed.
 */
#include "main/foundation/LabelSortOrder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace LabelSortOrderTestFile {

namespace {

constexpr int32_t B = kBlankLabelRecord;
// [sheet][column][row]: the records of each column of each sheet, top to bottom.
using Sheets = std::vector<std::vector<std::vector<int32_t>>>;

// The place at a given row and column is first + row * columns + column: on 2 by 3 sheets, row 2
// of column 1 on the second sheet is 6 + 2 * 2 + 1 = 11. A list that does not fill its last sheet
// makes at() throw, so missing blanks fail the test.
Sheets ByColumns(const std::vector<int32_t>& placed, int32_t columns, int32_t rows)
{
    Sheets sheets;
    const size_t perSheet = static_cast<size_t>(columns * rows);
    for (size_t first = 0; first < placed.size(); first += perSheet) {
        auto& sheet = sheets.emplace_back(static_cast<size_t>(columns));
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                sheet[static_cast<size_t>(column)].push_back(placed.at(first + static_cast<size_t>(row * columns + column)));
    }
    return sheets;
}

// Numbers run from 1, so a record's number is also its place in the run.
std::vector<int32_t> Records(int32_t count)
{
    std::vector<int32_t> records(static_cast<size_t>(count));
    std::iota(records.begin(), records.end(), 1);
    return records;
}

TEST(LabelSortOrderTest, TenRecordsOnTwoByThreeSheetsEveryWay)
{
    struct Case {
        const char* why;
        int32_t sequence;
        int16_t spread, reverse;
        Sheets expected;
    };
    // Ten records need two sheets, 12 places, 2 blanks. By columns, a column through both sheets
    // is one pile of 6: the first takes 1 to 6, the second 7 to 10 and both blanks. Spread, each
    // pile takes 5 records and one blank. Reversing turns each pile over, so its blanks come
    // first.
    const Case kCases[] = {
        {"by columns, blanks at the end", 0, 0, 0, {{{1, 2, 3}, {7, 8, 9}}, {{4, 5, 6}, {10, B, B}}}},
        {"by columns, blanks spread", 0, 1, 0, {{{1, 2, 3}, {6, 7, 8}}, {{4, 5, B}, {9, 10, B}}}},
        {"by columns, blanks at the end, reversed", 0, 0, 1, {{{6, 5, 4}, {B, B, 10}}, {{3, 2, 1}, {9, 8, 7}}}},
        {"by columns, blanks spread, reversed", 0, 1, 1, {{{B, 5, 4}, {B, 10, 9}}, {{3, 2, 1}, {8, 7, 6}}}},
        // Stacked by rows, each row is a pile: row 0 of both sheets holds 1 to 4, row 1 holds 5 to 8.
        {"by rows, blanks at the end", 1, 0, 0, {{{1, 5, 9}, {2, 6, 10}}, {{3, 7, B}, {4, 8, B}}}},
        {"by rows, blanks spread", 1, 1, 0, {{{1, 5, 8}, {2, 6, 9}}, {{3, 7, 10}, {4, B, B}}}},
        {"by rows, blanks at the end, reversed", 1, 0, 1, {{{4, 8, B}, {3, 7, B}}, {{2, 6, 10}, {1, 5, 9}}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LabelSortSettings settings;
        settings.columns = 2;
        settings.rows = 3;
        settings.sequence = c.sequence;
        settings.spreadBlanks = c.spread;
        settings.reverse = c.reverse;
        EXPECT_EQ(ByColumns(ApplyLabelSortOrder(Records(10), settings), 2, 3), c.expected);
    }
}

TEST(LabelSortOrderTest, FullSheetsHaveNoBlanksAndTheRecordNumbersAreTheRunsOwn)
{
    LabelSortSettings settings;
    settings.columns = 2;
    settings.rows = 3;
    EXPECT_EQ(ByColumns(ApplyLabelSortOrder(Records(6), settings), 2, 3), (Sheets{{{1, 2, 3}, {4, 5, 6}}}));
    // One column of two rows, three records: the blank spreads to the bottom of the last sheet.
    settings.columns = 1;
    settings.rows = 2;
    // Three records on sheets of two make one pile of four places, so spreading the blank or
    // leaving it at the end gives the same list.
    EXPECT_EQ(ApplyLabelSortOrder({50, 9, 23}, settings), (std::vector<int32_t>{50, 9, 23, B}));
    settings.spreadBlanks = 0;
    EXPECT_EQ(ApplyLabelSortOrder({50, 9, 23}, settings), (std::vector<int32_t>{50, 9, 23, B}));
    settings.reverse = 1;
    EXPECT_EQ(ApplyLabelSortOrder({50, 9, 23}, settings), (std::vector<int32_t>{B, 23, 9, 50}));
}

TEST(LabelSortOrderTest, EmptyRunsAndSizesBelowOne)
{
    LabelSortSettings settings;
    settings.columns = 3;
    EXPECT_TRUE(ApplyLabelSortOrder({}, settings).empty());
    settings.columns = 0;
    settings.rows = -4;
    // Both sizes count as 1, so two records make two full sheets and no blank is added.
    EXPECT_EQ(ApplyLabelSortOrder({7, 8}, settings), (std::vector<int32_t>{7, 8})) << "one label a sheet";
}

}  // namespace

}  // namespace LabelSortOrderTestFile
