// What a merge run produces (the merge dialog's result popup) as codes, texts and step names, the crop option of
// placed PDF pages as the host's number, the run's record-number list helpers and two small formatters.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"

// Merge-result codes: 0x1000n build documents, 0x2000n are previews, proofs, tests and reports.
constexpr int32_t kMergeResultBuildDocument = 0x10001;
constexpr int32_t kMergeResultMergeCurrentDocument = 0x10002;
constexpr int32_t kMergeResultPreview = 0x20001;
constexpr int32_t kMergeResultProofLinks = 0x20002;
constexpr int32_t kMergeResultLinkReport = 0x20003;
constexpr int32_t kMergeResultShortestLineTest = 0x20004;
constexpr int32_t kMergeResultLongestLineTest = 0x20005;
constexpr int32_t kMergeResultPreflightReport = 0x20006;
constexpr int32_t kMergeResultTest = 0x20007;
constexpr int32_t kMergeResultOversetTextReport = 0x20009;
// The code of a popup text that names no result.
constexpr int32_t kMergeResultUnknown = 1;

// Clears the text, then gives it the code's popup key (translatable); a code without one leaves it empty.
void MergeResultsCodeToPopupText(int32_t code, PMString& text);
// The first code whose translated popup text equals the text exactly, or kMergeResultUnknown.
int32_t PopupTextToMergeResultsCode(const PMString& text);
// The command-sequence name of the code's step; the empty, untranslatable text for a code without one.
void GetMergeResultsStepName(int32_t code, PMString& name);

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
