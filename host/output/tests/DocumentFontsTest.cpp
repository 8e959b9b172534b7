// The document's font list: each asked family and style once, in story order, installed or missing (drawn with
// a fallback whose file the entry names).
#include "host/output/DocumentFonts.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/output/IUsedFontList.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/TextCmdUtils.h"

namespace DocumentFontsTestFile {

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

// The font list as the output asks for it: the faces of the text with their families' font UIDs, and the fonts
// that a placed PDF page uses, each name once, installed or missing on this machine.
TEST_F(DocumentFontsTest, TheFontListNumbersFamiliesAndNamesTheFontsOfPlacedFiles)
{
    DocumentFontList list;
    EXPECT_FALSE(GetDocumentFontList(UIDRef(), list));
    OutputTestDocument doc;
    PlaceTestFiles::PDFPage page;
    page.fonts = {"DejaVu#20Serif", "No#20Such#20Font#20Here", "DejaVu#20Serif"};
    const std::string pdf = PathOf("fonts.pdf");
    PlaceTestFiles::WritePDF(pdf, {page});
    std::string message;
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), pdf, 0, 0, &message), kSuccess) << message;
    UIDRef content;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(0), {300, 40, 400, 80}), &content), kSuccess);
    PlaceUtils::ClearPlaceGun(doc.builder.DB());

    ASSERT_TRUE(GetDocumentFontList(doc.Document(), list));
    ASSERT_EQ(list.fonts.size(), 1u);
    EXPECT_EQ(list.fonts[0].fontName, "DejaVu Sans");
    const int32_t sans = list.fonts[0].fontUID;
    EXPECT_GT(sans, 0);
    EXPECT_EQ(HostFontManager::GetFontUID("DejaVu Sans"), sans) << "a family keeps its number";
    EXPECT_EQ(HostFontManager::GetFamilyOfUID(sans), "DejaVu Sans");
    const int32_t serif = HostFontManager::GetFontUID("DejaVu Serif");
    EXPECT_NE(serif, sans);
    EXPECT_EQ(HostFontManager::GetFamilyOfUID(serif), "DejaVu Serif");
    EXPECT_EQ(HostFontManager::GetFontUID(""), 0);
    EXPECT_EQ(HostFontManager::GetFamilyOfUID(0), "");
    EXPECT_EQ(HostFontManager::GetFamilyOfUID(1 << 30), "");

    const std::vector<PlacedFontEntry> want = {{"DejaVu Serif", DocumentFontState::kInstalled},
                                               {"No Such Font Here", DocumentFontState::kMissing}};
    EXPECT_EQ(list.placedFonts, want);
    HostFontManager::Font font;
    ASSERT_TRUE(HostFontManager::FindFont("DejaVu Serif", font));
    EXPECT_EQ(font.family, "DejaVu Serif");
    EXPECT_FALSE(HostFontManager::FindFont("No Such Font Here", font));
    EXPECT_FALSE(HostFontManager::FindFont("", font));
}

// The document's used-font list: the faces of its text that this machine has, then those it lacks, then the
// fonts of its placed graphics; each list as the last refresh found it.
TEST_F(DocumentFontsTest, TheUsedFontListSeparatesFontsInUseMissingFontsAndFontsOfGraphics)
{
    OutputTestDocument doc;
    InterfacePtr<IUsedFontList> fonts(doc.Document(), IID_IUSEDFONTLIST);
    ASSERT_TRUE(fonts);
    const UIDRef frame = doc.builder.Frame(doc.builder.Page(1), {200, 200, 500, 300},
                                           IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(doc.Document(), PMString("fallback text"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 14, {{kTextAttrFontFamily, PMString("No Such Family Here")}}),
              kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(doc.story, 0, 9, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);
    PlaceTestFiles::PDFPage page;
    page.fonts = {"No#20Such#20Font#20Here", "DejaVu#20Serif"};
    const std::string pdf = PathOf("fonts.pdf");
    PlaceTestFiles::WritePDF(pdf, {page});
    std::string message;
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), pdf, 0, 0, &message), kSuccess) << message;
    UIDRef content;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(0), {300, 40, 400, 80}), &content), kSuccess);
    PlaceUtils::ClearPlaceGun(doc.builder.DB());
    EXPECT_TRUE(fonts->GetUsedFonts().empty()) << "nothing before the first refresh";

    fonts->Refresh();
    auto text = [](const std::vector<IUsedFontList::TextFont>& list) {
        std::string joined;
        for (const IUsedFontList::TextFont& font : list)
            joined += font.family.GetUTF8String() + "/" + font.style.GetUTF8String() + ";";
        return joined;
    };
    const std::vector<DocumentFont> faces = GetDocumentFonts(doc.Document());
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(text(fonts->GetUsedFonts()), "DejaVu Sans/Bold;DejaVu Sans/" + faces[1].style + ";");
    EXPECT_EQ(text(fonts->GetMissingFonts()), "No Such Family Here/" + faces[2].style + ";");
    ASSERT_EQ(fonts->GetGraphicFonts().size(), 2u);
    EXPECT_EQ(fonts->GetGraphicFonts()[0].name, PMString("No Such Font Here"));
    EXPECT_TRUE(fonts->GetGraphicFonts()[0].missing);
    EXPECT_EQ(fonts->GetGraphicFonts()[1].name, PMString("DejaVu Serif"));
    EXPECT_FALSE(fonts->GetGraphicFonts()[1].missing);

    // The text no longer asks for the missing family: the next refresh finds nothing missing.
    ASSERT_EQ(TextCmdUtils::ClearParagraphAttributes(story, 0, 14, {kTextAttrFontFamily}), kSuccess);
    EXPECT_EQ(fonts->GetMissingFonts().size(), 1u) << "the lists stay as the last refresh found them";
    fonts->Refresh();
    EXPECT_TRUE(fonts->GetMissingFonts().empty());
}

}  // namespace

}  // namespace DocumentFontsTestFile
