// Built pages and page sets. A multi-record run copies the template's spreads once per record set; the built
// document's pages then belong to page sets, one per record set. Two tables tell, for every built page, which
// page set it belongs to and where in the set it stands, and for every page set which records it received and
// what problems its pages had. The merge passes read them to find the record of an item; the output drivers
// read them through their page and page-set requests. A copy of both tables (the snapshot) travels with the
// working copy of the document (WorkingCopies.h).
//
// What works during a run takes the run's context (RunContext, MergeRun.h): the tables are its pageSets, the run
// state and record range its run and range, the preferences its snapshot. Whoever enters from outside the run's
// steps (a request of the output driver, a query of the merge passes through an installed hook) makes the
// context there (CurrentRunContext).
//
// Record indexes in the tables are 0-based indexes into the data file, the skipped first record included; the
// queries answer 1-based record numbers: index - skip count + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeRunState.h"

struct RunContext;

constexpr int32_t kPageSetTableGrowth = 256;       // both tables grow by this many entries at a time
constexpr int32_t kNoLowestRecord = 2147483647;    // a page set's lowest record before it received one

struct PageSetEntry {
    int32_t index = 0;
    int32_t baseOffset = 0;                  // added to the page set's first record
    int32_t lowestRecord = kNoLowestRecord;  // lowest record index placed in the set
    int32_t highestRecord = 0;               // highest record index placed
    int32_t overset = 0;                     // overset frames, missing and damaged items reported for its pages
    int32_t missing = 0;
    int32_t damaged = 0;
    UIDRef copiesFrame;       // the control frame whose text gives the copies of this set
    UIDRef duplicationFrame;  // the control frame of record duplication
    int16_t hasRangeRecord = 0;    // a record of the run's range was placed
    int16_t usedNoDataRecord = 0;  // a record beyond the range got a no-data text
    int16_t skip = 0;              // the set is left out of the output
    std::vector<int32_t> beyondRangeRecords;  // one entry per sequence slot, -1 = free
};

constexpr int16_t kBuiltPageLeftOut = 1;

struct BuiltPageEntry {
    int32_t pageSet = 0;
    int32_t pageInSet = 0;
    int16_t omitFlags = 0;  // kBuiltPageLeftOut: leave the page out of the output
    int16_t deleted = 0;
    int32_t oversetFrames = 0;
};

// The tables; the template's page count (pages per set) is the run state's pagesPerRecord while they are live.
struct PageSetTableCopy {
    std::vector<PageSetEntry> pageSets;
    std::vector<BuiltPageEntry> builtPages;
    int32_t pagesPerSet = 0;
};

// A member of the plug-in's state object.
struct PageSetTablesState {
    bool created = false;
    PageSetTableCopy live;
    PageSetTableCopy snapshot;
    bool snapshotTaken = false;
    // Template pages DuplicateTemplateSpread has stepped through in the current build.
    int32_t steppedPages = 0;
    // Sequence numbers in use in the run's document (one record slot each); the run sets it when it collects
    // the document's links.
    int32_t slotCount = 0;
    void Reset() { *this = PageSetTablesState{}; }
};
PageSetTablesState& GetPageSetTablesState();

// Start-up: both tables and the snapshot, empty. Shutdown frees them. Both pass a non-zero status through.
int16_t CreatePageSetTables(int16_t status);
int16_t FreePageSetTables(int16_t status);
// Empties both live tables; pages per set := the document's page count (0 for none).
int16_t ResetPageSetTables(RunContext& ctx, const UIDRef& document, int16_t status);
// Empties both live tables; pages per set and stepped pages := 0.
int16_t ClearPageSetTables(RunContext& ctx, int16_t status);
// Appends a page set with a record array of one free entry per sequence slot; 306 when the table cannot grow.
int16_t AddPageSetEntry(RunContext& ctx, int16_t status);
// Copies the live tables into the snapshot (SnapshotPageSetTables) or back (RestorePageSetTables); 306 when
// the page sets or their record arrays cannot be copied, 305 when the built pages cannot.
int16_t SnapshotPageSetTables(RunContext& ctx, int16_t status);
int16_t RestorePageSetTables(RunContext& ctx, int16_t status);

// Steps through the template page whose turn it is: when the document's page count equals the stepped pages,
// the spread holding template page (stepped % pages per set) is duplicated at the end of the document; in any
// case the stepped pages grow by one. The first page set therefore uses the template pages themselves. 305 when
// the duplication fails. With copySections while the page sets are numbered (the preference at 9434) and the
// document has page-numbering sections of its own, each page of the copy whose template page starts a section
// starts a section of its own with the template
// section's texts and numbering; the copy of a section of the first template spread does not number on from the
// section before, so each page set counts its pages as the template does. The status of a section that cannot be
// made.
int16_t DuplicateTemplateSpread(RunContext& ctx, const UIDRef& document, bool copySections, int16_t status);

// How a build of page sets goes. Ticks are 1/60 second of the host clock.
struct PageSetBuildOptions {
    bool adaptive = false;  // stop adding sets once the build has become 20 percent slower than at its start
    bool progress = false;  // show the build's progress
    bool copySections = false;  // the copies of the template spreads take their page-numbering sections along
};
// Adds page sets to the document (template spreads copied by DuplicateTemplateSpread, one built-page entry per
// page, one page-set entry per set) until there are recordsPerPass of them; adaptive mode may lower
// recordsPerPass to the count reached. With the layer table on, the spread-layer table of the run is built
// when it is empty (SpreadLayerTable.h). Nothing for a null document. The status of the first failing step.
int16_t BuildPageSets(RunContext& ctx, const UIDRef& document, int32_t& recordsPerPass,
                      const PageSetBuildOptions& options, int16_t status);

// Deletes, in one command, the pages of page sets that received no record of the range, except those of page
// set 0, of skipped sets, and pages that are omitted or marked deleted. 326 when the command fails.
int16_t RemoveEmptyPageSetPages(const RunContext& ctx, const UIDRef& document, int16_t status);

// Problem counts of the page set of a built page, while a run exists: a damaged or missing item adds to its
// count and marks the set to skip when the preference word at 9594 is 1; overset text adds to the overset count
// and marks it when the word at 9592 is 1. Nothing outside a run or for a page outside the table.
int16_t CountPageSetDamaged(const RunContext& ctx, int32_t builtPage, int16_t status);
int16_t CountPageSetMissing(const RunContext& ctx, int32_t builtPage, int16_t status);
int16_t CountPageSetOverset(const RunContext& ctx, int32_t builtPage, int16_t status);
// While a run exists, keeps the control frame (which 0: copies, 1: record duplication) in the page set of the
// built page; nothing otherwise.
int16_t SetPageSetControlFrame(const RunContext& ctx, int32_t builtPage, const UIDRef& frame, int16_t which,
                               int16_t status);

// The record bookkeeping of the merge passes, which they reach through MergeRecordSlotUse of the merge run
// context while a run merges (the run installs it there). A record (0-based index into the data, the skipped
// first record included) placed on a built page (-1: none): inside the run's range it marks the page set as
// having a range record and widens its lowest and highest record; beyond the range (a negative record too) the
// flag becomes kBeyondRangeRecord, the no-data text of the preferences (the end-of-file marker past the data's
// end with method 1, else the stack-pad marker, each when switched on) replaces *text as a new block of the
// memory service when text is given, and the record is kept in the page set's slots. Nothing while no run
// exists. 308 when the text cannot be copied, 342 when the set's slots are full. The installed bookkeeping (the
// first form) makes the run's context and answers what the second form answers with it.
constexpr int16_t kBeyondRangeRecord = -2;
int16_t UsePageSetRecordSlot(int32_t builtPage, int32_t record, Ptr* text, int32_t* length, int16_t* flag, int16_t status);
int16_t UsePageSetRecordSlot(RunContext& ctx, int32_t builtPage, int32_t record, Ptr* text, int32_t* length,
                             int16_t* flag, int16_t status);
// The record of the first slot of the built page's set: (RecordsPerSet with method 1, else 1) x page set + its
// base offset + SkipCount + Position; -1 for a page outside the table.
int32_t GetBuiltPageRecordNumber(const RunContext& ctx, int32_t builtPage);
// The offset of sequence number n within a set: n with method 1; (n - 1) stack heights + 1 with the stack
// methods; -1 with any other method. The record of an item is GetBuiltPageRecordNumber + GetStackFirstRecordOfStep - 1.
int32_t GetStackFirstRecordOfStep(const RunContext& ctx, int32_t sequenceNumber);
// Bit 1 of NoDataInSet when a page set has a record of the range and used a no-data record.
int16_t FlagPageSetsWithNoData(RunContext& ctx, int16_t status);
// The page set's skip flag, first and last record (1-based), problem counts and the number of beyond-range
// records it used; 1 for a set outside the table or without a working copy (info untouched), else 0.
struct PageSetInfo {
    uint8_t skip = 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t overset = 0;
    int32_t missing = 0;
    int32_t noDataRecords = 0;
    int32_t damaged = 0;
};
int16_t GetPageSetInfo(const RunContext& ctx, int32_t pageSet, PageSetInfo& info);

// The run's build of the working document's page sets: up to RecordsPerPass sets (BuildPageSets, which adaptive
// mode may lower), with progress as asked. Nothing for a null document. Before the build, unless the run only
// collects assets: with stripGroupedPictures, the grouped pictures of linked frames are deleted
// (GroupedPictureStrip.h); with the preference that trims tagged white space, the smart-tags pass runs over the
// text once per run (every time in a preview that runs without prompts) and the run notes that it ran.
struct DocumentPagesBuild {
    bool adaptive = false;
    bool progress = false;
    bool copySections = false;  // see DuplicateTemplateSpread
    bool stripGroupedPictures = false;
};
int16_t BuildDocumentPages(RunContext& ctx, const UIDRef& document, const DocumentPagesBuild& build, int16_t status);

// The page totals of the build (PageTotals.h) over these tables.
int32_t GetPageOffsetInJobFile(const RunContext& ctx, int32_t builtPage);
int32_t GetPageOffsetInRun(const RunContext& ctx, int32_t builtPage);
void AccumulatePageTotals(RunContext& ctx);
int32_t CountUnomittedPagesInSet(const RunContext& ctx, int32_t builtPage);
int32_t GetSetPageNumber(const RunContext& ctx, int32_t builtPage, int32_t* indexInSet);
void CountOversetFramesPerPage(RunContext& ctx, const std::vector<int32_t>& builtPagesOfOversetFrames);

// ORs the flags into the page's omit flags; 1 for a page outside the table, else 0.
int16_t SetBuiltPageFlags(RunContext& ctx, int32_t builtPage, int16_t flags);
// Marks the page deleted; 1 for an empty table or a page outside it, else 0.
int16_t MarkBuiltPageDeleted(RunContext& ctx, int32_t builtPage);

// The text of the control box of the built page's set (which 0: copies, 1: record duplication) during a run:
// the whole text of the frame's story but its last character (the story end), as a new zero-terminated UTF-8
// block of the memory service that the caller frees. For the duplication box while the run duplicates by list
// the text stays null and *duplicationByList becomes 1 (0 otherwise). 1 without a working copy, for a page
// outside the table, another which, a set without that box, or when the text cannot be allocated; else 0.
int16_t GetControlBoxText(const RunContext& ctx, int32_t builtPage, int16_t which, char** text,
                          int16_t* duplicationByList);

// Queries of the output drivers over the live tables (1-based record numbers with skipCount; 1 when the index is
// outside the table or no working copy is open, else 0).
int16_t GetBuiltPageInfo(const RunContext& ctx, int32_t builtPage, int32_t skipCount, int32_t& pageSet,
                         int32_t& pageInSet, int32_t& first, int32_t& last);
// The built pages, in page-set order, of the page sets first to first + count - 1 that hold a record of the
// range, and for each its flags: 1 omitted, 2 its set is skipped, 4 it has overset frames.
int16_t GetPageSetPageLists(const RunContext& ctx, int32_t first, int32_t count, std::vector<int32_t>& pages,
                            std::vector<int32_t>& flags);
// Over all page sets: counted when the set has a range record or the preferences count empty sets; taken when
// counted, at or after first and fewer than limit were taken; taken-not-skipped unless it is skipped while the
// preferences leave skipped sets out.
int16_t CountPageSets(const RunContext& ctx, int32_t first, int32_t limit, int32_t& counted, int32_t& taken,
                      int32_t& takenNotSkipped);
