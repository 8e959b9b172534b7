// vsmerge tags-to-links and links-to-tags as a person runs them: markup typed into a document's text becomes
// variable links in the saved output, links-to-tags writes them back as markup that tags-to-links reads again;
// an invalid tag is said, left as text and makes the exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace VsmergeTagConversionTestFile {

namespace {

class VsmergeTagConversionTest : public DocumentFixture {
protected:
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                                                        {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}});
    }
    // A document whose one text frame shows the text.
    void SaveLetter(const std::string& path, const char* text)
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 500, 200}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
    // The text of the document's one story.
    std::string StoryText(const std::string& path)
    {
        const UIDRef document = Open(path, false);
        std::string text = "?";
        const std::vector<UID> stories = TextUtils::GetStories(document.GetDataBase());
        if (stories.size() == 1) {
            InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), stories[0]), IID_ITEXTMODEL);
            text = model->GetAllText().GetUTF8String();
        }
        Files()->Close(document);
        return text;
    }
};

TEST_F(VsmergeTagConversionTest, TypedMarkupBecomesLinksAndLinksBecomeMarkupAgain)
{
    const std::string typed = PathOf("typed.indd"), linked = PathOf("linked.indd"), markup = PathOf("markup.indd"),
                      again = PathOf("again.indd");
    SaveLetter(typed, "Dear <!$1;Name: Ann>, see you in <!$1;Town;;Bold: >Rome<!!>.");

    const ProgramRun toLinks = Run({"tags-to-links", typed, linked});
    ASSERT_EQ(toLinks.exitCode, 0) << toLinks.output << toLinks.errors;
    EXPECT_NE(toLinks.output.find("2 tags converted to variable links, 0 tag frames converted, saved " + linked),
              std::string::npos)
        << toLinks.output;
    EXPECT_EQ(StoryText(linked), "Dear Ann, see you in Rome.\r");

    const ProgramRun toTags = Run({"links-to-tags", linked, markup});
    ASSERT_EQ(toTags.exitCode, 0) << toTags.output << toTags.errors;
    EXPECT_NE(toTags.output.find("2 variable links written as text tags, saved " + markup), std::string::npos) << toTags.output;
    EXPECT_EQ(StoryText(markup), "Dear <!$1; Name; ; ; : >Ann<!!>, see you in <!$1; Town; ; Bold; : >Rome<!!>.\r");

    const ProgramRun back = Run({"tags-to-links", markup, again});
    ASSERT_EQ(back.exitCode, 0) << back.output << back.errors;
    EXPECT_EQ(StoryText(again), "Dear Ann, see you in Rome.\r");

    // Nothing left to convert: said, and the document is left as it was.
    const ProgramRun nothing = Run({"links-to-tags", typed});
    ASSERT_EQ(nothing.exitCode, 0) << nothing.output << nothing.errors;
    EXPECT_NE(nothing.output.find("0 variable links written as text tags, " + typed + " left as it was"), std::string::npos)
        << nothing.output;
}

TEST_F(VsmergeTagConversionTest, AnInvalidTagIsSaidAndLeftAsText)
{
    const std::string typed = PathOf("typed.indd"), linked = PathOf("linked.indd");
    SaveLetter(typed, "Dear <!$1;Name: Ann>, see you in <!$1 Town: Rome>.");
    const ProgramRun run = Run({"tags-to-links", typed, linked});
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("1 tags converted to variable links, 0 tag frames converted, 1 invalid tags left as text"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("cannot be read (error 15)"), std::string::npos) << run.errors;
    // The program asks nothing: the error names the tag and says it stays text.
    EXPECT_NE(run.errors.find("The tag <!$1 Town: Rome> cannot be read (error 15); it is left as text."),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find('?'), std::string::npos) << run.errors;
    EXPECT_EQ(StoryText(linked), "Dear Ann, see you in <!$1 Town: Rome>.\r");
}

TEST_F(VsmergeTagConversionTest, EveryInvalidTagIsSaidAndTheConversionGoesOnPastIt)
{
    // The tags are converted from the last to the first: the two invalid ones come before the valid one, which
    // is converted all the same, and each invalid one is said.
    const std::string typed = PathOf("typed.indd"), linked = PathOf("linked.indd");
    SaveLetter(typed, "Dear <!$1;Name: Ann>, see you in <!$1 Town: Rome> or <!$1 City: Oslo>.");
    const ProgramRun run = Run({"tags-to-links", typed, linked});
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(
                  "1 tags converted to variable links, 0 tag frames converted, 2 invalid tags left as text, saved"),
              std::string::npos)
        << run.output;
    const size_t first = run.errors.find("cannot be read (error 15)");
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("cannot be read (error 15)", first + 1), std::string::npos) << run.errors;
    EXPECT_EQ(StoryText(linked), "Dear Ann, see you in <!$1 Town: Rome> or <!$1 City: Oslo>.\r");
}

}  // namespace

}  // namespace VsmergeTagConversionTestFile
