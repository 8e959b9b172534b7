// Spaces beside removed link text: which sides each mode takes, spaces that belong to another link stay, the
// story's start and its thread end.
#include "main/merge/LinkSpaceRemoval.h"

#include <gtest/gtest.h>

#include <string>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

namespace LinkSpaceRemovalTestFile {

namespace {

class LinkSpaceRemovalTest : public MainDocumentTest {
protected:
    UIDRef frame;
    UIDRef story;

    // A text frame whose story holds the text; the ranges given carry links of their own.
    void Make(DocumentBuilder& b, const char* text, std::initializer_list<std::pair<int32_t, int32_t>> links = {})
    {
        frame = b.Frame(b.Page(0), {0, 0, 200, 200}, IGraphicFrameData::FrameType::kTextFrame);
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        int32_t id = 1;
        for (const auto& [start, length] : links) {
            DataTagAttribute tag{kMergeTagAttributeBoss, {}, id++, {0x01}};
            FillTagLabelKey(tag.label, ProductMode::kMerge);
            ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, start, length, {tag.ToTextAttribute()}), kSuccess);
        }
    }
    std::string Text() const
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF8String();
    }
};

TEST_F(LinkSpaceRemovalTest, TheDeletedRangeTakesThePlainSpacesBesideIt)
{
    DocumentBuilder b;
    //          0123456789
    Make(b, "aa LINK bb", {{3, 4}});
    struct Case {
        int16_t before, after;
        int32_t replacement;
        int32_t start, length, counter;
    } cases[] = {
        {0, 0, 0, 3, 4, 10},  // no side asked for
        {1, 0, 0, 2, 5, 10},
        {0, 1, 0, 3, 5, 9},
        {1, 1, 0, 2, 6, 9},
        {1, 1, 3, 2, 5, 10},  // a replacement keeps the space after
    };
    for (const Case& c : cases) {
        int32_t start = 3, length = 4, counter = 10;
        ExtendRangeOverAdjacentSpaces(story, start, length, c.replacement, c.before, c.after, counter);
        EXPECT_EQ(start, c.start) << c.before << c.after << c.replacement;
        EXPECT_EQ(length, c.length) << c.before << c.after << c.replacement;
        EXPECT_EQ(counter, c.counter) << c.before << c.after << c.replacement;
    }
    EXPECT_TRUE(CharacterCarriesLink(story, 3));
    EXPECT_FALSE(CharacterCarriesLink(story, 2));
}

TEST_F(LinkSpaceRemovalTest, SpacesOfOtherLinksTheStartAndTheThreadEndStay)
{
    DocumentBuilder b;
    // The spaces around "B" belong to the links before and after it.
    Make(b, "A B C", {{0, 2}, {2, 1}, {3, 2}});
    int32_t start = 2, length = 1, counter = 0;
    ExtendRangeOverAdjacentSpaces(story, start, length, 0, 1, 1, counter);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(counter, 0);

    // At the story's start there is no space before; at its end none after (the final return is no space).
    DocumentBuilder b2;
    Make(b2, "X Y", {{0, 1}, {2, 1}});
    start = 0;
    length = 1;
    ExtendRangeOverAdjacentSpaces(story, start, length, 0, 1, 1, counter);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 2) << "the space after the range at 0";
    start = 2;
    length = 1;
    ExtendRangeOverAdjacentSpaces(story, start, length, 0, 0, 1, counter);
    EXPECT_EQ(length, 1);
}

TEST_F(LinkSpaceRemovalTest, SpacesAroundARemovedPositionByMode)
{
    struct Case {
        int16_t apply;
        int16_t mode;  // the link's stored no-data number
        const char* text;  // after the removal at position 3 of "aa  bb"
    } cases[] = {
        {1, 0, "aa  bb\r"}, {1, 1, "aa  bb\r"}, {1, 2, "aa  bb\r"}, {1, 3, "aa  bb\r"},
        {1, 4, "aa bb\r"},  {1, 5, "aa bb\r"},  {1, 6, "aabb\r"},   {0, 6, "aa  bb\r"},
        {1, 7, "aa  bb\r"}, {1, -1, "aa  bb\r"},  // numbers of no option remove nothing
    };
    for (const Case& c : cases) {
        DocumentBuilder b;
        Make(b, "aa  bb");
        RemoveLinkedSpacesAroundPosition(c.apply, NoDataOptionFromNumber(c.mode), frame, 3);
        EXPECT_EQ(Text(), c.text) << "mode " << c.mode << " apply " << c.apply;
    }
    // Which space went: mode 5 the one before (the link's space after stays).
    DocumentBuilder b;
    Make(b, "aa  bb", {{3, 1}});
    RemoveLinkedSpacesAroundPosition(1, NoDataOption::kDeleteBothSpaces, frame, 3);
    EXPECT_EQ(Text(), "aa bb\r") << "the space after belongs to a link and stays";
    EXPECT_TRUE(CharacterCarriesLink(story, 2)) << "the space that stayed is the linked one";
    // At position 0 nothing before is looked at; a graphic frame is no text frame.
    RemoveLinkedSpacesAroundPosition(1, NoDataOption::kDeleteSpaceBefore, frame, 0);
    EXPECT_EQ(Text(), "aa bb\r");
    const UIDRef graphic = b.Frame(b.Page(0), {300, 0, 400, 100});
    RemoveLinkedSpacesAroundPosition(1, NoDataOption::kDeleteBothSpaces, graphic, 3);
    EXPECT_EQ(Text(), "aa bb\r");
}

}  // namespace

}  // namespace LinkSpaceRemovalTestFile
