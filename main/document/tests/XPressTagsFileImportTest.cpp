// Importing an XPress Tags file into a story: converted into styled text, or shown as its Tagged Text source;
// chosen through the file chooser; and the failures of reading the file.
#include "main/document/XPressTagsFileImport.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace XPressTagsFileImportTestFile {

namespace {

class XPressTagsFileImportTest : public MainDocumentTest {
protected:
    // GoogleTest does not run the base class's SetUp for an override, so it is called here, ahead
    // of the document and story that are made on top of it.
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        fBuilder = std::make_unique<DocumentBuilder>();
        ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("Old text here"), &fStory), kSuccess);
        fPath = PathOf("offer.xtg");
        // The sample holds a version header, a named paragraph style, a bold passage and Windows
        // line ends, so one import exercises each of these.
        WriteText(fPath, "<v1.70><e1>\r\n@Head:Title <B>bold<B>\r\nnext line");
    }
    std::string Text() const
    {
        InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
        return model->GetAllText().GetUTF8String();
    }
    // Made in SetUp and not with the fixture, and kept for the whole test because fStory refers to
    // a story inside its document.
    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fStory;
    std::string fPath;
};

TEST_F(XPressTagsFileImportTest, ConvertedTheFileBecomesStyledText)
{
    InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
    // Start 0 and length 0 replace the whole story and do not insert at its beginning: nothing of
    // "Old text here" is left.
    EXPECT_EQ(ImportXPressTagsFile(model, fPath.c_str(), true, 0, 0), 0);
    EXPECT_EQ(Text(), "Title bold\rnext line\r");
    // The test never creates this style itself, so finding it shows that the import brought it
    // into the document.
    const UID head = TextUtils::FindStyle(fBuilder->DB(), ITextStyle::Kind::kParagraph, PMString("Head"));
    ASSERT_NE(head, kInvalidUID);
    EXPECT_EQ(TextUtils::StyleOf(model->GetParagraphAttributes(0), kParaStyleAttr), head);
    // "Title " fills indexes 0 to 5, so 6 is the "b" of "bold". Index 12 lies in "next line",
    // after bold was switched off.
    EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(6), kTextAttrFontStyle)->GetUTF8String(), "Bold");
    EXPECT_FALSE(TextAttributes::Value(model->GetCharacterAttributes(12), kTextAttrFontStyle));
}

TEST_F(XPressTagsFileImportTest, UnconvertedTheStoryShowsTheTaggedTextSource)
{
    InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
    // Start 4 and length 4 cover just the word "text", so "Old " and " here" must survive on
    // either side.
    EXPECT_EQ(ImportXPressTagsFile(model, fPath.c_str(), false, 4, 4), 0);
    const std::string text = Text();
    EXPECT_EQ(text.substr(0, 4), "Old ");
    EXPECT_EQ(text.substr(4, 12), "<ASCII-WIN>\r");
    // The text names its paragraph style: the prologue names none, only the character style and alignment.
    EXPECT_NE(text.find("<cstyle:><pta:Left><pstyle:Head>Title <ct:><ct:Bold>bold<ct:>\rnext line\r here\r"), std::string::npos)
        << text;
}

TEST_F(XPressTagsFileImportTest, TheFileIsChosenThroughTheChooser)
{
    InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
    // The chooser's answer has to be lined up before the import asks for it. Cancelling leaves the
    // story as it is.
    UI().ExpectChooserCancelled();
    ChooseAndImportXPressTagsFile(model, true, 0, 0);
    EXPECT_EQ(Text(), "Old text here\r");
    UI().ExpectFileChosen(fPath);
    ChooseAndImportXPressTagsFile(model, true, 0, 0);
    EXPECT_EQ(Text(), "Title bold\rnext line\r");
}

TEST_F(XPressTagsFileImportTest, FailuresAreAlertedAndLeaveTheStory)
{
    InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
    UI().ExpectAlert("", 1);
    UI().ExpectAlert("", 1);
    // Each of these two calls uses up one of the alerts announced above: a file that does not
    // exist and a null path both fail with -1.
    EXPECT_EQ(ImportXPressTagsFile(model, PathOf("missing.xtg").c_str(), true, 0, 0), -1);
    EXPECT_EQ(ImportXPressTagsFile(model, nullptr, true, 0, 0), -1);
    EXPECT_EQ(Text(), "Old text here\r");
    // A character style sheet name longer than the scratch area cannot be converted.
    WriteText(fPath, "<@" + std::string(300, 'n') + ">x");
    UI().ExpectAlert("could not be converted", 1);
    EXPECT_EQ(ImportXPressTagsFile(model, fPath.c_str(), true, 0, 0), -1);
    // The conversion fails before the story is touched, so the old text is still complete.
    EXPECT_EQ(Text(), "Old text here\r");
}

}  // namespace

}  // namespace XPressTagsFileImportTestFile
