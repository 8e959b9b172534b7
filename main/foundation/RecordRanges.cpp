/*
 * Turns typed record ranges into a first and last number or a list of single records, and formats,
 * remembers and compares such ranges. ReadRange checks the characters, then hands each
 * comma-separated piece to ReadPiece, which uses a ListReader to enforce rising order and collect
 * the result. Typed numbers count from 1, while the collected indexes count from 0. Mapping and
 * the preflight check also read the list in the shared run range, so their answers depend on what
 * it holds at the time.
 */
#include "main/foundation/RecordRanges.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "main/foundation/Alerts.h"

// Indexed by error code minus one, so the order here has to follow the numbering of the error
// codes; code 0 means success and has no entry.
const char* const kRecordRangeErrorKeys[8] = {
    "0x1B9E00kVSRecordRangeEmptyErrorMsgKey",
    "0x1B9E00kVSRecordRangeInvalidCharactersErrorMsgKey",
    "0x1B9E00kVSRecordRangeIncompleteSequenceErrorMsgKey",
    "0x1B9E00kVSRecordRangeOrderErrorMsgKey",
    "0x1B9E00kVSRecordRangeInvalidNumberErrorMsgKey",
    "0x1B9E00kVSRecordRangeDuplicateRecordsErrorMsgKey",
    "0x1B9E00kVSRecordRangeNoRecordNumbersErrorMsgKey",
    "0x1B9E00kVSRecordRangeRecordZeroErrorMsgKey",
};

namespace {

constexpr const char* kAllRecordsKey = "0x1B9E00kORVSRecordRangeAllRecords";
constexpr const char* kFromToKey = "0x1B9E00kORVSRecordRangeFromTo";
constexpr const char* kStepByKey = "0x1B9E00kORVSRecordRangeStepBy";
constexpr const char* kCutAndStackKey = "0x1B9E00kORVSRecordRangeCutAndStack";
constexpr const char* kStackRangeKey = "0x1B9E00kORVSRecordRangeStackRange";
constexpr const char* kStackSubsetKey = "0x1B9E00kORVSRecordRangeStackSubset";
constexpr const char* kLabelSortKey = "0x1B9E00kORVSRecordRangeLabelSort";
constexpr const char* kSkipFirstRecordKey = "0x1B9E00kORVSRecordRangeSkipFirstRecord";
constexpr const char* kIncludeFirstRecordKey = "0x1B9E00kORVSRecordRangeIncludeFirstRecord";

constexpr int kSavedRecordRangeCount = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The host's string-to-number conversion of a part of a piece; false when it does not convert.
bool ToNumber(std::string_view part, int32_t* value)
{
    bool ok = false;
    *value = PMString(part).GetAsNumber(&ok);
    return ok;
}

// The indexes of the list as it is read: every index the text names is judged against the last one named, while
// only those below the record count are kept.
class ListReader {
public:
    ListReader(bool listMode, int32_t recordCount, RecordList* list, RecordSpans* spans = nullptr)
        : fListMode(listMode), fRecordCount(recordCount), fList(list), fSpans(spans)
    {
    }

    // 0, or the order or duplicate error of a piece that starts at this index.
    int16_t CheckStart(int64_t index) const
    {
        // The start is compared with the end of the piece before. After "1-5" the last index is 4,
        // so "3" (index 2) is an order error, "5" (index 4) a duplicate, and "6" passes.
        if (!fHaveLast) return 0;
        if (index < fLastIndex) return kRecordRangeOrder;
        if (index == fLastIndex) return kRecordRangeDuplicateRecords;
        return 0;
    }

    // Adds the indexes from to to (0-based, from <= to).
    void Add(int64_t from, int64_t to)
    {
        // Set before the cut to the record count, so dropped indexes still count for order: with 5
        // records, "3,20,10" fails on 10 although 20 was not kept.
        fHaveLast = true;
        fLastIndex = to;
        if (!fListMode) return;
        // With 10 records, "8-20" arrives as 7 to 19 and is cut to 7 to 9, which keeps three. A
        // piece wholly past the end keeps none and is no error.
        const int64_t keptEnd = std::min<int64_t>(to, static_cast<int64_t>(fRecordCount) - 1);
        if (keptEnd < from) return;
        fKept += keptEnd - from + 1;
        if (fSpans) fSpans->push_back({static_cast<int32_t>(from), static_cast<int32_t>(keptEnd)});
        if (fList)
            for (int64_t index = from; index <= keptEnd; ++index) fList->push_back(static_cast<int32_t>(index));
    }

    int32_t Kept() const { return static_cast<int32_t>(fKept); }

private:
    bool fListMode;
    int32_t fRecordCount;
    RecordList* fList;
    RecordSpans* fSpans;
    bool fHaveLast = false;
    int64_t fLastIndex = 0;
    int64_t fKept = 0;
};

// One piece between commas.
int16_t ReadPiece(std::string_view piece, ListReader& reader, int32_t* smallest, int32_t* largest)
{
    int32_t start = 0;
    int32_t end = 0;
    const size_t dash = piece.find('-');
    if (dash != std::string_view::npos) {
        // Rejects "-5", "5-" and "1-2-3", so both sides of the dash have text when they are
        // converted.
        if (dash == 0 || dash == piece.size() - 1 || piece.find('-', dash + 1) != std::string_view::npos)
            return kRecordRangeIncompleteSequence;
        if (!ToNumber(piece.substr(0, dash), &start) || !ToNumber(piece.substr(dash + 1), &end))
            return kRecordRangeInvalidNumber;
        if (end < start) return kRecordRangeOrder;
        if (start == 0 || end == 0) return kRecordRangeRecordZero;
    } else {
        if (!ToNumber(piece, &start)) return kRecordRangeInvalidNumber;
        if (start == 0) return kRecordRangeRecordZero;
        end = start;
    }
    if (const int16_t error = reader.CheckStart(static_cast<int64_t>(start) - 1)) return error;
    reader.Add(static_cast<int64_t>(start) - 1, static_cast<int64_t>(end) - 1);
    *smallest = std::min(*smallest, start);
    *largest = std::max(*largest, end);
    return 0;
}

bool SameSetting(const SavedRecordRange& a, const SavedRecordRange& b)
{
    return a.fromRecord.Get() == b.fromRecord.Get() && a.toRecord.Get() == b.toRecord.Get() &&
           a.step.Get() == b.step.Get() && a.skipFirstRecord.Get() == b.skipFirstRecord.Get() &&
           a.mode.Get() == b.mode.Get();
}

PMString TranslatedText(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

PMString NumberText(int32_t value)
{
    PMString text;
    text.AppendNumber(value);
    text.SetTranslatable(false);
    return text;
}

}  // namespace

namespace {

RecordRangeReading ReadRange(std::string_view utf8, bool listMode, int32_t recordCount, RecordList* list,
                             RecordSpans* spans)
{
    RecordRangeReading reading;
    if (utf8.empty()) {
        reading.result = kRecordRangeEmpty;
        return reading;
    }
    bool anyDigit = false;
    for (const char c : utf8) {
        if (IsDigit(c)) {
            anyDigit = true;
        } else if (c != ' ' && c != '-' && c != ',') {
            reading.result = kRecordRangeInvalidCharacters;
            return reading;
        }
    }
    if (!anyDigit) {
        reading.result = kRecordRangeNoRecordNumbers;
        return reading;
    }

    // A digit is known to exist by now, so both searches find something and the subtraction cannot
    // wrap. Only the outer spaces go; those inside the text stay in the pieces handed to the
    // number conversion.
    const size_t begin = utf8.find_first_not_of(' ');
    const size_t end = utf8.find_last_not_of(' ');
    std::string_view text = utf8.substr(begin, end - begin + 1);

    ListReader reader(listMode, recordCount, list, spans);
    int32_t smallest = INT32_MAX;
    int32_t largest = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        // Empty pieces are skipped, so "1,,3" and "1,3," read like "1,3".
        if (!piece.empty()) {
            reading.result = ReadPiece(piece, reader, &smallest, &largest);
            // Indexes from earlier pieces stay in the list or spans: "1,5,3" fails but leaves 0
            // and 4 there, so the caller has to test the result first.
            if (reading.result != 0) return reading;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (listMode) {
        // In list mode first and last are positions in the list, not record numbers. With 100
        // records, "3,7-9" keeps 2, 6, 7 and 8 and answers 1 to 4; if nothing is kept, last is 0.
        reading.first = 1;
        reading.last = reader.Kept();
    } else {
        reading.first = smallest;
        reading.last = largest;
    }
    return reading;
}

}  // namespace

RecordRangeReading ReadRecordRange(std::string_view utf8, bool listMode, int32_t recordCount, RecordList* list)
{
    return ReadRange(utf8, listMode, recordCount, list, nullptr);
}

RecordRangeReading ReadRecordSpans(std::string_view utf8, RecordSpans* spans)
{
    spans->clear();
    return ReadRange(utf8, true, INT32_MAX, nullptr, spans);
}

// Needs spans in rising order without overlap, as ReadRecordSpans builds them. With 0-4 and 9-9,
// index 7 finds 9-9 as the first later span, steps back to 0-4 and fails because 7 is above 4.
bool SpansHold(const RecordSpans& spans, int64_t index)
{
    // The last span that starts at or before the index is the only one that can hold it.
    auto after = std::upper_bound(spans.begin(), spans.end(), index,
                                  [](int64_t value, const RecordSpan& span) { return value < span.first; });
    return after != spans.begin() && index <= std::prev(after)->last;
}

// Reports each failure to the user in an alert and then leaves first and last as they were.
int16_t ParseRecordRange(const PMString& text, int32_t* first, int32_t* last, RecordList* list,
                         const int16_t* forceListMode, int32_t recordCount)
{
    if (list) list->clear();
    int16_t result = kRecordRangeEmpty;
    RecordRangeReading reading;
    if (!text.IsEmpty()) {
        const std::string utf8 = text.GetUTF8String();
        // Text that is there but gives no bytes names no record.
        if (utf8.empty()) {
            result = kRecordRangeNoRecordNumbers;
        } else {
            // A comma turns list mode on by itself. Plain "5-8" without the force flag gives 5 and
            // 8 and leaves the list empty.
            const bool listMode =
                utf8.find(',') != std::string::npos || (forceListMode != nullptr && *forceListMode != 0);
            reading = ReadRecordRange(utf8, listMode, recordCount, list);
            result = reading.result;
        }
    }
    if (result != 0) {
        ShowErrorAlertByKey(kRecordRangeErrorKeys[result - 1]);
        return result;
    }
    if (first) *first = reading.first;
    if (last) *last = reading.last;
    return 0;
}

// Finds the list entry for a position, with offset as the number of the first position. For the
// list 2, 6, 7 and offset 1, position 2 reads entry 6 and answers 7. Without a list, or outside
// it, the position comes back unchanged.
int32_t MapRecordThroughFilter(int32_t position, int32_t offset)
{
    const RecordList& list = GetRunRecordRange().list;
    if (list.empty()) return position;
    const int64_t at = static_cast<int64_t>(position) - offset;
    if (at < 0 || at >= static_cast<int64_t>(list.size())) return position;
    const int32_t entry = list[static_cast<size_t>(at)];
    // The marker -2 is passed on as it is; adding the offset would turn it into another number.
    if (entry == -2) return -2;
    return static_cast<int32_t>(static_cast<int64_t>(entry) + offset);
}

// Writes the numbers as given, without adding 1, and appends to what out holds. The list 1, 2, 3,
// 5, 6, 9 becomes "1-3,5,6,9": a run of two is written with a comma, and only three or more get a
// dash.
void FormatRecordNumberList(const RecordList& numbers, PMString& out)
{
    if (numbers.empty()) return;
    std::string text = std::to_string(numbers[0]);
    int32_t previous = numbers[0];
    int32_t run = 1;
    auto closeRun = [&](bool more) {
        if (run == 2) {
            text += "," + std::to_string(previous);
        } else if (run >= 3) {
            text += "-" + std::to_string(previous);
        }
        if (more) text += ",";
    };
    for (size_t i = 1; i < numbers.size(); ++i) {
        const int32_t number = numbers[i];
        if (static_cast<int64_t>(number) == static_cast<int64_t>(previous) + 1) {
            ++run;
        } else {
            closeRun(true);
            text += std::to_string(number);
            run = 1;
        }
        previous = number;
    }
    closeRun(false);
    out.Append(text);
}

// Works from the back and stops at the first number below the count, so the list has to rise. With
// count 9, the list 2, 6, 9, 12 loses 12 and 9, and the answer is 2.
int32_t TrimRecordNumbersFrom(RecordList& list, int32_t recordCount)
{
    int32_t removed = 0;
    while (!list.empty() && list.back() >= recordCount) {
        list.pop_back();
        ++removed;
    }
    return removed;
}

bool AreRecordsPreflighted(const PMString& preflightedRange, int32_t first, int32_t last)
{
    if (preflightedRange.IsEmpty()) return false;
    const bool runHasList = !GetRunRecordRange().list.empty();
    const int16_t forceList = runHasList ? 1 : 0;
    int32_t parsedFirst = 0;
    int32_t parsedLast = 0;
    // No list is made (null list), so the record count does not bound anything here.
    if (ParseRecordRange(preflightedRange, &parsedFirst, &parsedLast, nullptr, &forceList, INT32_MAX) != 0)
        return false;
    const std::string text = preflightedRange.GetUTF8String();
    const bool preflightedList = text.find(',') != std::string::npos;
    // Two plain ranges need only their ends compared: a run of 3 to 8 lies within a preflighted 1
    // to 10.
    if (!runHasList && !preflightedList) return first >= parsedFirst && last <= parsedLast;
    // A list on either side: every record of the run (its positions mapped through its list) must be one the
    // preflight ran for. The preflighted list is kept as its pieces: the text comes with the document, and
    // "1-2000000000,5" must not become two billion numbers.
    RecordSpans preflighted;
    if (ReadRecordSpans(text, &preflighted).result != 0 || last < first) return false;
    const RecordList& list = GetRunRecordRange().list;
    for (int32_t position = first; position <= last; ++position) {
        int64_t index = int64_t{position} - 1;
        if (!list.empty()) {
            if (position < 1 || static_cast<size_t>(position) > list.size()) return false;
            index = list[static_cast<size_t>(position - 1)];
        }
        if (index < 0 || !SpansHold(preflighted, index)) return false;
    }
    return true;
}

PMString& DescribeRecordRange(const SavedRecordRange& setting, PMString& out)
{
    const int32_t from = setting.fromRecord.Get();
    const int32_t to = setting.toRecord.Get();
    PMString text;
    // Both ends 0 stand for all records; one non-zero end is enough for the from-to wording.
    if (from != 0 || to != 0) {
        text = TranslatedText(kFromToKey);
        const PMString fromText = NumberText(from);
        const PMString toText = NumberText(to);
        ReplaceCaretPlaceholders(text, &fromText, &toText, nullptr, nullptr);
    } else {
        text = TranslatedText(kAllRecordsKey);
    }
    const char* modeKey = nullptr;
    switch (setting.mode.Get()) {
    case 0:
    case 1: {
        PMString step = TranslatedText(kStepByKey);
        const PMString stepText = NumberText(setting.step.Get());
        ReplaceCaretPlaceholders(step, &stepText, nullptr, nullptr, nullptr);
        text.Append(step);
        break;
    }
    case 3: modeKey = kCutAndStackKey; break;
    case 4: modeKey = kStackRangeKey; break;
    case 5: modeKey = kStackSubsetKey; break;
    case 6: modeKey = kLabelSortKey; break;
    default: break;
    }
    if (modeKey) text.Append(TranslatedText(modeKey));
    text.Append(TranslatedText(setting.skipFirstRecord.Get() != 0 ? kSkipFirstRecordKey : kIncludeFirstRecordKey));
    out.Append(text);
    // The text is already translated, so it must not be looked up as a string key again.
    out.SetTranslatable(false);
    return out;
}

bool GetSavedRecordRangeText(int16_t index, PMString& out, const MergePrefsRecord& prefs)
{
    // Cleared first because DescribeRecordRange appends, and so that a false answer leaves no old
    // text.
    out.Clear();
    if (index < 0 || index >= kSavedRecordRangeCount) return false;
    const SavedRecordRange& entry = prefs.savedRecordRanges[index];
    if (entry.used.Get() == 0) return false;
    DescribeRecordRange(entry, out);
    return !out.IsEmpty();
}

int16_t RememberRecordRange(const SavedRecordRange& setting, MergePrefsRecord& prefs)
{
    SavedRecordRange* entries = prefs.savedRecordRanges;
    int found = -1;
    for (int i = 0; i < kSavedRecordRangeCount; ++i) {
        if (SameSetting(entries[i], setting)) {
            found = i;
            break;
        }
    }
    if (found == 0) return 0;
    // The entry that comes first: the one found, or the new setting (entry 9 drops off the end).
    SavedRecordRange front = found > 0 ? entries[found] : setting;
    // A found entry moves to the front and only those before it shift: found at 3, entries 2, 1, 0
    // go to 3, 2, 1, and 4 to 9 stay. Counting down copies each entry before it is overwritten.
    const int moved = found > 0 ? found : kSavedRecordRangeCount - 1;
    for (int i = moved; i > 0; --i) entries[i] = entries[i - 1];
    front.used.Set(1);
    entries[0] = front;
    return 0;
}
