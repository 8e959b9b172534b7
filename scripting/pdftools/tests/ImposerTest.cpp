// The imposition engine on PDF files: sheets with the template's sizes and boxes, source pages stored once,
// the template's layers behind or in front, document parts, and failures that write nothing.
#include "scripting/pdftools/Imposer.h"

#include <gtest/gtest.h>

#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace ImposerTestFile {

namespace {

// A folder with a two-up template (one sheet side of two 200 x 300 cells on a 400 x 300 sheet) and a source.
struct TwoUp {
    // A sheet without pages, the default, stands for the plain two-up template; a test that needs
    // layers passes its own.
    explicit TwoUp(int32_t sourcePages, TestPdf sheet = TestPdf{}) : folder("pdftools")
    {
        std::vector<TestCell> cells = CellRow(2, 1, 200, 300);
        if (sheet.pages.empty()) sheet = TemplatePdf(TemplateJson({cells}, 400, 300), 1, 400, 300);
        // The trim box is set on a passed sheet too, 5 units inside each edge of 400 x 300, so
        // that it differs from the media box and a mix-up of the two would show.
        sheet.pages[0].trim = PdfRect{5, 5, 395, 295};
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(WriteTestPdf(templatePath, sheet));
        EXPECT_TRUE(WriteTestPdf(sourcePath, NumberedPdf(sourcePages, 200, 300)));
    }
    // The folder must stay the first member: members are initialised in the order of declaration,
    // and the three paths are built from it.
    ScratchFolder folder;
    std::string templatePath = folder / "template.pdf";
    std::string sourcePath = folder / "source.pdf";
    std::string outputPath = folder / "imposed.pdf";
};

}  // namespace

// An odd page count makes the last sheet half full: 41 pages at two per side fill 20 sides and put
// one page on the 21st.
TEST(ImposerTest, SheetsTakeTheTemplatesSizeAndBoxesAndShareEachPage)
{
    TwoUp files(41);
    int32_t sourcePages = 0;
    int32_t outputPages = 0;
    ProgressLog progress;
    ASSERT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, files.outputPath, {}, &sourcePages, &outputPages,
                               &progress),
              kPdfToolOK);
    EXPECT_EQ(sourcePages, 41);
    EXPECT_EQ(outputPages, 21);
    PdfDocument imposed;
    ASSERT_EQ(imposed.Open(files.outputPath), PdfKitStatus::kOk);
    EXPECT_EQ(imposed.PageCount(), 21);
    PdfRect box;
    // The last sheet is the one checked, since its empty cell must not change the size or the
    // boxes.
    ASSERT_EQ(imposed.GetPageBox(21, PdfBox::kMedia, box), PdfKitStatus::kOk);
    EXPECT_EQ(box, (PdfRect{0, 0, 400, 300}));
    ASSERT_EQ(imposed.GetPageBox(21, PdfBox::kTrim, box), PdfKitStatus::kOk);
    EXPECT_EQ(box, (PdfRect{5, 5, 395, 295}));

    const std::string bytes = UncompressedBytes(files.outputPath);
    // The closing bracket is part of the label, so that "(Page-1) Tj" does not also match pages 10
    // to 19.
    for (const char* label : {"(Page-1) Tj", "(Page-41) Tj"}) {
        const size_t first = bytes.find(label);
        EXPECT_NE(first, std::string::npos) << label;
        // The search goes on one byte past the first hit, so a second copy of the page's content
        // would be found.
        EXPECT_EQ(bytes.find(label, first + 1), std::string::npos) << label << " is stored once";
    }
    EXPECT_EQ(bytes.find("QVRIMPOSITION"), std::string::npos) << "the template's JSON stays out of the result";
    EXPECT_NE(bytes.find("QVR Imposer"), std::string::npos);
    // Not larger than the source and the sheet structure: a few hundred bytes per sheet.
    EXPECT_LT(FileBytes(files.outputPath).size(), FileBytes(files.sourcePath).size() + 21 * 400);

    ASSERT_FALSE(progress.updates.empty());
    EXPECT_EQ(progress.updates.front().first, "0x12d800kQVRScriptingImposerInitializingStringKey");
    // The last update carries -1 in place of a percentage, which ends the display.
    EXPECT_EQ(progress.updates.back().second, -1);
}

// Reads the stacking from the order of the drawing operators: PDF paints in the order of the
// content, so a form drawn earlier lies under the later ones.
TEST(ImposerTest, LayersGoBehindOrInFrontAsPlaced)
{
    // Layers: Background (form 0), Imposition Frames (form 1), Guides (not printed: no form); the two source
    // pages are forms 2 and 3.
    TestPdf sheet = TemplatePdf(TemplateJson({CellRow(2, 1, 200, 300)}, 400, 300), 1, 400, 300);
    // The frames layer sits at index 1, with one printing layer before it, so placements 2 and 3
    // have something to put on each side of the job pages.
    sheet.layers = {{"Background", true, true}, {"Imposition Frames", true, true}, {"Guides", false, false}};
    struct Case {
        int32_t placement;
        int16_t want;
        std::vector<std::string> order;
    };
    // With that layer present, 2 and 3 must give the same order; they part only when it is
    // missing, which is tested after the loop.
    const Case kCases[] = {
        {0, kPdfToolOK, {"/Fm2 Do", "/Fm3 Do", "/Fm0 Do", "/Fm1 Do"}},
        {1, kPdfToolOK, {"/Fm0 Do", "/Fm1 Do", "/Fm2 Do", "/Fm3 Do"}},
        {2, kPdfToolOK, {"/Fm0 Do", "/Fm2 Do", "/Fm3 Do", "/Fm1 Do"}},
        {3, kPdfToolOK, {"/Fm0 Do", "/Fm2 Do", "/Fm3 Do", "/Fm1 Do"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.placement);
        TwoUp files(2, sheet);
        ImpositionOptions options;
        options.layerPlacement = c.placement;
        options.optimize = 0;
        ASSERT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, files.outputPath, options), c.want);
        const std::string bytes = UncompressedBytes(files.outputPath);
        size_t last = 0;
        for (const std::string& draw : c.order) {
            const size_t at = bytes.find(draw);
            ASSERT_NE(at, std::string::npos) << draw;
            // Each operator must come after the one before it, so the positions prove the whole
            // order and not just that the forms are drawn.
            EXPECT_GT(at, last) << draw;
            last = at;
        }
        EXPECT_EQ(bytes.find("(Guides-1)"), std::string::npos) << "a layer that does not print is not imposed";
        // Finding the background's text shows that layer content can be read in these bytes, which
        // gives the missing Guides text above its meaning.
        EXPECT_NE(bytes.find("(Background-1)"), std::string::npos);
    }
    // Without a layer "Imposition Frames", placement 2 is refused and 3 puts every layer behind.
    TestPdf unnamed = sheet;
    unnamed.layers = {{"Background", true, true}, {"Marks", true, true}};
    TwoUp files(2, unnamed);
    ImpositionOptions options;
    options.layerPlacement = 2;
    EXPECT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, files.outputPath, options), kImposeNoFramesLayer);
    // The refusal must come before an output file is made.
    EXPECT_FALSE(std::filesystem::exists(files.outputPath));
    options.layerPlacement = 3;
    options.optimize = 0;
    ASSERT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, files.outputPath, options), kPdfToolOK);
    const std::string bytes = UncompressedBytes(files.outputPath);
    // Here forms 0 and 1 are the two layers and form 2 is the first source page, so the last layer
    // coming before it puts both behind.
    EXPECT_LT(bytes.find("/Fm1 Do"), bytes.find("/Fm2 Do"));
}

// Looks for a document parts root in the result for several modes; a source without parts must not
// gain one in mode 1.
TEST(ImposerTest, DocumentPartsOnlyForSourcesThatHaveThem)
{
    struct Case {
        const char* why;
        bool sourceParts;
        int32_t mode;
        bool want;
    };
    const Case kCases[] = {
        {"mode 1, a source with parts", true, 1, true},
        {"mode 1, a source without: none", false, 1, false},
        {"mode 2, a source with parts", true, 2, true},
        {"mode 0", true, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TwoUp files(5);
        TestPdf source = NumberedPdf(5, 200, 300);
        source.documentParts = c.sourceParts;
        // Replaces the source that TwoUp wrote with one of the same five pages, so that only the
        // parts and the mode differ between cases.
        ASSERT_TRUE(WriteTestPdf(files.sourcePath, source));
        ImpositionOptions options;
        options.documentParts = c.mode;
        ASSERT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, files.outputPath, options), kPdfToolOK);
        PdfDocument imposed;
        ASSERT_EQ(imposed.Open(files.outputPath), PdfKitStatus::kOk);
        bool has = false;
        ASSERT_EQ(PdfDocumentParts(imposed).HasRoot(has), PdfKitStatus::kOk);
        EXPECT_EQ(has, c.want);
    }
}

// Covers failures before any output exists and then a failure while writing, where an older result
// is at stake.
TEST(ImposerTest, FailuresWriteNothing)
{
    TwoUp files(4);
    // The second argument of CellRow is 0 here and 1 in the valid templates.
    TestPdf badCells = TemplatePdf(TemplateJson({CellRow(2, 0)}), 1);
    ASSERT_TRUE(WriteTestPdf(files.folder / "bad-cells.pdf", badCells));
    ASSERT_TRUE(WriteTestPdf(files.folder / "no-json.pdf", NumberedPdf(1)));
    struct Case {
        const char* why;
        std::string templatePath, sourcePath, outputPath;
        int16_t want;
    };
    // Each case spoils one argument and keeps the others valid, so the status can come only from
    // that argument.
    const Case kCases[] = {
        {"no source", files.templatePath, files.folder / "none.pdf", files.outputPath, kImposeCannotOpenSource},
        {"no template", files.folder / "none.pdf", files.sourcePath, files.outputPath, kTemplateCannotOpenForImposing},
        {"a template without its JSON", files.folder / "no-json.pdf", files.sourcePath, files.outputPath,
         kEmbeddedFileNotFound},
        {"cells of sequence 0", files.folder / "bad-cells.pdf", files.sourcePath, files.outputPath, kImposeBadCellSequence},
        {"no output path", files.templatePath, files.sourcePath, "", kImposeCannotCreateOutput},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(QVRImposePDFFile(c.templatePath, c.sourcePath, c.outputPath, {}), c.want);
        // The usual output path is checked in the last case too, where the call itself was given
        // an empty path.
        EXPECT_FALSE(std::filesystem::exists(files.outputPath));
    }
    // An output that exists keeps its bytes when the result cannot be written.
    const std::string existing = files.folder / "existing.pdf";
    ASSERT_TRUE(WriteTestFile(existing, "old result"));
    {
        // The block keeps the fault object alive for this one call only, so the checks after it
        // read the disk without it.
        FileFaults faults;
        faults.DiskFull(1);
        EXPECT_EQ(QVRImposePDFFile(files.templatePath, files.sourcePath, existing, {}), kImposeCannotWriteOutput);
    }
    EXPECT_EQ(FileBytes(existing), "old result");
    // The failed write must also remove its temporary file from the output's folder.
    EXPECT_EQ(TemporaryNamesIn(std::filesystem::path(existing).parent_path()), std::vector<std::string>{});
}

}  // namespace ImposerTestFile
