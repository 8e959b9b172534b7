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

// The merge globals of the keyword values. A member of the plug-in's state object.
struct KeywordLinkState {
    uint8_t cache[kKeywordCacheEntryCount][256] = {};
    int32_t jobCount = 1;       // the current output job of the run
    int32_t jobsToProcess = 1;  // the jobs of the run
    void Reset() { *this = KeywordLinkState{}; }
};
KeywordLinkState& GetKeywordLinkState();

// The data state of a value that was empty in the data.
constexpr int16_t kKeywordStateEmptyValue = -3;

// Evaluates the link as a keyword link: the data function's text when there is one (with its pad length), else
// the link's name (pad length 0). A text that does not begin with '_' or is no keyword text leaves everything
// as it was and answers 0. Otherwise the keyword's value replaces the data block (the old block is freed after
// the new one exists); then, when *state is kKeywordStateEmptyValue, the value is padded on the left to the pad
// length and the state becomes 0. The page may be invalid: the item's page is used then. A pending status is
// answered unchanged; a value that has no answer (a page-set count without a page) leaves the data alone.
int16_t EvaluateKeywordLink(const ExtractionRecord* link, Ptr* data, int32_t* length, const int32_t* recordIndex,
                            const UIDRef& item, const UIDRef& page, int16_t* state, int16_t status);

// Fills the cache from the clock and the document (its name as UTF-8; empty without a document).
void RefreshKeywordLinkValues(const UIDRef& document);
// Empties the cache.
void ClearKeywordLinkValues();

