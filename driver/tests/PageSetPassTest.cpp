// A page-set pass as the export provider walks it: the omitted pages reported, the control box of the first kept
// page taken, each page set counted once per copy, the sub-machine moved on when the pass is done or cancelled.
#include "driver/RecordRanges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace PageSetPassTestFile {

namespace {

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;

// The main merge plug-in's side of a pass: the page lists (540), the control boxes (547), the copies array
// (1294) and the job conditions it is told of (1223).
class PassDouble {
public:
    PassDouble(std::vector<int32_t> pages, std::vector<int32_t> flags) : fBus(kMergeInterface)
    {
        fBus.OnSelector(LumenfieldSelector::kGetPageSetPageLists, [pages, flags](ModuleRequestBlock& block) {
            const auto lists = DecodeLumenfieldArguments<GetPageSetPageListsRequest>(block.argumentArea);
            ASSERT_TRUE(lists.pages && lists.flags);
            *lists.pages = Block(pages);
            *lists.flags = Block(flags);
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kGetControlBoxText, [this](ModuleRequestBlock& block) {
            const auto box = DecodeLumenfieldArguments<GetControlBoxTextRequest>(block.argumentArea);
            if (box.text) {
                *box.text = MemNewPtrClear(static_cast<uint32_t>(fBox.size() + 1));
                std::memcpy(*box.text, fBox.data(), fBox.size());
            }
            fBoxPages.push_back(box.builtPage);
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kGetPageSetCopies, [this](ModuleRequestBlock& block) {
            const auto copies = DecodeLumenfieldArguments<GetPageSetCopiesRequest>(block.argumentArea);
            if (copies.copies) *copies.copies = fCopies.empty() ? nullptr : &fList;
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kSendJobConditionCode, [this](ModuleRequestBlock& block) {
            const auto condition = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(block.argumentArea);
            ASSERT_NE(condition.code, nullptr);
            fConditions.push_back(*condition.code);
            Handled(block);
        });
    }
    void SetCopies(std::vector<int32_t> copies)
    {
        fCopies = std::move(copies);
        fList = {fCopies.data(), fCopies.data() + fCopies.size()};
    }
    std::string fBox = "3";
    std::vector<int32_t> fBoxPages;
    std::vector<int32_t> fConditions;

private:
    static int32_t* Block(const std::vector<int32_t>& values)
    {
        Ptr block = MemNewPtrClear(static_cast<uint32_t>(values.size() * sizeof(int32_t)));
        if (!values.empty()) std::memcpy(block, values.data(), values.size() * sizeof(int32_t));
        return reinterpret_cast<int32_t*>(block);
    }
    static void Handled(ModuleRequestBlock& block)
    {
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    }
    BusDouble fBus;
    std::vector<int32_t> fCopies;
    PageSetCopiesList fList;
};

class PageSetPassTest : public QuorrelFixture {
protected:
    OutputRun& Run() { return GetDriverState().run; }
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        CreateReportLists();
        OutputRun& run = Run();
        run.request.scripted = 1;
        run.pageExport.active = 1;
        run.pageExport.state = 6;
        run.pageExport.resumeState = 7;
        run.passPageValue = 1;
        const char name[] = "Mail";
        GetDriverState().jobFiles.baseJobName[0] = 4;
        std::memcpy(GetDriverState().jobFiles.baseJobName + 1, name, 4);
    }
    // Counts pages until the pass says it is done; answers how many pages it took.
    int32_t CountPass(int32_t limit = 100)
    {
        for (int32_t n = 1; n <= limit; ++n)
            if (CountExportedPage()) return n;
        return -1;
    }
};

TEST_F(PageSetPassTest, OmittedPagesAreReportedAndTheFirstKeptPageGivesTheControlBox)
{
    // Page 0 omitted by a page rule, page 1 left out silently, pages 2 and 3 kept.
    PassDouble merge({0, 1, 2, 3}, {kPageOmittedByRuleBit, kPageOmittedByRuleBit | kPageLeftOutBit, 0, 0});
    merge.fBox = "north";
    OutputRun& run = Run();
    run.pagesPerPageSet = 2;
    run.passCount = 2;
    PreparePageSetPages();
    EXPECT_EQ(run.passPages, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(run.pagesOmittedByRule, 1);
    EXPECT_EQ(merge.fConditions, std::vector<int32_t>{2});
    EXPECT_EQ(run.firstKeptPage, 2);
    EXPECT_EQ(merge.fBoxPages, std::vector<int32_t>{2});
    EXPECT_EQ(run.controlBoxText, "north");
    const Handle warnings = GetDriverState().jobFiles.warningsList;
    ASSERT_NE(warnings, nullptr);
    const std::string text(reinterpret_cast<const char*>(*warnings), MemGetHandleSize(warnings));
    EXPECT_NE(text.find("Page 1, in job Mail was omitted."), std::string::npos);
    EndPageSetPages();
    EXPECT_TRUE(run.passPages.empty());
}

TEST_F(PageSetPassTest, APageSetIsCountedOncePerCopy)
{
    PassDouble merge({0, 1, 2, 3}, {0, 0, 0, 0});
    merge.SetCopies({3, 1});
    OutputRun& run = Run();
    run.pagesPerPageSet = 2;
    run.passCount = 2;
    PreparePageSetPages();
    // Page set 0 three times (2 pages each), page set 1 once: each copy counts its pages in turn.
    std::vector<int32_t> counted;
    bool ended = false;
    for (int32_t n = 0; n < 100 && !ended; ++n) {
        ended = CountExportedPage();
        counted.push_back(run.countedPage);
    }
    EXPECT_EQ(counted, (std::vector<int32_t>{0, 1, 0, 1, 0, 1, 2, 3}));
    EXPECT_EQ(run.pageExport.state, 7);
    EXPECT_EQ(run.passFinished, 1);
    EXPECT_EQ(run.cancelFlag, 0);
}

TEST_F(PageSetPassTest, WithoutCopiesEachPageCountsOnce)
{
    PassDouble merge({4, 5, 0, 1}, {0, kPageOmittedByRuleBit, 0, 0});
    OutputRun& run = Run();
    run.pagesPerPageSet = 2;
    PreparePageSetPages();
    EXPECT_FALSE(CountExportedPage());
    EXPECT_EQ(run.pageOutput, 1);
    EXPECT_FALSE(CountExportedPage());
    EXPECT_EQ(run.pageOutput, 0);
    EXPECT_FALSE(CountExportedPage());
    EXPECT_TRUE(CountExportedPage());
    EXPECT_EQ(run.pageExport.state, 7);
}

// The flag words as the main merge plug-in writes them: 1 omitted by a page rule, 2 its page set skipped, 4 overset
// frames on the page (which goes out).
TEST_F(PageSetPassTest, TheMainMergePlugInsFlagWordsDecideWhichPagesGoOut)
{
    PassDouble merge({0, 1, 2, 3, 4, 5}, {1, 2, 4, 0, 3, 5});
    OutputRun& run = Run();
    run.pagesPerPageSet = 2;
    run.passCount = 3;
    PreparePageSetPages();
    EXPECT_EQ(run.pagesOmittedByRule, 2);
    EXPECT_EQ(merge.fConditions, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(run.firstKeptPage, 2);
    std::vector<int32_t> output;
    bool ended = false;
    for (int32_t n = 0; n < 100 && !ended; ++n) {
        ended = CountExportedPage();
        output.push_back(run.pageOutput);
    }
    EXPECT_EQ(output, (std::vector<int32_t>{0, 0, 1, 1, 0, 0}));
    const Handle warnings = GetDriverState().jobFiles.warningsList;
    ASSERT_NE(warnings, nullptr);
    const std::string text(reinterpret_cast<const char*>(*warnings), MemGetHandleSize(warnings));
    EXPECT_NE(text.find("Page 1, in job Mail was omitted."), std::string::npos);
    EXPECT_NE(text.find("Page 6, in job Mail was omitted."), std::string::npos);
    EXPECT_EQ(text.find("Page 2,"), std::string::npos);
    EXPECT_EQ(text.find("Page 3,"), std::string::npos);
}

TEST_F(PageSetPassTest, WithoutPageListsEveryPageOfThePassGoesOut)
{
    // No main merge plug-in answers 540: the pass still covers its page sets' pages, all output.
    OutputRun& run = Run();
    run.pagesPerPageSet = 3;
    run.passCount = 2;
    PreparePageSetPages();
    EXPECT_EQ(run.passPages.size(), 6u);
    EXPECT_EQ(run.pagesOmittedByRule, 0);
    for (int32_t n = 1; n < 6; ++n) {
        EXPECT_FALSE(CountExportedPage()) << n;
        EXPECT_EQ(run.pageOutput, 1) << n;
    }
    EXPECT_TRUE(CountExportedPage());
    EXPECT_EQ(run.pageOutput, 1);
    EXPECT_EQ(run.pageExport.state, 7);
}

TEST_F(PageSetPassTest, APassWithoutPagesEndsAtOnceWithNothingOutput)
{
    PassDouble merge({}, {});
    OutputRun& run = Run();
    run.pageOutput = 1;  // left from an earlier pass
    PreparePageSetPages();
    EXPECT_TRUE(CountExportedPage());
    EXPECT_EQ(run.pageOutput, 0);
    EXPECT_EQ(run.pageExport.state, 7);
}

TEST_F(PageSetPassTest, ACancelledPassSendsTheSubMachineToItsCancelState)
{
    PassDouble merge({0, 1}, {0, 0});
    OutputRun& run = Run();
    run.pagesPerPageSet = 1;
    PreparePageSetPages();
    run.cancelFlag |= 1;  // the second-level progress was cancelled
    EXPECT_TRUE(CountExportedPage());
    EXPECT_EQ(run.pageExport.state, kSubMachineCancelState);
}

}  // namespace

}  // namespace PageSetPassTestFile
