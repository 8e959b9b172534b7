// Grouped pictures read back by outside tools: a saved file exported to PDF has the page size pdfinfo reports
// and the group centred on it (its pixels through pdftoppm, its text's box through pdftotext -bbox); a group
// saved and placed back where it stood exports to the same pixels as the original page. The renderings are kept
// in the test's folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/output/DocumentExport.h"
#include "host/testing/ProgramRun.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace PlexifigOracleTestFile {

namespace {

// A binary PPM (P6) as pdftoppm writes it.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Red(int x, int y) const
    {
        const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return p[0] > 200 && p[1] < 80 && p[2] < 80;
    }
};

Picture ReadPPM(const std::string& path)
{
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return {};
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
    return picture;
}

class PlexifigOracleTest : public PlexifigDocFixture {
protected:
    std::string ExportPDF(const UIDRef& document, const std::string& name)
    {
        const std::string pdf = PathOf(name + ".pdf");
        EXPECT_EQ(GetSessionPDFExportPreferences().Export(document, pdf), kSuccess);
        return pdf;
    }
    // Renders the PDF's first page at 72 dpi (one pixel a point) as PPM, and at 60 dpi as PNG to look at.
    Picture Render(const std::string& pdf, const std::string& name)
    {
        const ProgramRun ppm = RunTool({"pdftoppm", "-r", "72", "-f", "1", "-singlefile", pdf, PathOf(name)});
        EXPECT_EQ(ppm.exitCode, 0) << ppm.output;
        const ProgramRun png = RunTool({"pdftoppm", "-png", "-r", "60", "-f", "1", "-singlefile", pdf, PathOf(name)});
        EXPECT_EQ(png.exitCode, 0) << png.output;
        return ReadPPM(PathOf(name + ".ppm"));
    }
    // A red frame, a blue one beside it and a text frame over both: one group.
    UIDRef MakeGroup(DocumentBuilder& b, double left, double top)
    {
        const UIDRef red = Filled(b, b.Page(0), {left, top, left + 60, top + 40}, "Red", 0, 100, 100, 0);
        const UIDRef blue = Filled(b, b.Page(0), {left + 60, top, left + 100, top + 40}, "Blue", 100, 50, 0, 0);
        const UIDRef text = b.Frame(b.Page(0), {left, top + 40, left + 100, top + 60}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("BADGE"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
        const AttributeList attributes{{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                       {kTextAttrPointSize, PMString("10")}};
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(), attributes), kSuccess);
        return b.Group({red, blue, text});
    }
    // The box of the word in pdftotext's -bbox output: xMin, yMin, xMax, yMax.
    static std::vector<double> WordBox(const std::string& bboxHtml, const std::string& word)
    {
        const std::regex pattern("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + word +
                                 "</word>");
        std::smatch match;
        if (!std::regex_search(bboxHtml, match, pattern)) return {};
        return {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])};
    }
};

// Items 100 x 60 give a page of 136 x 96 (18 on every side), the group in its middle.
TEST_F(PlexifigOracleTest, TheSavedFileHasItsPageSizeAndTheGroupInItsMiddle)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("pdftotext");
    DocumentBuilder b;
    const UIDRef group = MakeGroup(b, 200, 300);
    const std::string sourcePdf = ExportPDF(b.Document(), "source");
    const std::string path = PathOf("badge.px");
    ASSERT_EQ(SaveGroupedPicture(UIDList(group), IDFile(path), PMString()), kSuccess);
    const UIDRef saved = Open(path, false);
    const std::string pdf = ExportPDF(saved, "saved");

    const ProgramRun info = RunTool({"pdfinfo", pdf});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Page size:       136 x 96 pts"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;

    // The red frame 60 x 40 at (18, 18) on the page, pixel for pixel.
    const Picture picture = Render(pdf, "saved");
    ASSERT_EQ(picture.width, 136);
    ASSERT_EQ(picture.height, 96);
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.Red(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(left, 18, 1);
    EXPECT_NEAR(top, 18, 1);
    EXPECT_NEAR(right, 18 + 59, 1);
    EXPECT_NEAR(bottom, 18 + 39, 1);

    // The text keeps its place in the group: where it stood from the group's corner (200, 300 on the source
    // page), it stands from (18, 18) in the file.
    const ProgramRun sourceText = RunTool({"pdftotext", "-bbox", sourcePdf, "-"});
    const ProgramRun savedText = RunTool({"pdftotext", "-bbox", pdf, "-"});
    const std::vector<double> before = WordBox(sourceText.output, "BADGE");
    const std::vector<double> after = WordBox(savedText.output, "BADGE");
    ASSERT_EQ(before.size(), 4u) << sourceText.output;
    ASSERT_EQ(after.size(), 4u) << savedText.output;
    EXPECT_NEAR(after[0] - 18, before[0] - 200, 0.5);
    EXPECT_NEAR(after[1] - 18, before[1] - 300, 0.5);
}

// The group saved, deleted and placed back at its corner exports to the pixels of the original page.
TEST_F(PlexifigOracleTest, AGroupSavedAndPlacedBackLooksAsBefore)
{
    REQUIRE_TOOL("pdftoppm");
    DocumentBuilder b;
    const UIDRef group = MakeGroup(b, 150, 220);
    const PMRect where = Bounds(group);
    const Picture original = Render(ExportPDF(b.Document(), "original"), "original");
    ASSERT_GT(original.width, 0);

    const std::string path = PathOf("badge.px");
    ASSERT_EQ(SaveGroupedPicture(UIDList(group), IDFile(path), PMString()), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(group)), kSuccess);
    const Picture empty = Render(ExportPDF(b.Document(), "empty"), "empty");
    PXPlacement placement;
    placement.document = b.Document();
    placement.file = IDFile(path);
    placement.position = PXPosition{where.left, where.top};
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    const Picture back = Render(ExportPDF(b.Document(), "placed"), "placed");

    ASSERT_EQ(back.width, original.width);
    ASSERT_EQ(back.height, original.height);
    EXPECT_NE(empty.rgb, original.rgb) << "the group shows on the page";
    size_t differing = 0;
    for (size_t i = 0; i < back.rgb.size(); ++i)
        if (std::abs(int(back.rgb[i]) - int(original.rgb[i])) > 8) ++differing;
    EXPECT_EQ(differing, 0u);
}

}  // namespace

}  // namespace PlexifigOracleTestFile
