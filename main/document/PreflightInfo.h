// The preflight results kept with a document (its item data 'rozO', UTF-8 JSON, version "8"): the data file the
// preflight read, the record range, every asset the records placed and, per page item, the distinct placements
// into it. The reader fills the preflight asset list and the clone list (PreflightCloneList.h), which the output
// check and the clone pass then use.
//
// The stored text is document data: it is parsed iteratively (deep nesting cannot exhaust the stack), and every
// member is read by type.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Results of ReadPreflightInfo.
constexpr int16_t kPreflightInfoValid = 0;
constexpr int16_t kPreflightInfoOtherVersion = 1;
constexpr int16_t kPreflightInfoMemberMissing = 2;
constexpr int16_t kPreflightInfoOtherDataFile = 3;
constexpr int16_t kPreflightInfoDataFileModified = 4;
constexpr int16_t kPreflightInfoNotJson = 5;
constexpr int16_t kPreflightInfoRecordsNotPreflighted = 6;

// The version the writer writes and the reader accepts.
constexpr const char* kPreflightInfoVersion = "8";

// Builds the results into text (replaced): with includeResults the preflight asset list's records, else the asset
// file list's entries (AssetLists.h); the clone list in both cases. The range text is the given one, or with
// null the preflight's (GetPreflightRecordRangeText).
void WritePreflightInfo(PMString& text, int16_t includeResults, const PMString* rangeText);

// Reads and checks stored results against the run about to use them (its first and last record): 0 with the
// lists filled, else the first failing check's result (above). The lists are emptied first in every case; a read
// that stops early leaves them partly filled. rangeOut (or null) receives the stored range text when step 6 passed.
int16_t ReadPreflightInfo(const PMString& text, int32_t firstRecord, int32_t lastRecord, PMString* rangeOut);

// 1 when the two paths are equal as texts or name the same existing file, else 0.
int16_t IsSamePath(const PMString& a, const PMString& b);
