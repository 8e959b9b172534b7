// Recomposing a document's text: the composer keeps each story's lines while the document does not change, so a
// font that leaves or comes back to the machine shows only after the document's stories are recomposed, every
// story of the document at once and no other document's.
#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ComposerFonts.h"
#include "host/text/IGlobalRecompose.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"

namespace GlobalRecomposeTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

constexpr const char* kMono = "DejaVu Sans Mono";

class GlobalRecomposeTest : public DocumentFixture {
protected:
    void TearDown() override
    {
        ComposerFonts::Shared().SetWithheldFamilies({});
        DocumentFixture::TearDown();
    }
    // A frame on the first page with a story set in the monospaced face.
    UIDRef Frame(DocumentBuilder& b, double top)
    {
        const UIDRef frame = b.Frame(b.Page(0), {0, top, 300, top + 100}, FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("some text"), &story), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(),
                                                         {{kTextAttrFontFamily, PMString(kMono)}}),
                  kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return frame;
    }
    // Whether the frame's first line is set in a fallback face (-1: no line).
    static int Missing(const UIDRef& frame)
    {
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        if (lines.empty() || lines[0].runs.empty()) return -1;
        return lines[0].runs[0].font.missing ? 1 : 0;
    }
};

TEST_F(GlobalRecomposeTest, EveryStoryOfTheDocumentIsComposedAgainWithTheFontsOfNow)
{
    DocumentBuilder b;
    DocumentBuilder other;
    const UIDRef first = Frame(b, 0);
    const UIDRef second = Frame(b, 200);
    const UIDRef elsewhere = Frame(other, 0);
    ASSERT_EQ(Missing(first), 0);
    ASSERT_EQ(Missing(second), 0);
    ASSERT_EQ(Missing(elsewhere), 0);

    ComposerFonts::Shared().SetWithheldFamilies({kMono});
    EXPECT_EQ(Missing(first), 0) << "the kept lines do not see the font go";

    InterfacePtr<IGlobalRecompose> recompose(b.Document(), IID_IGLOBALRECOMPOSE);
    ASSERT_TRUE(recompose);
    recompose->RecomposeAllStories();
    EXPECT_EQ(Missing(first), 1);
    EXPECT_EQ(Missing(second), 1);
    EXPECT_EQ(Missing(elsewhere), 0) << "another document keeps its lines";

    ComposerFonts::Shared().SetWithheldFamilies({});
    recompose->RecomposeAllStories();
    EXPECT_EQ(Missing(first), 0) << "the font is back";
    EXPECT_EQ(Missing(second), 0);
}

}  // namespace

}  // namespace GlobalRecomposeTestFile
