/*
 * Exercises the record-range code with tables of cases: parsing a range text, writing one from
 * numbers, mapping positions through a run's list, checking a run against a preflighted range, and
 * describing and remembering saved settings. Texts name records from 1, while lists and spans hold
 * indexes from 0, so the text "7" becomes index 6. The tests of the mapping and of the preflight
 * check pass their list through the shared GetRunRecordRange(), which each case sets before its
 * call. Alerts likewise have to be announced to UI() before the call that raises them.
 */
#include "main/foundation/RecordRanges.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/testing/HostFixture.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace RecordRangesTestFile {

namespace {

// Expected alert texts come from the string table at run time, so rewording an entry there does
// not break the parse cases.
std::string TranslatedText(const char* key)
{
    PMString text(key);
    text.Translate();
    return text.GetUTF8String();
}

// The arguments follow the order of the table rows: Setting(1, 5, 10, 2, 1, 0) is a used entry for
// records 5 to 10, step 2, first record skipped, mode 0.
SavedRecordRange Setting(int32_t used, int32_t from, int32_t to, int32_t step, int32_t skip, int32_t mode)
{
    SavedRecordRange setting;
    setting.used.Set(used);
    setting.fromRecord.Set(from);
    setting.toRecord.Set(to);
    setting.step.Set(step);
    setting.skipFirstRecord.Set(skip);
    setting.mode.Set(mode);
    return setting;
}

bool SameBytes(const SavedRecordRange& a, const SavedRecordRange& b)
{
    // Compares the whole struct, the used flag included, so an expected entry must have that flag
    // right as well.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RecordRangesTest : public LumenfieldHostTest {
protected:
};

// Results and values worked out by hand from the rules of the range text.
TEST_F(RecordRangesTest, ParseRecordRangeReadsRangesAndListsAndNamesEachError)
{
    // On success first and last have two meanings. Without a list they are the record numbers
    // themselves: "5-10" gives 5 and 10. With a list they are positions in it, from 1 to its size:
    // "5-10," gives 1 and 6 for the six indexes 4 to 9.
    struct Case {
        const char* why;
        const char* text;
        int16_t force;           // force-list-mode value (-1: no pointer)
        int32_t recordCount;
        int16_t want;
        int32_t first, last;     // on success
        RecordList list;         // on success
    };
    // Several rows fix which error wins. "-" has no digit, so it reports missing numbers rather
    // than an incomplete sequence. "2-4,4" repeats the end of the piece before it and is a
    // duplicate, while "2-4,3" starts below that end and is an order error. When no named record
    // exists in the data, first is 1 and last is 0, an empty interval.
    const Case kCases[] = {
        {"a range without a comma is no list", "5-10", -1, 1000, 0, 5, 10, {}},
        {"a comma after it makes a list", "5-10,", -1, 1000, 0, 1, 6, {4, 5, 6, 7, 8, 9}},
        {"one record", "7", -1, 1000, 0, 7, 7, {}},
        {"one record, list forced", "7", 1, 1000, 0, 1, 1, {6}},
        {"force-list-mode pointing to 0 does not force", "7", 0, 1000, 0, 7, 7, {}},
        {"two commas in a row are skipped", "1,,2", -1, 1000, 0, 1, 2, {0, 1}},
        {"spaces around numbers and pieces", " 1, 3 - 4,9 ", -1, 1000, 0, 1, 4, {0, 2, 3, 8}},
        {"a comma at either end", ",2,", -1, 1000, 0, 1, 1, {1}},
        {"empty text", "", -1, 1000, kRecordRangeEmpty, 0, 0, {}},
        {"a letter", "1-a", -1, 1000, kRecordRangeInvalidCharacters, 0, 0, {}},
        {"a tab", "1\t2", -1, 1000, kRecordRangeInvalidCharacters, 0, 0, {}},
        {"a byte above 0x7F", "1\xC3\xA9", -1, 1000, kRecordRangeInvalidCharacters, 0, 0, {}},
        {"a plus sign", "+3", -1, 1000, kRecordRangeInvalidCharacters, 0, 0, {}},
        {"leading hyphen", "-5", -1, 1000, kRecordRangeIncompleteSequence, 0, 0, {}},
        {"trailing hyphen", "5-", -1, 1000, kRecordRangeIncompleteSequence, 0, 0, {}},
        {"second hyphen", "1-2-3", -1, 1000, kRecordRangeIncompleteSequence, 0, 0, {}},
        {"order in a list", "3,1", -1, 1000, kRecordRangeOrder, 0, 0, {}},
        {"a range's end below its start", "4-2", -1, 1000, kRecordRangeOrder, 0, 0, {}},
        {"a range starting inside the last one", "2-4,3", -1, 1000, kRecordRangeOrder, 0, 0, {}},
        {"digits split by a space", "1 2", -1, 1000, kRecordRangeInvalidNumber, 0, 0, {}},
        {"beyond 32 bits", "99999999999", -1, 1000, kRecordRangeInvalidNumber, 0, 0, {}},
        {"a piece of spaces only", "1, ,2", -1, 1000, kRecordRangeInvalidNumber, 0, 0, {}},
        {"duplicate", "2-4,4", -1, 1000, kRecordRangeDuplicateRecords, 0, 0, {}},
        {"no digit", " , ", -1, 1000, kRecordRangeNoRecordNumbers, 0, 0, {}},
        {"hyphen only", "-", -1, 1000, kRecordRangeNoRecordNumbers, 0, 0, {}},
        {"record zero", "0", -1, 1000, kRecordRangeRecordZero, 0, 0, {}},
        {"a range from zero", "0-4", -1, 1000, kRecordRangeRecordZero, 0, 0, {}},
        // A range far beyond the data: no list outside list mode, and in list mode only the data's records.
        {"two billion without a list makes no list", "1-2000000000", -1, 100, 0, 1, 2000000000, {}},
        {"two billion as a list holds the data's records", "3-2000000000,", -1, 5, 0, 1, 3, {2, 3, 4}},
        {"order is judged on the numbers named, not the ones kept", "1-2000000000,1500", -1, 100, kRecordRangeOrder,
         0, 0, {}},
        {"records past the data leave an empty list", "150,200", -1, 100, 0, 1, 0, {}},
        {"no data, no list", "1,2", -1, 0, 0, 1, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The list starts filled, so a successful parse that makes no list must empty it to match
        // the expected {}.
        RecordList list = {77, 78};
        // No row expects -7, so a value still at -7 after a failure shows that the output was left
        // alone.
        int32_t first = -7;
        int32_t last = -7;
        // Error results count from 1 and the key array from 0, hence the minus 1.
        if (c.want != 0) UI().ExpectAlert(TranslatedText(kRecordRangeErrorKeys[c.want - 1]), 1);
        const int16_t got =
            ParseRecordRange(PMString(c.text), &first, &last, &list, c.force < 0 ? nullptr : &c.force, c.recordCount);
        EXPECT_EQ(got, c.want);
        if (c.want == 0) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(list, c.list);
        } else {
            EXPECT_EQ(first, -7) << "not written on failure";
            EXPECT_EQ(last, -7);
        }
        // Checked inside the loop, so an announced alert that never came is reported under the
        // case that expected it.
        UI().ExpectAllAnswered();
    }
}

TEST_F(RecordRangesTest, EachErrorHasItsOwnMessage)
{
    std::vector<std::string> texts;
    for (const char* key : kRecordRangeErrorKeys) {
        const std::string text = TranslatedText(key);
        // A text equal to its key counts as missing from the string table.
        EXPECT_NE(text, key) << "the string table has a text for " << key;
        // Each text is compared with the ones collected before it, which covers every pair once.
        for (const std::string& other : texts) EXPECT_NE(text, other);
        texts.push_back(text);
    }
}

TEST_F(RecordRangesTest, NullOutputsAreAllowed)
{
    EXPECT_EQ(ParseRecordRange(PMString("2-3,9"), nullptr, nullptr, nullptr, nullptr, 10), 0);
    const RecordRangeReading reading = ReadRecordRange("2-3,9", true, 10, nullptr);
    EXPECT_EQ(reading.result, 0);
    // First and last are positions here: the text names records 2, 3 and 9, so they run from 1 to
    // 3.
    EXPECT_EQ(reading.first, 1);
    EXPECT_EQ(reading.last, 3) << "counted without a list";
}

TEST_F(RecordRangesTest, ReadRecordSpansAnswersThePiecesOfAList)
{
    // Spans are inclusive pairs of indexes, one per piece, so a range of two billion records costs
    // one entry. This text gives 1 to 2, 8 to 8 and 11 to 1999999999.
    RecordSpans spans;
    const RecordRangeReading reading = ReadRecordSpans("2-3,9,12-2000000000", &spans);
    EXPECT_EQ(reading.result, 0);
    // 12 to 2000000000 is 1999999989 records. No record count is passed, so nothing is cut off at
    // the end of the data.
    EXPECT_EQ(reading.last, 2 + 1 + 1999999989) << "counted as the list would be";
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].first, 1);
    EXPECT_EQ(spans[0].last, 2);
    EXPECT_EQ(spans[2].first, 11);
    EXPECT_EQ(spans[2].last, 1999999999);
    // The indexes sit on both edges of each span and just outside them, where an off-by-one in the
    // search would show.
    const struct {
        int64_t index;
        bool held;
    } kCases[] = {{-1, false}, {0, false}, {1, true},  {2, true},          {3, false},
                  {7, false},  {8, true},  {9, false}, {11, true},         {1999999999, true},
                  {2000000000, false}};
    for (const auto& c : kCases) EXPECT_EQ(SpansHold(spans, c.index), c.held) << c.index;
    EXPECT_FALSE(SpansHold({}, 0));
    // An error answers as ReadRecordRange does, with the pieces read before it.
    EXPECT_EQ(ReadRecordSpans("4,6-2000000000,3", &spans).result, kRecordRangeOrder);
    // The pieces 4 and 6-2000000000 were read before 3 broke the order. A size of 2 also shows
    // that the three spans of the earlier call were dropped.
    EXPECT_EQ(spans.size(), 2u);
    EXPECT_EQ(ReadRecordSpans("4,4", &spans).result, kRecordRangeDuplicateRecords);
    EXPECT_EQ(ReadRecordSpans("", &spans).result, kRecordRangeEmpty);
    EXPECT_TRUE(spans.empty());
}

TEST_F(RecordRangesTest, MapRecordThroughFilter)
{
    // The result is the entry at position - offset, plus offset, so offset 1 serves callers that
    // count from 1: with {4, 9, 12}, position 3 reads entry 2 and gives 12 + 1 = 13. A position
    // outside the list comes back unchanged, and an entry of -2 is passed on without the offset.
    struct Case {
        const char* why;
        RecordList list;
        int32_t position, offset, want;
    };
    const Case kCases[] = {
        {"no list: unchanged", {}, 2, 0, 2},
        {"position 2 is the third entry", {4, 9, 12}, 2, 0, 12},
        {"past the list: unchanged", {4, 9, 12}, 3, 0, 3},
        {"negative: unchanged", {4, 9, 12}, -1, 0, -1},
        {"offset 1: entry at position - 1, plus 1", {4, 9, 12}, 1, 1, 5},
        {"offset 1, position 0: unchanged", {4, 9, 12}, 0, 1, 0},
        {"offset 1, last entry", {4, 9, 12}, 3, 1, 13},
        {"an entry of -2 stays -2", {4, -2, 12}, 2, 1, -2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The list is shared by the whole run, so each case sets it, the empty one too.
        GetRunRecordRange().list = c.list;
        EXPECT_EQ(MapRecordThroughFilter(c.position, c.offset), c.want);
    }
}

TEST_F(RecordRangesTest, FormatRecordNumberListAndParseItBack)
{
    struct Case {
        const char* why;
        RecordList numbers;
        const char* want;
    };
    const Case kCases[] = {
        {"the worked example", {1, 2, 3, 5, 6, 9}, "1-3,5,6,9"},
        {"empty", {}, ""},
        {"one", {7}, "7"},
        {"a run of two stays two numbers", {1, 2}, "1,2"},
        {"a run of three becomes a range", {1, 2, 3}, "1-3"},
        {"gaps", {1, 3}, "1,3"},
        {"two ranges", {4, 5, 6, 7, 10, 11, 12}, "4-7,10-12"},
        {"a run of two before a range", {2, 3, 8, 9, 10}, "2,3,8-10"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The text already in the string must survive, since the formatter appends to it.
        PMString out("x:");
        FormatRecordNumberList(c.numbers, out);
        EXPECT_EQ(out.GetUTF8String(), std::string("x:") + c.want) << "appended";
        // An empty text does not parse; it answers kRecordRangeEmpty, so there is nothing to read
        // back.
        if (c.numbers.empty()) continue;
        // The text reads back, as a list, to the same records (indexes are numbers - 1).
        RecordList list;
        // Texts such as "7" and "1-3" have no comma and would leave the list empty unless list
        // mode is forced.
        const int16_t force = 1;
        int32_t last = 0;
        ASSERT_EQ(ParseRecordRange(PMString(c.want), nullptr, &last, &list, &force, 1000), 0);
        RecordList numbers;
        for (int32_t index : list) numbers.push_back(index + 1);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(last, static_cast<int32_t>(c.numbers.size()));
    }
}

TEST_F(RecordRangesTest, TrimRecordNumbersFrom)
{
    // The count is a number of records, so the first index removed is the count itself: with 5
    // records index 4 stays and 9 goes. The return value is how many entries were removed.
    struct Case {
        const char* why;
        RecordList list;
        int32_t count;
        int32_t removed;
        RecordList left;
    };
    const Case kCases[] = {
        {"one index past five records", {0, 4, 9}, 5, 1, {0, 4}},
        {"all within", {0, 4, 9}, 10, 0, {0, 4, 9}},
        {"no records", {0, 4, 9}, 0, 3, {}},
        {"empty list", {}, 3, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordList list = c.list;
        EXPECT_EQ(TrimRecordNumbersFrom(list, c.count), c.removed);
        EXPECT_EQ(list, c.left);
    }
}

TEST_F(RecordRangesTest, AreRecordsPreflighted)
{
    // With an empty run list, first and last are record numbers. Otherwise they are positions from
    // 1 in that list: {0, 8} with 1 to 2 stands for records 1 and 9, both named by "1-5,9", while
    // {0, 6} stands for 1 and 7, and 7 is not.
    struct Case {
        const char* why;
        RecordList runList;
        const char* preflighted;
        int32_t first, last;
        bool want;
        bool alert;
    };
    const Case kCases[] = {
        {"inside", {}, "1-100", 5, 50, true, false},
        {"the same range", {}, "5-50", 5, 50, true, false},
        {"ends past it", {}, "1-100", 50, 101, false, false},
        {"starts before it", {}, "10-20", 5, 15, false, false},
        {"empty text", {}, "", 1, 1, false, false},
        {"a text that does not parse", {}, "1-x", 1, 1, false, true},
        {"a list text: records it names", {}, "1-5,9", 2, 5, true, false},
        {"... and its last piece alone", {}, "1-5,9", 9, 9, true, false},
        {"... but not one it leaves out between its pieces", {}, "1-5,9", 2, 6, false, false},
        {"a run with a list: its records inside the range", {3, 4}, "4-5", 1, 2, true, false},
        {"a run with a list: a record outside the range", {3, 4}, "100", 1, 2, false, false},
        {"a run with a list against a list text", {0, 8}, "1-5,9", 1, 2, true, false},
        {"... that leaves one of its records out", {0, 6}, "1-5,9", 1, 2, false, false},
        {"a run with a list: positions beyond its list", {3, 4}, "1-100", 1, 3, false, false},
        {"a run with a list: a text that does not parse", {3, 4}, "0", 1, 2, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetRunRecordRange().list = c.runList;
        // Only a text with a parse error raises an alert; an empty preflighted text answers false
        // without one.
        if (c.alert) UI().ExpectAlert("", 1);
        EXPECT_EQ(AreRecordsPreflighted(PMString(c.preflighted), c.first, c.last), c.want);
        UI().ExpectAllAnswered();
    }
}

// Expected texts: the plug-in's string table texts put together by hand in the order DescribeRecordRange uses
// (the range or all records, the step or the mode, then whether the first record is skipped).
TEST_F(RecordRangesTest, DescribeAndGetSavedRecordRangeText)
{
    struct Case {
        const char* why;
        SavedRecordRange setting;
        const char* want;
    };
    // From and to both 0 mean all records; one of them alone is enough for a range, as in "Records
    // 0 to 7". Modes 0 and 1 show the step, modes 3 to 6 show their own name instead, and other
    // modes leave that part out.
    const Case kCases[] = {
        {"from-to with a step, skipping the first record", Setting(1, 5, 10, 2, 1, 0),
         "Records 5 to 10, step 2, skip first record"},
        {"all records, mode 1 steps too", Setting(1, 0, 0, 1, 0, 1), "All records, step 1, include first record"},
        {"only the end given", Setting(1, 0, 7, 1, 0, 3), "Records 0 to 7, cut and stack, include first record"},
        {"stack range", Setting(1, 0, 0, 1, 0, 4), "All records, stack range, include first record"},
        {"stack subset", Setting(1, 0, 0, 1, 0, 5), "All records, stack subset, include first record"},
        {"label sort", Setting(1, 0, 0, 1, 1, 6), "All records, label sort, skip first record"},
        {"mode 2 has no description", Setting(1, 1, 2, 1, 0, 2), "Records 1 to 2, include first record"},
        {"an unknown mode neither", Setting(1, 1, 2, 1, 0, 99), "Records 1 to 2, include first record"},
    };
    auto prefs = std::make_unique<MergePrefsRecord>();
    // Zeroing leaves each saved entry unused, which the check of entry 3 further down relies on.
    std::memset(prefs.get(), 0, sizeof(MergePrefsRecord));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString out("> ");
        DescribeRecordRange(c.setting, out);
        EXPECT_EQ(out.GetUTF8String(), std::string("> ") + c.want);
        prefs->savedRecordRanges[4] = c.setting;
        // Unlike DescribeRecordRange, which appends, this call replaces what the string held.
        PMString saved("old");
        EXPECT_TRUE(GetSavedRecordRangeText(4, saved, *prefs));
        EXPECT_EQ(saved.GetUTF8String(), c.want);
    }
    // Entry 3 is in range but unused; 10 and -1 lie just outside the ten entries. All three must
    // empty the string as well as answer false.
    const struct {
        const char* why;
        int16_t index;
    } kEmpty[] = {{"unused entry", 3}, {"index 10", 10}, {"negative index", -1}};
    for (const auto& e : kEmpty) {
        SCOPED_TRACE(e.why);
        PMString saved("old");
        EXPECT_FALSE(GetSavedRecordRangeText(e.index, saved, *prefs));
        EXPECT_TRUE(saved.IsEmpty());
    }
}

TEST_F(RecordRangesTest, RememberRecordRangeKeepsTheTenMostRecent)
{
    auto prefs = std::make_unique<MergePrefsRecord>();
    std::memset(prefs.get(), 0, sizeof(MergePrefsRecord));
    SavedRecordRange before[10];
    // The numbers differ from entry to entry, so a misplaced one cannot pass for its neighbour.
    // Entry 3 is records 4 to 23 with the first record skipped, the setting the first case
    // repeats.
    for (int i = 0; i < 10; ++i) before[i] = Setting(1, i + 1, i + 20, 1, i % 2, 0);

    struct Case {
        const char* why;
        SavedRecordRange setting;
        int order[10];  // which old entry each place holds afterwards; -1: the new setting
    };
    const Case kCases[] = {
        {"equal to entry 3 (used flag not compared): to the front, 0 to 2 move down", Setting(0, 4, 23, 1, 1, 0),
         {3, 0, 1, 2, 4, 5, 6, 7, 8, 9}},
        {"equal to entry 0: nothing changes", Setting(0, 1, 20, 1, 0, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"equal to entry 9", Setting(1, 10, 29, 1, 1, 0), {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"new: first, entry 9 dropped", Setting(0, 50, 60, 3, 0, 4), {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"differs in the mode only: new", Setting(0, 1, 20, 1, 0, 1), {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each call reorders the saved entries, so the starting order is put back for every case.
        std::memcpy(prefs->savedRecordRanges, before, sizeof before);
        EXPECT_EQ(RememberRecordRange(c.setting, *prefs), 0);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            SavedRecordRange want = c.order[i] < 0 ? c.setting : before[c.order[i]];
            // A new setting is stored as used even when passed with the flag at 0. A setting that
            // matches an old entry needs no such change, because the old entry, already marked
            // used, is the one expected at the front.
            if (c.order[i] < 0) want.used.Set(1);
            EXPECT_TRUE(SameBytes(prefs->savedRecordRanges[i], want));
        }
    }
}

}  // namespace

}  // namespace RecordRangesTestFile
