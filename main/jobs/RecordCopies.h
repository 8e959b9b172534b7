// Before a run starts it may rewrite its record list or attach copies to every record set: copies per record set
// (a fixed number, or a link whose value in each set's record gives them), record duplication (every record a
// fixed number of times, or as many times as a link's value says) and label sort (the list reordered and padded
// so that stacked and cut label sheets give piles of consecutive records).
//
// Counts that come from data or requests are capped at kMaxRecordCopies per record and the run's list at
// kMaxRunListLength entries, so that a huge value can neither exhaust memory nor make a run that never ends; a
// capped value is reported with kRecordCopiesCappedKey and the run goes on with the cap.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/LabelSortOrder.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/JobStatus.h"

struct MergePrefsRecord;
struct RunContext;

constexpr int32_t kMaxRecordCopies = 10000;
constexpr int32_t kMaxRunListLength = 10000000;

// Messages.
constexpr const char* kDuplicationAndCopiesFrameKey = "0x1B9C00kORVSRecordDuplicationAndCopiesControlFrameErrorKey";
constexpr const char* kCopiesInvalidNumberKey = "0x1B9E00kORVSControlFrameCopiesInvalidNumberErrorKey";
constexpr const char* kCopiesMultipleLinksKey = "0x1B9E00kORVSControlFrameCopiesMultipleVariableLinksErrorKey";
constexpr const char* kCopiesLinkAndTextKey = "0x1B9E00kORVSControlFrameCopiesBothLinkAndStaticTextError";
constexpr const char* kCopiesRuleKey = "0x1B9E00kORVSControlFrameCopiesRuleErrorKey";
constexpr const char* kCopiesInvalidDataKey = "0x1B9E00kORVSControlFrameCopiesInvalidDataErrorKey";
constexpr const char* kDuplicationInvalidDataKey = "0x1B9E00kORVSRecordDuplicationInvalidDataErrorKey";
// ^0 the link name (or the count's source), ^1 the record number, ^2 the cap.
constexpr const char* kRecordCopiesCappedKey = "0x1B9E00kORVSRecordCopiesCappedKey";
// The run's list would grow past kMaxRunListLength entries.
constexpr const char* kRunListTooLongKey = "0x1B9E00kORVSRunRecordListTooLongKey";
// Label sheets without columns or rows.
constexpr const char* kLabelSortEmptySheetKey = "0x1B9E00kORVSLabelSortEmptySheetKey";

// The number of copies from a link in the record at a run position: 0 with *number above 0; 1 otherwise, with
// *missing set when the record holds no value. The run makes it over its record definition and data source
// (GetLinkValueAsNumber of the link passes, with the result code kLinkValueNoData as missing).
using LinkNumberReader = std::function<int16_t(int32_t position, int32_t* number, bool* missing)>;

// The copies a control frame gives: its text as a whole number above 0 (*copies), or, when its story is one
// variable link and nothing else, that link (*linkName, and its sequence number, the link's key, in *sequence)
// whose value in each record set gives the copies (*copies 0). Answers 0; 1 for a null frame and, after its
// alert, for a text that is no such number, two or more links, a link beside other text, or a link with a rule.
int16_t ReadControlFrameCopies(const UIDRef& frame, int32_t* copies, PMString* linkName, int32_t* sequence);

// The record duplication the preferences hold (the record duplication dialog's last choice): *count 1 for none,
// the fixed number for a fixed number, 0 with *linkName for a variable link.
void GetStoredDuplicationChoice(const MergePrefsRecord& prefs, int32_t* count, PMString* linkName);

// Appends one count per record set of the run to the copies list (emptied first): the given copies, or with
// copies of 0 or less the link's value in the record of sequence number `sequence` of each set. The sets are
// those the run builds (ComputeMergeRange): method 1 steps over the run's records by the records-per-step value;
// the stack methods take one set per unit of the run, a stack for methods 3 and 5 and a record of the range for
// method 4, and a set's record of the sequence number is the one the run merges there (RecordPositionOfSlot,
// over the run's RecordsToRun). Answers 0;
// 1 for an empty link name or no reader, and when a value is missing or not a positive number (its alert named
// the link and the record; the copies list is then left as far as it got); kInvalidMergeMethod for a method
// that is not one of the four, kInvalidRecordRange for a step below 1.
int16_t ExpandRecordCopies(RunContext& ctx, MergeMethod method, int32_t copies, const PMString& linkName,
                           int32_t sequence, const LinkNumberReader& reader, bool duplicationByList);

// Repeats every record of the run: count times (count 2 or more), or with a count of 0 or less as often as the
// link's value in that record says. A count of 1 changes nothing. Without a record list the run's range becomes
// one first. On success the new list replaces the run's, first := 1 and last := RecordsToRun := its length.
// Answers 0; 1 for an empty link name or no reader, or a value that is missing or not positive (its alert named
// the link and the record; the list is unchanged); kRunListTooLong when the list would pass kMaxRunListLength
// (with its alert; the list is unchanged).
int16_t ExpandRecordDuplication(RunContext& ctx, int32_t count, const PMString& linkName,
                                const LinkNumberReader& reader);

// Reorders and pads the run's list for label sheets of settings.columns x settings.rows labels, stacked by
// columns (sequence 0) or rows (1), with blanks (-2) spread at the bottom of the last sheet (spreadBlanks) or at
// the end of the last pile, reversed when asked. The labels of a sheet follow the feed: down the columns, column
// by column, for sequence 0; along the rows, row by row, for sequence 1. Without a record list the run's range
// becomes one first. Then last := RecordsToRun := the new length. Answers 0; kLabelSortEmptySheet (with its
// alert, nothing changed) when columns or rows are below 1; kRunListTooLong when the padded list would pass
// kMaxRunListLength.
int16_t ApplyLabelSort(RunContext& ctx, const LabelSortSettings& settings);

// The label sheet a run sorts for: the one the label-sort dialog (or a request) left in the preferences, switched on.
LabelSortSettings RunLabelSortSheet(const MergePrefsRecord& prefs);
