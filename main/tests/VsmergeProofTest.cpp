// vsmerge proof, display-sequence and optimize as a person runs them on a document file: the proof writes the
// link names where the values were and saves the output (the input untouched); Display Sequence switched on and
// off again gives the runs their own text back; optimize leaves links that its record definition does not know,
// and the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace VsmergeProofTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VsmergeProofTest : public MainDocumentTest {
protected:
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", (TempFolder() / "roaming").string()},
                {"VELDSPINNER_APP_DIR", (TempFolder() / "app").string()}};
    }
    ProgramRun Run(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    // A letter: a story with two linked runs, and a text frame linked as a whole.
    void WriteLetter(const std::string& path)
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear Alexandra from Berlin"), &story), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        TagLinkRun(story, 5, 9, MakeTextLink("Name", "1"));
        TagLinkRun(story, 20, 6, MakeTextLink("City", "1"));
        const UIDRef box = b.Frame(b.Page(0), {36, 120, 400, 180}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef boxed;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Harbour news"), &boxed), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(boxed, {box.GetUID()}), kSuccess);
        const VariableLinkInfo title = MakeTextLink("Title", "2");
        ASSERT_EQ(SetFrameLinkInfo(box, &title), 0);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        Files()->Close(b.Document());
    }
    // The texts of the document's stories, sorted.
    std::vector<std::u16string> StoryTexts(const std::string& path)
    {
        const UIDRef document = Open(path, false);
        std::vector<std::u16string> texts;
        for (const UID story : TextUtils::GetStories(document.GetDataBase())) {
            InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), story), IID_ITEXTMODEL);
            texts.push_back(model ? model->GetAllText().GetUTF16() : u"?");
        }
        Files()->Close(document);
        std::sort(texts.begin(), texts.end());
        return texts;
    }
};

TEST_F(VsmergeProofTest, ProofWritesTheLinkNamesIntoTheOutputAndLeavesTheInput)
{
    const std::string input = PathOf("letter.indd"), output = PathOf("proof.indd");
    WriteLetter(input);
    ASSERT_FALSE(HasFatalFailure());
    const std::string inputBytes = ReadFile(input);

    const ProgramRun run = Run({"proof", input, output});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("2 linked text runs and 1 linked frames proofed, saved " + output), std::string::npos)
        << run.output;
    EXPECT_EQ(StoryTexts(output), (std::vector<std::u16string>{u"Dear \u00abName\u00bb from \u00abCity\u00bb\r",
                                                               u"\u00abTitle(2)\u00bb [frame]\r"}));
    EXPECT_EQ(ReadFile(input), inputBytes);
}

TEST_F(VsmergeProofTest, DisplaySequenceOnAndOffAgainGivesTheRunsTheirTextBack)
{
    const std::string input = PathOf("letter.indd"), shown = PathOf("shown.indd"), back = PathOf("back.indd");
    WriteLetter(input);
    ASSERT_FALSE(HasFatalFailure());

    const ProgramRun on = Run({"display-sequence", input, shown});
    ASSERT_EQ(on.exitCode, 0) << on.output << on.errors;
    EXPECT_NE(on.output.find("Display Sequence on"), std::string::npos) << on.output;
    EXPECT_EQ(StoryTexts(shown), (std::vector<std::u16string>{u"Dear \u00abName\u00bb from \u00abCity\u00bb\r",
                                                              u"Harbour news\r"}));
    const ProgramRun off = Run({"display-sequence", shown, back});
    ASSERT_EQ(off.exitCode, 0) << off.output << off.errors;
    EXPECT_NE(off.output.find("Display Sequence off"), std::string::npos) << off.output;
    EXPECT_EQ(StoryTexts(back), StoryTexts(input));
}

TEST_F(VsmergeProofTest, OptimizeLeavesLinksItsDefinitionDoesNotKnowAndTheFileAsItWas)
{
    // The links are weighed against the document's record definition (here the user's default one, which has
    // none of the letter's links): nothing is shortened and the file is not written.
    const std::string input = PathOf("letter.indd");
    WriteLetter(input);
    ASSERT_FALSE(HasFatalFailure());
    const std::string inputBytes = ReadFile(input);
    const ProgramRun run = Run({"optimize", input});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("0 linked text runs and 0 linked text frames shortened, " + input + " left as it was"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(input), inputBytes);
    EXPECT_EQ(StoryTexts(input).front(), u"Dear Alexandra from Berlin\r");
}

}  // namespace

}  // namespace VsmergeProofTestFile
