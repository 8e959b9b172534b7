/*
 * Checks how tags are written to frames, read back and removed, and that the adornment comes and
 * goes with the tag. The tests write through DravelFit::WriteTags, where a null slug clears, and
 * look at the result through ReadItemTag, which takes a null output when only the presence of a
 * valid tag matters. WriteTags returns 0 for success even for a slug that ReadItemTag then
 * refuses, so validity shows on reading, not on writing.
 */
#include <gtest/gtest.h>

#include "host/doc/IPageItemAdornmentList.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelFrameTag.h"
#include "textfit/tests/DravelFixture.h"

namespace DravelFrameTagTestFile {

namespace {

class DravelFrameTagTest : public DravelFixture {
protected:
    static bool Adorned(const UIDRef& frame)
    {
        InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
        return adornments && adornments->HasAdornment(kDravelFrameTagAdornmentBoss);
    }
    // Gives the whole list, because a doubled adornment would look the same as a single one to
    // Adorned.
    static std::vector<ClassID> Adornments(const UIDRef& frame)
    {
        InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
        return adornments ? adornments->GetAdornments() : std::vector<ClassID>();
    }
};

TEST_F(DravelFrameTagTest, TaggingSetsTheTagAndTheAdornmentOnceAndUndoPutsBackTheOldTags)
{
    DocumentBuilder b;
    const UIDRef first = TextFrame(b, 100, 16, 0, 10);
    const UIDRef second = TextFrame(b, 100, 16, 0, 50);
    const UIDRef third = TextFrame(b, 100, 16, 0, 90);
    Story(b, "one", {first});
    Story(b, "two", {second});
    Story(b, "three", {third});
    prm before = DefaultFitParameters();
    before.fitMode = kFitGrow;
    const dravelslug old = MakeDravelSlug(before, 6);
    // The second frame gets a tag of its own first, so the later write over three frames both adds
    // tags and replaces one.
    ASSERT_EQ(DravelFit::WriteTags(UIDList(second), &old), 0);
    EXPECT_EQ(Processor()->GetUndoNames().back(), PMString("F4BCmdSetTag"));

    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 2);
    UIDList all(b.DB());
    for (const UIDRef& frame : {first, second, third}) all.Append(frame.GetUID());
    ASSERT_EQ(DravelFit::WriteTags(all, &slug), 0);
    dravelslug read;
    for (const UIDRef& frame : {first, second, third}) {
        ASSERT_TRUE(DravelFit::ReadItemTag(frame, &read));
        EXPECT_EQ(read.presetNumber, 3);
        EXPECT_EQ(read.parameters.fitMode, kFitShrink);
        EXPECT_EQ(Adornments(frame).size(), 1u) << "a frame tagged twice carries one adornment";
    }

    // One undo step covers the whole list. The first and third frames become untagged again, while
    // the second returns to its grow mode and preset 7 (argument 6 plus 1) and keeps the adornment
    // it had before the write.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(DravelFit::ReadItemTag(first, nullptr));
    EXPECT_FALSE(Adorned(first));
    ASSERT_TRUE(DravelFit::ReadItemTag(second, &read));
    EXPECT_EQ(read.parameters.fitMode, kFitGrow);
    EXPECT_EQ(read.presetNumber, 7);
    EXPECT_TRUE(Adorned(second));
    EXPECT_FALSE(DravelFit::ReadItemTag(third, nullptr));

    // Clearing takes tag and adornment off; clearing an untagged frame changes nothing.
    ASSERT_EQ(DravelFit::WriteTags(UIDList(second), nullptr), 0);
    EXPECT_EQ(Processor()->GetUndoNames().back(), PMString("F4BCmdClrTag"));
    EXPECT_FALSE(DravelFit::ReadItemTag(second, nullptr));
    EXPECT_FALSE(Adorned(second));
    // The undo above left this frame untagged, and clearing it still counts as success.
    ASSERT_EQ(DravelFit::WriteTags(UIDList(first), nullptr), 0);
    EXPECT_TRUE(Adornments(first).empty());
    EXPECT_EQ(DravelFit::WriteTags(UIDList(b.DB()), &slug), 1) << "an empty list";
}

// The second frame of a threaded story carries no tag of its own: the story's tag lives on its first frame.
TEST_F(DravelFrameTagTest, TheTagOfAThreadedStoryLivesOnItsFirstFrame)
{
    DocumentBuilder b;
    const UIDRef first = TextFrame(b, 100, 16, 0, 10);
    const UIDRef second = TextFrame(b, 100, 16, 0, 50);
    const UIDRef story = Story(b, "text", {first, second});
    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 0);
    // Only the second frame is named in the list, yet the tag and its adornment land on the first,
    // where a lookup by frame and one by story both find it.
    ASSERT_EQ(DravelFit::WriteTags(UIDList(second), &slug), 0);
    EXPECT_TRUE(DravelFit::ReadItemTag(first, nullptr));
    EXPECT_TRUE(DravelFit::ReadTextTag(story, nullptr));
    EXPECT_TRUE(Adorned(first));
    EXPECT_FALSE(Adorned(second));
}

// Stored tags of version 5, and tags whose limits the engine refuses, read as absent.
TEST_F(DravelFrameTagTest, AVersion5TagOrOneWithBrokenLimitsReadsAsUntagged)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 100, 16);
    Story(b, "text", {frame});
    dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 0);
    slug.version = 5;
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    EXPECT_FALSE(DravelFit::ReadItemTag(frame, nullptr));
    // Back to a version that is accepted, so that the step of 0 alone makes the next read fail.
    slug.version = 6;
    slug.parameters.blocks[0].step = 0;
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    EXPECT_FALSE(DravelFit::ReadItemTag(frame, nullptr));
    // The step is made valid again so that the version alone decides the last read; a step still
    // at 0 would have the tag refused for its limits.
    slug.parameters.blocks[0].step = 0.01;
    slug.version = 7;
    ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
    EXPECT_TRUE(DravelFit::ReadItemTag(frame, nullptr)) << "only version 5 counts as absent";
}

// The tag goes with the document: saved, closed and opened again it reads the same.
TEST_F(DravelFrameTagTest, TheTagIsSavedWithTheDocument)
{
    const std::string path = PathOf("tagged.indd");
    // Kept outside the block because the builder and its references belong to the document closed
    // there. After reopening, this UID is paired with the new database to find the same frame.
    UID frameUID = kInvalidUID;
    {
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, 100, 16);
        frameUID = frame.GetUID();
        Story(b, "text", {frame});
        const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 8);
        ASSERT_EQ(DravelFit::WriteTags(UIDList(frame), &slug), 0);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
    const UIDRef document = Open(path);
    dravelslug read;
    ASSERT_TRUE(DravelFit::ReadItemTag(UIDRef(document.GetDataBase(), frameUID), &read));
    EXPECT_EQ(read.presetNumber, 9);
    const prm defaults = DefaultFitParameters();
    // Compares the parameters byte for byte, so a field lost or altered by saving shows up even
    // though no line here names it.
    EXPECT_EQ(std::memcmp(&read.parameters, &defaults, sizeof(prm)), 0);
}

}  // namespace

}  // namespace DravelFrameTagTestFile
