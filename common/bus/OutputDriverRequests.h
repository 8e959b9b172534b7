// Every request the output drivers receive (Quorrel 'RozF', Brindel 'AQMf', Fennick 'RozD'; one module service,
// driver/DriverModule.cpp), named once: the selectors, and per request the slots with their meaning and the
// encode/decode pair that senders, the receiver and the tests' doubles share. The records of 306 and 402 and
// the registration the drivers send (305) keep their layouts in OutputDriverWire.h, included here.
//
//   selector                      sender                         layout
//   306 kStartOutputRun           main merge plug-in             OutputRunRequest record (OutputDriverWire.h)
//   307 kQueryOutputRun           main merge plug-in             OutputRunStatusQuery, 8 pointer slots
//   401 kVersionHandshake         (answered with status 0)       none
//   402 kStepCompletion           main merge plug-in             RequestCompletion record (OutputDriverWire.h)
//   1215 kSetScriptedPPMLParams   scripts (Ombrel), vsmerge      ScriptedPPMLParams, slots 0 to 20
//   1245 kSetScriptedPDFParams    scripts (Ombrel), vsmerge      ScriptedPDFParams, slots 0 to 12
//   1247 kSetScriptedPSParams     scripts (Ombrel)               ScriptedPSParams, slots 0 to 6
//   1249 kSetScriptedOptPSParams  scripts (Ombrel), vsmerge      ScriptedOptPSParams, slots 0 to 9
//   1295 kModifyPDFFile           no sender in this suite yet    PDFStampRequest, slots 0 to 2
//   any other                     -                              status -1
//
// Pointer-slot requests: slot N is the address at byte 584 + 8N of the argument area (PointerSlotOffset). Each
// slot points at the sender's variable, which must live until the request returns; a null slot (or a null
// argument area) leaves its setting unchanged. The request structs below hold those addresses, one named member
// per slot in slot order, listed once in Fields() (SlotArguments.h): Encode writes every member into its slot
// (null members as null), Decode reads every slot of an area (all null for a null area), both by walking that
// list. Texts are length-prefixed, at most 255 bytes behind the length
// byte (ScriptedParamText makes one); paths are zero-terminated UTF-8; bytes, int32 and 64-bit reals are the
// sender's variables. The scripted requests answer in the first int16 of the reply area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/bus/ModuleRequest.h"
#include "common/bus/SlotArguments.h"
#include "common/bus/OutputDriverWire.h"

enum class OutputDriverSelector : int32_t {
    kStartOutputRun = 306,
    kQueryOutputRun = 307,
    kVersionHandshake = 401,
    kStepCompletion = 402,
    kSetScriptedPPMLParams = 1215,
    kSetScriptedPDFParams = 1245,
    kSetScriptedPSParams = 1247,
    kSetScriptedOptPSParams = 1249,
    kModifyPDFFile = 1295,
};

// The selector as the request block carries it.
constexpr int32_t SelectorNumber(OutputDriverSelector selector) { return static_cast<int32_t>(selector); }

// The status of a 306 that did not start a run (a run is active, or the request holds no records).
constexpr int32_t kOutputRunRefusedStatus = RequestNotHandled;

// ---- The job split: how a run cuts its page sets into output jobs, as the drivers' preferences keep it
// (jobSplitMode, an int32) and as the scripted requests set it through slot 1.
enum class JobSplitMode : int32_t {
    kAllInOneJob = 1,       // all page sets in one job
    kPageSetsPerJob = 2,    // jobs of pageSetsPerJob page sets
    kRecordRanges = 3,      // jobs of pageSetsPerJob page sets, each merging its own record range
    kAutomatic = 4,         // a job of each merge of the working copy
    kFilePerPageSet = 5,    // the job file cut into a file per page set afterwards (PDF)
    kTrayBreaks = 6,        // jobs sized by the tray-break script's ranges (PDF)
    kOnePageSetPerJob = 7,  // one page set a job (PDF)
};
constexpr JobSplitMode kFirstJobSplitMode = JobSplitMode::kAllInOneJob;
constexpr JobSplitMode kLastJobSplitMode = JobSplitMode::kOnePageSetPerJob;

// The stored value of a mode, and the mode of a stored value (nothing for a value outside 1 to 7).
constexpr int32_t StoredJobSplitMode(JobSplitMode mode) { return static_cast<int32_t>(mode); }
constexpr std::optional<JobSplitMode> JobSplitModeOf(int32_t stored)
{
    if (stored < StoredJobSplitMode(kFirstJobSplitMode) || stored > StoredJobSplitMode(kLastJobSplitMode))
        return std::nullopt;
    return static_cast<JobSplitMode>(stored);
}

// Whether a stored value is the mode (a value outside 1 to 7 is none of them).
constexpr bool IsJobSplitMode(int32_t stored, JobSplitMode mode) { return stored == StoredJobSplitMode(mode); }

// Slot 1 of the scripted requests, the job split value: 0 one job, n > 0 jobs of n page sets, and in the PDF
// request also -1 (a file per page set) and -3 (one page set per job). Any other negative value is refused.
constexpr int32_t kScriptedSplitOneJob = 0;
constexpr int32_t kScriptedSplitFilePerPageSet = -1;
constexpr int32_t kScriptedSplitOnePageSetPerJob = -3;
// The page sets per job that the file-per-page-set split stores.
constexpr int32_t kFilePerPageSetPageSetsPerJob = 1000;

struct ScriptedJobSplit {
    JobSplitMode mode = JobSplitMode::kAllInOneJob;
    std::optional<int32_t> pageSetsPerJob;  // nothing: the stored count stays
};
// What a job split value sets; nothing for a value the request refuses. `pdfRequest`: the PDF request's
// further values are known.
constexpr std::optional<ScriptedJobSplit> ScriptedJobSplitOf(int32_t value, bool pdfRequest)
{
    if (value == kScriptedSplitOneJob) return ScriptedJobSplit{JobSplitMode::kAllInOneJob, std::nullopt};
    if (value > 0) return ScriptedJobSplit{JobSplitMode::kPageSetsPerJob, value};
    if (pdfRequest && value == kScriptedSplitFilePerPageSet)
        return ScriptedJobSplit{JobSplitMode::kFilePerPageSet, kFilePerPageSetPageSetsPerJob};
    if (pdfRequest && value == kScriptedSplitOnePageSetPerJob)
        return ScriptedJobSplit{JobSplitMode::kOnePageSetPerJob, 1};
    return std::nullopt;
}
static_assert(ScriptedJobSplitOf(-1, true)->mode == JobSplitMode::kFilePerPageSet && !ScriptedJobSplitOf(-1, false));

// A length-prefixed text of a scripted request: at most 255 bytes behind the length byte, cut there.
struct ScriptedParamText {
    uint8_t bytes[256] = {};
    ScriptedParamText() = default;
    explicit ScriptedParamText(std::string_view text)
    {
        bytes[0] = static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
        std::memcpy(bytes + 1, text.data(), bytes[0]);
    }
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes + 1), bytes[0]}; }
};
// The text of a length-prefixed text in a slot.
inline std::string_view ScriptedParamTextView(const uint8_t* text)
{
    return {reinterpret_cast<const char*>(text + 1), text[0]};
}

// Slot 2 of the scripted requests is a text whose length alone is read: not empty turns a split of
// pageSetsPerJob page sets into a split by record ranges. These are the two texts senders point it at.
inline constexpr uint8_t kByRecordRangesText[2] = {1, 'R'};
inline constexpr uint8_t kNotByRecordRangesText[1] = {0};
constexpr const uint8_t* RecordRangesText(bool byRecordRanges)
{
    return byRecordRanges ? kByRecordRangesText : kNotByRecordRangesText;
}

// The answers of the scripted requests, in the reply area's first int16.
constexpr int16_t kScriptedParamsTaken = 0;
constexpr int16_t kScriptedParamsRefused = -50;  // a value that cannot be taken as it is: nothing changed
constexpr uint32_t kScriptedParamsResultOffset = 0;

// ---- 1245: scripted PDF settings. The fields named as the PDF settings of the drivers' preferences keep them.
struct ScriptedPDFParams {
    const uint8_t* jobName = nullptr;              // 0  text: the base job name of scripted runs
    const int32_t* jobSplit = nullptr;             // 1  job split value (ScriptedJobSplitOf)
    const uint8_t* recordRanges = nullptr;         // 2  text (RecordRangesText)
    const uint8_t* pdfVTOutput = nullptr;          // 3  byte: PDF/VT output
    const int32_t* zundraMode = nullptr;           // 4  1 to 3: how the run uses the output optimizer
    const uint8_t* exportPresetName = nullptr;     // 5  text: the host PDF export preset of the run
    const uint8_t* createZipFile = nullptr;        // 6  byte: each job into a ZIP archive
    const uint8_t* printerName = nullptr;          // 7  text: not empty sends the job files to this printer,
                                                   //    empty leaves them on disk
    const char* outputFolder = nullptr;            // 8  path: the output folder of scripted runs
    const uint8_t* pdfDocumentParts = nullptr;     // 9  byte: the document-part tree with the job metadata
    const uint8_t* pdfOutputOption = nullptr;      // 10 byte: move the output through TempFiles
    const uint8_t* preflightBeforeRun = nullptr;   // 11 byte: check the document before the run
    const char* impositionTemplatePath = nullptr;  // 12 path: empty clears it; not from the root: a name in the
                                                   //    maker folder's Imposition folder
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.jobName);
        wire.Slot(1, self.jobSplit);
        wire.Slot(2, self.recordRanges);
        wire.Slot(3, self.pdfVTOutput);
        wire.Slot(4, self.zundraMode);
        wire.Slot(5, self.exportPresetName);
        wire.Slot(6, self.createZipFile);
        wire.Slot(7, self.printerName);
        wire.Slot(8, self.outputFolder);
        wire.Slot(9, self.pdfDocumentParts);
        wire.Slot(10, self.pdfOutputOption);
        wire.Slot(11, self.preflightBeforeRun);
        wire.Slot(12, self.impositionTemplatePath);
    }
};
inline void EncodeScriptedPDFParams(const ScriptedPDFParams& p, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(p, area);
}
inline ScriptedPDFParams DecodeScriptedPDFParams(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptedPDFParams>(area);
}

// ---- 1247: scripted PostScript settings (the PDF build keeps them).
struct ScriptedPSParams {
    const uint8_t* jobName = nullptr;           // 0 text
    const int32_t* jobSplit = nullptr;          // 1 job split value
    const uint8_t* recordRanges = nullptr;      // 2 text
    const uint8_t* fatPSOption1 = nullptr;      // 3 byte: print to a file
    const uint8_t* exportPresetName = nullptr;  // 4 text
    const uint8_t* unreadText = nullptr;        // 5 text the driver does not read
    const char* outputFolder = nullptr;         // 6 path
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.jobName);
        wire.Slot(1, self.jobSplit);
        wire.Slot(2, self.recordRanges);
        wire.Slot(3, self.fatPSOption1);
        wire.Slot(4, self.exportPresetName);
        wire.Slot(5, self.unreadText);
        wire.Slot(6, self.outputFolder);
    }
};
inline void EncodeScriptedPSParams(const ScriptedPSParams& p, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(p, area);
}
inline ScriptedPSParams DecodeScriptedPSParams(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptedPSParams>(area);
}

// ---- 1249: scripted optimized PostScript settings.
struct ScriptedOptPSParams {
    const uint8_t* jobName = nullptr;                // 0 text
    const int32_t* jobSplit = nullptr;               // 1 job split value
    const uint8_t* recordRanges = nullptr;           // 2 text
    const uint8_t* optPSOption1 = nullptr;           // 3 byte: print to a file
    const uint8_t* exportPresetName = nullptr;       // 4 text
    const uint8_t* unreadText = nullptr;             // 5 text the driver does not read
    const char* outputFolder = nullptr;              // 6 path
    const uint8_t* insertCachingProcSet = nullptr;   // 7 byte: the image-caching procedure set
    const int32_t* optPSResolutionPreset = nullptr;  // 8 1 to 3: the flattener preset (low, medium, high resolution)
    const int32_t* optPSChoice = nullptr;            // 9 1 to 3: how the run uses the output optimizer
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.jobName);
        wire.Slot(1, self.jobSplit);
        wire.Slot(2, self.recordRanges);
        wire.Slot(3, self.optPSOption1);
        wire.Slot(4, self.exportPresetName);
        wire.Slot(5, self.unreadText);
        wire.Slot(6, self.outputFolder);
        wire.Slot(7, self.insertCachingProcSet);
        wire.Slot(8, self.optPSResolutionPreset);
        wire.Slot(9, self.optPSChoice);
    }
};
inline void EncodeScriptedOptPSParams(const ScriptedOptPSParams& p, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(p, area);
}
inline ScriptedOptPSParams DecodeScriptedOptPSParams(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptedOptPSParams>(area);
}

// ---- 1215: scripted PPML settings. The fields named as the PPML settings of the drivers' preferences keep them.
struct ScriptedPPMLParams {
    const uint8_t* jobName = nullptr;                // 0  text
    const int32_t* jobSplit = nullptr;               // 1  job split value (0 or n)
    const uint8_t* recordRanges = nullptr;           // 2  text
    const double* customPaperWidth = nullptr;        // 3  points; with 4: the paper size (0 in either: none)
    const double* customPaperHeight = nullptr;       // 4  points
    const double* bleed = nullptr;                   // 5  points
    const uint8_t* createBooklets = nullptr;         // 6  byte
    const uint8_t* downloadFonts = nullptr;          // 7  byte
    const uint8_t* createZipFile = nullptr;          // 8  byte
    const uint8_t* printerName = nullptr;            // 9  text: not empty sends the job to this printer
    const char* outputFolder = nullptr;              // 10 path
    const char* reusableObjectsFolder = nullptr;     // 11 path: empty keeps the objects beside the job
    const uint8_t* saveBackupCopy = nullptr;         // 12 byte
    const uint8_t* includePassThruImages = nullptr;  // 13 byte
    const int32_t* ppmlElementsFormat = nullptr;     // 14 1 external object files, 2 objects inside the job file
    const int32_t* ppmlElementsOPI = nullptr;        // 15 1 to 3
    const int32_t* ppmlChoiceA = nullptr;            // 16 1 or 2
    const int32_t* ppmlChoiceB = nullptr;            // 17 1 to 3
    const int32_t* resolutionPreset = nullptr;       // 18 1 to 3: the flattener preset
    const uint8_t* printOptimization = nullptr;      // 19 byte
    const int32_t* zundraMode = nullptr;             // 20 1 to 3
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.jobName);
        wire.Slot(1, self.jobSplit);
        wire.Slot(2, self.recordRanges);
        wire.Slot(3, self.customPaperWidth);
        wire.Slot(4, self.customPaperHeight);
        wire.Slot(5, self.bleed);
        wire.Slot(6, self.createBooklets);
        wire.Slot(7, self.downloadFonts);
        wire.Slot(8, self.createZipFile);
        wire.Slot(9, self.printerName);
        wire.Slot(10, self.outputFolder);
        wire.Slot(11, self.reusableObjectsFolder);
        wire.Slot(12, self.saveBackupCopy);
        wire.Slot(13, self.includePassThruImages);
        wire.Slot(14, self.ppmlElementsFormat);
        wire.Slot(15, self.ppmlElementsOPI);
        wire.Slot(16, self.ppmlChoiceA);
        wire.Slot(17, self.ppmlChoiceB);
        wire.Slot(18, self.resolutionPreset);
        wire.Slot(19, self.printOptimization);
        wire.Slot(20, self.zundraMode);
    }
};
inline void EncodeScriptedPPMLParams(const ScriptedPPMLParams& p, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(p, area);
}
inline ScriptedPPMLParams DecodeScriptedPPMLParams(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<ScriptedPPMLParams>(area);
}

// ---- 1295: text stamped onto a finished PDF file from a stamping JSON. The answer is the operation's int16
// result in the reply area's first field.
struct PDFStampRequest {
    const char* sourcePath = nullptr;       // 0 the PDF file, UTF-8
    const char* json = nullptr;             // 1 the stamping JSON, UTF-8
    const char* destinationPath = nullptr;  // 2 where the stamped file goes (null: over the source)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.sourcePath);
        wire.Slot(1, self.json);
        wire.Slot(2, self.destinationPath);
    }
};
inline void EncodePDFStampRequest(const PDFStampRequest& p, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(p, area);
}
inline PDFStampRequest DecodePDFStampRequest(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<PDFStampRequest>(area);
}
constexpr uint32_t kPDFStampResultOffset = 0;

// ---- 307: the run's status query. Argument area only; the driver writes the out-slots and reads the in-slots;
// a null slot is skipped.
struct OutputRunStatusQuery {
    uint8_t* active = nullptr;        // 0 out: 1 while the run is not idle
    int32_t* cleared = nullptr;       // 1 out: always 0
    int32_t* percent = nullptr;       // 2 out: the run's last progress percent
    int32_t* skipped = nullptr;       // 3 out: page sets skipped
    int32_t* output = nullptr;        // 4 out: page sets output
    int32_t* omitted = nullptr;       // 5 out: pages omitted by page rules
    const uint8_t* cancel = nullptr;  // 6 in: ORed into the run's cancel flag
    const uint8_t* reset = nullptr;   // 7 in: the reset request
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.active);
        wire.Slot(1, self.cleared);
        wire.Slot(2, self.percent);
        wire.Slot(3, self.skipped);
        wire.Slot(4, self.output);
        wire.Slot(5, self.omitted);
        wire.Slot(6, self.cancel);
        wire.Slot(7, self.reset);
    }
};
inline void EncodeOutputRunStatusQuery(const OutputRunStatusQuery& q, ModuleRequestArgumentArea* area)
{
    busslots::EncodeFields(q, area);
}
inline OutputRunStatusQuery DecodeOutputRunStatusQuery(const ModuleRequestArgumentArea* area)
{
    return busslots::DecodeFields<OutputRunStatusQuery>(area);
}

// ---- 306 and 402: their records (OutputRunRequest, RequestCompletion) are read and written with
// ReadWireRecord / WriteWireRecord of OutputDriverWire.h.
