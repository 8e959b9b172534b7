// The document's font list: each asked family and style once, in story order, installed or missing (drawn with
// a fallback whose file the entry names).
#include "host/output/DocumentFonts.h"

#include <gtest/gtest.h>

#include "host/output/tests/OutputTestDocument.h"
#include "host/text/TextCmdUtils.h"

namespace {

class DocumentFontsTest : public DocumentFixture {};

TEST_F(DocumentFontsTest, EachFaceOnceWithItsState)
{
    OutputTestDocument doc;
    EXPECT_TRUE(GetDocumentFonts(UIDRef()).empty());
    // A second story in a family this machine lacks, and a word of the first one in bold.
    const UIDRef frame = doc.builder.Frame(doc.builder.Page(1), {200, 200, 500, 300},
                                           IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(doc.Document(), PMString("fallback text"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 14, {{kTextAttrFontFamily, PMString("No Such Family Here")}}),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(doc.story, 0, 9, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);

    const std::vector<DocumentFont> fonts = GetDocumentFonts(doc.Document());
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].family, "DejaVu Sans");
    EXPECT_EQ(fonts[0].style, "Bold");
    EXPECT_EQ(fonts[0].state, DocumentFontState::kInstalled);
    EXPECT_NE(fonts[0].fontFile.find("DejaVuSans-Bold"), std::string::npos) << fonts[0].fontFile;
    EXPECT_EQ(fonts[1].family, "DejaVu Sans");
    EXPECT_NE(fonts[1].style, "Bold");
    EXPECT_EQ(fonts[1].state, DocumentFontState::kInstalled);
    EXPECT_EQ(fonts[2].family, "No Such Family Here");
    EXPECT_EQ(fonts[2].state, DocumentFontState::kMissing);
    EXPECT_FALSE(fonts[2].fontFile.empty()) << "the fallback's file";
}

}  // namespace
