// A grouped picture with a caption, merged by vsmerge as a person runs it (every plug-in of the build's folder
// loaded): each record's grouped-picture file is placed in the showcase letter's portrait frame, and the text of
// its caption frame is on that record's page of the exported PDF as pdftotext reads it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace GroupedPictureMergeOracleTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The text of every page of the PDF (pages end with a form feed).
std::vector<std::string> PageTexts(const std::string& pdf)
{
    const ProgramRun run = RunTool({"pdftotext", "-enc", "UTF-8", pdf, "-"});
    std::vector<std::string> pages;
    std::string page;
    for (const char c : run.output) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

class GroupedPictureMergeOracleTest : public PlexifigDocFixture {
protected:
    // A grouped-picture file of a filled frame with a caption frame under it, made in a document closed again.
    std::string SaveCaptioned(const std::string& name, const char* caption)
    {
        DocumentBuilder b;
        const UIDRef box = Filled(b, b.Page(0), {100, 100, 180, 160}, "Red", 0, 100, 100, 0);
        const UIDRef text = b.Frame(b.Page(0), {100, 160, 220, 180}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(caption), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
        const AttributeList attributes{{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                       {kTextAttrPointSize, PMString("10")}};
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(), attributes), kSuccess);
        const std::string path = PathOf(name);
        EXPECT_EQ(SaveGroupedPicture(UIDList(b.DB(), {box.GetUID(), text.GetUID()}), IDFile(path), PMString()), kSuccess);
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
        return path;
    }
};

TEST_F(GroupedPictureMergeOracleTest, TheCaptionOfEachRecordsGroupedPictureIsOnItsPage)
{
    REQUIRE_TOOL("pdftotext");
    const std::vector<std::string> captions = {"Fairwind", "Northstar", "Fairwind"};
    const std::vector<std::string> files = {SaveCaptioned("fairwind.px", "Fairwind"),
                                            SaveCaptioned("northstar.px", "Northstar"), PathOf("fairwind.px")};

    // The showcase's first members, each with its own grouped-picture file in place of the portrait.
    const std::vector<std::string> showcase = Lines(Source("examples/showcase/members-groups.csv"));
    ASSERT_GT(showcase.size(), files.size());
    const std::string data = PathOf("members.csv");
    {
        std::ofstream out(data, std::ios::binary);
        out << showcase[0] << "\r\n";
        for (size_t r = 0; r < files.size(); ++r) {
            std::string line = showcase[r + 1];
            const size_t at = line.find("./groups/");
            ASSERT_NE(at, std::string::npos) << line;
            line.replace(at, line.find(".px", at) + 3 - at, files[r]);
            out << line << "\r\n";
        }
    }
    const std::string pdf = PathOf("members.pdf");
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "build", "--quiet", "--pdf", pdf, Source("examples/showcase/members.indd"),
         Source("examples/showcase/members-groups.ddf"), "MemberGroups", data, "all", PathOf("built.indd")},
        {{"XDG_CONFIG_HOME", PathOf("roaming")}, {"VELDSPINNER_APP_DIR", PathOf("app")}});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    const std::vector<std::string> pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 2 * files.size()) << "a letter and a statement page for every record";
    for (size_t r = 0; r < files.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r + 1));
        const std::string& letter = pages[2 * r];
        const std::string& other = captions[r] == "Fairwind" ? "Northstar" : "Fairwind";
        EXPECT_NE(letter.find(captions[r]), std::string::npos) << letter;
        EXPECT_EQ(letter.find(other), std::string::npos) << "only the record's own caption:\n" << letter;
    }
}

}  // namespace

}  // namespace GroupedPictureMergeOracleTestFile
