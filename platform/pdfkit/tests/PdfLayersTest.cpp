// Layers: their names and flags, and forms that show one layer of a page.
#include "platform/pdfkit/PdfLayers.h"

#include <gtest/gtest.h>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfPageCanvas.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfLayersTestFile {

namespace {

// Builds the two-page source that both tests open. Its layers cover the two extremes: both
// switches on, which List reports as on and printable, and both off, which it reports as 0.
TestPdf LayeredSheet()
{
    TestPdf pdf = NumberedPdf(2, 400, 300);
    pdf.layers = {{"Background", true, true}, {"Imposition Frames", true, true}, {"Guides", false, false}};
    return pdf;
}

}  // namespace

TEST(PdfLayersTest, ListsNamesAndFlagsInTheDocumentsOrder)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(LayeredSheet())), PdfKitStatus::kOk);
    std::vector<PdfLayer> layers;
    ASSERT_EQ(PdfLayers(document).List(layers), PdfKitStatus::kOk);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].name, "Background");
    EXPECT_EQ(layers[0].flags, PdfLayer::kLayerOn | PdfLayer::kLayerPrintable);
    EXPECT_EQ(layers[1].name, "Imposition Frames");
    EXPECT_EQ(layers[2].name, "Guides");
    EXPECT_EQ(layers[2].flags, 0u) << "hidden and not printed";

    PdfDocument plain;
    ASSERT_EQ(plain.OpenBuffer(MakeTestPdf(NumberedPdf(1))), PdfKitStatus::kOk);
    // The vector still holds the three layers of the first document, so its being empty afterwards
    // shows that List clears it. A document without layers counts as success, not as kNotFound.
    ASSERT_EQ(PdfLayers(plain).List(layers), PdfKitStatus::kOk);
    EXPECT_TRUE(layers.empty());
}

// Each case imports page 2 of the layered sheet into a fresh output document, places the form on a
// page and searches the written bytes for text. A fresh output per case keeps text from an earlier
// import out of the search.
TEST(PdfLayersTest, AFormOfOneLayerLeavesTheOtherLayersOutAndKeepsUnmarkedContent)
{
    PdfDocument sheetTemplate;
    ASSERT_EQ(sheetTemplate.OpenBuffer(MakeTestPdf(LayeredSheet())), PdfKitStatus::kOk);
    struct Case {
        const char* why;
        int32_t layer;
        PdfKitStatus want;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Layers are numbered from 0 in the order List gives: 0 is "Background", 2 is "Guides", 3 is
    // one past the end, and -1 keeps them all. "(Page-2) Tj" belongs to no layer, so it has to
    // survive whichever single layer is chosen. "Guides" can be chosen although it is hidden.
    const Case kCases[] = {
        {"the first layer", 0, PdfKitStatus::kOk, {"(Background-2) Tj", "(Page-2) Tj"},
         {"(Imposition Frames-2)", "(Guides-2)"}},
        {"the last layer", 2, PdfKitStatus::kOk, {"(Guides-2) Tj", "(Page-2) Tj"}, {"(Background-2)", "(Imposition Frames-2)"}},
        {"every layer", -1, PdfKitStatus::kOk, {"(Background-2)", "(Imposition Frames-2)", "(Guides-2)"}, {}},
        {"a layer that is not there", 3, PdfKitStatus::kNotFound, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PdfDocument output;
        ASSERT_EQ(output.CreateNew(), PdfKitStatus::kOk);
        ASSERT_EQ(output.AddPage(400, 300), PdfKitStatus::kOk);
        PdfForm form;
        ASSERT_EQ(output.ImportPageAsForm(sheetTemplate, 2, form, c.layer), c.want);
        // After a refused import there is no form to place, so the case ends with the status
        // check.
        if (c.want != PdfKitStatus::kOk) continue;
        PdfPageCanvas canvas(output, 1);
        ASSERT_EQ(canvas.PlaceForm(form, form.mediaBox, 0, 0), PdfKitStatus::kOk);
        // Finish has to come before WriteBuffer, since the canvas gathers its operators until
        // then.
        ASSERT_EQ(canvas.Finish(), PdfKitStatus::kOk);
        std::string written;
        // Uncompressed output keeps the text operators searchable as plain bytes.
        ASSERT_EQ(output.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
        for (const std::string& text : c.present) EXPECT_NE(written.find(text), std::string::npos) << text;
        // The absent texts are given without "Tj", so any trace of the string fails the check, not
        // just one that is drawn.
        for (const std::string& text : c.absent) EXPECT_EQ(written.find(text), std::string::npos) << text;
    }
}

}  // namespace PdfLayersTestFile
