// Deleting orphaned stories: which stories count (not those shown by a frame, a cell's or a path's text), the
// question and its No, one undoable step per story, and a refused deletion told with the number really deleted.
#include "main/document/OrphanedStories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"

#include "host/doc/Command.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

namespace OrphanedStoriesTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Refuses the deletion of one story.
class RefuseDeletion : public ICommandInterceptor {
public:
    explicit RefuseDeletion(UID story) : fStory(story) { Install(); }
    ~RefuseDeletion() override { Deinstall(); }
    IPMUnknown* QueryInterface(InterfaceID id) const override
    {
        return id == IID_ICOMMANDINTERCEPTOR ? const_cast<RefuseDeletion*>(this) : nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    int32_t InterceptProcessCommand(ICommand* command) override
    {
        InterfacePtr<ITextEditCmdData> data(command, IID_ITEXTEDITCMDDATA);
        if (data && data->operation == ITextEditCmdData::Operation::kDeleteStory && data->target.GetUID() == fStory)
            return kCommandRefused;
        return kLetCommandRun;
    }
    int32_t InterceptScheduleCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRunScheduledCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRedoCommand(ICommand*) override { return kLetCommandRun; }
    void Install() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        processor->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        processor->DeinstallInterceptor(this);
    }

private:
    UID fStory;
};

class OrphanedStoriesTest : public StoryDocumentTest {
protected:
    UIDRef shown, onPath;
    std::vector<UID> orphans;

    // A story shown by a text frame, the text on a spline's path, and the orphans (three unless told).
    void Build(DocumentBuilder& b, int orphanCount = 3)
    {
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        shown = StoryIn(b, u"shown", {frame});
        const UIDRef spline = b.Frame(b.Page(0), {36, 200, 300, 260});
        ASSERT_EQ(TextOnPathUtils::NewTextOnPath(spline, &onPath), kSuccess);
        for (int i = 0; i < orphanCount; ++i) orphans.push_back(StoryIn(b, u"lost", {}).GetUID());
    }
    static std::vector<UID> Stories(const DocumentBuilder& b)
    {
        std::vector<UID> stories = TextUtils::GetStories(b.DB());
        std::sort(stories.begin(), stories.end());
        return stories;
    }
    std::vector<UID> Kept(std::vector<UID> extra = {}) const
    {
        extra.push_back(shown.GetUID());
        extra.push_back(onPath.GetUID());
        std::sort(extra.begin(), extra.end());
        return extra;
    }
};

TEST_F(OrphanedStoriesTest, OnlyStoriesNoFrameCellOrPathShowsAreOrphans)
{
    DocumentBuilder b;
    Build(b);
    EXPECT_EQ(FindOrphanedStories(b.Document()), orphans);

    // A table's cells have stories of their own that no frame shows.
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(shown, 0, 2, 2, &table), kSuccess);
    ASSERT_EQ(Stories(b).size(), 2u + orphans.size() + 4u);
    EXPECT_EQ(FindOrphanedStories(b.Document()), orphans);
}

TEST_F(OrphanedStoriesTest, NoOrphansNoQuestion)
{
    DocumentBuilder b;
    Build(b, 0);
    UI().ExpectAlert("no orphaned stories", 1);
    const OrphanedStoryDeletion outcome = DeleteOrphanedStories(b.Document(), Confirmation::kAsk);
    EXPECT_EQ(outcome.found, 0);
    EXPECT_FALSE(outcome.asked);
    EXPECT_EQ(Stories(b), Kept());
}

TEST_F(OrphanedStoriesTest, AnswerNoKeepsThem)
{
    DocumentBuilder b;
    Build(b);
    UI().ExpectAlert("3 stories are not shown", 2);
    const OrphanedStoryDeletion outcome = DeleteOrphanedStories(b.Document(), Confirmation::kAsk);
    EXPECT_EQ(outcome.found, 3);
    EXPECT_TRUE(outcome.asked);
    EXPECT_FALSE(outcome.confirmed);
    EXPECT_EQ(outcome.deleted, 0);
    EXPECT_EQ(Stories(b), Kept(orphans));
}

TEST_F(OrphanedStoriesTest, EachDeletionIsAStepOfItsOwn)
{
    DocumentBuilder b;
    Build(b);
    UI().ExpectAlert("3 stories are not shown", 1);
    UI().ExpectAlert("3 orphaned stories were deleted", 1);
    const OrphanedStoryDeletion outcome = DeleteOrphanedStories(b.Document(), Confirmation::kAsk);
    EXPECT_EQ(outcome.deleted, 3);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(Stories(b), Kept());
    EXPECT_EQ(Dump(b.Document()).find("lost"), std::string::npos);
    const std::vector<PMString> steps = Processor()->GetUndoNames();
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = steps.size() - 3; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].GetUTF8String(), kDeleteOrphansSequenceName);

    // The last step deleted the first orphan (the walk runs from the last story to the first).
    EXPECT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Stories(b), Kept({orphans[0]}));
    EXPECT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Stories(b), Kept({orphans[0], orphans[1]}));
}

TEST_F(OrphanedStoriesTest, ARefusedDeletionIsReportedWithTheNumberDeleted)
{
    DocumentBuilder b;
    Build(b);
    // The refused story is the first one deleted: a report from the last command alone would call it success.
    RefuseDeletion refuse(orphans[2]);
    UI().ExpectAlert("3 stories are not shown", 1);
    UI().ExpectAlert("1 orphaned stories could not be deleted; 2 were deleted", 1);
    const OrphanedStoryDeletion outcome = DeleteOrphanedStories(b.Document(), Confirmation::kAsk);
    EXPECT_EQ(outcome.found, 3);
    EXPECT_EQ(outcome.deleted, 2);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(Stories(b), Kept({orphans[2]}));
}

}  // namespace

}  // namespace OrphanedStoriesTestFile
