// The jobs the engine runs for a caller, described as data: what to run over which records and where its results
// go. A caller (a tool, a menu, a script's request) fills a job description and hands it to Run (JobRun.h); the engine answers
// what the run did (RunResult). A description that is not interactive runs as the engine runs a script's job: no alert
// and no question reaches a person, and a question the run asks takes its default; nobody answers dialogs for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/document/AssetLists.h"
#include "main/foundation/LineTestResults.h"
#include "main/jobs/PreviewRun.h"

// The settings an output driver takes before a run: the job files' base name, the split of the page sets into
// jobs, the form of the files and the folder they are written to.
struct OutputDriverSettings {
    std::string jobName;
    std::string folder;            // absolute, ending with '/'
    std::optional<int32_t> split;  // page sets per job (0 one job, -1 jobs of 1000, -3 one page set each); none:
                                   // as the driver's preferences say
    bool splitByRanges = false;    // the jobs follow record ranges of `split` page sets
    bool pdfVT = false;            // PDF: PDF/VT with a document part per page set
    bool zip = false;              // PDF and PPML: each job file delivered in a ZIP archive
    bool imageCache = true;        // optimized PostScript: a picture placed alike again is sent once
    bool objectsInside = false;    // PPML: the objects inside the job file (Base64) instead of files beside it
    bool checkPreflight = false;   // PDF: the document's stored preflight results are checked and used
};

// An output run: the records of the front document's current definition through the output driver of a kind
// (kPdfOutputKind, kOptimizedPostScriptOutputKind, kPpmlOutputKind of common/bus/OutputDriverWire.h).
struct OutputJobSpec {
    int32_t outputKind = 0;
    std::string range;       // record-range text ("5", "1-3", "1-3, 7"); empty: all records
    std::string reportPath;  // the run's report (the job log); replaced by this run's
    OutputDriverSettings driver;
    bool interactive = false;
};

// A build: the records of the front document's current definition merged into a built document (a page set for
// every set of records) in the document itself, with the merge report.
struct BuildJobSpec {
    UIDRef document;          // the document the run builds in
    std::string range;        // record-range text; empty: all records
    std::string reportPath;   // the merge report's file
    std::string documentName; // the document's name in the report
    // Each step of the working phase: the records done and the records to run.
    std::function<void(int32_t done, int32_t total)> progress;
    bool interactive = false;
};

// A preflight: the records merged only to find the assets they name (the document stays as it was), as a script's
// merge session starts it.
struct PreflightJobSpec {
    UIDRef document;
    std::string range;        // record-range text ("5", "1-3", "1-3, 7"); empty: all records
    std::string reportPath;   // the preflight report's file; empty: none
    bool verify = false;      // every asset found test-placed (a file that cannot be drawn is damaged)
    bool storeResults = false;  // the results kept in the document, which output runs check
    // The run hands its report's rows back (RunResult::preflightRows) and frees the usage lists they were read from.
};

struct RecordDefinition;
struct DataSourceSession;

// A pricing run over one document, as a script's pricing session starts it: each variable link of the document
// takes the value of the record whose key field holds the link's key (the product in pricing mode).
struct PriceJobSpec {
    UIDRef document;
    // The data the links' keys are looked up in before the run (which closes its data sources when it ends): the
    // keys no record holds are named in the result. Null: none looked up.
    DataSourceSession* session = nullptr;
};

// One record merged into an open document in place (the merge of the current document, without a run): every
// page slot takes the record, the links read it from the data session.
struct RecordMergeJobSpec {
    UIDRef document;
    RecordDefinition* definition = nullptr;  // the current definition, with its data session
    DataSourceSession* session = nullptr;
    int32_t record = 0;                      // counted from 1, as the data records of the file are
};

// A line test: for each variable link the record whose value sets widest (longest) or narrowest; each link of
// the front document takes its record's value.
struct LineTestJobSpec {
    bool longest = true;
    // Started at once on the front document, as its menu starts it (the preference that asks to verify the data
    // file holds); otherwise queued for the job queue's next idle tick, which starts it without that check.
    bool interactive = false;
};

// A preview: the data preview window opened over the front document on the records (record-list text as the
// overset report lists them, "2, 5"; empty: all records), merging each record shown. Run (JobRun.h) opens no
// window: it goes to each record of goTo in turn as the window's Go To does (a number below the first record
// goes to the first, one past the last to the last; an entry without a number stays where the preview is),
// merging it, and answers the rows each record showed (RunResult::preview).
struct PreviewJobSpec {
    std::string records;
    std::vector<std::optional<int32_t>> goTo;
};

// A process run: the merge passes over whole documents without a run over records, as the idle task starts it
// after the process-document or batch dialog: the front document (run through the single-document settings),
// or each document of the batch list, the documents the batch opens keeping the batch's record definition.
struct ProcessJobSpec {
    bool batch = false;
    bool applyPageRules = false;
    bool writeReport = false;  // the process report
    // The run starts confirmed (the dialog that asked for it was the person's Yes); otherwise its confirmation
    // stays as it is.
    bool confirmed = false;
    // The documents the run opens are told whether a batch runs (the dialogs' runs); a pricing action's run leaves
    // that mark as it is.
    bool marksBatch = true;
    // The run as it was prepared before (the pricing session's start: its initialisation chose the document and
    // the single-document settings): only requested, batch, applyPageRules, writeReport and marksBatch unread.
    bool prepared = false;
};

// What a build's merge report found: records whose links had no data, frames whose text does not fit, pictures
// that could not be placed.
struct MergeSummary {
    int32_t emptyRecords = 0;
    int32_t oversetFrames = 0;
    int32_t missingPictures = 0;
};

// How a run ended, as the caller reads it.
enum class RunFailure : uint8_t {
    kNone = 0,
    kNoDriver,         // no output driver of the kind registered
    kDriverRefused,    // the driver refused its settings (status: its answer)
    kRunFailed,        // the run ended with an engine status (status)
    kNoReport,         // the run's report could not be opened (status)
    kNotStarted,       // the job could not start (status)
    kNotEnded,         // the run did not end within its time
};

// What a run recorded as its errors: the job condition codes of errors (a page set skipped, an imposition failed,
// a line in the driver's errors list such as a job file not exported or delivered), the pictures it found missing
// or damaged and the overset text frames it listed (a page set that goes out with them lacks what its record
// named).
struct RunErrors {
    std::vector<int32_t> conditions;
    int32_t missingPictures = 0;
    int32_t oversetBoxes = 0;
    bool Any() const { return !conditions.empty() || missingPictures > 0 || oversetBoxes > 0; }
};

// What a run did, taken from the run's own state: its status, the files it registered as written, whether it was
// cancelled, and its errors.
struct RunResult {
    RunFailure failure = RunFailure::kNone;
    int16_t status = 0;
    // The job files as the driver registered them delivered (1252), in the order the run wrote them; the optimized
    // PostScript driver registers none, and its run's files are the job files that are new in the folder, in the
    // order of the record numbers their names hold.
    std::vector<std::string> files;
    bool cancelled = false;
    RunErrors errors;
    // A build: whether its working phase started, the records it merged of those to run, the pages of the built
    // document that the output leaves out, and what its report found (when it merged every record).
    bool started = false;
    int32_t recordsDone = 0;
    int32_t recordsTotal = 0;
    int16_t stopCode = 0;  // the result code the merge recorded last while it worked (why it stopped early)
    std::vector<UID> leftOutPages;
    MergeSummary summary;
    int16_t reportStatus = 0;   // the report's status when it could not be written
    bool reportWritten = true;
    // A line test: the record found for each link, the records the document's links show (one entry a record),
    // and the offset of the data's first record (the line of field names) the records are counted from.
    std::vector<LineTestEntry> lineTest;
    std::vector<LineTestEntry> lineTestDisplay;
    int32_t firstRecordOffset = 0;
    // A preview without its window: each record it went to, with the rows the window would list.
    std::vector<PreviewRecordRows> preview;
    double seconds = 0;              // how long the run took
    // A link count: the document's frame links and text links.
    int32_t frameLinks = 0;
    int32_t textLinks = 0;
    // A preflight: the report's rows (one per use of an asset, the fixed English texts), the assets found and
    // missing, and the rows that are problems (IsPreflightReportProblem).
    std::vector<PreflightReportRow> preflightRows;
    int32_t assetsFound = 0;
    int32_t assetsMissing = 0;
    int32_t preflightProblems = 0;
    // A pricing: the document's linked runs of text and those whose text the run changed, its page items with a
    // link of their own, and the keys (each once, in the text's order) that no record of the data holds.
    int32_t pricingTextLinks = 0;
    int32_t changedPricingTextLinks = 0;
    int32_t pricingItemLinks = 0;
    std::vector<std::string> keysWithoutRecord;
};
