// The running job's answers to the keyword values of the merge passes (KeywordRunQueries of
// KeywordLinkValues.h): page-set positions and page counts from the built-page table, the sheet counts of the run
// and of the current output job, and the run's first record.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// GetPageSetPagePosition: true with a built-page table: *position the not-omitted pages of the page's set before
// it (-2 when the page is omitted, -1 for an index outside the table), *raw every page of the set before it.
// false without a table (both untouched). Either out may be null.
bool GetPageSetPagePosition(int32_t pageIndex, int32_t* position, int32_t* raw);
// CountPageSetKeptPages: true with the not-omitted pages of the page's set; false without a table or outside it.
bool CountPageSetKeptPages(int32_t pageIndex, int32_t* count);
// The counted pages (each with its set's copies) up to and including the page, plus the run's or the current
// job's base; the base alone without a table or outside it.
int32_t CountRunSheetImpressions(int32_t pageIndex);
int32_t CountJobSheetImpressions(int32_t pageIndex);
// The record index of the run's first record: the range's first record minus 1 plus the first-record offset.
int32_t GetRunFirstRecordIndex();

// Hands the queries above to the keyword values (start-up).
void InstallKeywordRunQueries();

// SetPageNumberingFrame: the frame merge's numbering frames kept in the page set of their built page while a run
// exists: the copies box (kind 1) becomes the set's copies frame, which the copies of the set are read from; the
// file-name box (kind 0) is read once for the run's document and is not kept per set. 0, or a pending status.
int16_t SetPageNumberingFrame(int32_t pageIndex, const UIDRef& item, int16_t kind, int16_t status);
// Hands SetPageNumberingFrame and the leaving out of built pages to the frame merge (start-up).
void InstallPageNumberingFrames();
