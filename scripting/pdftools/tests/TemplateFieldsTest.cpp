// Template fields: the cells and slugs of a template shown as fields and removed again.
#include "scripting/pdftools/TemplateFields.h"

#include <gtest/gtest.h>

#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "platform/pdfkit/PdfFormFields.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace TemplateFieldsTestFile {

namespace {

// The front page gets two named cells, the second turned by 90, and a slug; the back page gets one
// cell without a name. Together they cover what becomes a field and what does not.
std::string FieldTemplateJson()
{
    std::vector<TestCell> front = CellRow(2);
    front[0].previewName = "Left";
    front[1].previewName = "Right";
    front[1].rotation = 90;
    std::vector<TestCell> back = CellRow(1, 3);  // no name: no field
    std::string json = TemplateJson({front, back}, 600, 400);
    // A slug on the first page, in a font nobody has.
    const std::string slugs =
        R"(,"SlugFrameCount":1,"SlugFrames":[{"slugName":"Job","slugContent":"job 7","top":380,"left":10,"bottom":395,)"
        R"("right":200,"rotation":0,"xpos":10,"ypos":390,"bboxTop":380,"bboxLeft":10,"bboxBottom":395,"bboxRight":200,)"
        R"("font":"Quuxotic Grotesk","ptSize":8,"alignment":"right"}])";
    // The first "]}" after the first list of frames closes that list and its page object. Adding 1
    // steps past the bracket but not the brace, so the slugs, which begin with a comma, become
    // further members of the first page.
    const size_t endOfFirstPage = json.find("]}", json.find("\"ImpositionFrames\"")) + 1;
    json.insert(endOfFirstPage, slugs);
    return json;
}

std::vector<std::string> FieldNames(const std::string& path)
{
    PdfDocument document;
    EXPECT_EQ(document.Open(path), PdfKitStatus::kOk);
    std::vector<std::string> names;
    EXPECT_EQ(PdfFormFields(document).Names(names), PdfKitStatus::kOk);
    return names;
}

}  // namespace

// The cell is 100 wide and 50 high, and quarter turns exchange the two. The starting corner goes
// round with the turn: top left (10, 20) at 0, bottom left (10, 70) at 90, bottom right at 180 and
// top right at 270.
TEST(TemplateFieldsTest, FieldRectanglesFollowTheTurn)
{
    struct Case {
        int32_t rotation;
        FieldRectangle want;
    };
    // The cell top 20, left 10, bottom 70, right 110.
    const Case kCases[] = {
        {0, {10, 20, 100, 50}},  {90, {10, 70, 50, 100}},  {-270, {10, 70, 50, 100}},
        {180, {110, 70, 100, 50}}, {270, {110, 20, 50, 100}}, {-90, {110, 20, 50, 100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rotation);
        // The edges are passed as top, left, bottom, right.
        const FieldRectangle got = TemplateFieldRectangle(20, 10, 70, 110, c.rotation);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

TEST(TemplateFieldsTest, FieldsAreAddedForNamedCellsAndSlugsAndRemovedAgain)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "template.pdf";
    ASSERT_TRUE(WriteTestPdf(path, TemplatePdf(FieldTemplateJson(), 2)));
    // Kept from before the first change, to compare the page content with at the end.
    const std::string plain = UncompressedBytes(path);

    // The first number asks for the fields of the cells and the second for those of the slugs, as
    // the calls with 0 below show one by one. The unnamed cell on the back page adds no name to
    // the list.
    ASSERT_EQ(QVRManageImpositionTemplateFile(path, 1, 1, ""), kPdfToolOK);
    EXPECT_EQ(FieldNames(path), (std::vector<std::string>{"Left", "Right", "Job"}));
    ASSERT_EQ(QVRManageImpositionTemplateFile(path, 1, 1, ""), kPdfToolOK);
    EXPECT_EQ(FieldNames(path), (std::vector<std::string>{"Left", "Right", "Job"})) << "shown twice, not stacked";
    const std::string shown = UncompressedBytes(path);
    // The turned cell's field covers the cell itself (left 100, right 200, top 0, bottom 100 top-down on a
    // 400 point high page), its content turned by 90.
    EXPECT_NE(shown.find("/Rect [ 100 300 200 400 ]"), std::string::npos);
    // The border is red, and the 90 turns the field's content while its rectangle stays upright.
    EXPECT_NE(shown.find("/MK << /BC [ 1 0 0 ] /R 90 >>"), std::string::npos);
    // 4097 is 4096 + 1, the multi-line flag and the read-only flag together.
    EXPECT_NE(shown.find("/Ff 4097"), std::string::npos) << "the slug is read-only and multi-line";
    // 2 means right-aligned, as the slug's JSON asks.
    EXPECT_NE(shown.find("/Q 2"), std::string::npos) << "the slug's own alignment";
    // The name is looked up and not written out, because what Arial resolves to depends on the
    // fonts of the machine.
    const std::string arial = PdfFontCatalog::ResolvedPostScriptName("Arial");
    EXPECT_NE(shown.find("/BaseFont /" + arial), std::string::npos) << "the unknown slug font is shown in Arial";
    EXPECT_NE(shown.find("QVRIMPOSITION"), std::string::npos) << "the template keeps its JSON";

    // The file still has all three fields here, so asking for slugs alone must also remove the two
    // cell fields.
    ASSERT_EQ(QVRManageImpositionTemplateFile(path, 0, 1, ""), kPdfToolOK);
    EXPECT_EQ(FieldNames(path), (std::vector<std::string>{"Job"}));
    ASSERT_EQ(QVRManageImpositionTemplateFile(path, 0, 0, ""), kPdfToolOK);
    EXPECT_TRUE(FieldNames(path).empty());
    // The pages show what they showed before.
    const std::string cleared = UncompressedBytes(path);
    // The 60 bytes start 40 before the label's operator, which is 12 long, so 8 bytes after it are
    // compared as well. Just this window is compared, since the rest of a rewritten file may
    // differ. If the label were missing, substr would throw and the test would fail.
    EXPECT_EQ(cleared.substr(cleared.find("(Sheet-1) Tj") - 40, 60), plain.substr(plain.find("(Sheet-1) Tj") - 40, 60));
}

TEST(TemplateFieldsTest, RemovingFromATemplateWithoutFieldsStillRewritesIt)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "template.pdf";
    ASSERT_TRUE(WriteTestPdf(path, TemplatePdf(FieldTemplateJson(), 2)));
    const std::string before = FileBytes(path);
    // Asking for no fields when there are none is a success, not an error.
    ASSERT_EQ(QVRManageImpositionTemplateFile(path, 0, 0, ""), kPdfToolOK);
    EXPECT_NE(FileBytes(path), before) << "written again, now with its producer";
    EXPECT_TRUE(FieldNames(path).empty());
}

TEST(TemplateFieldsTest, FailuresLeaveTheTemplateAsItWas)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "template.pdf";
    ASSERT_TRUE(WriteTestPdf(path, TemplatePdf(FieldTemplateJson(), 2)));
    TestPdf noJson = NumberedPdf(1);
    ASSERT_TRUE(WriteTestPdf(folder / "plain.pdf", noJson));
    const std::string before = FileBytes(path);
    EXPECT_EQ(QVRManageImpositionTemplateFile(folder / "none.pdf", 1, 1, ""), kTemplateCannotOpenForEditing);
    // This file opens as a PDF but has no embedded template JSON, so the failure comes a step
    // later than for the missing file and has its own status.
    EXPECT_EQ(QVRManageImpositionTemplateFile(folder / "plain.pdf", 1, 1, ""), kEmbeddedFileNotFound);
    {
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kOpen, 2);  // the temporary file
        EXPECT_EQ(QVRManageImpositionTemplateFile(path, 1, 1, ""), kFieldsCannotCreateOutput);
    }
    {
        FileFaults faults;
        // The rename is what puts the new file in the template's place, so when it fails the new
        // content is there but the old template must still stand.
        faults.FailCall(FileFaults::Op::kRename, 1);
        EXPECT_EQ(QVRManageImpositionTemplateFile(path, 1, 1, ""), kFieldsCannotWriteOutput);
    }
    // One comparison at the end is enough for both faults, because nothing in between restores the
    // template.
    EXPECT_EQ(FileBytes(path), before);
}

}  // namespace TemplateFieldsTestFile
