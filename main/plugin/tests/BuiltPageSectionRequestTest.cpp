// 541 over the real bus with its start-section byte: the page after a flagged built page starts a page-numbering
// section that carries on the flagged page's number, in the same style and with the same prefix; the last page,
// the end of a page set (with page-set numbering) and bad request blocks start none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/BuiltPageSections.h"
#include "main/jobs/PageSetTables.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace BuiltPageSectionRequestTestFile {

namespace {

// Sends the flag request for one of six built pages and reads the outcome in two places: the flags
// in the page-set tables and the page numbers that the document shows. SixBuiltPages comes first
// in each test, since it makes the document and fills the tables to match. Flag then sends the
// request, while the last test calls StartSectionAtBuiltPage without the bus. The tables and the
// numbering preference are shared state, so TearDown sets them back.
class BuiltPageSectionRequestTest : public MainDocumentTest {
protected:
    // Six built pages in two page sets of three.
    UIDRef SixBuiltPages()
    {
        DocumentSetup setup;
        setup.pageCount = 6;
        setup.pagesPerSpread = 1;
        // A second call in the same test drops the earlier builder here, so a document reference
        // from the earlier call must not be used any more.
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        PageSetTablesState& tables = GetPageSetTablesState();
        tables.live.builtPages.clear();
        // Page 4 becomes the entry {1, 1, 0, 0, 0}: second set, second page of the set.
        // BadBlocksStartNoSection relies on the flags of an untouched page reading 0.
        for (int32_t page = 0; page < 6; ++page) tables.live.builtPages.push_back({page / 3, page % 3, 0, 0, 0});
        tables.live.pagesPerSet = 3;
        return fBuilder->Document();
    }
    void TearDown() override
    {
        GetPageSetTablesState().Reset();
        GetMergePrefs().linkAndRun.pageSetNumbering = 0;
        fBuilder.reset();
        MainDocumentTest::TearDown();
    }
    static std::vector<std::string> Names(const UIDRef& document)
    {
        std::vector<std::string> names;
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        for (int32_t i = 0; i < pages->GetPageCount(); ++i)
            names.push_back(pages->GetPageString(pages->GetNthPageUID(i)).GetUTF8String());
        return names;
    }
    static int32_t Flag(const UIDRef* document, int32_t page, uint8_t flags, uint8_t startSection)
    {
        MergeModuleTestRequest flag(SetBuiltPageFlagsRequest{
            .flags = flags, .startSection = startSection, .builtPage = page, .document = document});
        flag.Send();
        return flag.Result();
    }
    static int16_t OmitFlags(int32_t page) { return GetPageSetTablesState().live.builtPages[static_cast<size_t>(page)].omitFlags; }
    UIDRef Page(int32_t index) const { return fBuilder->Page(index); }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(BuiltPageSectionRequestTest, TheNextPageCarriesOnTheFlaggedPagesNumber)
{
    struct Case {
        const char* what;
        bool pageSetNumbering;
        int32_t flagged;
        // With page 2 flagged, the page after it starts again at the flagged page's number 3, so
        // the last three pages read 3, 4, 5 instead of 4, 5, 6.
        std::vector<std::string> names;
    } const cases[] = {
        {"page 3 of a section from 1", false, 2, {"1", "2", "3", "3", "4", "5"}},
        {"the last built page", false, 5, {"1", "2", "3", "4", "5", "6"}},
        {"the end of a page set, page-set numbering on", true, 2, {"1", "2", "3", "4", "5", "6"}},
        {"inside a page set, page-set numbering on", true, 1, {"1", "2", "2", "3", "4", "5"}},
        {"the end of a page set, page-set numbering off", false, 2, {"1", "2", "3", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, since a section started by one case would shift the
        // numbers of the next.
        const UIDRef document = SixBuiltPages();
        GetMergePrefs().linkAndRun.pageSetNumbering = c.pageSetNumbering ? 1 : 0;
        EXPECT_EQ(Flag(&document, c.flagged, 1, 1), 0) << c.what;
        // The flags are stored even in the cases that start no section, such as the last page.
        EXPECT_EQ(OmitFlags(c.flagged), 1) << c.what;
        EXPECT_EQ(Names(document), c.names) << c.what;
    }
}

TEST_F(BuiltPageSectionRequestTest, TheNewSectionKeepsPrefixMarkerAndStyle)
{
    const UIDRef document = SixBuiltPages();
    PageSection roman;
    roman.startNumber = 5;
    roman.style = PageNumberStyle::kLowerRoman;
    roman.prefix = "P-";
    roman.marker = "Intro";
    ASSERT_EQ(LayoutCmdUtils::NewSection(Page(0), roman), kSuccess);
    PageSection automatic;
    // An automatic section has no start number of its own and counts on from the page before:
    // after vii comes Q8, no longer in Roman numerals.
    automatic.autoNumber = true;
    automatic.prefix = "Q";
    ASSERT_EQ(LayoutCmdUtils::NewSection(Page(3), automatic), kSuccess);
    ASSERT_EQ(Names(document), (std::vector<std::string>{"P-v", "P-vi", "P-vii", "Q8", "Q9", "Q10"}));

    // Page 1 shows vi, so page 2 starts a section at 6 and the automatic section behind it slides
    // from Q8 to Q7.
    EXPECT_EQ(Flag(&document, 1, 1, 1), 0);
    // Sent second, this finds page 3 at Q7 and gives page 4 the fixed start 7. In the other order
    // page 4 would have been fixed at 8 and stayed there.
    EXPECT_EQ(Flag(&document, 3, 1, 1), 0);
    EXPECT_EQ(Names(document), (std::vector<std::string>{"P-v", "P-vi", "P-vi", "Q7", "Q7", "Q8"}));
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    const std::vector<PageSection> all = sections->GetSections();
    // Two sections were made by hand at pages 0 and 3, and the requests added those at pages 2 and
    // 4.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].marker.GetUTF8String(), "Intro");
    EXPECT_EQ(all[1].style, PageNumberStyle::kLowerRoman);
    EXPECT_FALSE(all[3].autoNumber) << "the start number carries the count on";
}

TEST_F(BuiltPageSectionRequestTest, BadBlocksStartNoSection)
{
    const UIDRef document = SixBuiltPages();
    const UIDRef nowhere;
    struct Case {
        const char* what;
        const UIDRef* document;
        int32_t page;
        int32_t result;
        int16_t flagsOfPage1;
    } const cases[] = {
        {"a null document", nullptr, 1, 1, 0},
        {"a document that is none", &nowhere, 1, 1, 0},
        {"a page beyond the table", &document, 9, 1, 0},
        {"a negative page", &document, -1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Flag(c.document, c.page, 1, 1), c.result) << c.what;
        // Looks at page 1 whatever page the case names, because 9 and -1 cannot be used as an
        // index into the table.
        EXPECT_EQ(OmitFlags(1), c.flagsOfPage1) << c.what;
        EXPECT_EQ(Names(document), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"})) << c.what;
    }
    // Without the start-section byte the document is not needed and no section starts.
    EXPECT_EQ(Flag(nullptr, 1, 1, 0), 0);
    EXPECT_EQ(OmitFlags(1), 1);
    EXPECT_EQ(Names(document), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Without an argument area: flags 1, no section.
    MergeModuleTestRequest bare(LumenfieldSelector::kSetBuiltPageFlags, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
    // With no argument to name a page, the flags land on page 0.
    EXPECT_EQ(OmitFlags(0), 1);
    EXPECT_FALSE(InterfacePtr<ISectionList>(document, IID_ISECTIONLIST)->HasMadeSections());
}

TEST_F(BuiltPageSectionRequestTest, StartSectionAtBuiltPageAnswersOneWhenNothingIsDone)
{
    const UIDRef document = SixBuiltPages();
    RunContext& ctx = CurrentRunContext();
    // Page 5 has no page after it, 6 is outside the table and the third call has no document. The
    // call for page 0 is the one that acts, and page 1 then repeats the number 1.
    EXPECT_EQ(StartSectionAtBuiltPage(ctx, document, 5), 1);
    EXPECT_EQ(StartSectionAtBuiltPage(ctx, document, 6), 1);
    EXPECT_EQ(StartSectionAtBuiltPage(ctx, UIDRef(), 0), 1);
    EXPECT_EQ(StartSectionAtBuiltPage(ctx, document, 0), 0);
    EXPECT_EQ(Names(document), (std::vector<std::string>{"1", "1", "2", "3", "4", "5"}));
}

}  // namespace

}  // namespace BuiltPageSectionRequestTestFile
