// Table-cell sequences and the aux-key taggers: variable links attached to many cells at once. The user selects
// cells of a table (or tab-separated text, which is treated like a table) and a link template; then either
// (operation 1) the key text of one column gives the cell of another column, row by row, the template's link with
// that key, or (operations 2 to 7) the cells that already carry links (placeholders) give their keys to the cells
// that carry none: the first key found becomes the key, all the others the aux keys. The text and table
// selection suites build the cell list, run the operation inside their command sequence and free the list.
//
// A table cell's text is a story of its own in this host (the cell's text thread), so each cell of the list
// names its story beside its range: a table's cells each have their own, a text selection's cells share the
// selection's story. Where a range "of the text" is spoken of below, it is the range of the cell's story.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/text/TableGrid.h"
#include "main/foundation/ProductModes.h"

struct MergePrefsRecord;
struct VariableLinkInfo;
class IDataBase;

// One cell: [start, end) of its story. A table cell has flag 1 and its range takes in the cell's final
// end-of-cell character; a cell of a text selection has as flag the delimiter that ended it (tab, U+0008, CR or
// LF), 0 for a last cell without one. The cell's own text is [start, end - 1) with a non-zero flag, else
// [start, end). A slot that another cell spans keeps start, end and story 0.
struct TableCellRange {
    int32_t start;
    int32_t end;
    int32_t flag;
    UID story;
};
struct TableCellRow {
    int32_t cellCount;
    TableCellRange* cells;  // a memory-service block
};
// Rows and cells live in memory-service blocks (MemNewPtrClear); FreeTableCellList frees them all.
struct TableCellList {
    IDataBase* database;  // the document the cells' stories belong to
    int32_t rowCount;
    TableCellRow* rows;
};

// The operations of RunTableCellSequenceOperation.
enum : int32_t {
    kApplySequenceToCells = 1,
    kTagUnassignedCellsByRow = 2,
    kTagUnassignedCellsByColumn = 3,  // every row; 4 to 7 only the first 1 to 4 rows of the list
    kTagUnassignedCellsByColumnLast = 7,
};

constexpr const char* kApplySequenceFailedAlertKey = "0x1B9B00kORVSErrorApplySequenceFailed";
constexpr const char* kInsertSequenceFailedAlertKey = "0x1B9B00kORVSErrorInsertSequenceFailed";
constexpr const char* kColumnTaggerNoPlaceholdersKey = "0x1B9E00kORVSErrorAuxKeyColTaggerNoPlaceholders";
constexpr const char* kColumnTaggerNoUnassignedCellsKey = "0x1B9E00kORVSErrorAuxKeyColTaggerNoUnassignedCells";
constexpr const char* kRowTaggerNoPlaceholdersKey = "0x1B9E00kORVSErrorAuxKeyRowTaggerNoPlaceholders";
constexpr const char* kRowTaggerNoUnassignedCellsKey = "0x1B9E00kORVSErrorAuxKeyRowTaggerNoUnassignedCells";

// The size of the comma list the taggers collect keys in, and the longest entry its scan compares.
constexpr int32_t kAuxKeyListBufferSize = 65536;
constexpr int32_t kAuxKeyListEntryLimit = 64;
// The longest aux key KeyListToAuxKeys takes.
constexpr int32_t kAuxKeyEntryLimit = 62;

// Runs the operation on the list with the template (the template is copied, never changed): 1 applies the
// sequence (key column indexColumn, link column targetColumn; -1 is a row's last cell), 2 the row tagger (link
// column targetColumn), 3 the column tagger on column targetColumn over all rows, 4 to 7 over the first 1 to 4
// rows. A non-zero incoming status is returned unchanged and nothing runs; -1 for a missing template or list;
// 102 when memory runs out; another operation returns the status. Without the data-tag manager the operation
// ends silently with the status reached. The cells are tagged with the product mode's tags, and the preferences
// given say how keys are cleaned and cells trimmed, whether single-cell rows are passed over and which aux keys
// are collected.
int16_t RunTableCellSequenceOperation(ProductMode mode, const MergePrefsRecord& prefs, const TableCellList* list,
                                      const VariableLinkInfo* linkTemplate, int32_t operation, int32_t indexColumn,
                                      int32_t targetColumn, int16_t status);

// One list row per table row of the area (the area's columns give the cells), each anchor cell with its story's
// range (0 to the story's length, flag 1). *list is null first; it stays null (the part built is freed) when a
// cell's story cannot be reached, and the status is then -1; 102 when memory runs out.
int16_t BuildTableCellList(const UIDRef& table, const CellArea& area, TableCellList** list, int16_t status);

// The selected text split into rows at CR and LF and into cells at tab and U+0008 (a delimiter belongs to the
// cell it ends). The anchor character of a table in the text is no cell text: it ends the cell before it, and
// the table's own cells are left to the table suite. When the story has no text model,
// "0x1B9B00kORVSErrorInsertSequenceFailed" is alerted, *list stays null and -1 is answered.
int16_t BuildTextCellList(const UIDRef& story, int32_t start, int32_t length, TableCellList** list, int16_t status);

// Frees every row's cells, the rows and the list; null first. A null pointer or list is allowed.
void FreeTableCellList(TableCellList** list);

// Cleans a length-prefixed key text in place by the key-text preferences (keep digits or letters, prefix and
// suffix added or stripped, six-character <xxxx> codes removed). capacity is the most characters the caller's
// field holds (255 for a whole string; a link key holds 64): the result is cut to it.
void ApplyKeyTextOptions(const MergePrefsRecord& prefs, uint8_t* keyText, int32_t capacity = 255);

// Appends ", " and the key to the comma list (used bytes of a buffer of bufferSize) unless the list holds it
// already (entries are trimmed before the comparison; the scan stops at an entry longer than 64 characters,
// which counts as no match). The first entry is written without the separator. False when the buffer has no
// room (nothing written); true otherwise.
bool AppendUniqueKeyToList(char* list, int32_t bufferSize, int32_t& used, const uint8_t* key);

// The trimmed, non-empty entries of the comma list become the handle's packed length-prefixed strings. 0; -1 for
// no list or handle, or out of memory; for an entry longer than 62 characters after trimming (end << 16) | start
// of that entry in the list (the handle is then left empty).
int32_t KeyListToAuxKeys(const char* list, int32_t used, Handle auxKeys);

// Narrows [start, start + length) by what the cell's own text (text, read from its first character) begins and
// ends with: line ends, white space (with the flag), '$' and the numeric trimming of the preferences.
void TrimCellTextRange(const MergePrefsRecord& prefs, const PMString& text, int32_t& start, int32_t& length,
                       bool trimWhiteSpace);
