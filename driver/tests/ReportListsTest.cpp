// The run's report lists: lines of a tab, the text and a carriage return; the files list keeps its first three
// lines, an ellipsis and the three newest; a line of the errors list is told to the main merge plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/BusDouble.h"

namespace ReportListsTestFile {

std::basic_string<uint8_t> P(const std::string& text)
{
    std::basic_string<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) p[i + 1] = static_cast<uint8_t>(text[i]);
    return p;
}

std::string ListText(Handle list) { return std::string(*list, static_cast<size_t>(MemGetHandleSize(list))); }

class ReportListsTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        CreateReportLists();
        ASSERT_NE(Values().filesList, nullptr);
        ASSERT_NE(Values().errorsList, nullptr);
        ASSERT_NE(Values().warningsList, nullptr);
    }
    void TearDown() override
    {
        DisposeReportLists();
        QuorrelFixture::TearDown();
    }
    static JobFileValues& Values() { return GetDriverState().jobFiles; }
};

TEST_F(ReportListsTest, FilesListKeepsFirstThreeEllipsisAndNewestThree)
{
    Handle list = Values().filesList;
    std::string expected;
    for (int job = 1; job <= 12; ++job) {
        AddToFilesList(list, P("job" + std::to_string(job) + ".pdf").data());
        if (job == 10) {
            std::string ten;
            for (int i = 1; i <= 10; ++i) ten += "\tjob" + std::to_string(i) + ".pdf\r";
            EXPECT_EQ(ListText(list), ten);
        }
        if (job == 11) {
            EXPECT_EQ(ListText(list), "\tjob1.pdf\r\tjob2.pdf\r\tjob3.pdf\r\t...\r\tjob9.pdf\r\tjob10.pdf\r\tjob11.pdf\r");
        }
    }
    EXPECT_EQ(ListText(list), "\tjob1.pdf\r\tjob2.pdf\r\tjob3.pdf\r\t...\r\tjob10.pdf\r\tjob11.pdf\r\tjob12.pdf\r");
}

TEST_F(ReportListsTest, MessageListOnlyGrowsAndKeepsEachEntryOneLine)
{
    Handle list = Values().errorsList;
    for (int i = 0; i < 12; ++i) AddToMessageList(list, P("error " + std::to_string(i)).data());
    AddToMessageList(list, P("two\rparts").data());
    const std::string text = ListText(list);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 13);
    EXPECT_EQ(text.substr(0, 10), "\terror 0\r\t");
    EXPECT_EQ(text.substr(text.size() - 11), "\ttwo parts\r");

    // A text of 255 bytes is cut so that its line stays a short string.
    AddToMessageList(Values().warningsList, P(std::string(255, 'w')).data());
    EXPECT_EQ(MemGetHandleSize(Values().warningsList), 1 + 253 + 1);
}

TEST_F(ReportListsTest, MeasureLeadingLines)
{
    Handle list = Values().errorsList;
    for (const char* line : {"a", "bb", "ccc"}) AddToMessageList(list, P(line).data());
    const int32_t whole = MemGetHandleSize(list);
    struct Row {
        int32_t n, bytes;
    } rows[] = {{0, 0}, {1, 3}, {2, 7}, {3, whole}, {50, whole}};
    for (const Row& row : rows) EXPECT_EQ(MeasureLeadingLines(list, row.n), row.bytes) << row.n;
    EXPECT_EQ(MeasureLeadingLines(nullptr, 3), 0);

    // Text after the last carriage return counts in the whole length only.
    (void)MemAppendBytes("\tno end", list, 7);
    EXPECT_EQ(MeasureLeadingLines(list, 3), whole);
    EXPECT_EQ(MeasureLeadingLines(list, 4), whole + 7);
}

// The main merge plug-in learns of a run's errors only through its condition codes (1223): each line of the run's
// errors list records code 8 there (the plug-in keeps a code once), a warning records nothing, and without the
// run's lists (no run) nothing is listed or sent.
TEST_F(ReportListsTest, ALineOfTheErrorsListRecordsItsConditionWithTheMainPlugIn)
{
    BusDouble merge(kMergeModuleInterface);
    std::vector<int32_t> codes;
    merge.OnSelector(LumenfieldSelector::kSendJobConditionCode, [&](ModuleRequestBlock& block) {
        const auto condition = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(block.argumentArea);
        ASSERT_NE(condition.code, nullptr);
        codes.push_back(*condition.code);
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = RequestHandled;
    });
    ASSERT_TRUE(merge.IsInstalled());

    AddRunWarning("a warning");
    EXPECT_TRUE(codes.empty()) << "a warning is no error";
    AddRunError("The job file /out/b.pdf could not be exported");
    AddRunError("Records 3 to 4: no records were merged.");
    EXPECT_EQ(RunErrorsText(), "\tThe job file /out/b.pdf could not be exported\r\tRecords 3 to 4: no records were merged.\r");
    EXPECT_EQ(codes, (std::vector<int32_t>{8, 8}));

    DisposeReportLists();
    AddRunError("after the run");
    EXPECT_EQ(codes.size(), 2u) << "no run, no list, no condition";
}

}  // namespace ReportListsTestFile
