// A fitted frame exported to PDF and read back by outside tools: pdftotext finds the whole text on one line (no
// character lost to the fit), and the composer's dump of the document shows the size and tracking the default
// set's steps gave (tracking -0.05 em, scale 95 %, 9 points, from 21 x (6.0205 h + 10 t) > 100 at 9.5 points;
// see FitEngineTest). pdftoppm renders the page for a person to look at (kept in the test's folder).
#include <gtest/gtest.h>

#include "host/output/DocumentExport.h"
#include "host/testing/ProgramRun.h"
#include "host/text/TextComposer.h"
#include "textfit/DravelFacade.h"
#include "textfit/tests/DravelFixture.h"

namespace FitExportOracleTestFile {

namespace {

class FitExportOracleTest : public DravelFixture {};

TEST_F(FitExportOracleTest, TheFittedPageKeepsItsTextAtTheSteppedSize)
{
    REQUIRE_TOOL("pdftotext");
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, 100, 16);
    const UIDRef story = Story(b, kTwentyOne, {frame});
    const prm parameters = DefaultFitParameters();
    ASSERT_EQ(DravelFit::FitBoxes(UIDList(frame), &parameters, false), 0);
    // The composer sets the one line at 9 points and 95 %, each glyph 0.45 points closer: 21 x (5.1475 - 0.45).
    const std::string dump = TextComposer::DumpComposition(b.Document());
    EXPECT_NE(dump.find("\"ABCDEFGHIJKLMNOPQRSTU\\r\""), std::string::npos) << dump;
    const StoryComposition* composition = TextComposer::GetComposition(story);
    ASSERT_TRUE(composition && !composition->frames.empty() && composition->frames[0].lines.size() == 1u);
    const ComposedLine& line = composition->frames[0].lines[0];
    ASSERT_FALSE(line.runs.empty());
    EXPECT_DOUBLE_EQ(line.runs[0].pointSize, 9);
    EXPECT_DOUBLE_EQ(line.runs[0].horizontalScale, 0.95);
    EXPECT_NEAR(line.right - line.left, 98.65, 0.01);

    const std::string pdf = PathOf("fitted.pdf");
    ASSERT_EQ(GetSessionPDFExportPreferences().Export(b.Document(), pdf), kSuccess);
    const ProgramRun text = RunTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find(kTwentyOne), std::string::npos) << text.output;
    const ProgramRun png = RunTool({"pdftoppm", "-png", "-r", "60", "-singlefile", pdf, PathOf("fitted")});
    EXPECT_EQ(png.exitCode, 0) << png.output;
}

}  // namespace

}  // namespace FitExportOracleTestFile
