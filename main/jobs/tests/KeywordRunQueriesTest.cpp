// Keyword links in a run: the page-set keywords, the sheet counters, the side number and the consecutive number
// read the job's own page-set tables, sheet counts and first record through the queries the job control hands to
// the keyword values at start-up (StartupShutdownTest checks the hand-over; here it is made directly).
#include "main/jobs/KeywordRunQueries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/doc/IPageList.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/KeywordLinkValues.h"

namespace KeywordRunQueriesTestFile {

namespace {

void SetP(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

class KeywordRunQueriesTest : public MainDocumentTest {
protected:
    // A link "Field" whose data function is the keyword, with the sides mode.
    static ExtractionRecord Function(const std::string& keyword, int16_t sides = 0)
    {
        ExtractionRecord link{};
        SetP(link.name, "Field");
        SetP(link.dataFunctionName, keyword);
        link.dataFunctionValues[0] = sides;
        return link;
    }
    static std::string Evaluate(const ExtractionRecord& link, const UIDRef& item, const UIDRef& page, int32_t record = 0,
                                int16_t* statusOut = nullptr)
    {
        Ptr block = Block("x");
        int32_t length = 1;
        int16_t state = 0;
        const int16_t status = EvaluateKeywordLink(&link, &block, &length, &record, item, page, &state, 0);
        if (statusOut) *statusOut = status;
        std::string value(block ? block : "", static_cast<size_t>(length));
        if (block) MemDisposePtr(block);
        return value;
    }
    static UIDRef PageAt(const DocumentBuilder& b, int32_t index)
    {
        InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
        return UIDRef(b.DB(), pages->GetNthPageUID(index));
    }
};

TEST_F(KeywordRunQueriesTest, PageSetKeywordsAndSheetCountersFollowTheBuiltPages)
{
    InstallKeywordRunQueries();
    // A template of four pages, one a spread, built into two page sets; the third page of the first set omitted.
    DocumentSetup setup;
    setup.pageCount = 4;
    setup.pagesPerSpread = 1;
    DocumentBuilder b(setup);
    const UIDRef frame = b.Frame(b.Page(3), {72, 72, 144, 144});
    GetPageSetTablesState().slotCount = 1;
    ASSERT_EQ(CreatePageSetTables(0), 0);
    RunContext& ctx = CurrentRunContext();
    ASSERT_EQ(ResetPageSetTables(ctx, b.Document(), 0), 0);
    int32_t recordsPerPass = 2;
    ASSERT_EQ(BuildPageSets(ctx, b.Document(), recordsPerPass, {}, 0), 0);
    ASSERT_EQ(GetPageSetTablesState().live.builtPages.size(), 8u);
    GetMergeRunState().pagesPerRecord = 4;
    ASSERT_EQ(SetBuiltPageFlags(ctx, 2, 1), 0);
    GetMergeRunState().copiesPerPageSet = {1};
    GetMergeRunState().runPageOffset = 10;
    GetMergeRunState().jobFilePageOffset = 0;

    struct Case {
        const char* keyword;
        int16_t sides;
        int32_t page;
        const char* value;
    };
    const Case kCases[] = {
        {"_PageSetPageNumber", 0, 0, "1"},
        {"_PageSetPageNumber", 0, 1, "2"},
        {"_PageSetPageNumber", 0, 2, "OMITTED(3)"},
        {"_PageSetPageNumber", 0, 3, "3"},
        {"_PageSetPageNumber", 0, 4, "1"},
        {"_PageSetPageNumber", 1, 3, "2"},
        {"_PageSetPageNumber", 1, 7, "2"},
        {"_PageSetPageCount", 0, 0, "3"},
        {"_PageSetPageCount", 0, 5, "4"},
        {"_PageSetPageCount", 1, 0, "2"},
        // Sheets: the counted pages up to the page (the omitted one adds nothing) plus the run's or job's base.
        {"_SheetCounter", 0, 1, "12"},
        {"_SheetCounter", 0, 3, "13"},
        {"_SheetCounter", 1, 3, "7"},
        {"_JobSheetCounter", 0, 3, "3"},
        {"_JobSheetCounter", 0, 4, "4"},
        {"_JobSheetCounter", 1, 4, "2"},
        {"_SideNumber", 1, 0, "1"},
        {"_SideNumber", 1, 1, "2"},
        {"_SideNumber", 1, 3, "1"},
        {"_SideNumber", 0, 1, "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.keyword) + " sides " + std::to_string(c.sides) + " page " + std::to_string(c.page));
        EXPECT_EQ(Evaluate(Function(c.keyword, c.sides), frame, PageAt(b, c.page)), c.value);
    }
    // Copies of the page sets count for every page: two of each set.
    GetMergeRunState().copiesPerPageSet = {2};
    EXPECT_EQ(Evaluate(Function("_SheetCounter"), frame, PageAt(b, 3)), "16");
    // Without a page the item's page answers, also for the page count when the table has it.
    EXPECT_EQ(Evaluate(Function("_PageSetPageCount"), frame, UIDRef()), "3");
    EXPECT_EQ(Evaluate(Function("_PageSetPageNumber"), frame, UIDRef()), "3");

    // Once the run's tables are gone the page counts of the document again; omitted pages are no more.
    ASSERT_EQ(ClearPageSetTables(ctx, 0), 0);
    EXPECT_EQ(Evaluate(Function("_PageSetPageNumber"), frame, PageAt(b, 2)), "3");
    EXPECT_EQ(Evaluate(Function("_PageSetPageCount"), frame, PageAt(b, 2)), "8");
    EXPECT_EQ(Evaluate(Function("_PageSetPageCount"), frame, UIDRef()), "x") << "no page given: no answer";
    EXPECT_EQ(Evaluate(Function("_SheetCounter"), frame, PageAt(b, 2)), "10") << "the run's base alone";
}

TEST_F(KeywordRunQueriesTest, ConsecutiveNumbersCountFromTheRunsFirstRecord)
{
    InstallKeywordRunQueries();
    // The numbering settings of the consecutive numbering dialog: start 100, prefix "No.", five digits, zeros.
    MergePrefsRecord& prefs = GetMergePrefs();
    std::strcpy(reinterpret_cast<char*>(prefs.numbering.start), "100");
    std::strcpy(reinterpret_cast<char*>(prefs.numbering.prefix), "No.");
    std::strcpy(reinterpret_cast<char*>(prefs.numbering.suffix), "-");
    prefs.numberingWidth.Set(5);
    prefs.keywordLinkFillCharacter = '0';
    SetP(GetMergePrefs().textMarkers[kMarkerStackPad].text, "<pad>");
    // The run starts at record 5 (index 5 with the field-name record skipped).
    GetMergeRunState().range.FirstOffset = 4;
    GetMergeRunState().range.SkipCount = 1;
    const ExtractionRecord consecutive = Function("_ConsecutiveNumber");
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 5), "No.00100-");
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 7), "No.00102-");
    // A number wider than the digits asked for is written whole.
    prefs.numberingWidth.Set(1);
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 17), "No.112-");

    // A record list: positions map through it (with the offset of the skipped record); a padding record gives
    // the stack-pad text, for the record number too.
    prefs.numberingWidth.Set(5);
    GetRunRecordRange().list = {9, 3, -2};
    GetMergeRunState().range.FirstOffset = 0;
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 1), "No.00100-");
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 2), "No.00094-");
    EXPECT_EQ(Evaluate(consecutive, UIDRef(), UIDRef(), 3), "<pad>");
    EXPECT_EQ(Evaluate(Function("_RecordNumber"), UIDRef(), UIDRef(), 2), "4");
    EXPECT_EQ(Evaluate(Function("_RecordNumber"), UIDRef(), UIDRef(), 3), "<pad>");
}

}  // namespace

}  // namespace KeywordRunQueriesTestFile
