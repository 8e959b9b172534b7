// Set PDF Page Number performed from the veldspinner program on the postcard: the PDF page dialog opens for the
// one selected picture frame and OK keeps its options with the frame (a second run finds them and can remove
// them); a text frame, or two frames, are no frame the dialog is for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PDFPageActionIntegrationTestFile {

namespace fs = std::filesystem;

namespace {

// The postcard (examples/documents/postcard.indd, as its dump lists it): picture frame 26, text frame 27.
constexpr const char* kPictureFrame = "26";
constexpr const char* kTextFrame = "27";

class PDFPageActionTest : public ::testing::Test {
protected:
    ProgramRun Veldspinner(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        return RunProgram(arguments, {{"XDG_CONFIG_HOME", fTemp / "roaming"}, {"VELDSPINNER_APP_DIR", fTemp / "app"}});
    }
    std::string Path(const std::string& name) const { return (fs::path(fTemp.Path()) / name).string(); }
    // The dump's line of the page item.
    std::string ItemLine(const std::string& document, const std::string& item) const
    {
        const std::string dump = Veldspinner({"dump", document}).output;
        const size_t at = dump.find("spline " + item + " ");
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    }
    static std::string Postcard() { return std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/postcard.indd"; }
    const ScratchFolder fTemp{"pdf-page-action"};
};

}  // namespace

TEST_F(PDFPageActionTest, TheOneSelectedPictureFrameKeepsTheOptionsAnswered)
{
    ASSERT_EQ(ItemLine(Postcard(), kPictureFrame).find("data 0x1B9BA1"), std::string::npos) << "no options before";
    const std::string kept = Path("kept.indd");
    const ProgramRun run =
        Veldspinner({"--answer", "text:0x1DB6B1=3;ok", "action", "0x1B9D3E", Postcard(), kPictureFrame, kept});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("performed 0x1B9D3E (Set PDF Page Number)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("dialog: PDF Page -> ok"), std::string::npos) << run.output;
    EXPECT_NE(ItemLine(kept, kPictureFrame).find("data 0x1B9BA1"), std::string::npos) << ItemLine(kept, kPictureFrame);

    // Opened again, the dialog shows the frame's page and offers to remove the options.
    const ProgramRun again =
        Veldspinner({"--answer", "show;cancel", "action", "0x1B9D3E", kept, kPictureFrame, Path("again.indd")});
    EXPECT_NE(again.output.find("0x1DB6B1 edit \"3\""), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("0x1DB6B5 button \"Remove\"\n"), std::string::npos) << again.output;
}

TEST_F(PDFPageActionTest, ATextFrameOrTwoFramesAreNotOffered)
{
    for (const std::vector<std::string>& items :
         {std::vector<std::string>{kTextFrame}, std::vector<std::string>{kPictureFrame, kTextFrame}, std::vector<std::string>{}}) {
        std::vector<std::string> arguments = {"--answer", "ok", "action", "0x1B9D3E", Postcard()};
        arguments.insert(arguments.end(), items.begin(), items.end());
        arguments.push_back(Path("not.indd"));
        const ProgramRun run = Veldspinner(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("the action 0x1B9D3E (Set PDF Page Number) is disabled"), std::string::npos)
            << run.output;
    }
}

}  // namespace PDFPageActionIntegrationTestFile
