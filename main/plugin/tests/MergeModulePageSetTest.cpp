// The output driver's page-set requests over a built working copy: the arguments arrive from their slots and
// the answers land in the slots the driver reads (539, 540, 541, 542, 543, 547, 579).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "host/text/TextCmdUtils.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/WorkingCopies.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace MergeModulePageSetTestFile {

namespace {

// Fixture for requests that read the page-set tables. The tables, the run state and the
// preferences are reached through global accessors, so a test fills them with BuildSets and then
// sends requests that find them there; nothing is passed from the fixture to the request itself.
class MergeModulePageSetTest : public MainDocumentTest {
protected:
    // Two single-page spreads, three page sets built; set 0 holds records 1-2, set 1 none, set 2 record 5 and is
    // skipped; built page 4 has overset frames.
    void BuildSets(DocumentBuilder& b)
    {
        b.Frame(b.Page(1), {72, 72, 144, 144});
        GetPageSetTablesState().slotCount = 1;
        ASSERT_EQ(CreatePageSetTables(0), 0);
        RunContext& ctx = CurrentRunContext();
        ASSERT_EQ(ResetPageSetTables(ctx, b.Document(), 0), 0);
        // Three passes over a document of two pages give three sets and built pages 0 to 5. Set n
        // covers built pages 2n and 2n + 1, so built page 5 is the second page of set 2 and 6 is
        // the first number outside the table.
        int32_t recordsPerPass = 3;
        ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
        PageSetTablesState& tables = GetPageSetTablesState();
        // No merge has run, so the record ranges are written into the live table by hand. Set 1 is
        // left without a range record so that the queries have a set to pass over.
        tables.live.pageSets[0].hasRangeRecord = 1;
        tables.live.pageSets[0].lowestRecord = 1;
        tables.live.pageSets[0].highestRecord = 2;
        tables.live.pageSets[2].hasRangeRecord = 1;
        tables.live.pageSets[2].lowestRecord = 5;
        tables.live.pageSets[2].highestRecord = 5;
        tables.live.pageSets[2].skip = 1;
        tables.live.pageSets[2].overset = 3;
        // Page 4 is the first page of set 2. Its sibling, page 5, stays without overset frames so
        // that the two pages of one set get different flags from 540.
        tables.live.builtPages[4].oversetFrames = 2;
        // The queries refuse to answer without a working copy, and 539 hands this reference back
        // to the sender.
        GetMergeRunState().workingCopy = b.Document();
        GetMergeRunState().range.SkipCount = 1;
    }
};

DocumentSetup TwoPages()
{
    // With one page per spread the two pages fall on separate spreads.
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 1;
    return setup;
}

TEST_F(MergeModulePageSetTest, QueriesAnswerInTheDriversSlots)
{
    DocumentBuilder b(TwoPages());
    BuildSets(b);
    GetMergePrefs().outputRun.showProgress = 1;
    GetMergePrefs().outputRun.skipFlaggedPageSets = 1;

    // 539: counted, taken, taken and not skipped from set 0 with a limit of 10.
    UIDRef document;
    // The -1 values would show up in the comparison if the request left a slot unwritten.
    int32_t counts[3] = {-1, -1, -1};
    MergeModuleTestRequest count(CountPageSetsRequest{.firstPageSet = 0,
                                                      .limit = 10,
                                                      .workingCopy = &document,
                                                      .counted = &counts[0],
                                                      .taken = &counts[1],
                                                      .takenNotSkipped = &counts[2]});
    count.Send();
    EXPECT_EQ(count.Result(), 0);
    EXPECT_EQ(document, b.Document()) << "the working copy comes back";
    // Sets 0 and 2 have a range record, which makes 2 counted; the limit of 10 cuts nothing off,
    // so 2 are taken; set 2 carries the skip mark, which leaves 1.
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 3), (std::vector<int32_t>{2, 2, 1}));

    // 540: the pages of sets 0 to 2 that hold a range record, and their flags, as blocks of the memory service.
    int32_t* pages = nullptr;
    int32_t* flags = nullptr;
    MergeModuleTestRequest lists(
        GetPageSetPageListsRequest{.firstPageSet = 0, .count = 3, .pages = &pages, .flags = &flags});
    lists.Send();
    EXPECT_EQ(lists.Result(), 0);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(flags, nullptr);
    // Four entries of four bytes: two pages from set 0 and two from set 2. The pages of set 1, 2
    // and 3, are left out because that set has no range record.
    ASSERT_EQ(MemGetPtrSize(reinterpret_cast<Ptr>(pages)), 4 * 4);
    EXPECT_EQ(std::vector<int32_t>(pages, pages + 4), (std::vector<int32_t>{0, 1, 4, 5}));
    // Both pages of the skipped set 2 carry 2. Page 4 carries 4 as well, for its overset frames.
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{0, 0, 2 | 4, 2}));
    // The two arrays belong to the sender after the request, which has to give them back to the
    // memory service.
    MemDisposePtr(reinterpret_cast<Ptr>(pages));
    MemDisposePtr(reinterpret_cast<Ptr>(flags));

    // 542: set 2, skip byte and six counts in P1 to P7.
    uint8_t skip = 0;
    int32_t set[6] = {-1, -1, -1, -1, -1, -1};
    MergeModuleTestRequest info(GetPageSetInfoRequest{.pageSet = 2,
                                                      .skip = &skip,
                                                      .firstRecord = &set[0],
                                                      .lastRecord = &set[1],
                                                      .overset = &set[2],
                                                      .missing = &set[3],
                                                      .noDataRecords = &set[4],
                                                      .damaged = &set[5]});
    info.Send();
    EXPECT_EQ(info.Result(), 0);
    EXPECT_EQ(skip, 1);
    // Record index 5 with the header record skipped is record number 5 (index - 1 + 1).
    EXPECT_EQ(set[0], 5);
    EXPECT_EQ(set[1], 5);
    EXPECT_EQ(set[2], 3) << "overset";

    // 543: built page 5 lies in set 2, page 1 of the set.
    int32_t page[4] = {-1, -1, -1, -1};
    // The request is kept in a variable because it is encoded a second time below with another
    // page number.
    GetBuiltPageInfoRequest builtPage{
        .builtPage = 5, .pageSet = &page[0], .pageInSet = &page[1], .firstRecord = &page[2], .lastRecord = &page[3]};
    MergeModuleTestRequest built(builtPage);
    built.Send();
    EXPECT_EQ(built.Result(), 0);
    // Built page 5 is 2 * 2 + 1, hence set 2 and page 1 counted from 0. The records are the range
    // of that set, 5 to 5.
    EXPECT_EQ(std::vector<int32_t>(page, page + 4), (std::vector<int32_t>{2, 1, 5, 5}));
    builtPage.builtPage = 6;
    // Changing the struct alone does not reach the request; its argument area has to be filled
    // again before the second send.
    EncodeLumenfieldArguments(builtPage, built.arguments.data());
    built.Send();
    EXPECT_EQ(built.Result(), 1) << "outside the table";

    // 541 and 579 change built pages 1 and 0.
    MergeModuleTestRequest flag(SetBuiltPageFlagsRequest{.flags = 1, .builtPage = 1});
    flag.Send();
    EXPECT_EQ(flag.Result(), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages[1].omitFlags, 1);
    // 579 takes the page number through a pointer, unlike 541, so page 0 can be told from no page
    // at all.
    const int32_t zero = 0;
    MergeModuleTestRequest deleted(MarkBuiltPageDeletedRequest{.builtPage = &zero});
    deleted.Send();
    EXPECT_EQ(deleted.Result(), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages[0].deleted, 1);
}

TEST_F(MergeModulePageSetTest, WithoutAWorkingCopyTheQueriesAnswerOne)
{
    DocumentBuilder b(TwoPages());
    BuildSets(b);
    // The tables stay filled, so the answer 1 comes from the absent working copy and not from
    // empty sets.
    GetMergeRunState().workingCopy = UIDRef();
    for (const LumenfieldSelector selector : {LumenfieldSelector::kCountPageSets, LumenfieldSelector::kGetPageSetPageLists,
                                              LumenfieldSelector::kGetPageSetInfo, LumenfieldSelector::kGetBuiltPageInfo}) {
        SCOPED_TRACE(selector);
        // A non-null start value proves that the request itself clears the pointer. A sender that
        // disposes of whatever it finds there would otherwise release a block it was not given.
        int32_t* pages = reinterpret_cast<int32_t*>(0x8);
        MergeModuleTestRequest request(selector);
        if (selector == LumenfieldSelector::kGetPageSetPageLists)
            EncodeLumenfieldArguments(GetPageSetPageListsRequest{.pages = &pages}, request.arguments.data());
        request.Send();
        EXPECT_EQ(request.Result(), 1);
        if (selector == LumenfieldSelector::kGetPageSetPageLists) {
            EXPECT_EQ(pages, nullptr) << "no array handed out";
        }
    }
}

// A text frame on the page running a story of the text.
UIDRef ControlBox(DocumentBuilder& b, int32_t page, const char* text)
{
    const UIDRef frame = b.Frame(b.Page(page), {10, 10, 200, 60}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    // EXPECT is used here because the fatal ASSERT macros of GoogleTest return without a value and
    // so do not compile in a function that returns a UIDRef.
    EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
    EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    return frame;
}

TEST_F(MergeModulePageSetTest, TheControlBoxTextOfABuiltPagesSetComesBackWithoutTheStoryEnd)
{
    DocumentBuilder b(TwoPages());
    BuildSets(b);
    // Set 0 (built pages 0 and 1) has both boxes, set 1 (pages 2 and 3) none.
    GetMergeRunState().runPhase = RunPhase::kRunning;
    const RunContext& ctx = CurrentRunContext();
    // The two boxes lie on different pages of set 0. The cases ask for each from the other page
    // too, since a box belongs to the set and not to the page it stands on.
    ASSERT_EQ(SetPageSetControlFrame(ctx, 0, ControlBox(b, 0, "Copies 3"), 0, 0), 0);
    ASSERT_EQ(SetPageSetControlFrame(ctx, 1, ControlBox(b, 1, "Stück 2"), 1, 0), 0);

    struct Case {
        const char* why;
        int32_t page;
        int32_t which;
        int16_t byList;     // the run duplicates by list
        bool running;       // a run exists
        bool workingCopy;
        int32_t result;
        const char* text;   // null: none handed out
        int16_t flag;
    };
    // Pages 0 and 1 lead to set 0, page 2 to set 1, and 6 is one past the last built page.
    // Duplication by list is a success without text: result 0, a null pointer and the flag 1.
    const Case kCases[] = {
        {"the copies box of page 1's set", 1, 0, 0, true, true, 0, "Copies 3", 0},
        {"the duplication box, UTF-8", 0, 1, 0, true, true, 0, "Stück 2", 0},
        {"duplication by list: no text, the flag", 0, 1, 1, true, true, 0, nullptr, 1},
        {"by list does not touch the copies box", 0, 0, 1, true, true, 0, "Copies 3", 0},
        {"a set without a box", 2, 0, 0, true, true, 1, nullptr, 0},
        {"another which", 0, 2, 0, true, true, 1, nullptr, 0},
        {"a negative which", 0, -1, 0, true, true, 1, nullptr, 0},
        {"a page outside the table", 6, 0, 0, true, true, 1, nullptr, 0},
        {"a negative page", -1, 0, 0, true, true, 1, nullptr, 0},
        {"no run", 0, 0, 0, false, true, 1, nullptr, 0},
        {"no working copy", 0, 0, 0, true, false, 1, nullptr, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The three globals are set afresh for each case, so no case depends on the one before it.
        GetMergeRunState().runPhase = c.running ? RunPhase::kRunning : RunPhase::kIdle;
        GetMergeRunState().workingCopy = c.workingCopy ? b.Document() : UIDRef();
        GetMergeRunJobState().duplicationByList = c.byList;
        UIDRef document;
        char* text = reinterpret_cast<char*>(0x8);
        // The flag starts at -1 while the refused cases expect 0, so the request has to write it
        // on failure too.
        int16_t flag = -1;
        MergeModuleTestRequest request(GetControlBoxTextRequest{
            .builtPage = c.page, .which = c.which, .workingCopy = &document, .text = &text, .duplicatesByList = &flag});
        request.Send();
        // A refusal is reported as the result in the reply. The status of the block stays 0
        // because the request was handled.
        EXPECT_EQ(request.block.status, 0) << "answered";
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(document, c.workingCopy ? b.Document() : UIDRef());
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
        // The size counts UTF-8 bytes, not characters: "Stück 2" has 7 characters but 8 bytes, and
        // 9 with the terminator. A story-end character left in the text would make it longer.
        EXPECT_EQ(MemGetPtrSize(text), static_cast<int32_t>(std::strlen(c.text) + 1)) << "length + 1 bytes";
        MemDisposePtr(text);
    }
    // Without the outs nothing is handed out and nothing leaks (the sanitizer build sees to it).
    GetMergeRunState().runPhase = RunPhase::kRunning;
    // The last case cleared the working copy, so it is put back before the request without outs is
    // sent.
    GetMergeRunState().workingCopy = b.Document();
    GetMergeRunJobState().duplicationByList = 0;
    MergeModuleTestRequest bare(GetControlBoxTextRequest{.builtPage = 0});
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
    // The phase is global; a run left marked as running would change what later requests answer.
    GetMergeRunState().runPhase = RunPhase::kIdle;
}

}  // namespace

}  // namespace MergeModulePageSetTestFile
