// Graphic frames turned into text frames by one undoable command: the content goes, a column holder and a new
// empty story come; anything that is no graphic frame fails the command and nothing changes.
#include <gtest/gtest.h>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace TextFrameConversionTestFile {

namespace {

class TextFrameConversionTest : public DocumentFixture {
protected:
    // An object without frame data counts as kPath, so it can pass neither for a text frame nor
    // for a graphic frame in the checks below.
    static IGraphicFrameData::FrameType TypeOf(const UIDRef& frame)
    {
        InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
        return data ? data->GetFrameType() : IGraphicFrameData::FrameType::kPath;
    }
    // -1 tells an object without a hierarchy from a frame that has no children.
    static int32_t Children(const UIDRef& frame)
    {
        InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
        return hierarchy ? hierarchy->GetChildCount() : -1;
    }
};

TEST_F(TextFrameConversionTest, GraphicFramesBecomeEmptyTextFramesInOneStep)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 110, 60});
    const UIDRef second = b.Frame(b.Page(0), {10, 100, 110, 160});
    // Stories are counted against this number, so the test does not depend on what a new document
    // already holds.
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();
    ASSERT_EQ(TextCmdUtils::ConvertToTextFrames(UIDList(b.DB(), {first.GetUID(), second.GetUID()})), kSuccess);
    for (const UIDRef& frame : {first, second}) {
        EXPECT_EQ(TypeOf(frame), IGraphicFrameData::FrameType::kTextFrame);
        const UID story = TextUtils::StoryOfFrame(b.DB(), frame.GetUID());
        ASSERT_NE(story, kInvalidUID);
        InterfacePtr<ITextModel> model(b.DB(), story, IID_ITEXTMODEL);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->TotalLength(), 1);  // the final paragraph return alone
    }
    // Each frame got a story of its own; a story shared by both would add just one.
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore + 2);

    // A single undo must bring back both frames, which shows that the conversion of the whole list
    // is one step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    for (const UIDRef& frame : {first, second}) {
        EXPECT_EQ(TypeOf(frame), IGraphicFrameData::FrameType::kGraphicFrame);
        // The column holder that came with the conversion is gone again as well.
        EXPECT_EQ(Children(frame), 0);
    }
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
}

TEST_F(TextFrameConversionTest, AnythingButAGraphicFrameFailsTheWholeCommand)
{
    DocumentBuilder b;
    const UIDRef graphic = b.Frame(b.Page(0), {10, 10, 110, 60});
    const UIDRef text = b.Frame(b.Page(0), {10, 100, 110, 160}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef path = b.Frame(b.Page(0), {10, 200, 110, 260}, IGraphicFrameData::FrameType::kPath);
    // The graphic frame stands first in each list, so the command meets an item it could convert
    // before the one it must refuse, and may still not leave it converted. The same frame serves
    // all three rounds, so a change left by one would show.
    for (const UIDRef& other : {text, path, b.Page(0)}) {
        EXPECT_NE(TextCmdUtils::ConvertToTextFrames(UIDList(b.DB(), {graphic.GetUID(), other.GetUID()})), kSuccess);
        EXPECT_EQ(TypeOf(graphic), IGraphicFrameData::FrameType::kGraphicFrame);
    }
    // An empty list is a failure too, not a success that does nothing.
    EXPECT_NE(TextCmdUtils::ConvertToTextFrames(UIDList(b.DB())), kSuccess);
}

}  // namespace

}  // namespace TextFrameConversionTestFile
