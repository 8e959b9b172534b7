// Placing page forms: where a page lands for each rotation of its own, with clipping and scaling, and how the
// content is added to pages that already have some.
#include "platform/pdfkit/PdfPageCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfPageCanvasTestFile {

// Each case imports one page with its own /Rotate, places it on an empty sheet and compares the
// canvas's operators as exact text. The comparison reads Content directly, so the sheet is neither
// finished nor written.
TEST(PdfPageCanvasTest, PlaceFormTurnsThePageAsDisplayedAndPutsTheClipBoxCornerOnThePoint)
{
    // A 200 x 100 page (media box at 0 0), placed at (10, 20) on a sheet. The matrices were worked out by hand:
    // the page is first turned as its /Rotate shows it (clockwise), then moved so that the turned clip box's
    // lower left corner lands on the point, then scaled.
    struct Case {
        const char* why;
        int32_t rotate;
        PdfRect clip;
        // The size wanted on the sheet; 0 for both keeps the natural size.
        double width, height;
        const char* content;
    };
    // In "a b c d e f cm" a point goes to x' = ax + cy + e, y' = bx + dy + f. For the quarter turn
    // that is x' = y + 10, y' = 220 - x, so page corner (200, 0) lands on (10, 20). For the half
    // turn it is corner (200, 100), and for -90 it is (0, 100). The inner clip box moves by 10 -
    // 50 = -40 and 20 - 10 = 10. "re" takes a width and a height, so that box is written as 100 by
    // 80.
    const Case kCases[] = {
        {"unturned, natural size", 0, {0, 0, 200, 100}, 0, 0, "q\n1 0 0 1 10 20 cm\n0 0 200 100 re W n\n/Fm0 Do\nQ\n"},
        {"a quarter turn: x' = y, y' = 200 - x", 90, {0, 0, 200, 100}, 0, 0,
         "q\n0 -1 1 0 10 220 cm\n0 0 200 100 re W n\n/Fm0 Do\nQ\n"},
        {"a half turn", 180, {0, 0, 200, 100}, 0, 0, "q\n-1 0 0 -1 210 120 cm\n0 0 200 100 re W n\n/Fm0 Do\nQ\n"},
        {"three quarters, written as -90", -90, {0, 0, 200, 100}, 0, 0,
         "q\n0 1 -1 0 110 20 cm\n0 0 200 100 re W n\n/Fm0 Do\nQ\n"},
        {"a clip box inside the page moves its corner onto the point", 0, {50, 10, 150, 90}, 0, 0,
         "q\n1 0 0 1 -40 10 cm\n50 10 100 80 re W n\n/Fm0 Do\nQ\n"},
        {"scaled to twice the width and half the height", 0, {0, 0, 200, 100}, 400, 50,
         "q\n2 0 0 0.5 10 20 cm\n0 0 200 100 re W n\n/Fm0 Do\nQ\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestPdf pdf = NumberedPdf(1, 200, 100);
        pdf.pages[0].rotate = c.rotate;
        PdfDocument source;
        ASSERT_EQ(source.OpenBuffer(MakeTestPdf(pdf)), PdfKitStatus::kOk);
        PdfDocument sheet;
        ASSERT_EQ(sheet.CreateNew(), PdfKitStatus::kOk);
        ASSERT_EQ(sheet.AddPage(500, 500), PdfKitStatus::kOk);
        PdfForm form;
        ASSERT_EQ(sheet.ImportPageAsForm(source, 1, form), PdfKitStatus::kOk);
        // The form carries the page's rotation as it was written: -90 stays -90 and is not turned
        // into 270.
        EXPECT_EQ(form.rotation, c.rotate);
        PdfPageCanvas canvas(sheet, 1);
        ASSERT_EQ(canvas.PlaceForm(form, c.clip, 10, 20, c.width, c.height), PdfKitStatus::kOk);
        EXPECT_EQ(canvas.Content(), c.content);
    }
}

TEST(PdfPageCanvasTest, NumbersAreWrittenWithFiveDecimalsAtMostAndNoTrailingZeros)
{
    struct Case {
        const char* why;
        double values[6];
        const char* content;
    };
    // Rounding happens at the fifth decimal: 0.000004 becomes 0, 594.999999 becomes 595, while
    // -0.00001 just survives. Negative zero loses its sign. 1e20 is beyond a 64-bit integer and
    // still has to come out as plain digits, because PDF numbers have no exponent form. NaN and
    // the infinities become 0, which keeps the operator readable.
    const Case kCases[] = {
        {"whole numbers", {1, 0, -0.0, -1, 595, -842}, "1 0 0 -1 595 -842 cm\n"},
        {"around 2^53", {9007199254740991.0, 9007199254740992.0, -9007199254740991.0, 1e20, 0, 1},
         "9007199254740991 9007199254740992 -9007199254740991 100000000000000000000 0 1 cm\n"},
        {"fractions", {0.5, 0.125, -0.00001, 0.000004, 594.999999, 12.345678},
         "0.5 0.125 -0.00001 0 595 12.34568 cm\n"},
        {"what is not a number", {std::nan(""), INFINITY, -INFINITY, 2, 3, 4}, "0 0 0 2 3 4 cm\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PdfDocument sheet;
        ASSERT_EQ(sheet.CreateNew(), PdfKitStatus::kOk);
        ASSERT_EQ(sheet.AddPage(100, 100), PdfKitStatus::kOk);
        PdfPageCanvas canvas(sheet, 1);
        canvas.Concat(c.values[0], c.values[1], c.values[2], c.values[3], c.values[4], c.values[5]);
        EXPECT_EQ(canvas.Content(), c.content);
    }
}

// Importing the same source page twice must give the same form id, and a different page another
// id. The written file is then searched to show that the shared form is stored once, however often
// it is placed.
TEST(PdfPageCanvasTest, APagePlacedManyTimesIsOneSharedForm)
{
    PdfDocument source;
    ASSERT_EQ(source.OpenBuffer(MakeTestPdf(NumberedPdf(2, 100, 100))), PdfKitStatus::kOk);
    PdfDocument sheet;
    ASSERT_EQ(sheet.CreateNew(), PdfKitStatus::kOk);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(sheet.AddPage(300, 300), PdfKitStatus::kOk);
    PdfForm first, again, second;
    ASSERT_EQ(sheet.ImportPageAsForm(source, 1, first), PdfKitStatus::kOk);
    ASSERT_EQ(sheet.ImportPageAsForm(source, 1, again), PdfKitStatus::kOk);
    ASSERT_EQ(sheet.ImportPageAsForm(source, 2, second), PdfKitStatus::kOk);
    EXPECT_EQ(first.id, again.id);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(sheet.ImportPageAsForm(source, 3, second), PdfKitStatus::kNoSuchPage);
    for (int32_t page = 1; page <= 3; ++page) {
        PdfPageCanvas canvas(sheet, page);
        ASSERT_EQ(canvas.PlaceForm(first, first.mediaBox, 0, 0), PdfKitStatus::kOk);
        ASSERT_EQ(canvas.PlaceForm(first, first.mediaBox, 150, 150), PdfKitStatus::kOk);
        // This clip box has zero width. Neither it nor the default-made form below spoils the
        // canvas: Finish still succeeds with the two good placements.
        EXPECT_EQ(canvas.PlaceForm(first, {0, 0, 0, 10}, 0, 0), PdfKitStatus::kBadArgument) << "empty clip";
        EXPECT_EQ(canvas.PlaceForm(PdfForm{}, first.mediaBox, 0, 0), PdfKitStatus::kBadArgument);
        ASSERT_EQ(canvas.Finish(), PdfKitStatus::kOk);
    }
    std::string written;
    ASSERT_EQ(sheet.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    size_t copies = 0;
    // Searching on from at + 1 steps past the match just counted; starting at the same position
    // would find it forever.
    for (size_t at = written.find("(Page-1) Tj"); at != std::string::npos; at = written.find("(Page-1) Tj", at + 1))
        ++copies;
    EXPECT_EQ(copies, 1u) << "six placements, one copy of the page's content";
}

// The page already has content when the canvas adds to it. The test checks first the operators
// gathered, then how they sit in the written file around the page's own.
TEST(PdfPageCanvasTest, ContentAddedToAPageIsDrawnOverItsOwnWrappedContent)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(1, 100, 100))), PdfKitStatus::kOk);
    PdfDocument other;
    ASSERT_EQ(other.OpenBuffer(MakeTestPdf(NumberedPdf(1, 50, 50))), PdfKitStatus::kOk);
    PdfForm form;
    ASSERT_EQ(document.ImportPageAsForm(other, 1, form), PdfKitStatus::kOk);
    PdfPageCanvas canvas(document, 1);
    canvas.SaveState();
    canvas.Rotate(90);
    // Later transforms act in the coordinates set by earlier ones, so the form is shifted first
    // and then turned: (x, y) goes to (100 - y, x). The 50 by 50 form therefore covers x 50 to 100
    // and y 0 to 50, inside the 100 by 100 page.
    canvas.Translate(0, -100);
    ASSERT_EQ(canvas.PlaceForm(form, form.mediaBox, 0, 0), PdfKitStatus::kOk);
    canvas.RestoreState();
    EXPECT_EQ(canvas.Content(), "q\n0 1 -1 0 0 0 cm\n1 0 0 1 0 -100 cm\nq\n1 0 0 1 0 0 cm\n0 0 50 50 re W n\n/Fm0 Do\nQ\nQ\n");
    ASSERT_EQ(canvas.Finish(), PdfKitStatus::kOk);
    std::string written;
    ASSERT_EQ(document.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    // A stream beginning with q must come before the page's own text, so that the graphics state
    // is saved before that content can change it.
    const size_t wrapStart = written.find("stream\nq\n");
    const size_t own = written.find("(Page-1) Tj");
    const size_t added = written.find("/Fm0 Do");
    ASSERT_NE(wrapStart, std::string::npos);
    ASSERT_NE(added, std::string::npos);
    EXPECT_LT(wrapStart, own);
    // The Q restores that saved state before the canvas's own q and rotation. Without it, a
    // transform or clip left by the page's content would carry over into what is added.
    EXPECT_NE(written.find("\nQ\nq\n0 1 -1 0 0 0 cm"), std::string::npos) << "the page's content is closed first";
}

}  // namespace PdfPageCanvasTestFile
