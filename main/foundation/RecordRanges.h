// Record ranges: the text form of a run's records ("1-5, 9, 12-20") and its parser, the run's record list and
// how run positions map through it, the list turned back into text, the trim of a list to the records a data
// source holds, the check of a run against a preflighted range, and the ten most recently used range settings
// of the merge dialog kept in the preferences.
//
// Record numbers in range text are 1-based and positive. A record list holds 0-based indexes (number - 1) in
// strictly ascending order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/base/PMString.h"
#include "main/foundation/MergePrefs.h"

using RecordList = std::vector<int32_t>;

// Results of ParseRecordRange, each shown with its string key (kRecordRangeErrorKeys[result - 1]).
constexpr int16_t kRecordRangeEmpty = 1;
constexpr int16_t kRecordRangeInvalidCharacters = 2;
constexpr int16_t kRecordRangeIncompleteSequence = 3;
constexpr int16_t kRecordRangeOrder = 4;
constexpr int16_t kRecordRangeInvalidNumber = 5;
constexpr int16_t kRecordRangeDuplicateRecords = 6;
constexpr int16_t kRecordRangeNoRecordNumbers = 7;
constexpr int16_t kRecordRangeRecordZero = 8;
extern const char* const kRecordRangeErrorKeys[8];

// The run's record range: first and last, and the run's record list (empty when the range is not a list). With
// a list, first and last are positions in it: 1 and the number of listed records.
struct RunRecordRange {
    int32_t first = 0;
    int32_t last = 0;
    RecordList list;
    void Reset() { *this = RunRecordRange{}; }
};
RunRecordRange& GetRunRecordRange();

// What ReadRecordRange found in a text.
struct RecordRangeReading {
    int16_t result = 0;     // 0 or one of the results above
    int32_t first = 0;      // list mode: 1; otherwise the smallest record number
    int32_t last = 0;       // list mode: the number of listed indexes; otherwise the largest record number
};

// Reads the UTF-8 text without showing anything. In list mode the indexes go to the list (when given), but only
// those below recordCount: a range longer than the data holds never becomes a list longer than the data, and
// the indexes left out are those TrimRecordNumbersFrom would remove. Order and duplicates are still judged
// against every number the text names. Outside list mode no list is made.
RecordRangeReading ReadRecordRange(std::string_view utf8, bool listMode, int32_t recordCount, RecordList* list);

// A piece of a range text as 0-based indexes, first to last inclusive.
struct RecordSpan {
    int32_t first = 0;
    int32_t last = 0;
};
using RecordSpans = std::vector<RecordSpan>;

// Reads the text in list mode as ReadRecordRange does, but answers its pieces rather than every index, so that a
// text naming billions of records takes the room of its pieces. The spans (emptied first) are ascending and apart,
// as the order and duplicate checks leave them; after an error they hold the pieces read before it.
RecordRangeReading ReadRecordSpans(std::string_view utf8, RecordSpans* spans);

// Whether the 0-based index lies in one of the spans.
bool SpansHold(const RecordSpans& spans, int64_t index);

// Parses the range text. List mode when the text holds a comma or forceListMode points to a non-zero value.
// The list (or null) is emptied first. On success answers 0 and sets first and last (each or null) as
// RecordRangeReading says; outside list mode the list stays empty. On failure shows the error's alert, answers
// its number and writes neither first nor last; the list may hold the indexes read before the error.
// recordCount is the data's record count: listed indexes are held below it.
int16_t ParseRecordRange(const PMString& text, int32_t* first, int32_t* last, RecordList* list,
                         const int16_t* forceListMode, int32_t recordCount);

// A run position through the run's record list: with a list and 0 <= position - offset < its length, the entry
// at position - offset plus offset (an entry of -2 stays -2); otherwise the position unchanged.
int32_t MapRecordThroughFilter(int32_t position, int32_t offset);

// Appends the range text of the numbers: runs of three or more as "a-b", others one by one, comma separated
// (1, 2, 3, 5, 6, 9 give "1-3,5,6,9").
void FormatRecordNumberList(const RecordList& numbers, PMString& out);

// Removes from the end of the ascending list every index not below the record count. Answers how many went.
int32_t TrimRecordNumbersFrom(RecordList& list, int32_t recordCount);

// Whether the run's records first to last lie in the preflighted range text (parsed in list mode when the run
// has a record list). With a list on either side each record of the run (a run's positions mapped through its
// list) must be one the text names. An empty text or one that does not parse (with its alert) answers false.
bool AreRecordsPreflighted(const PMString& preflightedRange, int32_t first, int32_t last);

// The description of a saved range setting, appended to out: from-to or all records, the step or the mode,
// and whether the first record is skipped.
PMString& DescribeRecordRange(const SavedRecordRange& setting, PMString& out);

// The description of saved entry index into out (emptied first); false with an empty text for an index outside
// 0 to 9 or an unused entry.
bool GetSavedRecordRangeText(int16_t index, PMString& out, const MergePrefsRecord& prefs);

// Puts the setting first among the ten saved entries (used flag set): an equal entry moves to the front, or
// all move down one place and the last is dropped. Answers 0.
int16_t RememberRecordRange(const SavedRecordRange& setting, MergePrefsRecord& prefs);
