// The output driver's page-set requests over a built working copy: the arguments arrive from their slots and
// the answers land in the slots the driver reads (539, 540, 541, 542, 543, 579).
#include <gtest/gtest.h>

#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/WorkingCopies.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace {

class MergeModulePageSetTest : public MainDocumentTest {
protected:
    // Two single-page spreads, three page sets built; set 0 holds records 1-2, set 1 none, set 2 record 5 and is
    // skipped; built page 4 has overset frames.
    void BuildSets(DocumentBuilder& b)
    {
        b.Frame(b.Page(1), {72, 72, 144, 144});
        GetPageSetTablesState().slotCount = 1;
        ASSERT_EQ(CreatePageSetTables(0), 0);
        ASSERT_EQ(ResetPageSetTables(b.Document(), 0), 0);
        int32_t recordsPerPass = 3;
        ASSERT_EQ(BuildPageSets(b.Document(), recordsPerPass, {}, 0), 0);
        PageSetTablesState& tables = GetPageSetTablesState();
        tables.live.pageSets[0].hasRangeRecord = 1;
        tables.live.pageSets[0].lowestRecord = 1;
        tables.live.pageSets[0].highestRecord = 2;
        tables.live.pageSets[2].hasRangeRecord = 1;
        tables.live.pageSets[2].lowestRecord = 5;
        tables.live.pageSets[2].highestRecord = 5;
        tables.live.pageSets[2].skip = 1;
        tables.live.pageSets[2].overset = 3;
        tables.live.builtPages[4].oversetFrames = 2;
        GetMergeRunState().workingCopy = b.Document();
        GetMergeRunState().range.SkipCount = 1;
    }
};

DocumentSetup TwoPages()
{
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 1;
    return setup;
}

TEST_F(MergeModulePageSetTest, QueriesAnswerInTheDriversSlots)
{
    DocumentBuilder b(TwoPages());
    BuildSets(b);
    GetMergePrefs().outputRunSwitches[kCountEmptyPageSetsSwitch] = 1;
    GetMergePrefs().outputRunSwitches[kSkipFlaggedPageSetsSwitch] = 1;

    // 539: counted, taken, taken and not skipped from set 0 with a limit of 10.
    UIDRef document;
    int32_t counts[3] = {-1, -1, -1};
    MergeModuleTestRequest count(539);
    count.SetP(0, &document);
    count.SetI(kMergeArgumentI100, 0);
    count.SetI(kMergeArgumentI104, 10);
    for (uint32_t k = 0; k < 3; ++k) count.SetP(1 + k, &counts[k]);
    count.Send();
    EXPECT_EQ(count.Result(), 0);
    EXPECT_EQ(document, b.Document()) << "the working copy comes back";
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 3), (std::vector<int32_t>{2, 2, 1}));

    // 540: the pages of sets 0 to 2 that hold a range record, and their flags, as blocks of the memory service.
    int32_t* pages = nullptr;
    int32_t* flags = nullptr;
    MergeModuleTestRequest lists(540);
    lists.SetI(kMergeArgumentI100, 0);
    lists.SetI(kMergeArgumentI104, 3);
    lists.SetP(1, &pages);
    lists.SetP(2, &flags);
    lists.Send();
    EXPECT_EQ(lists.Result(), 0);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(MemGetPtrSize(reinterpret_cast<Ptr>(pages)), 4 * 4);
    EXPECT_EQ(std::vector<int32_t>(pages, pages + 4), (std::vector<int32_t>{0, 1, 4, 5}));
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{0, 0, 2 | 4, 2}));
    MemDisposePtr(reinterpret_cast<Ptr>(pages));
    MemDisposePtr(reinterpret_cast<Ptr>(flags));

    // 542: set 2, skip byte and six counts in P1 to P7.
    uint8_t skip = 0;
    int32_t set[6] = {-1, -1, -1, -1, -1, -1};
    MergeModuleTestRequest info(542);
    info.SetI(kMergeArgumentI100, 2);
    info.SetP(1, &skip);
    for (uint32_t k = 0; k < 6; ++k) info.SetP(2 + k, &set[k]);
    info.Send();
    EXPECT_EQ(info.Result(), 0);
    EXPECT_EQ(skip, 1);
    // Record index 5 with the header record skipped is record number 5 (index - 1 + 1).
    EXPECT_EQ(set[0], 5);
    EXPECT_EQ(set[1], 5);
    EXPECT_EQ(set[2], 3) << "overset";

    // 543: built page 5 lies in set 2, page 1 of the set.
    int32_t page[4] = {-1, -1, -1, -1};
    MergeModuleTestRequest built(543);
    built.SetI(kMergeArgumentI100, 5);
    for (uint32_t k = 0; k < 4; ++k) built.SetP(1 + k, &page[k]);
    built.Send();
    EXPECT_EQ(built.Result(), 0);
    EXPECT_EQ(std::vector<int32_t>(page, page + 4), (std::vector<int32_t>{2, 1, 5, 5}));
    built.SetI(kMergeArgumentI100, 6);
    built.Send();
    EXPECT_EQ(built.Result(), 1) << "outside the table";

    // 541 and 579 change built pages 1 and 0.
    MergeModuleTestRequest flag(541);
    flag.SetI(kMergeArgumentI100, 1);
    flag.arguments[0] = 1;
    flag.Send();
    EXPECT_EQ(flag.Result(), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages[1].omitFlags, 1);
    const int32_t zero = 0;
    MergeModuleTestRequest deleted(579);
    deleted.SetP(1, &zero);
    deleted.Send();
    EXPECT_EQ(deleted.Result(), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages[0].deleted, 1);
}

TEST_F(MergeModulePageSetTest, WithoutAWorkingCopyTheQueriesAnswerOne)
{
    DocumentBuilder b(TwoPages());
    BuildSets(b);
    GetMergeRunState().workingCopy = UIDRef();
    for (int32_t selector : {539, 540, 542, 543}) {
        SCOPED_TRACE(selector);
        int32_t* pages = reinterpret_cast<int32_t*>(0x8);
        MergeModuleTestRequest request(selector);
        request.SetP(1, &pages);
        if (selector != 540) request.SetP(1, nullptr);
        request.Send();
        EXPECT_EQ(request.Result(), 1);
        if (selector == 540) {
            EXPECT_EQ(pages, nullptr) << "no array handed out";
        }
    }
}

}  // namespace
