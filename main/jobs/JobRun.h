// The engine's one entry point for the jobs a caller describes (JobSpecs.h): Run starts the job, lets it go on
// through the caller's idle loop until it has ended, and answers what it did from the run's own state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/ProductModes.h"
#include "main/jobs/JobSpecs.h"
#include "main/jobs/MergeSession.h"

// How a caller lets the engine's idle work go on: steps the idle tasks until `done` answers true or limitMs have
// passed, and answers whether `done` did. A tool passes its host's idle loop.
using IdleWait = std::function<bool(const std::function<bool()>& done, uint32_t limitMs)>;

// ---- Starts that do not wait: the job is set going and the caller's own idle loop (a menu's, a script's that
// polls) moves it on. Run below is the same start followed by the wait, so both roads translate a description alike.

// Starts the line test the job description asks for: at once when it is interactive (the engine status the start left, 0 also when
// no run could start and its alert was shown), else queued (0).
int16_t Start(const LineTestJobSpec& spec);

// Starts the preview the job description asks for: queued for the job queue's next idle tick, which opens its window.
void Start(const PreviewJobSpec& spec);

// Starts the process run the job description asks for: requested for the idle task, which starts it.
void Start(const ProcessJobSpec& spec);

// A job of the merge session a script has initialised (MergeSession.h): an output run through the driver of
// outputKind, a build, a merge into the session document, or a preflight with its request's values.
struct SessionJobSpec {
    MergeResult type{};
    int32_t outputKind = 0;
    const PreflightStartRequest* preflight = nullptr;  // a preflight's report path, asset folder and flags
    StartJobInputs inputs;
};
// Starts the session's job: what StartSessionJob answers (0 with the run prepared for the job queue).
int16_t Start(const SessionJobSpec& spec);

// ---- Runs that wait until the job has ended

// The output run the job description asks for, after the driver of its kind has registered (it does on its first idle tick) and
// taken the description's settings.
RunResult Run(const OutputJobSpec& spec, const IdleWait& wait);

// The build the job description asks for: the merge report opened at its path (no chooser), the build-document job queued and let
// run until it has ended, the report written and closed.
RunResult Run(const BuildJobSpec& spec, const IdleWait& wait);

// The preflight the job description asks for, started in a merge session of its document and let run until it has ended; the
// status is the first engine status the run met.
RunResult Run(const PreflightJobSpec& spec, const IdleWait& wait);

// The preview the job description asks for, without its window: queued and let run until it has ended, the
// records of spec.goTo gone to in turn (JobSpecs.h). kNotStarted when the run did not come to its window's
// opening (the status: the engine status it left); else the status is the first one a row or a record's merge
// answered, or the engine status the run left.
RunResult Run(const PreviewJobSpec& spec, const IdleWait& wait);

// The line test the job description asks for, let run until it has ended or met an engine status (its status); the results are
// taken when the run shows them (the run forgets them when it ends).
RunResult Run(const LineTestJobSpec& spec, const IdleWait& wait);

// The product mode a pricing job works in: pricing links are the variable links of the pricing mode. Made, it
// switches the product into the pricing mode (as the pricing requests switch it); gone, back into the mode it was
// in. Run(PriceJobSpec) holds one for the run and for its reading of the document's pricing links before and after
// it.
class PricingJobMode {
public:
    PricingJobMode();
    ~PricingJobMode();
    PricingJobMode(const PricingJobMode&) = delete;
    PricingJobMode& operator=(const PricingJobMode&) = delete;

private:
    const ProductMode fPrevious;
};

// The pricing the job description asks for, in the pricing mode: the pricing session chooses the document and asks for the process run, which the idle
// task runs; let run until the process run is over. The status is the session's answer (not started) or the first
// engine status the run met. The document's pricing links are read before the run (kNotStarted with status 0 when
// it has none; their keys looked up in spec.session) and its linked runs again after it (RunResult's pricing
// counts).
RunResult Run(const PriceJobSpec& spec, const IdleWait& wait);

// The record the job description asks for merged into its document by the merge passes, at once; the status is the passes'.
RunResult Run(const RecordMergeJobSpec& spec);

// The merge report of a build, which belongs to the reports above this layer; installed by the plug-in with them.
struct BuildJobReport {
    // Opens the report at path, its progress shown or not, and starts the document's section (documentName
    // length-prefixed): the status; *cancelled 1 when no file was opened.
    std::function<int16_t(const std::string& path, bool showProgress, const uint8_t* documentName, int16_t* cancelled)>
        open;
    // What the report's entries and the document's overset frames say of the run.
    std::function<MergeSummary(const UIDRef& document)> summarize;
    // Writes the document's section (the records done, the run's result code) and the unassigned keys, and closes
    // the file: the status; *closed false when the file could not be closed.
    std::function<int16_t(int32_t recordsDone, int16_t resultCode, const uint8_t* documentName, bool* closed)> close;
};

// The job entry point's hooks. A member of the plug-in's state object.
struct JobRunState {
    BuildJobReport buildReport;
    PreviewWithoutWindow preview;
    void Reset() { *this = JobRunState{}; }
};
JobRunState& GetJobRunState();

// The driver's scripted settings (1245 to the PDF driver, 1249 to the optimized PostScript driver, 1215 to the
// PPML driver; common/bus/OutputDriverRequests.h) sent to the driver of the kind. Answers the driver's result, or
// -1708 when no driver answered.
int16_t SendOutputDriverSettings(int32_t outputKind, const OutputDriverSettings& settings);

// ---- The record definitions a job reads for itself (a tool's DDF file, or a definition made from a data file's
// first line): a set of their own made the engine's current set while the jobs run, and the user's sets put back
// afterwards.

struct RecordDefinitionSet;

// What reading a job's DDF text gave.
struct JobDefinitionSet {
    bool noMemory = false;                   // the text could not be copied for the parser
    int16_t status = 0;                      // the parser's status
    RecordDefinitionSet* set = nullptr;      // null when the text gave none
    RecordDefinition* definition = nullptr;  // the definition asked for; null when the set has none of the name
};

// Parses the DDF text into a new set named setName among the engine's sets and finds its definition called
// definitionName. A definition found makes its set the engine's current set (the first of the circular list): the
// engine and the companions find the current definition again by its name in the current set (the rules companion
// does so on its first idle tick), and a definition of another set would be found nowhere.
JobDefinitionSet AddJobDefinitionSet(const std::string& text, const std::string& setName,
                                     const std::string& definitionName);

// Makes the definition the engine's current one (as the definitions dialog makes it current: its rules go to the
// rules companion) with the data file as its data: read from the file at dataPath (made absolute), through the
// index file the index-files folder keeps for it.
void UseJobDataFile(RecordDefinition* definition, const std::string& dataPath);

// What a caller reads of a job's data, as the jobs count it: the preferences say whether the data file's first line
// holds the field names, which is no data record.
// The data records the session's file holds (its empty lines at the end not counted).
int32_t CountJobDataRecords(DataSourceSession* session);
// The position in the data file (its lines counted from 0) of data record `record` (counted from 1).
int32_t FileRecordOfDataRecord(int32_t record);

// The engine's sets when the jobs begin (the user's record definitions, or null).
RecordDefinitionSet* CurrentDefinitionSets();
// Makes the sets current again after the jobs; when they are null (the user has none), the jobs' sets are the
// whole list and are freed with it (with the user's they stay in the list, which the shutdown frees).
void RestoreDefinitionSets(RecordDefinitionSet* sets);

// ---- Jobs that read a document without a run over records

// A count of the document's variable links, as the link-count requests count them: the linked page items other
// than text frames on its pages (frame links) and the linked runs of text on its pages and masters (text links).
struct LinkCountJobSpec {
    UIDRef document;
    std::optional<std::string> linkName;  // UTF-8, at most kLinkNameLimit bytes in the platform's encoding; none:
                                          // every link
};
// The longest link name a count takes, in bytes of the platform's encoding.
extern const size_t kLinkNameLimit;
// Whether the name (UTF-8) is short enough to name a variable link.
bool FitsLinkName(const std::string& name);

// The counts the job description asks for (RunResult::frameLinks, textLinks), at once; the status is the passes'
// first that failed (kRunFailed), or kNotStarted for a name too long to be a link's.
RunResult Run(const LinkCountJobSpec& spec);
