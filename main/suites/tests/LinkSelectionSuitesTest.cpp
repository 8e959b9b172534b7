// The concrete link suites asked straight from the selection: the frame suite's links (an item that cannot take
// one is alerted and skipped, the first linked item is read, links come off), the incoming status that stops
// every change, and the table suite's merged cell changed once.
#include "main/suites/LinkSelectionSuites.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/text/ITextModel.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/TarrowChartTags.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace LinkSelectionSuitesTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Each test selects something first and then asks the selection for the suite that acts on it, so
// the calls under test run on the same objects a user's selection would give. The helpers keep no
// state of their own: the selection manager is looked up from the session on each call.
class LinkSelectionSuitesTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure is
        // tested here before any global is touched.
        if (HasFatalFailure()) return;
        // The status lives in a global that outlasts a single test; it is cleared so that each
        // test here starts from 0.
        GetEngineGlobals().engineStatus = 0;
    }
    static InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    }
    // The suite is looked up by its kDefaultIID and the result is cast without a check, so Suite
    // must be the very interface that ID names. The tests assert the pointer before using it.
    template <typename Suite>
    static InterfacePtr<Suite> Concrete()
    {
        return InterfacePtr<Suite>(static_cast<Suite*>(Selection()->QueryConcreteSuite(Suite::kDefaultIID)));
    }
    // The list takes its database from the first item and keeps only the UIDs of the rest. It
    // therefore needs at least one item, and all items must come from one database.
    static UIDList ListOf(std::initializer_list<UIDRef> items)
    {
        UIDList list(items.begin()->GetDataBase());
        for (const UIDRef& item : items) list.Append(item.GetUID());
        return list;
    }
};

TEST_F(LinkSelectionSuitesTest, TheFrameSuitePutsReadsAndRemovesLinks)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef third = b.Frame(b.Page(0), {0, 60, 50, 110});
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("no item"), &story), kSuccess);
    Selection()->SelectItems(ListOf({first, third}));
    InterfacePtr<IORVSSuiteFrame> suite = Concrete<IORVSSuiteFrame>();
    ASSERT_TRUE(suite);

    // A story is no page item and cannot keep a link: one alert, the others get it all the same.
    const VariableLinkInfo link = MakeTextLink("L", "5");
    // The expectation has to stand before the call that raises the alert. The refused story does
    // not make the call fail: the result is still 0.
    UI().ExpectAlert("The data tag could not be applied.", 1);
    EXPECT_EQ(suite->ApplySequence(ListOf({first, story, third}), &link, 0), 0);
    // FrameLinkText gives a link as name=key, so name L with key 5 reads "L=5"; a frame without a
    // link reads "-".
    EXPECT_EQ(FrameLinkText(first), "L=5");
    EXPECT_EQ(FrameLinkText(third), "L=5");

    // The first linked item in list order is read.
    const VariableLinkInfo other = MakeTextLink("M", "6");
    ASSERT_EQ(suite->ApplySequence(ListOf({third}), &other, 0), 0);
    VariableLinkInfo read;
    // The caller supplies the handle for the auxiliary keys. Both reads below share it, and it is
    // disposed of once after the last one.
    read.auxKeys = MemNewHandle(0);
    // The two frames now carry different links, M=6 on third and L=5 on first, so the answer shows
    // which was taken. The story in front has no link and is passed over, and third comes before
    // first in the list.
    EXPECT_EQ(suite->ReadLink(ListOf({story, third, first}), 0, &read, 0), 0);
    EXPECT_EQ(LinkNameAndKey(read), "M=6");

    EXPECT_EQ(suite->RemoveLinks(ListOf({first, third}), 1, 0), 0);
    EXPECT_EQ(FrameLinkText(first), "-");
    EXPECT_EQ(FrameLinkText(third), "-");
    EXPECT_EQ(Selection()->GetLayoutSelection().Length(), 2) << "reselected";
    // Finding no link is not an error: the call returns 0 and the absence is told by status -1 in
    // the record.
    EXPECT_EQ(suite->ReadLink(ListOf({first, third}), 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1) << "no item has a link";
    MemDisposeHandle(read.auxKeys);

    // The items of the selection are their owning frames.
    UIDList selected;
    EXPECT_EQ(suite->GetSelectedItems(selected, 1, 0), 0);
    EXPECT_EQ(selected.Length(), 2);
}

TEST_F(LinkSelectionSuitesTest, AnIncomingStatusStopsEveryChange)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 100}, FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("linked text"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    TagLinkRun(story, 0, 6, MakeTextLink("t", "1"));
    const VariableLinkInfo frameLink = MakeTextLink("f", "1");
    ASSERT_EQ(SetFrameLinkInfo(frame, &frameLink), 0);
    ChangeKeysParams params;
    // The key is length-prefixed: key[0] holds the count of characters and the text starts at
    // key[1], so this is the one-character key X.
    params.key[0] = 1;
    params.key[1] = 'X';

    Selection()->SelectItems(ListOf({frame}));
    InterfacePtr<IORVSSuiteFrame> frames = Concrete<IORVSSuiteFrame>();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->ChangeKeysInItems(ListOf({frame}), 0, &params, 17, nullptr), 17);
    EXPECT_EQ(frames->ApplySequence(ListOf({frame}), &frameLink, 17), 17);
    EXPECT_EQ(frames->RemoveLinks(ListOf({frame}), 0, 17), 17);
    EXPECT_EQ(frames->ChangeKeysInItems(ListOf({frame}), 0, nullptr, 0, nullptr), 0) << "no key, no change";
    // One look covers the calls above: a changed key would read "f=X" and a removed link "-".
    EXPECT_EQ(FrameLinkText(frame), "f=1");

    // The text suite is asked for only after the selection has moved from the frame to the text.
    // The range 0 to 6 is the word "linked", the run tagged above.
    Selection()->SelectText(story, 0, 6);
    InterfacePtr<IORVSSuiteText> text = Concrete<IORVSSuiteText>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->ChangeKeysInRange(0, 6, 0, &params, 17, nullptr), 17);
    EXPECT_EQ(text->ChangeKeysInRange(0, 6, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(TextLinkText(story, 0), "t=1");
    // The same range and parameters with status 0 do change the key, which shows that the status
    // alone held the earlier call back.
    EXPECT_EQ(text->ChangeKeysInRange(0, 6, 0, &params, 0, nullptr), 0);
    EXPECT_EQ(TextLinkText(story, 0), "t=X");
}

// Chart tags on the selected frames: the first tagged frame of the list is read, a tag of the other product mode
// is not seen, Assign puts the record on every frame, removal takes every tag off.
TEST_F(LinkSelectionSuitesTest, TheFrameSuiteAppliesReadsAndRemovesChartTags)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef second = b.Frame(b.Page(0), {0, 60, 50, 110});
    const UIDRef pricing = b.Frame(b.Page(0), {0, 120, 50, 170});
    ChartTagRecord tag;
    // Presence 0 marks a record that holds a tag; the reads below give -1 when none is found. The
    // name is length-prefixed like the keys: 2, then C and 7.
    tag.presence = 0;
    tag.name[0] = 2;
    tag.name[1] = 'C';
    tag.name[2] = '7';
    tag.position = 3;
    Ptr block = nullptr;
    ASSERT_EQ(CopyChartTagRecord(tag, &block, 0), 0);
    // The tag data calls return 1 on success, unlike the suite methods and CopyChartTagRecord,
    // which return 0.
    ASSERT_EQ(SetFrameTagDataEntry(second, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                   ProductMode::kMerge), 1);
    // The second entry gets a block of its own instead of sharing the one already handed over for
    // the first.
    ASSERT_EQ(CopyChartTagRecord(tag, &block, 0), 0);
    ASSERT_EQ(SetFrameTagDataEntry(pricing, kMainPageItemKind, kChartTagEntry, block, kChartTagRecordSize,
                                   ProductMode::kPricing), 1);

    Selection()->SelectItems(ListOf({first, second, pricing}));
    InterfacePtr<IORVSSuiteFrame> frames = Concrete<IORVSSuiteFrame>();
    ASSERT_TRUE(frames);
    ChartTagRecord read;
    // The first frame has no tag yet, so the record must come from the second.
    EXPECT_EQ(frames->ReadChartTag(ListOf({first, second}), 0, &read, 0), 0);
    EXPECT_EQ(read.presence, 0);
    EXPECT_EQ(read.name[0], 2);
    EXPECT_EQ(read.name[2], '7');
    EXPECT_EQ(read.position, 3);
    EXPECT_EQ(frames->ReadChartTag(ListOf({first, pricing}), 0, &read, 0), 0);
    EXPECT_EQ(read.presence, -1) << "the other mode's tag is not this mode's";
    // Presence is set back to 0 before each of the next two reads, so that the -1 is known to be
    // written by the call and not left from the one before. With a single frame in the list there
    // is no next or previous tag to find.
    read.presence = 0;
    EXPECT_EQ(frames->ReadNextChartTag(ListOf({second}), 0, &read, 0), 0);
    EXPECT_EQ(read.presence, -1);
    read.presence = 0;
    EXPECT_EQ(frames->ReadPreviousChartTag(ListOf({second}), 0, &read, 0), 0);
    EXPECT_EQ(read.presence, -1);

    // The name becomes C8, so the second frame's old C7 can be told from the newly applied record.
    tag.name[2] = '8';
    EXPECT_EQ(frames->ApplyChartTag(ListOf({first, second}), 0, &tag, 17), 17);
    EXPECT_EQ(frames->ApplyChartTag(ListOf({first, second}), 0, &tag, 0), 0);
    for (const UIDRef& item : {first, second}) {
        Ptr stored = nullptr;
        int32_t length = 0;
        ASSERT_EQ(GetFrameTagDataEntry(item, kMainPageItemKind, kChartTagEntry, &stored, &length, ProductMode::kMerge), 1);
        EXPECT_EQ(length, kChartTagRecordSize);
        EXPECT_EQ(DecodeChartTagRecord(reinterpret_cast<const uint8_t*>(stored), length).name[2], '8');
        // The block returned by the lookup is disposed of here, after the record has been decoded
        // from it.
        MemDisposePtr(stored);
    }
    EXPECT_EQ(frames->RemoveChartTags(ListOf({first, second, pricing}), 1, 0), 0);
    EXPECT_EQ(Entry(first, kMainPageItemKind, "AQMq"), "-");
    EXPECT_EQ(Entry(second, kMainPageItemKind, "AQMq"), "-");
    // The pricing frame was in the removal list too, so its tag is kept because of its mode and
    // not because it was left out.
    EXPECT_NE(Entry(pricing, kMainPageItemKind, "AQMq", ProductMode::kPricing), "-") << "only this mode's tags go";
    EXPECT_EQ(Selection()->GetLayoutSelection().Length(), 3) << "the items are selected again";
}

TEST_F(LinkSelectionSuitesTest, TheTextAndFrameSuitesProofTheirLinksInOneStepEach)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 100}, FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Hello Anna and Bo"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    // Positions count from 0: "Anna" is the four characters from 6, and "Bo" the two from 15.
    TagLinkRun(story, 6, 4, MakeTextLink("First", "1"));
    TagLinkRun(story, 15, 2, MakeTextLink("Second", "3"));
    const UIDRef box = b.Frame(b.Page(0), {0, 120, 200, 200}, FrameType::kTextFrame);
    UIDRef boxed;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("box"), &boxed), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(boxed, {box.GetUID()}), kSuccess);
    // Here the link sits on the frame itself and not on a run of its text.
    const VariableLinkInfo boxLink = MakeTextLink("Box", "2");
    ASSERT_EQ(SetFrameLinkInfo(box, &boxLink), 0);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // The model is fetched anew on each call, so the text is the story's current one. It ends with
    // the story's closing carriage return, which the expected strings include.
    const auto text = [&story] {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF16();
    };

    // The insertion point in the first link: that link alone, the one after it stays.
    Selection()->SelectText(story, 7, 0);
    InterfacePtr<IORVSSuiteText> texts = Concrete<IORVSSuiteText>();
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->ProofRange(7, 0, 0, 17), 17) << "an incoming status proofs nothing";
    EXPECT_EQ(text(), u"Hello Anna and Bo\r");
    EXPECT_EQ(texts->ProofRange(7, 0, 0, 0), 0);
    // Position 7 lies inside the run from 6 to 10, so "Anna" gives way to the link's name; the run
    // at 15 is not touched and "Bo" stays.
    EXPECT_EQ(text(), u"Hello \u00abFirst\u00bb and Bo\r");
    // The count is taken after the text was proofed, so the difference below belongs to ProofItems
    // alone.
    const size_t steps = processor->GetUndoNames().size();

    Selection()->SelectItems(ListOf({box}));
    InterfacePtr<IORVSSuiteFrame> frames = Concrete<IORVSSuiteFrame>();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->ProofItems(ListOf({box}), 1, 0), 0);
    InterfacePtr<ITextModel> boxModel(boxed, IID_ITEXTMODEL);
    // Proofing a linked frame replaces the text of the story inside it, here "box", with the
    // link's name and key and a frame mark.
    EXPECT_EQ(boxModel->GetAllText().GetUTF16(), u"\u00abBox(2)\u00bb [frame]\r");
    EXPECT_EQ(processor->GetUndoNames().size(), steps + 1) << "one undo step for the items";
}

TEST_F(LinkSelectionSuitesTest, ACellMergedAcrossTheSelectedColumnsIsChangedOnce)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 300, 200}, FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("x"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 3, &table), kSuccess);
    // The merge joins columns 0 and 1 of row 0; column 2 stays a separate cell.
    ASSERT_EQ(TextCmdUtils::MergeCells(table, {0, 0, 1, 2}), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    // The cell is asked for at column 1, the second grid position the merge covers, and its story
    // is the one that gets the link.
    const UIDRef merged(table.GetDataBase(), model->GetCellAt(0, 1)->story);
    ASSERT_EQ(TextCmdUtils::InsertText(merged, 0, PMString("wide")), kSuccess);
    TagLinkRun(merged, 0, 4, MakeTextLink("w", "1"));
    // Column 2 lies outside the selected columns 0 and 1, so this link must keep its key.
    const UIDRef outside(table.GetDataBase(), model->GetCellAt(0, 2)->story);
    ASSERT_EQ(TextCmdUtils::InsertText(outside, 0, PMString("side")), kSuccess);
    TagLinkRun(outside, 0, 4, MakeTextLink("s", "1"));

    Selection()->SelectCells(table, 0, 0, 2, 2);
    InterfacePtr<IORVSSuiteTable> suite = Concrete<IORVSSuiteTable>();
    ASSERT_TRUE(suite);
    // The area starts as "no area", so the comparison below proves that the suite filled it in.
    CellArea area = kNoCellArea;
    EXPECT_EQ(suite->GetCellSelection(area, 0), 0);
    EXPECT_EQ(area, (CellArea{0, 0, 2, 2}));
    int32_t changed = 0;
    ChangeKeysParams params;
    params.key[0] = 1;
    params.key[1] = 'C';
    // The suite counts through this pointer, so the counter starts at 0 and must outlive the call.
    params.changed = &changed;
    EXPECT_EQ(suite->ChangeKeysInCellRange(area, 0, &params, 0, nullptr), 0);
    EXPECT_EQ(TextLinkText(merged, 0), "w=C");
    EXPECT_EQ(TextLinkText(outside, 0), "s=1");
    // The range covers the merged cell at (0,0) and at (0,1). Changing it once per grid position
    // would count 2.
    EXPECT_EQ(changed, 1);
}

}  // namespace

}  // namespace LinkSelectionSuitesTestFile
