// Page information as JSON, written exactly as the format says.
#include "scripting/pdftools/PdfFileInfo.h"

#include <gtest/gtest.h>

#include "host/testing/ScratchFolder.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace PdfFileInfoTestFile {

TEST(PdfFileInfoTest, PagesAndTheirBoxesAsJson)
{
    ScratchFolder folder("pdftools");
    const std::string path = folder / "info.pdf";
    TestPdf pdf = NumberedPdf(2, 612, 792);
    // The two pages differ on purpose: the first has a trim box and no crop box, the second a crop
    // box and a quarter turn. The output can then show both the left-out boxes and the turned
    // ones.
    pdf.pages[0].trim = PdfRect{9, 9, 603, 783.5};
    pdf.pages[1].rotate = 90;
    pdf.pages[1].crop = PdfRect{0, 0, 612, 792};
    ASSERT_TRUE(WriteTestPdf(path, pdf));
    struct Case {
        const char* why;
        int32_t page;
        int16_t want;
        const char* json;
    };
    // A box the page does not define is left out and not written as null. For the page turned by
    // 90 the 612 by 792 boxes are reported as 792 wide and 612 high. A null json marks the case
    // that is checked by its parts below.
    const Case kCases[] = {
        {"page 1: only the boxes it defines, whole numbers with .0", 1, kPdfToolOK,
         R"({"version":1,"pageCount":2,"pageInfo":[{"page":1,"trimBox":{"left":9.0,"right":603.0,"bottom":9.0,"top":783.5},)"
         R"("mediaBox":{"left":0.0,"right":612.0,"bottom":0.0,"top":792.0}}]})"},
        {"a page turned by 90 reports its boxes as displayed", 2, kPdfToolOK,
         R"({"version":1,"pageCount":2,"pageInfo":[{"page":2,"cropBox":{"left":0.0,"right":792.0,"bottom":0.0,"top":612.0},)"
         R"("mediaBox":{"left":0.0,"right":792.0,"bottom":0.0,"top":612.0}}]})"},
        {"page 0 describes every page", 0, kPdfToolOK, nullptr},
        {"a page beyond the count", 3, kInfoNoMediaBox, ""},
        {"a negative page", -1, kInfoNoMediaBox, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The string starts with text in it, so the error cases show that the tool empties it and
        // does not just leave it alone.
        std::string json = "left over";
        EXPECT_EQ(GetPDFFileInfo(path, c.page, json), c.want);
        if (c.json != nullptr) {
            EXPECT_EQ(json, c.json);
        } else {
            // Page 0 has to list both pages in order; their boxes are covered by the exact texts
            // of the other cases.
            EXPECT_NE(json.find(R"("pageInfo":[{"page":1,)"), std::string::npos);
            EXPECT_NE(json.find(R"(},{"page":2,)"), std::string::npos);
        }
    }
    std::string json;
    EXPECT_EQ(GetPDFFileInfo(folder / "none.pdf", 1, json), kInfoCannotOpen);
    int32_t count = 0;
    EXPECT_EQ(GetPDFPageCount(path, count), kPdfToolOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GetPDFPageCount(folder / "none.pdf", count), kInfoCannotOpen);
}

}  // namespace PdfFileInfoTestFile
