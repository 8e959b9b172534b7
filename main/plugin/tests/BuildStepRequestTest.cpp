// Request 573, an output driver's step before each build: the links optimized when asked, the records per pass
// worked out from the page limit of the output preferences, and the next records built; a limit that would give
// a pass of no records is refused and builds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/text/ITextModel.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace BuildStepRequestTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

std::u16string TextOf(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->GetAllText().GetUTF16() : u"(none)";
}

class BuildStepRequestTest : public MergeRunFixture {
protected:
    void TearDown() override
    {
        GetGroupMasterOpsState().pageRuleQuery = fSavedRuleQuery;
        MergeRunFixture::TearDown();
    }

    // A document of the given pages whose first page holds a text frame with "Hi Alexandra!", "Alexandra" linked
    // to the field Name of the current definition.
    UIDRef LinkedDocument(int32_t pages)
    {
        if (!fRecords) fRecords = UseRecords("Guests", {"Name"}, {"Name"}, "Name\r\nAlexandra\r\nBo\r\n");
        EXPECT_NE(fRecords, nullptr);
        DocumentSetup setup;
        setup.pageCount = pages;
        DocumentBuilder b(setup);
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        fStory = NewStoryIn(b.Document(), u"Hi Alexandra!", {frame});
        TagLinkRun(fStory, 3, 9, MakeTextLink("Name", "1"));
        return b.Document();
    }

    struct Step {
        uint8_t optimize = 0, progress = 0, limit = 0;
        int32_t maxRecords = 0;
        uint8_t copySections = 0;
    };
    static int32_t Send(const UIDRef* document, const Step& step, bool withArguments = true)
    {
        if (!withArguments) {
            MergeModuleTestRequest bare(LumenfieldSelector::kRunWorkflowPreprocessingScript, true, false);
            bare.Send();
            return bare.Result();
        }
        MergeModuleTestRequest request(RunWorkflowPreprocessingScriptRequest{.optimizeLinks = step.optimize,
                                                                             .showProgress = step.progress,
                                                                             .limitRecordsPerPass = step.limit,
                                                                             .copySections = step.copySections,
                                                                             .recordsPerPass = step.maxRecords,
                                                                             .document = document});
        request.Send();
        return request.Result();
    }

    UIDRef fStory;
    RecordDefinition* fRecords = nullptr;
    PageRuleQuery fSavedRuleQuery = GetGroupMasterOpsState().pageRuleQuery;
};

TEST_F(BuildStepRequestTest, TheOptimizeFlagShortensTheLinkedTextBeforeTheBuild)
{
    const UIDRef document = LinkedDocument(1);
    ASSERT_TRUE(document.IsValid());

    EXPECT_EQ(Send(&document, {0, 0, 0, 1}), 0);
    EXPECT_EQ(TextOf(fStory), u"Hi Alexandra!\r") << "not asked for: the text stays";

    EXPECT_EQ(Send(nullptr, {1, 0, 0, 1}), 0);
    EXPECT_EQ(Send(&document, {1, 0, 0, 1}, false), 0);
    EXPECT_EQ(TextOf(fStory), u"Hi Alexandra!\r") << "without a document or arguments nothing runs";

    EXPECT_EQ(Send(&document, {1, 0, 0, 1}), 0);
    EXPECT_EQ(TextOf(fStory), u"Hi A!\r");
}

TEST_F(BuildStepRequestTest, RecordsPerPassFollowThePageLimitAndPageRules)
{
    struct Case {
        const char* why;
        uint8_t limit;
        int32_t maxRecords;
        bool noPageLimit;
        int32_t pageLimit;
        bool pageRules;
        int32_t recordsPerPass;  // 77: left as it was, nothing built
    };
    const Case kCases[] = {
        {"no limit asked for", 0, 10, true, 0, false, 1},
        {"no page limit: 250 pages", 1, 10, true, 20, false, 10},
        {"no page limit, many records", 1, 100, true, 20, false, 63},
        {"a page limit of 20 over four pages", 1, 10, false, 20, false, 5},
        {"a page limit below one record's pages", 1, 10, false, 3, false, 1},
        {"page rules in the document", 1, 10, false, 20, true, 1},
        {"no records per pass is refused", 1, 0, false, 20, false, 77},
        {"negative records per pass are refused", 1, -5, true, 20, false, 77},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new document each time: a build adds the built pages to the document it is given.
        const UIDRef document = LinkedDocument(4);
        ASSERT_TRUE(document.IsValid());
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.outputNamingNumberReportedAsZero = c.noPageLimit ? 1 : 0;
        prefs.outputNamingNumber.Set(c.pageLimit);
        // With rules, the companion finds one on the third page only.
        const PageRuleQuery rules = [](const UIDRef&, int32_t page, std::vector<int32_t>& codes) -> int16_t {
            codes = {kRuleHideLayer};
            return page == 3 ? 0 : 1;
        };
        GetGroupMasterOpsState().pageRuleQuery = c.pageRules ? rules : nullptr;
        GetMergeRunState().recordsPerPass = 77;
        EXPECT_EQ(Send(&document, {0, 0, c.limit, c.maxRecords}), 0);
        EXPECT_EQ(GetMergeRunState().pagesPerRecord, 4) << "the tables were reset over the document";
        EXPECT_EQ(GetMergeRunState().recordsPerPass, c.recordsPerPass);
        if (c.recordsPerPass == 77) {
            EXPECT_TRUE(GetPageSetTablesState().live.pageSets.empty()) << "a refused limit builds nothing";
        }
    }
}

TEST_F(BuildStepRequestTest, TheStepBuildsTheNextRecordsIntoThePageSetTables)
{
    const UIDRef document = LinkedDocument(2);
    ASSERT_TRUE(document.IsValid());
    GetMergePrefs().outputNamingNumberReportedAsZero = 1;
    EXPECT_EQ(Send(&document, {0, 0, 0, 1}), 0);
    EXPECT_EQ(GetMergeRunState().recordsPerPass, 1);
    EXPECT_FALSE(GetPageSetTablesState().live.pageSets.empty()) << "one record's page set built";
}

// B3: the copies of the template's pages take the template's page-numbering sections along while the page sets
// are numbered (9434), so each page set is numbered as the template is; without either, the sections of the
// template run on over the copies.
TEST_F(BuildStepRequestTest, CopiedTemplatePagesTakeTheirSectionsAlong)
{
    struct Case {
        const char* why;
        uint8_t copySections;
        uint8_t pageSetNumbering;
        std::vector<std::string> labels;
    };
    const Case kCases[] = {
        {"copied sections, numbered page sets", 1, 1, {"1", "B-5", "1", "B-5", "1", "B-5"}},
        {"no copy asked for", 0, 1, {"1", "B-5", "B-6", "B-7", "B-8", "B-9"}},
        {"page sets not numbered", 1, 0, {"1", "B-5", "B-6", "B-7", "B-8", "B-9"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const UIDRef document = LinkedDocument(2);
        ASSERT_TRUE(document.IsValid());
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        PageSection second;
        second.firstPage = pages->GetNthPageUID(1);
        second.startNumber = 5;
        second.prefix = PMString("B-");
        ASSERT_EQ(LayoutCmdUtils::NewSection(UIDRef(document.GetDataBase(), second.firstPage), second), kSuccess);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.outputNamingNumberReportedAsZero = 1;  // no page limit: three sets of the two pages
        prefs.linkAndRun.pageSetNumbering = c.pageSetNumbering;
        EXPECT_EQ(Send(&document, {0, 0, 1, 3, c.copySections}), 0);
        ASSERT_EQ(pages->GetPageCount(), 6);
        InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
        std::vector<std::string> labels;
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) labels.push_back(sections->GetPageString(i).GetUTF8String());
        EXPECT_EQ(labels, c.labels);
    }
}

}  // namespace

}  // namespace BuildStepRequestTestFile
