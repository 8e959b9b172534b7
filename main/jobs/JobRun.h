// The engine's one entry point for the jobs a caller describes (JobSpecs.h): Run starts the job, lets it go on
// through the caller's idle loop until it has ended, and answers what it did from the run's own state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "main/jobs/JobSpecs.h"

// How a caller lets the engine's idle work go on: steps the idle tasks until `done` answers true or limitMs have
// passed, and answers whether `done` did. A tool passes its host's idle loop.
using IdleWait = std::function<bool(const std::function<bool()>& done, uint32_t limitMs)>;

// The output run of the spec, after the driver of its kind has registered (it does on its first idle tick) and
// taken the spec's settings.
RunResult Run(const OutputJobSpec& spec, const IdleWait& wait);

// The build of the spec: the merge report opened at its path (no chooser), the build-document job queued and let
// run until it has ended, the report written and closed.
RunResult Run(const BuildJobSpec& spec, const IdleWait& wait);

// The preflight of the spec, started in a merge session of its document and let run until it has ended; the
// status is the first engine status the run met.
RunResult Run(const PreflightJobSpec& spec, const IdleWait& wait);

// The line test of the spec, let run until it has ended or met an engine status (its status); the results are
// taken when the run shows them (the run forgets them when it ends).
RunResult Run(const LineTestJobSpec& spec, const IdleWait& wait);

// The record of the spec merged into its document by the merge passes, at once; the status is the passes'.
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
    void Reset() { *this = JobRunState{}; }
};
JobRunState& GetJobRunState();

// The driver's scripted settings (request 1245 to the PDF driver, 1249 to the optimized PostScript driver, 1215
// to the PPML driver) sent to the driver of the kind. Answers the driver's result, or -1708 when no driver
// answered.
int16_t SendOutputDriverSettings(int32_t outputKind, const OutputDriverSettings& settings);
