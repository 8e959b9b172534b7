// Requests 1258 and 1254 (the data records searched for a link's value, another link's values collected) and
// request 1293 (run positions turned into data-file record numbers through the run's record list), sent over
// the real request entry as a script or a driver sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/bus/RecordSearchHit.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/SearchRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace RecordSearchRequestTestFile {

namespace {

// A 256-byte length-prefixed buffer, as the scripting plug-in sends link names.
std::vector<uint8_t> Buffer(const std::string& text)
{
    std::vector<uint8_t> buffer(256, 0);
    // The first byte holds the length and the text starts at index 1, so a text may have at most
    // 255 bytes: "Name" gives 4, then N, a, m, e, then zeros.
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer.data() + 1, text.data(), text.size());
    return buffer;
}

// One search as a script asks for it; a null member leaves its slot empty.
struct Search {
    // The defaults make a plain search of Name that collects Key, so a case below names only the
    // members in which it differs. Designated initializers must keep the order in which the
    // members are declared here.
    const char* searchLink = "Name";
    const char* text = "";
    const char* resultLink = "Key";
    bool caseSensitive = false;
    bool header = true;
    bool distinct = false;
    bool withList = true;
};

// The hits are kept as pairs of a UTF-8 value and a record number, so that one comparison checks
// the values, the numbers and their order together.
struct Answer {
    int32_t status = 0;
    int32_t result = 0;
    std::vector<std::pair<std::string, int32_t>> hits;
};

// The list is taken by value: the request appends to this copy, and the caller's own list stays as
// it was and can start another search.
Answer Send(LumenfieldSelector selector, const Search& s, RecordSearchHits list = {})
{
    const std::vector<uint8_t> searchLink = Buffer(s.searchLink ? s.searchLink : "");
    const std::vector<uint8_t> resultLink = Buffer(s.resultLink ? s.resultLink : "");
    const PMString text(s.text ? s.text : "");
    // The request takes its flags by address, so they need variables of their own that live until
    // the request has been sent.
    const uint8_t caseFlag = s.caseSensitive, header = s.header, distinct = s.distinct;
    MergeModuleTestRequest request(SearchDataRecordsRequest{.searchLink = s.searchLink ? searchLink.data() : nullptr,
                                                            .searchText = s.text ? &text : nullptr,
                                                            .resultLink = s.resultLink ? resultLink.data() : nullptr,
                                                            .caseSensitive = &caseFlag,
                                                            .headerRecord = &header,
                                                            .distinct = &distinct,
                                                            .hits = s.withList ? &list : nullptr},
                                   selector);
    request.Send();
    Answer answer;
    answer.status = request.block.status;
    answer.result = request.Result();
    // The hits are read from the local list even when it was not sent; they are then just the
    // entries the caller passed in.
    for (const RecordSearchHit& hit : list) answer.hits.emplace_back(hit.value.GetUTF8String(), hit.recordNumber);
    return answer;
}

using Hits = std::vector<std::pair<std::string, int32_t>>;

constexpr LumenfieldSelector kSearch = LumenfieldSelector::kSearchDataRecords;
// Both selectors are sent the same arguments and must give the same answers, so the tables below
// are run once for each.
constexpr LumenfieldSelector kBothSearches[] = {kSearch, LumenfieldSelector::kSearchPricingDataRecords};

class RecordSearchRequestTest : public MergeRunFixture {
protected:
    // A line of field names, then six records. Record 4 has no name; "Annabel" only begins like "Anna".
    RecordDefinition* Members()
    {
        return UseRecords("Members", {"Key", "Name", "Town"}, {"Key", "Name", "Town"},
                          "Key,Name,Town\r\nK1,Anna,Bern\r\nK2,anna,Basel\r\nK3,Ben,Bern\r\nK4,,Chur\r\n"
                          "K5,ANNA,Bern\r\nK6,Annabel,Bern\r\n");
    }
};

TEST_F(RecordSearchRequestTest, RecordsWhoseValueEqualsTheTextGiveTheResultLinksValues)
{
    ASSERT_NE(Members(), nullptr);
    struct Case {
        const char* why;
        Search search;
        Hits hits;
    };
    // With the names line skipped, "anna" finds K1, K2 and K5 as records 1, 2 and 5; with that
    // line counted, the same records are 2, 3 and 6. Distinct looks at the collected value and not
    // at the searched one: the records of Bern give Anna, Ben, ANNA and Annabel, and ANNA drops
    // out as a repeat of Anna unless letter case counts. An empty result value is still a hit, as
    // record 4 shows.
    const Case kCases[] = {
        {"letter case aside; the record after the names line is record 1",
         {.text = "anna"},
         {{"K1", 1}, {"K2", 2}, {"K5", 5}}},
        {"letter case counts", {.text = "anna", .caseSensitive = true}, {{"K2", 2}}},
        {"without the header flag the names line is record 1 and can be found",
         {.text = "ANNA", .header = false},
         {{"K1", 2}, {"K2", 3}, {"K5", 6}}},
        {"the names line", {.text = "name", .header = false}, {{"Key", 1}}},
        {"the whole value must equal the text", {.text = "Ann"}, {}},
        {"an empty text finds every record",
         {.text = "", .resultLink = "Town"},
         {{"Bern", 1}, {"Basel", 2}, {"Bern", 3}, {"Chur", 4}, {"Bern", 5}, {"Bern", 6}}},
        {"a missing text finds every record",
         {.text = nullptr, .header = false, .distinct = true},
         {{"Key", 1}, {"K1", 2}, {"K2", 3}, {"K3", 4}, {"K4", 5}, {"K5", 6}, {"K6", 7}}},
        {"an empty result value", {.searchLink = "Town", .text = "chur", .resultLink = "Name"}, {{"", 4}}},
        {"distinct: the first record of each value",
         {.searchLink = "Town", .text = "Bern", .resultLink = "Town", .distinct = true},
         {{"Bern", 1}}},
        {"distinct, case aside",
         {.searchLink = "Town", .text = "bern", .resultLink = "Name", .distinct = true},
         {{"Anna", 1}, {"Ben", 3}, {"Annabel", 6}}},
        {"distinct, case counts",
         {.searchLink = "Town", .text = "Bern", .resultLink = "Name", .caseSensitive = true, .distinct = true},
         {{"Anna", 1}, {"Ben", 3}, {"ANNA", 5}, {"Annabel", 6}}},
        {"no result link: nothing is collected", {.text = "anna", .resultLink = nullptr}, {}},
        {"an empty result link name: nothing is collected", {.text = "anna", .resultLink = ""}, {}},
    };
    for (const LumenfieldSelector selector : kBothSearches) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::to_string(SelectorNumber(selector)) + ": " + c.why);
            // No list is passed, so each case starts from an empty one and its hits cannot mix
            // with those of the case before.
            const Answer answer = Send(selector, c.search);
            EXPECT_EQ(answer.status, 0);
            EXPECT_EQ(answer.result, 0);
            EXPECT_EQ(answer.hits, c.hits);
            EXPECT_FALSE(RequestInProgress()) << "the scripted state ends with the search";
        }
    }
}

TEST_F(RecordSearchRequestTest, ASearchAppendsToTheSendersListAndKeepsDistinctAgainstWhatItHolds)
{
    ASSERT_NE(Members(), nullptr);
    // The numbers 99 and 98 lie outside the six records, so these entries can be told from
    // anything the search adds.
    RecordSearchHits list{{PMString("bern"), 99}, {PMString("Basel"), 98}};
    // The empty text finds all six records, whose towns are Bern, Basel, Bern, Chur, Bern and
    // Bern. Bern and Basel are already held by the list, so only Chur of record 4 is added, and
    // the older entries keep their place and spelling.
    const Answer kept = Send(kSearch, {.searchLink = "Town", .text = "", .resultLink = "Town", .distinct = true}, list);
    EXPECT_EQ(kept.result, 0);
    EXPECT_EQ(kept.hits, (Hits{{"bern", 99}, {"Basel", 98}, {"Chur", 4}})) << "bern and Bern are one value, case aside";

    // The first search worked on a copy, so this one starts from the same two entries again.
    // Without distinct, K2 is simply added after them.
    const Answer appended = Send(kSearch, {.searchLink = "Town", .text = "basel", .resultLink = "Key"}, list);
    EXPECT_EQ(appended.hits, (Hits{{"bern", 99}, {"Basel", 98}, {"K2", 2}}));
}

TEST_F(RecordSearchRequestTest, EightBitAndUTF8DataAreEachComparedInTheirOwnEncoding)
{
    // "Zoë" and "ZOË": the same name but for the case of letters; only A-Z fold, in both encodings.
    RecordDefinition* latin =
        UseRecords("Latin", {"Key", "Name"}, {"Key", "Name"}, "K1,Zo\xEB\r\nK2,ZO\xCB\r\nK3,zo\xEB\r\nK4,?\r\n");
    // This data has no line of field names, so the searches here clear the header flag and K1 is
    // record 1.
    ASSERT_NE(latin, nullptr);
    // A question mark in the data is found as an ordinary character. This also shows that K4 can
    // be found, which gives the next check its meaning.
    EXPECT_EQ(Send(kSearch, {.text = "?", .header = false}).hits, (Hits{{"K4", 4}}));
    // The text is one character outside the 8-bit set. If it were turned into a question mark on
    // the way to the comparison, it would wrongly find K4.
    EXPECT_EQ(Send(kSearch, {.text = "\xE6\x97\xA5", .header = false}).hits, Hits{})
        << "a character 8-bit text cannot hold is not its stand-in";
    // The text arrives as UTF-8 and has to match the single byte EB in the data. K1 and K3 differ
    // from it at most in the letter Z, which folds; K2 holds CB, which does not fold to EB.
    EXPECT_EQ(Send(kSearch, {.text = "zo\xC3\xAB", .header = false}).hits, (Hits{{"K1", 1}, {"K3", 3}}));
    EXPECT_EQ(Send(kSearch, {.text = "ZO\xC3\x8B", .header = false}).hits, (Hits{{"K2", 2}}));
    EXPECT_EQ(Send(kSearch, {.text = "Zo\xC3\xAB", .caseSensitive = true, .header = false}).hits, (Hits{{"K1", 1}}));
    EXPECT_EQ(Send(kSearch, {.searchLink = "Key", .text = "K2", .resultLink = "Name", .header = false}).hits,
              (Hits{{"ZO\xC3\x8B", 2}}))
        << "8-bit values come back as host strings";

    RecordDefinition* utf8 =
        UseRecords("Unicode", {"Key", "Name"}, {"Key", "Name"}, "K1,Zo\xC3\xAB\r\nK2,ZO\xC3\x8B\r\nK3,zoe\r\n");
    ASSERT_NE(utf8, nullptr);
    // The encoding is changed on the definition already in use, after the records are set up; the
    // searches that follow compare the bytes as UTF-8.
    utf8->dataType = DataType::kUTF8;
    // K3 ends in a plain e, so it is no match either: accents are not dropped in the comparison.
    EXPECT_EQ(Send(kSearch, {.text = "zo\xC3\xAB", .header = false}).hits, (Hits{{"K1", 1}}))
        << "\xC3\x8B is not folded";
    EXPECT_EQ(Send(kSearch, {.text = "ZO\xC3\x8B", .caseSensitive = true, .header = false}).hits, (Hits{{"K2", 2}}));
    EXPECT_EQ(Send(kSearch, {.searchLink = "Key", .text = "K1", .resultLink = "Name", .header = false}).hits,
              (Hits{{"Zo\xC3\xAB", 1}}));
}

TEST_F(RecordSearchRequestTest, ARefusedSearchNamesWhatIsWrongAndLeavesTheListAsItWas)
{
    // The definition member says whether a current record definition is set before the search; the
    // result is the number the request has to answer.
    struct Case {
        const char* why;
        bool definition;
        Search search;
        int32_t result;
    };
    // A null name and an empty one give the same answer for the search link. The two unknown links
    // have numbers of their own, -6073 for the searched one and -6074 for the collected one, so a
    // sender can tell which name to correct.
    const Case kCases[] = {
        {"no search link", true, {.searchLink = nullptr, .text = "anna"}, -6072},
        {"an empty search link name", true, {.searchLink = "", .text = "anna"}, -6072},
        {"no current record definition", false, {.text = "anna"}, -6002},
        {"a search link the definition lacks", true, {.searchLink = "Plan", .text = "anna"}, -6073},
        {"a result link the definition lacks", true, {.text = "anna", .resultLink = "Plan"}, -6074},
        {"no list: the search runs and keeps nothing", true, {.text = "anna", .withList = false}, 0},
    };
    ASSERT_NE(Members(), nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The definition is set anew for each case that needs it, because the case without one
        // clears the name and the cases after it would otherwise answer -6002 too.
        if (c.definition) {
            (void)SetCurrentRecordDefinition(Pv("Members").data());
        } else {
            // A zero in the first byte makes the name empty, which leaves no current definition
            // though the records of Members still exist.
            GetEngineGlobals().currentDefinitionName[0] = 0;
        }
        for (const LumenfieldSelector selector : kBothSearches) {
            SCOPED_TRACE(selector);
            // The list starts with one entry, so a refusal that cleared the list would show as
            // well as one that added to it.
            const Answer answer = Send(selector, c.search, {{PMString("kept"), 7}});
            EXPECT_EQ(answer.status, 0);
            EXPECT_EQ(answer.result, c.result);
            // Without a list in the request, the local one keeps its entry whatever the search
            // does, so comparing it would prove nothing.
            if (c.search.withList) {
                EXPECT_EQ(answer.hits, (Hits{{"kept", 7}}));
            }
            EXPECT_FALSE(RequestInProgress());
        }
    }
}

TEST_F(RecordSearchRequestTest, ADataFileThatIsGoneAnswersNoDataSource)
{
    RecordDefinition* definition = Members();
    ASSERT_NE(definition, nullptr);
    // The file is removed under both paths the definition keeps, while the definition itself stays
    // current. The answer is therefore -6018 for the data and not -6002 for a missing definition.
    // If both paths name one file, the second removal just fails, which does no harm.
    std::remove(definition->databaseFullPath);
    std::remove(definition->databasePath);
    EXPECT_EQ(Send(kSearch, {.text = "anna"}).result, -6018);
    EXPECT_FALSE(RequestInProgress());
}

TEST_F(RecordSearchRequestTest, WithoutAreasTheSearchHasNoLinkAndWithoutAReplyNothingRuns)
{
    ASSERT_NE(Members(), nullptr);
    // The two flags give the request a reply area and an argument area. Missing arguments count as
    // a missing search link and are answered in the reply, with a status of 0.
    MergeModuleTestRequest noArguments(kSearch, true, false);
    noArguments.Send();
    EXPECT_EQ(noArguments.block.status, 0);
    EXPECT_EQ(noArguments.Result(), -6072);

    RecordSearchHits list;
    const std::vector<uint8_t> link = Buffer("Name");
    MergeModuleTestRequest noReply(kSearch, false, true);
    // The arguments are written into the area by hand, since this form of the request starts
    // without any. Without a reply area there is no place for a result, so the refusal shows in
    // the status.
    EncodeLumenfieldArguments(SearchDataRecordsRequest{.searchLink = link.data(), .hits = &list},
                              noReply.arguments.data());
    noReply.Send();
    EXPECT_EQ(noReply.block.status, -1);
    EXPECT_TRUE(list.empty());
}

// ---- 1293

struct Translation {
    int32_t first = 0;
    int32_t last = 0;
    // The value -9 is none of the expected answers, so a slot the request fails to fill is
    // noticed.
    int32_t runFirst = -9, runLast = -9, mode = -9;
    int16_t labelSort = -9;
    int32_t result = 0;
};

// The request writes its answers over the numbers it was given, so they are copied into the result
// first and the caller's stay unchanged. A null number or a false withExact leaves that slot out
// of the request.
Translation Translate(const int32_t* first, const int32_t* last, int16_t exact, bool withExact = true)
{
    Translation t;
    t.first = first ? *first : 0;
    t.last = last ? *last : 0;
    MergeModuleTestRequest request(TranslateRecordRangeRequest{.firstRecord = first ? &t.first : nullptr,
                                                               .lastRecord = last ? &t.last : nullptr,
                                                               .runFirst = &t.runFirst,
                                                               .runLast = &t.runLast,
                                                               .mergeMethod = &t.mode,
                                                               .labelSort = &t.labelSort,
                                                               .exact = withExact ? &exact : nullptr});
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    t.result = request.Result();
    return t;
}

using RecordTranslationRequestTest = MergeRunFixture;

TEST_F(RecordTranslationRequestTest, RunPositionsBecomeTheListedRecordsNumbers)
{
    // Positions 0 to 5 of the run's list: records 11 and 12, two blanks, records 15 and 16.
    RunRecordRange& range = GetRunRecordRange();
    // The list holds record numbers less one, and -2 marks a blank. Positions are sent counting
    // from 1: number 2 means index 1, which holds 11 and so gives record 12.
    range.list = {10, 11, -2, -2, 14, 15};
    range.first = 1;
    range.last = 6;
    GetMergePrefs().mergeMethod.Set(1);
    GetMergePrefs().labelSortFlag.Set(1);
    struct Case {
        const char* why;
        int32_t first, last;
        int16_t exact;
        int32_t firstOut, lastOut;
    };
    // For 3 and 4, the first starts at index 2, passes the blank at index 3 and stops at 14,
    // giving 15; the last starts at index 3 and goes back to 11, giving 12. The first may thus end
    // above the last. With exact set there is no such move and a blank gives -1. Numbers outside
    // the list come back unchanged, even the lowest one, from which 1 cannot be subtracted without
    // overflow.
    const Case kCases[] = {
        {"listed positions", 1, 6, 0, 11, 16},
        {"a blank first moves forward, a blank last back", 3, 4, 0, 15, 12},
        {"exact: a blank is no record", 3, 4, 1, -1, -1},
        {"exact: listed positions still map", 2, 5, 1, 12, 15},
        {"past the list the numbers stay", 7, 9, 0, 7, 9},
        {"below the list too", 0, -4, 0, 0, -4},
        {"the lowest number stays", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 0,
         std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Translation t = Translate(&c.first, &c.last, c.exact);
        EXPECT_EQ(t.result, 0);
        EXPECT_EQ(t.first, c.firstOut);
        EXPECT_EQ(t.last, c.lastOut);
        // The run's own bounds and settings are reported as they stand, whatever became of the two
        // numbers.
        EXPECT_EQ(t.runFirst, 1);
        EXPECT_EQ(t.runLast, 6);
        EXPECT_EQ(t.mode, 1);
        EXPECT_EQ(t.labelSort, 1);
    }
}

TEST_F(RecordTranslationRequestTest, ASearchThatLeavesTheListFindsNoRecord)
{
    RunRecordRange& range = GetRunRecordRange();
    // The one listed record lies between two blanks. The first number looks only forward and the
    // last only back, so neither reaches it from its end. This gives -1, unlike a number that
    // starts outside the list and stays as it is.
    range.list = {-2, 5, -2};
    const int32_t first = 3, last = 1;
    const Translation t = Translate(&first, &last, 0);
    EXPECT_EQ(t.first, -1) << "no listed record after position 2";
    EXPECT_EQ(t.last, -1) << "no listed record before position 0";
}

TEST_F(RecordTranslationRequestTest, WithoutAListOrWithoutSlotsTheAnswerStillHolds)
{
    // With the list emptied, the numbers have nothing to be looked up in and come back as sent,
    // while the run's bounds are still answered.
    GetRunRecordRange().Reset();
    GetRunRecordRange().first = 4;
    GetRunRecordRange().last = 9;
    GetMergePrefs().mergeMethod.Set(3);
    GetMergePrefs().labelSortFlag.Set(0);
    const int32_t first = 5, last = 8;
    Translation t = Translate(&first, &last, 0, false);
    EXPECT_EQ(t.first, 5);
    EXPECT_EQ(t.last, 8);
    EXPECT_EQ(t.runFirst, 4);
    EXPECT_EQ(t.runLast, 9);
    EXPECT_EQ(t.mode, 3);
    EXPECT_EQ(t.labelSort, 0);

    // The rules companion sends a first record alone.
    GetRunRecordRange().list = {20, 21, 22};
    // The list has three entries, so 5 falls outside it and stays, and the missing last number
    // does not keep the first from being handled. In the next call 2 means index 1, which holds 21
    // and gives 22.
    t = Translate(&first, nullptr, 0, false);
    EXPECT_EQ(t.first, 5) << "position 4 lies past the list";
    const int32_t second = 2;
    t = Translate(&second, nullptr, 0, false);
    EXPECT_EQ(t.first, 22);

    // An absent argument area is no error here: the result is 0, where the search requests answer
    // -6072.
    MergeModuleTestRequest bare(LumenfieldSelector::kTranslateRecordRange, true, false);
    bare.Send();
    EXPECT_EQ(bare.block.status, 0);
    EXPECT_EQ(bare.Result(), 0);
}

}  // namespace

}  // namespace RecordSearchRequestTestFile
