// The batch list as the user edits it: the list file (one document path per line, UTF-8 without a byte-order
// mark, the platform's line end, in list order), and the editing actions behind the batch list dialog's
// buttons (sort, drop duplicates, move, scan a folder with an extension filter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/batch/BatchProcessor.h"

// Writes one line per entry; false when the file cannot be created or written (nothing is reported).
bool ExportBatchList(const std::vector<BatchItemEntry>& entries, const IDFile& file);
// Appends one entry (done 0) per line read, CR LF or LF line ends, without duplicate or existence checks; a
// last line that is empty or holds the single byte 0xFF adds nothing. A file that cannot be read adds nothing.
void ImportBatchList(std::vector<BatchItemEntry>& entries, const IDFile& file);

// By file name, ascending, ignoring letter case; entries with equal names keep their order.
void SortBatchList(std::vector<BatchItemEntry>& entries);
// Keeps the first entry of each file, in place.
void RemoveDuplicateBatchItems(std::vector<BatchItemEntry>& entries);
// Moves the entry at from to the position to (both inside the list); false when either is outside.
bool MoveBatchItem(std::vector<BatchItemEntry>& entries, int32_t from, int32_t to);
// The target position of a row dragged from `from` and dropped before row `dropBefore`; -1 when the drop
// position lies outside the list.
int32_t DropTargetIndex(int32_t from, int32_t dropBefore, int32_t rowCount);
// Appends a file (done 0) unless noDuplicates is set and it is listed already; true when appended.
bool AddBatchFile(std::vector<BatchItemEntry>& entries, const IDFile& file, bool noDuplicates);

// Whether a file name's extension passes the extension list (comma-separated, trimmed of white space at both
// ends as a whole, each part less one leading '.', compared ignoring letter case); an empty list passes all.
bool ExtensionPasses(const std::string& fileName, const std::string& extensionList);
// Appends the files of the folder (and of its subfolders when asked) in the order the file system gives
// them: no folders, no names beginning with '.', only extensions that pass; unreadable folders are passed over.
void ScanFolderIntoBatchList(std::vector<BatchItemEntry>& entries, const IDFile& folder, bool includeSubfolders,
                             const std::string& extensionList, bool noDuplicates);
