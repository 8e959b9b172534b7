// Placed pictures in the renderer's output: a picture placed on many pages is stored once in the PDF and shows
// where its frame is; a picture whose file went away is left out with a warning instead of failing the export.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/output/tests/support/PdfFacts.h"
#include "host/testing/PlaceTestFiles.h"

namespace PlacedContentExportTestFile {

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
    // Page 1 of a document file placed into a page-sized frame on the first page of a document.
    void PlaceDocument(DocumentBuilder& builder, const std::string& file)
    {
        std::string message;
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(builder.DB(), file, 0, 0, &message), kSuccess) << message;
        UIDRef content;
        ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(builder.Frame(builder.Page(0), {0, 0, 612, 792}), &content), kSuccess);
        PlaceUtils::ClearPlaceGun(builder.DB());
    }
    static IDocumentList* Documents()
    {
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
        return list.get();  // the application keeps it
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

// A placed document's page is drawn from its file; a document that was open already is drawn as it is and
// stays open. A document that places itself, through another document, or through another name of its file, is
// refused with a warning instead of being drawn inside itself (and closed while its own page was being drawn).
TEST_F(PlacedContentExportTest, PlacedDocumentsAreDrawnAndADocumentThatPlacesItselfIsRefused)
{
    enum class Placing { kOther, kOtherOpen, kItself, kCycle, kLink };
    const struct {
        const char* name;
        Placing placing;
    } cases[] = {
        {"another document", Placing::kOther},       {"another document, open", Placing::kOtherOpen},
        {"itself", Placing::kItself},                {"itself through another document", Placing::kCycle},
        {"itself through a link", Placing::kLink},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outerFile = PathOf("outer" + std::to_string(round) + ".indd");
        const std::string innerFile = PathOf("inner" + std::to_string(round) + ".indd");
        const std::string linkFile = PathOf("link" + std::to_string(round) + ".indd");
        ++round;
        DocumentBuilder outer;
        ASSERT_EQ(Files()->SaveAs(outer.Document(), IDFile(outerFile)), kSuccess);
        // The inner document: the red frame at (100, 100)-(300, 200) of the test document on its first page.
        OutputTestDocument inner;
        if (c.placing == Placing::kCycle) PlaceDocument(inner.builder, outerFile);
        ASSERT_EQ(Files()->SaveAs(inner.Document(), IDFile(innerFile)), kSuccess);
        if (c.placing != Placing::kOtherOpen) {
            ASSERT_EQ(Files()->Close(inner.Document()), kSuccess);
        }
        switch (c.placing) {
        case Placing::kOther:
        case Placing::kOtherOpen:
        case Placing::kCycle: PlaceDocument(outer, innerFile); break;
        case Placing::kItself: PlaceDocument(outer, outerFile); break;
        case Placing::kLink:
            std::filesystem::create_symlink(outerFile, linkFile);
            PlaceDocument(outer, linkFile);
            break;
        }
        ASSERT_EQ(Files()->Save(outer.Document()), kSuccess);
        const int32_t openBefore = Documents()->GetDocCount();

        const std::string png = PathOf("placed-document.png");
        ExportReport report;
        ASSERT_EQ(ExportPNG(outer.Document(), 0, 72, png, &report), kSuccess) << report.message;
        EXPECT_EQ(Documents()->GetDocCount(), openBefore) << "only what the drawing opened is closed";
        ASSERT_NE(Documents()->FindDoc(IDFile(outerFile)), nullptr);
        EXPECT_FALSE(Dump(outer.Document()).empty());
        if (c.placing == Placing::kOther || c.placing == Placing::kOtherOpen) {
            EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
            EXPECT_EQ(PixelAt(png, 200, 150, 72), 0xFF0000) << "the placed page's red frame";
            if (c.placing == Placing::kOtherOpen) {
                ASSERT_NE(Documents()->FindDoc(IDFile(innerFile)), nullptr);
                EXPECT_FALSE(Dump(inner.Document()).empty());
                EXPECT_EQ(Files()->Close(inner.Document()), kSuccess);
            }
        } else {
            ASSERT_EQ(report.warnings.size(), 1u);
            EXPECT_NE(report.warnings[0].find("places itself"), std::string::npos) << report.warnings[0];
        }
        EXPECT_EQ(Files()->Close(outer.Document()), kSuccess);
    }
}

}  // namespace

}  // namespace PlacedContentExportTestFile
