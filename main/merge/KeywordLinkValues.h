// The values of keyword links and text-link functions: the date and time, the document's and the page's names,
// the page and record numbers, page-set positions, job counts, the data source's name, path and record count,
// Base64 decoding and padding of the field value. Within a merge run the date values, the start time and the
// document name come from a cache filled when the run starts, so every link of the run shows the same ones.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"

struct ExtractionRecord;

// The cached values, each a length-prefixed text (length 0: empty).
enum KeywordCacheEntry : int {
    kCacheShortDate = 0,
    kCacheLongDate,
    kCacheDay,
    kCacheMonth,
    kCacheMonthName,
    kCacheYear,
    kCacheLongYear,
    kCacheStartTime,
    kCacheDocumentName,
    kKeywordCacheEntryCount,
};

// What the keyword values read of the running job: its built-page and page-set tables, its sheet counts and its
// first record. The job control installs them at start-up (InstallKeywordRunQueries); a query that is missing
// answers as a run without tables would.
struct KeywordRunQueries {
    // The page's place in its page set: *position counts the pages before it that are not omitted (-2 when the
    // page itself is omitted, -1 when it lies outside the built-page table), *raw counts every page before it.
    // false when there is no built-page table.
    bool (*pageSetPagePosition)(int32_t pageIndex, int32_t* position, int32_t* raw) = nullptr;
    // The pages of the page's page set that are not omitted; false without a table or outside it.
    bool (*pageSetKeptPages)(int32_t pageIndex, int32_t* count) = nullptr;
    // The pages output so far up to and including the page, each with its page set's copies, plus the base of
    // the run or of the current output job.
    int32_t (*runSheetImpressions)(int32_t pageIndex) = nullptr;
    int32_t (*jobSheetImpressions)(int32_t pageIndex) = nullptr;
    // The record index of the run's first record (the skipped field-name record counted), and the first-record
    // offset (1 when the data's first record holds the field names).
    int32_t (*runFirstRecordIndex)() = nullptr;
    int32_t (*firstRecordOffset)() = nullptr;
};

// The merge globals of the keyword values. A member of the plug-in's state object.
struct KeywordLinkState {
    uint8_t cache[kKeywordCacheEntryCount][256] = {};
    int32_t jobCount = 1;       // the current output job of the run
    int32_t jobsToProcess = 1;  // the jobs of the run
    KeywordRunQueries run;
    void Reset() { *this = KeywordLinkState{}; }
};
KeywordLinkState& GetKeywordLinkState();

// The data state of a value that was empty in the data.
constexpr int16_t kKeywordStateEmptyValue = -3;

// Evaluates the link as a keyword link: the data function's text when there is one (with its pad length), else
// the link's name (pad length 0). A text that does not begin with '_' or is no keyword text leaves everything
// as it was and answers 0. The page-set keywords, the sheet counters and the side number read the running job's
// tables (KeywordRunQueries); the matrix-symbol data keyword asks the matrix-symbol companion for the symbol's
// data text in the item and answers that request's or the marker expansion's failure with the data emptied. Otherwise the keyword's value replaces the data block (the old block is freed after
// the new one exists); then, when *state is kKeywordStateEmptyValue, the value is padded on the left to the pad
// length and the state becomes 0. The page may be invalid: the item's page is used then. A pending status is
// answered unchanged; a value that has no answer (a page-set count without a page) leaves the data alone.
int16_t EvaluateKeywordLink(const ExtractionRecord* link, Ptr* data, int32_t* length, const int32_t* recordIndex,
                            const UIDRef& item, const UIDRef& page, int16_t* state, int16_t status);

// Fills the cache from the clock and the document (its name as UTF-8; empty without a document).
void RefreshKeywordLinkValues(const UIDRef& document);
// Empties the cache.
void ClearKeywordLinkValues();

