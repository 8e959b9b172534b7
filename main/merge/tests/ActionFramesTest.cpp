// Action frames at run time over a three-page document: the story list of a story's action frames, the run list
// of a merge step, and the page action that ApplyActionFrames hands each page whose frames' criteria held.
#include "main/merge/ActionFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/DocumentPasses.h"

namespace ActionFramesTestFile {

namespace {

// Drives action frames through collecting and applying on a real three-page document. TextFrame
// gives a frame its own story and, when criteria are passed, a stored record, and remembers the
// story in stories. A step then takes two calls per story, BuildActionFrameList to fill the story
// list and AppendStoryActionFrames to move it to the run list, followed by one ApplyActionFrames
// for the document. The lists live outside the fixture and are read through GetActionFrameLists,
// so several tests also check that a step leaves them empty.
class ActionFramesTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        DocumentSetup setup;
        setup.pageCount = 3;
        builder = std::make_unique<DocumentBuilder>(setup);
    }
    void TearDown() override
    {
        // The document goes first, while the environment that the base class set up still stands.
        builder.reset();
        MainDocumentTest::TearDown();
    }

    // A text frame on the page running a story of its own with the text; with a record when criteria are given.
    UIDRef TextFrame(int32_t page, const std::u16string& text, std::vector<AttrListItem> criteria = {},
                     int32_t action = 1, UIDRef* storyOut = nullptr)
    {
        const UIDRef frame = builder->Frame(builder->Page(page), {36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(builder->Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        // Without criteria the frame stays plain, which the tests use both for stories that have
        // no action frames and for evaluating a criterion passed in directly.
        if (!criteria.empty()) {
            AttrRec record;
            record.criteria = std::move(criteria);
            record.actions = {{action, PMString(), 0}};
            EXPECT_EQ(WriteActionFrameAttrRec(frame, &record), 0);
        }
        stories.push_back(story);
        if (storyOut) *storyOut = story;
        return frame;
    }
    // Collects every story as the text merge does and applies the step: the pages handed to the page action.
    std::vector<int32_t> ApplyStep(int32_t* result = nullptr)
    {
        // Stories are collected in the order TextFrame created them, not in page order; the page
        // order the tests expect depends on this.
        for (const UIDRef& story : stories) {
            // The 1 asks for the frames to be collected, where 0 would only count them; the count
            // output may be null.
            EXPECT_EQ(BuildActionFrameList(story, 1, nullptr), 0);
            EXPECT_EQ(AppendStoryActionFrames(), 0);
        }
        std::vector<int32_t> pages;
        // The callback's 0 lets the page loop go on; any other answer would end it, as the test
        // with 7 shows.
        const int32_t answer = ApplyActionFrames(builder->Document(), [&pages](const UIDRef&, int32_t page) {
            pages.push_back(page);
            return 0;
        });
        if (result) *result = answer;
        return pages;
    }

    std::unique_ptr<DocumentBuilder> builder;
    std::vector<UIDRef> stories;
};

// The first number is the criterion kind: 1 and 3 test for blank text, 2 for text containing the
// argument.
const AttrListItem kBlank{1, PMString(), 0};
const AttrListItem kBlankToo{3, PMString(), 0};
const AttrListItem kContainsAbc{2, PMString("abc"), 0};

TEST_F(ActionFramesTest, CriteriaTestTheFramesTextWithoutTheClosingParagraphMark)
{
    struct Case {
        const char* why;
        std::u16string text;
        AttrListItem criterion;
        bool matched;
    };
    // Even a story made from empty text ends in a paragraph mark, so the blank and empty rows hold
    // only if that mark is left out. The blank row also has a return inside the text and an em
    // space (U+2003), which both count as blank.
    const Case cases[] = {
        {"contains, exact", u"xabcx", kContainsAbc, true},
        {"contains is case-sensitive", u"ABC", kContainsAbc, false},
        {"spaces, tabs and returns are blank", u" \t\r \u2003", kBlank, true},
        {"kind 3 is the same test as kind 1", u"\t", kBlankToo, true},
        {"the story's closing mark alone is empty", u"", kBlank, true},
        {"text is not blank", u" a ", kBlank, false},
        {"kind 0 never holds", u"", AttrListItem{0, PMString(), 0}, false},
        {"an unknown kind is ignored", u"", AttrListItem{9, PMString(), 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The frame carries no record; the criterion goes straight to the evaluator, so a row
        // tests one criterion and nothing of the storing or collecting.
        const UIDRef frame = TextFrame(0, c.text);
        int16_t matched = 0;
        EXPECT_EQ(EvaluateActionFrameCriteria(frame, {c.criterion}, matched), 0);
        EXPECT_EQ(matched, c.matched ? 1 : 0);
    }
}

TEST_F(ActionFramesTest, MatchedPagesAreLeftOutOnceEachInPageOrderOfFirstMeeting)
{
    // Page 2 matches first. Page 0 fails on its first frame, matches on "xabcx" and matches again
    // on "abc" without being listed twice. Page 1 holds "full", which is neither blank nor
    // contains "abc", so it stays out. The answer is {2, 0}.
    TextFrame(2, u"", {kBlank});
    TextFrame(0, u"no match here", {kBlank});
    TextFrame(0, u"xabcx", {kContainsAbc});  // the same page, matched
    TextFrame(0, u"abc", {kContainsAbc});
    TextFrame(1, u"full", {kBlank, kContainsAbc});
    int32_t result = -1;
    EXPECT_EQ(ApplyStep(&result), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(result, 0);
    const ActionFrameLists& lists = GetActionFrameLists();
    EXPECT_TRUE(lists.story.empty() && lists.run.empty() && lists.pages.empty() && lists.pageSlots.empty());
}

TEST_F(ActionFramesTest, OnlyTheFirstActionOfKind1ChangesAPage)
{
    // The four frames are empty and so meet the blank criterion; the action kind alone keeps page
    // 0 from being handed over.
    for (const int32_t action : {2, 3, 4, 0}) TextFrame(0, u"", {kBlank}, action);
    EXPECT_TRUE(ApplyStep().empty());
    EXPECT_TRUE(GetActionFrameLists().pages.empty());
}

TEST_F(ActionFramesTest, StoriesWithoutActionFramesAddNothingAndAnEmptyStepDoesNothing)
{
    UIDRef story;
    TextFrame(0, u"", {}, 1, &story);
    // The count starts at 5 to show that it is added to, not set: it stays 5 for a story without
    // action frames and becomes 6 after the story with one.
    int32_t count = 5;
    EXPECT_EQ(BuildActionFrameList(story, 1, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(GetActionFrameLists().story.empty());
    bool called = false;
    EXPECT_EQ(ApplyActionFrames(builder->Document(), [&called](const UIDRef&, int32_t) { return called = true, 0; }), 0);
    EXPECT_FALSE(called);

    // Counting without collecting leaves the story list empty.
    UIDRef withFrame;
    TextFrame(1, u"", {kBlank}, 1, &withFrame);
    EXPECT_EQ(BuildActionFrameList(withFrame, 0, &count), 0);
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(GetActionFrameLists().story.empty());
}

TEST_F(ActionFramesTest, TheStepKeepsCopiesOfTheRecordsItCollected)
{
    const UIDRef frame = TextFrame(1, u"", {kBlank});
    EXPECT_EQ(BuildActionFrameList(stories[0], 1, nullptr), 0);
    EXPECT_EQ(AppendStoryActionFrames(), 0);
    // Taking the record off the frame after collecting does not change the step.
    EXPECT_EQ(RemoveActionFrameAttrRec(frame), 0);
    std::vector<int32_t> pages;
    EXPECT_EQ(ApplyActionFrames(builder->Document(), [&pages](const UIDRef&, int32_t page) { return pages.push_back(page), 0; }), 0);
    // Page 1 is still handed over, so neither the criteria nor the action was read from the frame
    // again when the step was applied.
    EXPECT_EQ(pages, std::vector<int32_t>{1});
}

TEST_F(ActionFramesTest, AFrameThatIsNoLongerATextFrameStopsTheStepWithNoPageMarked)
{
    TextFrame(0, u"", {kBlank});
    const UIDRef gone = TextFrame(1, u"", {kBlank});
    for (const UIDRef& story : stories) {
        ASSERT_EQ(BuildActionFrameList(story, 1, nullptr), 0);
        AppendStoryActionFrames();
    }
    InterfacePtr<IGraphicFrameData> data(gone, IID_IGRAPHICFRAMEDATA);
    // The type changes after collecting, so the run list still names a frame whose text can no
    // longer be tested.
    data->SetFrameType(IGraphicFrameData::FrameType::kGraphicFrame);
    bool called = false;
    EXPECT_EQ(ApplyActionFrames(builder->Document(), [&called](const UIDRef&, int32_t) { return called = true, 0; }), 1);
    // Page 0's frame comes first and matches, yet its page is not handed over: the criteria of the
    // whole run are tested before the first page action. A failure in that phase therefore changes
    // no page, and the lists are emptied all the same.
    EXPECT_FALSE(called);
    const ActionFrameLists& lists = GetActionFrameLists();
    EXPECT_TRUE(lists.story.empty() && lists.run.empty() && lists.pages.empty());
}

TEST_F(ActionFramesTest, APageActionThatFailsStopsThePageLoopWithItsResult)
{
    TextFrame(0, u"", {kBlank});
    TextFrame(1, u"", {kBlank});
    for (const UIDRef& story : stories) {
        BuildActionFrameList(story, 1, nullptr);
        AppendStoryActionFrames();
    }
    std::vector<int32_t> pages;
    // Both pages matched, but the callback answers 7 on page 0, so page 1 is not visited and 7
    // becomes the result of the step.
    EXPECT_EQ(ApplyActionFrames(builder->Document(), [&pages](const UIDRef&, int32_t page) { return pages.push_back(page), 7; }), 7);
    EXPECT_EQ(pages, std::vector<int32_t>{0});
    EXPECT_TRUE(GetActionFrameLists().run.empty());
}

}  // namespace

}  // namespace ActionFramesTestFile
