// Action frames and variable tables in a built document: Lumenfield's build-document run over three records,
// nothing doubled, the action-frame steps as start-up installs them. The template's page holds a greeting, a
// table of the street and the town whose variable table deletes a row with a blank cell, and an action frame
// showing the zip code that leaves its page out of the output when the code came out blank. Each record's page
// set is judged by its own values: the rows that came out blank go, and the page whose zip code is blank is
// flagged as left out, which starts a section at the page after it, numbered on from the page left out, so that
// the pages written number without a gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/ActionFrameRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/ActionFrames.h"
#include "main/merge/VarTables.h"
#include "main/merge/tests/LinkTagTestSupport.h"

namespace ActionFrameBuildIntegrationTestFile {

namespace {

class ActionFrameBuildIntegrationTest : public MergeRunFixture {
protected:
    // The action-frame steps of the passes, as start-up installs them (the hooks test shows it does).
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        if (HasFatalFailure()) return;
        InstallActionFrameRun();
    }
    // The pages number on through the page sets, so that a page left out shows in the numbering.
    void AdjustMergePrefs(MergePrefsRecord& prefs) override
    {
        MergeRunFixture::AdjustMergePrefs(prefs);
        prefs.linkAndRun.pageSetNumbering = 0;
    }
    std::string StoryText(const UIDRef& story) const
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return "-";
        const std::string all = model->GetAllText().GetUTF8String();
        return all.substr(0, all.size() - 1);
    }
    // Each table of the story as its rows "left|right", tables separated by " / ".
    std::string Tables(const UIDRef& story) const
    {
        std::string out;
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
            InterfacePtr<ITableModel> table(UIDRef(story.GetDataBase(), anchored.item), IID_ITABLEMODEL);
            if (!table) continue;
            if (!out.empty()) out += " / ";
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                if (r > 0) out += ", ";
                out += StoryText(UIDRef(story.GetDataBase(), table->GetCellAt(r, 0)->story)) + "|" +
                       StoryText(UIDRef(story.GetDataBase(), table->GetCellAt(r, 1)->story));
            }
        }
        return out;
    }
};

TEST_F(ActionFrameBuildIntegrationTest, EachPageSetIsJudgedByItsOwnRecord)
{
    RecordDefinition* definition =
        UseRecords("Mailing", {"Key", "Name", "Street", "Town", "Zip"}, {"Name", "Street", "Town", "Zip"},
                   "K1,Ann,12 Quay St,Leeds,LS1 4AP\r\nK2,Ben,,York,\r\nK3,Cara,9 Bridge Rd,,T12\r\n");
    ASSERT_NE(definition, nullptr);
    // A link without data deletes its text.
    for (const char* name : {"Street", "Town", "Zip"}) {
        ExtractionRecord* link = nullptr;
        ASSERT_EQ(FindExtractionRecord(definition, Pv(name).data(), &link, 0), 0);
        ASSERT_NE(link, nullptr);
        link->nodata = NoDataOption::kDelete;
    }

    DocumentBuilder b;
    ASSERT_TRUE(b.IsValid());
    // The greeting, with a table of two rows after it.
    const UIDRef letter = b.Frame(b.Page(0), {36, 36, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<Name>>\r"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {letter.GetUID()}), kSuccess);
    TagLinkRun(story, 5, 8, "Name", "1");
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 14, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    const char* const labels[] = {"Street", "Town"};
    for (int32_t r = 0; r < 2; ++r) {
        ASSERT_EQ(TextCmdUtils::InsertText(UIDRef(b.DB(), model->GetCellAt(r, 0)->story), 0, PMString(labels[r])), kSuccess);
        const UIDRef cell(b.DB(), model->GetCellAt(r, 1)->story);
        const std::string placeholder = std::string("<<") + labels[r] + ">>";
        ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, PMString(placeholder)), kSuccess);
        TagLinkRun(cell, 0, static_cast<int32_t>(placeholder.size()), labels[r], "1");
    }
    VarTableAttrRec rows;
    rows.criteria = {{2, PMString(), 0}};  // a row with a blank cell
    rows.actions = {{4, PMString(), 0}};   // goes wherever it is
    ASSERT_EQ(WriteVarTableAttrRec(table, &rows), 0);
    // The action frame: the zip code alone.
    const UIDRef zipFrame = b.Frame(b.Page(0), {36, 400, 400, 450}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef zipStory;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("<<Zip>>"), &zipStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(zipStory, {zipFrame.GetUID()}), kSuccess);
    TagLinkRun(zipStory, 0, 7, "Zip", "1");
    ActionFrameAttrRec blank;
    blank.criteria = {{1, PMString(), 0}};  // blank text
    blank.actions = {{1, PMString(), 0}};   // leaves the page out
    ASSERT_EQ(WriteActionFrameAttrRec(zipFrame, &blank), 0);

    PMString range("1-3");
    QueueMergeJob(MergeResult::kBuildDocument, 0, &range);
    for (int tick = 0; tick < 20; ++tick) {
        ASSERT_EQ(RunMergeJobQueueStep(0), 0) << "tick " << tick;
        if (IsMergeIdle() && GetMergeJobQueueState().queue.empty()) break;
    }
    ASSERT_TRUE(IsMergeIdle());
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);

    InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
    ASSERT_EQ(pages->GetPageCount(), 3) << Dump(b.Document());
    // Each page's greeting with its table, and its zip code, by the stories of the page's frames.
    std::vector<std::string> letters, zips;
    for (const UID uid : TextUtils::GetStories(b.DB())) {
        const UIDRef s(b.DB(), uid);
        const std::string text = StoryText(s);
        if (text.rfind("Dear ", 0) == 0) letters.push_back(text.substr(0, text.find('\r')) + ": " + Tables(s));
        InterfacePtr<ITextModel> m(s, IID_ITEXTMODEL);
        if (m && !m->GetFrames().empty() && text.rfind("Dear ", 0) != 0) zips.push_back(text);
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, (std::vector<std::string>{"Dear Ann: Street|12 Quay St, Town|Leeds", "Dear Ben: Town|York",
                                                 "Dear Cara: Street|9 Bridge Rd"}));
    std::sort(zips.begin(), zips.end());
    EXPECT_EQ(zips, (std::vector<std::string>{"", "LS1 4AP", "T12"}));

    // Ben's page (the second) is left out: the third page numbers on from it.
    InterfacePtr<ISectionList> sections(b.Document(), IID_ISECTIONLIST);
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->GetPageNumber(0), 1);
    EXPECT_EQ(sections->GetPageNumber(1), 2);
    EXPECT_EQ(sections->GetPageNumber(2), 2) << "a section starts after the page left out, numbered on from it";
    EXPECT_TRUE(GetActionFrameLists().run.empty());
}

}  // namespace

}  // namespace ActionFrameBuildIntegrationTestFile
