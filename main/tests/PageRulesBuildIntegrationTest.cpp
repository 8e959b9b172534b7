// A page rule in a built document: Lumenfield's build-document run over three records with the real Corvale
// library loaded by the host, nothing doubled. The template's one page carries the page rule tag "Page sets"
// and the definition's rules hold that page rule set, whose default condition applies the parent page
// "Special". The run makes each page set by duplicating the template's spread: every page set's page carries
// the tag and gets its parent from the rule, not only the first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/document/GroupMasterOps.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace PageRulesBuildIntegrationTestFile {

namespace {

std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The rules block of the collection "Mailing" (version 4, big-endian): one page rule set "Page sets" whose one
// rule, the default condition, applies the parent page "Special".
std::vector<uint8_t> PageRulesBlock()
{
    std::vector<uint8_t> out;
    const auto i16 = [&](int v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    const auto i32 = [&](int v) { out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); };
    const auto name = [&](const std::string& s) {
        out.push_back(static_cast<uint8_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    };
    i32(4);
    name("Mailing");
    i16(1);
    name("Page sets");
    i16(1);  // chain
    i16(3);  // page rules
    i16(1);  // one rule
    i16(1);  // one criterion
    i16(0);  // logic
    name("");
    i16(1), i16(1), i16(0), i16(0), out.push_back(0), i32(0);  // source, operator, open, close, case, reserved
    name("Default Condition");
    i32(0);  // no values
    i16(1);  // one action
    i16(23), i16(0);  // "Apply Parent Page:"
    const std::string parent = "Special";
    out.insert(out.end(), parent.begin(), parent.end());
    out.push_back(0);
    return out;
}

class PageRulesBuildIntegrationTest : public MergeRunFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        MergeRunFixture::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Corvale"));
    }
};

TEST_F(PageRulesBuildIntegrationTest, EveryPageSetOfABuildGetsThePageRule)
{
    RecordDefinition* definition = UseRecords("Mailing", {"Key", "Name"}, {"Name"}, "K1,Anna\r\nK2,Bo\r\nK3,Cy\r\n");
    ASSERT_NE(definition, nullptr);
    // The definition's rules reach Corvale when it becomes current.
    const std::vector<uint8_t> block = PageRulesBlock();
    FreeInZone(definition->rulesStore, &fSet->zone);
    definition->rulesStore = AllocateInZone(static_cast<int32_t>(block.size()), &fSet->zone);
    ASSERT_NE(definition->rulesStore, nullptr);
    std::memcpy(definition->rulesStore, block.data(), block.size());
    ASSERT_EQ(SetCurrentRecordDefinition(Pv("Mailing").data()), 0);

    // The template: one page with a text link and the page rule tag, and the parent spread "B-Special".
    DocumentBuilder b;
    ASSERT_TRUE(b.IsValid());
    UIDRef special;
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(b.Document(), PMString("Special"), PMString("B"), 1, kInvalidUID, &special),
              kSuccess);
    const UID templateParent = MasterSpreadUtils::GetAppliedMaster(b.Page(0));
    ASSERT_NE(templateParent, special.GetUID());
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 300, 50}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<Name>>"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    TagLinkRun(story, 5, 8, "Name", "1");
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    RuleTagRecord tag;
    CStringToPString(tag.collectionName, "Page sets");
    CStringToPString(tag.setText, "1");
    ASSERT_EQ(SetPageRuleTag(document.get(), 1, &tag), 0);

    // The build, as the menu queues it (the engine's start-up installs the page-rule reader). A parent-page rule
    // is no reason to ask: only rules that show or hide layers make the run ask whether to build.
    GetGroupMasterOpsState().pageRuleQuery = &QueryPageRuleActionCodes;
    PMString range("1-3");
    QueueMergeJob(MergeResult::kBuildDocument, 0, &range);
    for (int tick = 0; tick < 20; ++tick) {
        const int16_t answered = RunMergeJobQueueStep(0);
        ASSERT_EQ(answered, 0) << "tick " << tick;
        if (IsMergeIdle() && GetMergeJobQueueState().queue.empty()) break;
    }
    ASSERT_TRUE(IsMergeIdle());
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    for (const auto& alert : UI().Alerts())
        EXPECT_EQ(alert.text.find("carry page rules"), std::string::npos) << "asked: " << alert.text;

    InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
    ASSERT_EQ(pages->GetPageCount(), 3) << Dump(b.Document());
    for (int32_t page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        RuleTagRecord pageTag;
        EXPECT_EQ(GetPageRuleTag(document.get(), page, &pageTag, nullptr), 0) << "the page set's page carries the tag";
        EXPECT_EQ(Text(pageTag.collectionName), "Page sets");
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(UIDRef(b.DB(), pages->GetNthPageUID(page - 1))), special.GetUID())
            << "the rule gave the page its parent";
    }
}

}  // namespace

}  // namespace PageRulesBuildIntegrationTestFile
