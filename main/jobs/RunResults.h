// What a run finds: missing fonts, missing pictures, overset boxes, the problems of the resource check, the job
// condition codes and the output files an output driver wrote, and the requests through which scripts and the
// drivers read them (run statistics, one error at a time, status counts, condition codes, output files). The
// lists live for the plug-in's lifetime and are emptied by their clear functions and by session set-up.
//
// Each function works on the lists it is handed (a run's context holds them: RunContext::results); the request
// frame hands those of the current context. Requests take pointer arguments in their slot order; an absent (null)
// argument leaves its setting alone, and an out is written only when its pointer is given.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/jobs/JobStatus.h"

struct RunContext;

struct ResultNameEntry {
    PMString name;
    PMString secondText;
    int32_t kind = 0;
    int32_t count = 0;
};

struct ResultItemEntry {
    UIDRef item;
    PMString scriptTagName;  // the frame's script tag, empty when it has none
    int32_t value = 0;
    PMString text;
};

// Kinds of the error list, which keeps the order in which problems were met.
constexpr int32_t kErrorKindMissingFont = 1;
constexpr int32_t kErrorKindOversetBox = 2;
constexpr int32_t kErrorKindMissingPicture = 3;

struct ErrorListEntry {
    int32_t kind = 0;
    int32_t index = 0;  // in the list of its kind
};

// Which of the item lists GetErrorListEntry reads.
constexpr int32_t kMissingPictureList = 0;
constexpr int32_t kOversetBoxList = 1;

constexpr int kJobConditionCodeSlots = 40;
// The slots that the replies carry (40 bytes); codes in later slots are kept but never reported.
constexpr int kReportedConditionCodes = 10;

// Job condition codes of the output drivers and preflight.
constexpr int32_t kConditionRunCancelled = 1;
constexpr int32_t kConditionPageOmittedByRule = 2;
constexpr int32_t kConditionPageSetSkipped = 3;
constexpr int32_t kConditionImpositionFailed = 7;
constexpr int32_t kConditionRunListedErrors = 8;  // the driver's run put a line into its errors list

constexpr int kOutputFileTextCount = 6;
struct OutputFileEntry {
    PMString texts[kOutputFileTextCount];
};

struct RunResultListsState {
    std::vector<ResultNameEntry> missingFonts;
    std::vector<ResultItemEntry> missingPictures;
    std::vector<ResultItemEntry> oversetBoxes;
    std::vector<ResultNameEntry> placedFontProblems;
    std::vector<ResultNameEntry> linkedFileProblems;
    std::vector<ResultNameEntry> textFrameMessages;
    std::vector<ErrorListEntry> errorList;
    // The error cursor: sequential reading of the error list without rescanning.
    int32_t cursorPosition = 0;
    int32_t cursorCount = 0;
    int32_t cursorFilter = -1;
    int32_t conditionCodes[kJobConditionCodeSlots] = {};
    std::vector<OutputFileEntry> outputFiles;
    // Overset text frames of the document, and how many of them hold variable content (the resource check).
    int32_t oversetFrames = 0;
    int32_t variableOversetFrames = 0;

    void Reset() { *this = RunResultListsState{}; }
};
RunResultListsState& GetRunResultListsState();

// ---- Filling the lists (each answers 1)

int16_t AddErrorListEntry(RunResultListsState& lists, int32_t kind, int32_t index);
// A name already in the list (A to Z compared without case) is not added again. name is length-prefixed.
int16_t AddMissingFont(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind, int32_t count);
// A text frame is recorded as the text content behind it. text (or null) holds length bytes in the platform's
// encoding.
int16_t AddMissingPicture(RunResultListsState& lists, const UIDRef& item, int32_t value, const uint8_t* text, int32_t length);
int16_t AddOversetBox(RunResultListsState& lists, const UIDRef& item, int32_t value);
int16_t AddPlacedFontProblem(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind,
                             int32_t count);
int16_t AddLinkedFileProblem(RunResultListsState& lists, const uint8_t* name, const PMString* secondText, int32_t kind,
                             int32_t count);
int16_t AddTextFrameCheckMessage(RunResultListsState& lists, const uint8_t* frameName);
int16_t ClearMissingFontList(RunResultListsState& lists);
int16_t ClearMissingPictureList(RunResultListsState& lists);
int16_t ClearOversetBoxList(RunResultListsState& lists);
int16_t ClearPlacedFontProblemList(RunResultListsState& lists);
int16_t ClearLinkedFileProblemList(RunResultListsState& lists);
int16_t ClearTextFrameMessageList(RunResultListsState& lists);
int16_t ResetOversetCounters(RunResultListsState& lists);
// Clears the first ten condition-code slots (session set-up).
void ClearReportedConditionCodes(RunResultListsState& lists);
// 0 when stored or already present; 1 when all 40 slots hold other codes.
int16_t AddJobConditionCode(RunResultListsState& lists, int32_t code);

// Puts the name of every font the document uses (the faces of its text, by the family its text asks for, and
// the fonts of its placed files, missing ones too) into the missing-font list, each name once, with no second
// text, kind 0 and count 1. Answers 1, also for a reference that names no document (nothing is added).
int16_t AddDocumentFontsToList(RunResultListsState& lists, const UIDRef& document);

// ---- Reading them

// First: overset frames, second: those with variable content; either may be null. Answers 1.
int16_t GetOversetCounts(const RunResultListsState& lists, int32_t* oversetFrames, int32_t* variableOversetFrames);
// The sizes of the three problem lists of the resource check.
int32_t GetLinkedFileProblemCount(const RunResultListsState& lists);
int32_t GetTextFrameMessageCount(const RunResultListsState& lists);
int32_t GetPlacedFontProblemCount(const RunResultListsState& lists);
// One entry of the linked-file problem list: name and second text (length-prefixed, 256-byte buffers), kind and
// count; each out may be null. 0 outside the list, else 1.
int16_t GetResourceListEntry(const RunResultListsState& lists, int32_t index, uint8_t* name, uint8_t* secondText,
                             int32_t* kind, int32_t* count);
// One entry of the missing-picture or overset-box list: value, script tag name (length-prefixed, 256 bytes), item,
// and the text as a new C string of the memory service; any out may be null. 0 when the index is outside the
// list or the allocation fails, else 1.
int16_t GetErrorListEntry(const RunResultListsState& lists, int32_t list, int32_t index, int32_t* value,
                          uint8_t* scriptTagName, UIDRef* item, char** text);

// ---- Requests

// 1253: the missing-font, overset and missing-picture counts and the first ten condition codes; the run's
// result code.
int16_t GetJobStatusCounts(const RunResultListsState& lists, int32_t* missingFonts, int32_t* oversetBoxes,
                           int32_t* missingPictures, int32_t* conditionCodes);
// 1223: AddJobConditionCode's answer; 0 without a code.
int16_t SendJobConditionCode(RunResultListsState& lists, const int32_t* code);

// The outs of the run statistics (1206, 567), each or null.
struct RunStatisticsOuts {
    int32_t* sessionState = nullptr;
    int32_t* percentDone = nullptr;
    int32_t* missingFonts = nullptr;
    int32_t* oversetBoxes = nullptr;  // 567: the text-frame messages
    int32_t* missingPictures = nullptr;
    int32_t* pageSetsOmitted = nullptr;
    int32_t* pageSetsPrinted = nullptr;
    int32_t* pagesOmittedByRule = nullptr;
    int32_t* conditionCodes = nullptr;  // 10 slots
    int32_t* skippedLinks = nullptr;
    int32_t* emptyDataLinks = nullptr;
    int32_t* lookupFailures = nullptr;
};
// 1206: ORs the cancel request into the run's; a given refresh flag replaces the remembered one, and with it set
// the refresh hook (one idle step, so that a running job advances) runs first. The run's result code.
int16_t GetMergeStatistics(const RunContext& ctx, const uint8_t* cancelRequest, const uint8_t* refreshFlag,
                           const RunStatisticsOuts& outs);
// 567: the same for a pricing run, without the cancel request.
int16_t GetPricingMergeStatistics(const RunContext& ctx, const uint8_t* refreshFlag, const RunStatisticsOuts& outs);

// 1235: the index-th entry (0-based) among the entries of the kind filter (0 all). 0; 1 without index or filter;
// kErrorIndexPastEnd past the end; kResultsOutOfMemory when a text cannot be allocated. The text is a new C
// string of the memory service that the caller frees.
int16_t GetMergeError(RunResultListsState& lists, const int32_t* index, const int32_t* kindFilter, int32_t* kind,
                      int32_t* value, uint8_t* scriptTagName, UIDRef* item, char** text);

// 1252: appends an entry of the six texts (1-3 and 6 length-prefixed, 4 and 5 UTF-8 C strings; each or null).
int16_t RegisterOutputFile(RunResultListsState& lists, const uint8_t* text1, const uint8_t* text2, const uint8_t* text3,
                           const char* text4, const char* text5, const uint8_t* text6);
// 1251: the entry's texts in the same order (1-3 and 6 length-prefixed, at most 255 bytes, into 256-byte
// buffers; 4 and 5 new UTF-8 C strings of the memory service). 0; 1 without index; kOutputEntryPastEnd past the
// end; kResultsOutOfMemory when a text cannot be allocated.
int16_t GetDriverOutputEntry(const RunResultListsState& lists, const int32_t* index, uint8_t* text1, uint8_t* text2,
                             uint8_t* text3, char** text4, char** text5, uint8_t* text6);
// Empties the registry (session set-up).
void ClearOutputFiles(RunResultListsState& lists);

// 1277: the path of the merge session's document file, or else of the document a build saved, as a '/'-style
// path ("/Volumes/" before a path that does not begin with '/'). 0 with a path; 1 when the document has no file
// (empty path); kNoSessionDocument when there is neither a session document nor a saved build.
int16_t GetSessionDocumentPath(const RunContext& ctx, PMString* path);
// 1296: the file path (platform form) and the document of the last build that saved one; empty and the invalid
// reference when none did. Answers 0.
int16_t GetLastSavedDocument(const RunContext& ctx, PMString* path, UIDRef* document);
