// Placed pictures in the renderer's output: a picture placed on many pages is stored once in the PDF and shows
// where its frame is; a picture whose file went away is left out with a warning instead of failing the export.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "host/doc/IDataBase.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/output/tests/support/PdfFacts.h"
#include "host/testing/PlaceTestFiles.h"

namespace {

class PlacedContentExportTest : public DocumentFixture {
protected:
    // A 40 by 40 pixel picture of one colour.
    std::string Picture(const std::string& name, double r, double g, double b)
    {
        const std::string path = PathOf(name);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, r, g, b);
        cairo_paint(context);
        cairo_destroy(context);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    }
    // The picture placed into a new graphic frame on each listed page at (300, 40)-(340, 80).
    void PlaceOnPages(OutputTestDocument& doc, const std::string& picture, std::initializer_list<int32_t> pages)
    {
        std::string message;
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), picture, 0, 0, &message), kSuccess) << message;
        for (const int32_t page : pages) {
            const UIDRef frame = doc.builder.Frame(doc.builder.Page(page), {300, 40, 340, 80});
            UIDRef content;
            ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content), kSuccess);
        }
        PlaceUtils::ClearPlaceGun(doc.builder.DB());
    }
};

TEST_F(PlacedContentExportTest, APictureOnEveryPageIsStoredOnce)
{
    OutputTestDocument doc;
    PlaceOnPages(doc, Picture("blue.png", 0, 0, 1), {0, 1});
    PDFExportSettings settings;
    settings.pageList = {0, 1, 0, 1};
    const std::string path = PathOf("pictures.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, {}, &report), kSuccess) << report.message;
    EXPECT_TRUE(report.warnings.empty());
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.pageCount, 4);
    EXPECT_EQ(pdf.distinctImages, 1);

    const std::string png = PathOf("page.png");
    ASSERT_EQ(ExportPNG(doc.Document(), 1, 72, png), kSuccess);
    EXPECT_EQ(PixelAt(png, 320, 60, 72), 0x0000FF);
    EXPECT_EQ(PixelAt(png, 350, 60, 72), 0xFFFFFF);
}

TEST_F(PlacedContentExportTest, APictureWhoseFileWentAwayIsLeftOutWithAWarning)
{
    OutputTestDocument doc;
    const std::string picture = Picture("gone.png", 0, 1, 0);
    PlaceOnPages(doc, picture, {0});
    std::filesystem::remove(picture);
    const std::string png = PathOf("page.png");
    ExportReport report;
    ASSERT_EQ(ExportPNG(doc.Document(), 0, 72, png, &report), kSuccess);
    EXPECT_EQ(PixelAt(png, 320, 60, 72), 0xFFFFFF);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("gone.png"), std::string::npos) << report.warnings[0];
}

TEST_F(PlacedContentExportTest, APlacedPdfPageStaysVectorAndIsOneFormOnEveryPage)
{
    // A one-page PDF with a red square in its middle.
    const std::string placed = PathOf("square.pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(placed.c_str(), 40, 40);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 0, 0);
    cairo_rectangle(context, 10, 10, 20, 20);
    cairo_fill(context);
    cairo_destroy(context);
    cairo_surface_destroy(surface);

    OutputTestDocument doc;
    PlaceOnPages(doc, placed, {0, 1});
    PDFExportSettings settings;
    settings.pageList = {0, 1, 0};
    const std::string path = PathOf("placed-pdf.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, {}, &report), kSuccess) << report.message;
    EXPECT_TRUE(report.warnings.empty());
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.distinctImages, 0) << "drawn as vectors";
    EXPECT_GE(pdf.distinctForms, 1);
    EXPECT_LE(pdf.distinctForms, 2) << "one form for the placed page, whatever cairo nests in it";

    const std::string png = PathOf("page.png");
    ASSERT_EQ(ExportPNG(doc.Document(), 0, 72, png), kSuccess);
    EXPECT_EQ(PixelAt(png, 320, 60, 72), 0xFF0000);  // the square's middle
    EXPECT_EQ(PixelAt(png, 303, 43, 72), 0xFFFFFF);  // the placed page's margin
}

// A placed PDF page whose text is set in a font that the file does not carry (one of the standard fonts): the
// page is drawn with the machine's font for it, in the PDF and in a picture, and again in a second export after
// the first one let the file go.
TEST_F(PlacedContentExportTest, APlacedPdfPageWithoutItsFontIsDrawnWithTheMachinesFont)
{
    // "HH" in Helvetica, which the file does not carry, on a 100 by 40 page.
    PlaceTestFiles::PDFPage page;
    page.media = {0, 0, 100, 40};
    page.mark = {0, 0, 0, 0};
    page.fonts = {"Helvetica"};
    const std::string placed = PathOf("standard-font.pdf");
    PlaceTestFiles::WritePDF(placed, {page});

    OutputTestDocument doc;
    std::string message;
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), placed, 0, 0, &message), kSuccess) << message;
    UIDRef content1;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(doc.builder.Frame(doc.builder.Page(0), {300, 40, 400, 80}), &content1), kSuccess);
    PlaceUtils::ClearPlaceGun(doc.builder.DB());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string path = PathOf("standard-font-out.pdf");
        ExportReport report;
        ASSERT_EQ(ExportPDF(doc.Document(), {}, path, {}, &report), kSuccess) << report.message;
        EXPECT_TRUE(report.warnings.empty());
        const std::string png = PathOf("standard-font.png");
        ASSERT_EQ(ExportPNG(doc.Document(), 0, 72, png, &report), kSuccess) << report.message;
        EXPECT_TRUE(report.warnings.empty());
        // Somewhere on the first stem of the first H (x 5 to about 8, y 8 to 30 in the page's upward space)
        // the picture is dark.
        int32_t darkest = 0xFFFFFF;
        for (double y = 50; y <= 70; y += 1)
            for (double x = 305; x <= 309; x += 0.5) darkest = std::min(darkest, PixelAt(png, x, y, 72) & 0xFF);
        EXPECT_LT(darkest, 0x80) << "the text is drawn";
    }
}

}  // namespace
