// The collections of the report runs over a small document: variable links in a story, in a table cell of that
// story and on frames, each pass order of the link report and the frames-first preference; and the overset
// collection, which lists every frame of an overset story and nothing else.
#include "main/reports/ReportRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkTagTestSupport.h"
#include "main/reports/OversetReport.h"
#include "main/reports/VarLinkReport.h"

namespace ReportRunsTestFile {

namespace {

class ReportRunsTest : public MergeRunFixture {
protected:
    // The definition "People" (fields Key, Name): Name on its field, City on a field the data does not have,
    // Blank on no field and Photo, a picture link, on Name.
    void Define()
    {
        RecordDefinition* definition = UseRecords("People", {"Key", "Name"}, {"Name"}, "K1,Anna\r\n");
        ASSERT_NE(definition, nullptr);
        bool outOfMemory = false;
        ExtractionRecord* city = InsertNewExtractionRecord(fSet, definition, Pv("City").data(), &outOfMemory);
        ExtractionRecord* blank = InsertNewExtractionRecord(fSet, definition, Pv("Blank").data(), &outOfMemory);
        ExtractionRecord* photo = InsertNewExtractionRecord(fSet, definition, Pv("Photo").data(), &outOfMemory);
        ASSERT_TRUE(city && blank && photo);
        Put(city->field, "City");
        Put(photo->field, "Name");
        photo->type = VariableLinkType::kPicture;
    }

    // Page 1: a text frame with "Dear <<Name>> from <<Nope>>" and a one-by-two table whose first cell holds
    // <<City>>, the frame itself linked to Blank; a graphic frame linked to Photo.
    void BuildDocument()
    {
        fBuilder = std::make_unique<DocumentBuilder>();
        DocumentBuilder& b = *fBuilder;
        fTextFrame = b.Frame(b.Page(0), {10, 10, 400, 200}, IGraphicFrameData::FrameType::kTextFrame);
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<Name>> from <<Nope>>\r"), &fStory), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(fStory, {fTextFrame.GetUID()}), kSuccess);
        UIDRef table;
        ASSERT_EQ(TextCmdUtils::NewTable(fStory, 27, 1, 2, &table), kSuccess);
        TagLinkRun(fStory, 5, 8, "Name", "1");
        TagLinkRun(fStory, 19, 8, "Nope", "1");
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        ASSERT_TRUE(model);
        fCellStory = UIDRef(table.GetDataBase(), model->GetCellAt(0, 0)->story);
        ASSERT_EQ(TextCmdUtils::InsertText(fCellStory, 0, PMString("<<City>>")), kSuccess);
        TagLinkRun(fCellStory, 0, 8, "City", "1");
        VariableLinkInfo blank;
        Put(blank.linkName, "Blank");
        ASSERT_EQ(SetFrameLinkInfo(fTextFrame, &blank), 0);
        fPicture = b.Frame(b.Page(0), {10, 250, 100, 350});
        VariableLinkInfo photo;
        Put(photo.linkName, "Photo");
        ASSERT_EQ(SetFrameLinkInfo(fPicture, &photo), 0);
    }

    static std::vector<VarLinkReportRow> Rows()
    {
        std::vector<VarLinkReportRow> rows;
        VarLinkReportRow row;
        for (int32_t i = 0; GetVarLinkReportRow(i, &row) == 1; ++i) rows.push_back(row);
        return rows;
    }
    static std::string T(const char* key) { return TranslateKey(key).GetPlatformString(); }

    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fTextFrame, fStory, fCellStory, fPicture;
};

TEST_F(ReportRunsTest, TheLinkReportFindsLinksInTextTablesAndFramesInEachPassOrder)
{
    Define();
    BuildDocument();
    if (HasFatalFailure()) return;

    // What each link is expected to give: where it sits, and its status and type as the report words them
    // (statuses by the definition above: Nope is not defined, City's field is not in the data, Blank has none).
    struct Expected {
        const char* name;
        UIDRef item;
        int32_t start, length;
        std::string status, type;
        bool framePass;  // found by the frame pass (the items that are not text frames)
    };
    const std::vector<Expected> links = {
        {"Name", fStory, 5, 8, T(kLinkStatusOkKey), T(kLinkTypeTextKey), false},
        {"Nope", fStory, 19, 8, T(kLinkStatusBadTagKey), T(kLinkTypeTextKey), false},
        {"City", fCellStory, 0, 8, T(kLinkStatusBadFieldKey), T(kLinkTypeTextKey), false},
        {"Blank", fTextFrame, -1, -1, T(kLinkStatusUnassignedFieldKey), T(kLinkTypeTextKey) + T(kLinkTypeBoxKey), false},
        {"Photo", fPicture, -1, -1, T(kLinkStatusOkKey), T(kLinkTypePictureKey), true},
    };

    struct Case {
        const char* why;
        PassOrder order;
        uint8_t framesFirst;
        bool textPass, framePass;
    };
    const Case kCases[] = {
        {"both passes, text first", PassOrder::kTextAndFrames, 0, true, true},
        {"both passes, frames first as the preferences say", PassOrder::kTextAndFrames, 1, true, true},
        {"the text pass: stories, their tables and text frames", PassOrder::kTextOnly, 0, true, false},
        {"the frame pass: every item but text frames", PassOrder::kFramesOnly, 1, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearVarLinkReportList();
        GetMergePrefs().framesFirst = c.framesFirst;
        int16_t stop = 0;
        EXPECT_EQ(CollectVarLinkReport(fBuilder->Document(), c.order, &stop, 0), 0);

        const std::vector<VarLinkReportRow> rows = Rows();
        size_t wanted = 0;
        for (const Expected& link : links) {
            const bool inPass = link.framePass ? c.framePass : c.textPass;
            if (!inPass) continue;
            ++wanted;
            SCOPED_TRACE(link.name);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const VarLinkReportRow& r) { return r.linkName == link.name; });
            ASSERT_NE(row, rows.end());
            EXPECT_EQ(row->item, link.item);
            EXPECT_EQ(row->textStart, link.start);
            EXPECT_EQ(row->textLength, link.length);
            EXPECT_EQ(row->statusText, link.status);
            EXPECT_EQ(row->typeText, link.type);
            EXPECT_EQ(row->pageText, "1") << "every link sits on the first page";
        }
        EXPECT_EQ(rows.size(), wanted) << "each link once";
        if (c.textPass && c.framePass) {
            // The pass that runs first adds its links first.
            const bool photoFirst = !rows.empty() && rows.front().linkName == "Photo";
            EXPECT_EQ(photoFirst, c.framesFirst != 0);
        }
    }
    GetMergePrefs().framesFirst = 0;
}

TEST_F(ReportRunsTest, TheLinkReportNeedsADefinitionAndADocumentAndPassesAFailureThrough)
{
    BuildDocument();
    if (HasFatalFailure()) return;
    ClearVarLinkReportList();
    int16_t stop = 0;
    // No current record definition: the visitors cannot be made, and that is the answer.
    EXPECT_EQ(CollectVarLinkReport(fBuilder->Document(), PassOrder::kTextAndFrames, &stop, 0), 1);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
    GetEngineGlobals().engineStatus = 0;

    Define();
    EXPECT_EQ(CollectVarLinkReport(UIDRef(), PassOrder::kTextAndFrames, &stop, 0), kReportNoDocument);
    EXPECT_EQ(CollectVarLinkReport(fBuilder->Document(), PassOrder::kTextAndFrames, &stop, 42), 42);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
    // A stop during the first pass leaves the second one out.
    stop = 1;
    EXPECT_EQ(CollectVarLinkReport(fBuilder->Document(), PassOrder::kTextAndFrames, &stop, 0), 0);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
}

TEST_F(ReportRunsTest, TheOversetCollectionListsEveryFrameOfAnOversetStoryAndNothingElse)
{
    Define();
    fBuilder = std::make_unique<DocumentBuilder>();
    DocumentBuilder& b = *fBuilder;
    // Two small frames threaded over a long story, and a large frame whose text fits.
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 60, 30}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {10, 40, 60, 60}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef fits = b.Frame(b.Page(0), {100, 100, 500, 400}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story, shortStory;
    const std::string text(120, 'w');
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text + " end\r"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID(), second.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Short\r"), &shortStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(shortStory, {fits.GetUID()}), kSuccess);
    AddOversetReportEntry(fits, "left from before", 0, 0, 1, "1");

    RunOversetReportPass(b.Document(), nullptr);
    ASSERT_EQ(CountOversetReportEntries(), 2) << "the list is made anew: both frames of the overset story";
    for (int32_t i = 0; i < 2; ++i) {
        UIDRef frame;
        std::string excerpt;
        int32_t page = 0;
        ASSERT_EQ(GetOversetReportEntry(i, &frame, &excerpt, nullptr, nullptr, &page, nullptr), 1);
        EXPECT_TRUE(frame == first || frame == second);
        EXPECT_EQ(excerpt, text.substr(0, kOversetExcerptLength)) << "the story's first 72 characters";
        EXPECT_EQ(page, 1);
    }
}

}  // namespace

}  // namespace ReportRunsTestFile
