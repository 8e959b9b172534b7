// Text drawn onto pages: fonts that are known or not, sizes, and the sheet laid over the page with its fonts.
#include "platform/pdfkit/PdfTextCanvas.h"

#include <gtest/gtest.h>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfFontCatalog.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfTextCanvasTestFile {

// All rows run on one canvas, so each row starts from the state the row before it left.
TEST(PdfTextCanvasTest, SetFontTakesKnownFamiliesAndSensibleSizesOnly)
{
    PdfTextCanvas canvas(200, 200);
    struct Case {
        const char* why;
        const char* family;
        double size;
        PdfKitStatus want;
    };
    const Case kCases[] = {
        {"an installed family", "DejaVu Sans", 10, PdfKitStatus::kOk},
        {"letter case aside", "dejavu sans", 10, PdfKitStatus::kOk},
        {"a standard name", "Arial", 12, PdfKitStatus::kOk},
        {"an unknown family", "Quuxotic Grotesk", 12, PdfKitStatus::kFontNotFound},
        {"an empty name", "", 12, PdfKitStatus::kFontNotFound},
        {"size zero", "Arial", 0, PdfKitStatus::kBadArgument},
        {"a size beyond reason", "Arial", 1e7, PdfKitStatus::kBadArgument},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string before = canvas.FontFamily();
        EXPECT_EQ(canvas.SetFont(c.family, {}, c.size), c.want);
        // An accepted call reports the name as the caller spelled it, so "dejavu sans" stays in
        // lower case. A refused call must leave the earlier choice alone: after the Arial row, the
        // unknown family still finds "Arial" here.
        EXPECT_EQ(canvas.FontFamily(), c.want == PdfKitStatus::kOk ? std::string(c.family) : before);
    }
    EXPECT_TRUE(PdfFontCatalog::IsAvailable("Helvetica"));
    EXPECT_FALSE(PdfFontCatalog::ResolvedFamily("Arial").empty());
}

TEST(PdfTextCanvasTest, TextIsLaidOverThePageWithItsFontEmbedded)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(2, 300, 200))), PdfKitStatus::kOk);
    PdfTextCanvas canvas(300, 200);
    EXPECT_TRUE(canvas.IsEmpty());
    ASSERT_EQ(canvas.SetFont("DejaVu Sans", {.weight = 700}, 14), PdfKitStatus::kOk);
    ASSERT_EQ(canvas.WriteText(20, 50, "Stamped"), PdfKitStatus::kOk);
    canvas.SaveState();
    // The turn sits between SaveState and RestoreState, so it applies to the wrapped text only and
    // the text written afterwards is upright again.
    canvas.RotateAbout(90, 150, 100);
    ASSERT_EQ(canvas.WriteTextInRect(150, 100, 80, PdfTextAlign::kCenter, "wrapped words in a box"), PdfKitStatus::kOk);
    canvas.RestoreState();
    // The byte 0xFF cannot occur in UTF-8. The text is expected to be drawn all the same, not
    // refused.
    EXPECT_EQ(canvas.WriteText(20, 50, std::string("bad \xff bytes")), PdfKitStatus::kOk);
    EXPECT_EQ(canvas.WriteTextInRect(0, 0, 0, PdfTextAlign::kLeft, "x"), PdfKitStatus::kBadArgument);
    EXPECT_FALSE(canvas.IsEmpty());
    ASSERT_EQ(canvas.PlaceOn(document, 2), PdfKitStatus::kOk);
    // Placing the sheet ends the canvas, so a later write is answered with kNotOpen.
    EXPECT_EQ(canvas.WriteText(1, 1, "late"), PdfKitStatus::kNotOpen);

    std::string written;
    ASSERT_EQ(document.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    EXPECT_NE(written.find("/FontFile"), std::string::npos) << "the font is embedded";
    // Weight 700 must pick the bold face. A search for part of the name also matches when a subset
    // prefix stands before it.
    EXPECT_NE(written.find("DejaVuSans-Bold"), std::string::npos);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    EXPECT_EQ(reread.PageCount(), 2);
}

}  // namespace PdfTextCanvasTestFile
