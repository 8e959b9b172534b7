// vsmerge delete-orphans as a person runs it: a document saved with three stories that no frame shows loses
// them without a question and is saved as the output (its shown story kept); run again there is nothing to delete:
// a note says so and nothing is saved; wrong arguments are said.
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

namespace VsmergeOrphanDeletionTestFile {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VsmergeOrphanDeletionTest : public DocumentFixture {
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
};

TEST_F(VsmergeOrphanDeletionTest, DeletesTheStoriesNoFrameShowsAndSaves)
{
    const std::string input = PathOf("orphans.indd"), output = PathOf("clean.indd");
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef shown;
        ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("shown"), &shown), kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(shown, {frame.GetUID()}), kSuccess);
        for (const char* text : {"lost one", "lost two", "lost three"}) {
            UIDRef story;
            ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        }
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(input)), kSuccess);
        Files()->Close(b.Document());
    }
    const std::vector<std::string> before = SortedStoryTexts(input);
    ASSERT_EQ(before.size(), 4u);
    const std::string inputBytes = ReadFile(input);

    const ProgramRun run = Run({"delete-orphans", input, output});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("3 orphaned stories deleted, saved " + output), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("3 orphaned stories were deleted"), std::string::npos) << run.errors;
    // Running the command is the Yes: the deletion puts no question to anyone.
    EXPECT_EQ(run.errors.find("Delete them?"), std::string::npos) << run.errors;
    ASSERT_EQ(SortedStoryTexts(output).size(), 1u);
    EXPECT_EQ(SortedStoryTexts(output)[0].rfind("shown", 0), 0u);
    EXPECT_EQ(ReadFile(input), inputBytes) << "with an output the document itself is not changed";

    // Nothing left to delete: said as a note, no error, and nothing is saved, in place or as another file.
    const std::string cleanBytes = ReadFile(output);
    const std::string copy = PathOf("copy.indd");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"delete-orphans", output}, std::vector<std::string>{"delete-orphans", output, copy}}) {
        const ProgramRun again = Run(arguments);
        ASSERT_EQ(again.exitCode, 0) << again.output << again.errors;
        EXPECT_EQ(again.output, output + ": the document has no orphaned stories, nothing saved\n");
        EXPECT_EQ(again.errors, "");
        EXPECT_EQ(ReadFile(output), cleanBytes);
        EXPECT_FALSE(fs::exists(copy));
    }

    // In place.
    const ProgramRun inPlace = Run({"delete-orphans", input});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.output << inPlace.errors;
    EXPECT_EQ(SortedStoryTexts(input).size(), 1u);
}

TEST_F(VsmergeOrphanDeletionTest, WrongArgumentsAndMissingFilesAreSaid)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* said;
    };
    const Case kCases[] = {
        {{"delete-orphans"}, 2, "delete-orphans takes DOCUMENT [OUTPUT]"},
        {{"delete-orphans", "a.indd", "b.indd", "c.indd"}, 2, "delete-orphans takes DOCUMENT [OUTPUT]"},
        {{"delete-orphans", PathOf("missing.indd")}, 1, "vsmerge: "},
    };
    for (const Case& c : kCases) {
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
}

}  // namespace

}  // namespace VsmergeOrphanDeletionTestFile
