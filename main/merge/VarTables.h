// Variable tables at run time: after a record's text is merged into a story, each table of the story that
// carries a variable-table record is examined row by row from the bottom up. Each cell's text is tested against
// the record's criteria; consecutive matching rows form a run, and the record's first action deletes the run
// (or the whole table when the run covers the table's body rows) depending on where it lies.
//
// A table cell is a story of its own in this host: a cell's text range is its whole story without the story's
// closing character, and a story's tables are the tables anchored in its text.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/merge/AttrRecords.h"

// Set to 1 whenever a variable-table action deleted rows or a table; the text and table selection suites clear
// it before they apply a sequence and read it afterwards.
int16_t& TableChangedFlag();

// Applies every variable table of the story, the last table first: 0, or the first error.
int32_t ApplyVarTables(const UIDRef& story);
// Reads the table's record and applies it: 0 when the table has none.
int32_t ApplyVarTableOfTable(const UIDRef& table);
// The row evaluation: 0 when every cell was evaluated and every action succeeded, else 1. When the evaluation
// ends early (a cell without text), the rows evaluated in full are still acted upon; the row it ended in is not.
int32_t ApplyVarTable(const UIDRef& table, const VarTableAttrRec& record);
// Tests one cell's text: mode, all and any follow each criterion (1 and 2 empty or blank, 3 and 4 contains,
// 5 and 6 as 2 after clearing all; 1 and 3 judge a row by all its cells, the others by any). Always 0.
int32_t EvaluateVarTableCriteria(const UIDRef& cellStory, int32_t start, int32_t span,
                                 const std::vector<AttrListItem>& criteria, int16_t& mode, int16_t& all, int16_t& any);
// Acts on the pending run of rows top..bottom (both -1: none): by the first action's kind (1 the run starts at
// the first body row, 2 it ends at the last, 3 either, 4 always) the rows, or the whole table when the run is
// exactly the body rows, are deleted. 0 when nothing had to be done or the deletion succeeded, else its error.
int32_t ApplyVarTableAction(const UIDRef& table, int32_t& top, int32_t& bottom, const std::vector<AttrListItem>& actions);
