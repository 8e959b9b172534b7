// What a merge run produces (the merge dialog's result popup) as codes, texts and step names, the crop option of
// placed PDF pages as the host's number, the run's record-number list helpers and two small formatters.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"

// What a merge run produces, its job type (int32: the number the preferences keep at 23364 and job requests carry).
// 0x1000n build documents, 0x2000n are previews, proofs, tests and reports.
enum class MergeResult : int32_t {
    kOutputRun = 1,  // output through the selected driver
    kBuildDocument = 0x10001,
    kMergeCurrentDocument = 0x10002,
    kPreview = 0x20001,
    kProofLinks = 0x20002,
    kLinkReport = 0x20003,
    kShortestLineTest = 0x20004,
    kLongestLineTest = 0x20005,
    kPreflightReport = 0x20006,
    kTest = 0x20007,
    kOversetTextReport = 0x20009,
    // The print preview shares the code of the test run.
    kPrintPreview = kTest,
    // The code of a popup text that names no result (the output run's number).
    kUnknown = 1,
};
// The job type of a stored or requested number. Numbers that name no job type are kept as they are: a run refuses
// them as not available, as before.
constexpr MergeResult MergeResultFromNumber(int32_t number) { return static_cast<MergeResult>(number); }
constexpr int32_t MergeResultNumber(MergeResult result) { return static_cast<int32_t>(result); }

// Clears the text, then gives it the code's popup key (translatable); a code without one leaves it empty.
void MergeResultsCodeToPopupText(MergeResult code, PMString& text);
// The first code whose translated popup text equals the text exactly, or MergeResult::kUnknown.
MergeResult PopupTextToMergeResultsCode(const PMString& text);
// The command-sequence name of the code's step; the empty, untranslatable text for a code without one.
void GetMergeResultsStepName(MergeResult code, PMString& name);

// The preference's crop code of placed PDF pages (2 to 7) as the host's number; 0 for any other code.
int32_t MapCropOptionToHost();

// Empties the vector, keeping its storage (nothing for null).
void ClearIntVector(std::vector<int32_t>* numbers);
// Appends from to to (nothing when to < from) and answers 0; with a non-empty vector whose last entry is above
// from 4, equal to from 6, without appending. A null vector answers 0.
int16_t AppendRecordNumberRange(std::vector<int32_t>* numbers, int32_t from, int32_t to);

// The current time as milliseconds since 1970 in decimal into the buffer (at least 21 bytes); the number of
// characters.
int32_t FormatMillisecondTimeStamp(char* buffer);

// The preflight range: the preference's text when it is given as text, otherwise first "-" last of the run's
// record range.
void GetPreflightRecordRangeText(PMString& text);
