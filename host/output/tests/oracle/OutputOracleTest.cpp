// The renderer's files read by outside tools: qpdf checks the PDF, poppler's pdftoppm draws its pages as our
// own picture export does, and Ghostscript reads the PostScript and the EPS without error. Each test skips
// itself when its tool is not installed; the product never uses these tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "host/output/DocumentExport.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/testing/ProgramRun.h"

namespace OutputOracleTestFile {

namespace {

// Every test here follows the same pattern: skip when the tool is absent, export or print the test
// document, run the tool on the result, then judge the tool's exit code, its output or the files
// it wrote.
class OutputOracleTest : public DocumentFixture {};

TEST_F(OutputOracleTest, QpdfChecksTheExportedPdf)
{
    REQUIRE_TOOL("qpdf");
    OutputTestDocument doc;
    struct Parts : LooseHook<IPDFExportSetupProvider> {
        void StartExport(PDFExportRecord& record) override { record.documentPartsOn = true; }
        bool ExportPage(PDFExportRecord& record, int32_t, const UIDRef&) override
        {
            // Adds one child part per page directly below the root part, with a single metadata
            // entry and a page list of one number. That number is the record's own writtenPages at
            // this moment; the page number handed in is ignored. Returning true keeps the page in
            // the export.
            record.partRoot.children.push_back({"Record", {{"Name", "Holt"}}, {record.writtenPages}, {}});
            return true;
        }
        void EndExport(PDFExportRecord&) override {}
    } parts;
    OutputHooks hooks;
    hooks.exportProviders = {&parts};
    const std::string path = PathOf("checked.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, path, hooks), kSuccess);
    const ProgramRun run = RunTool({"qpdf", "--check", path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("No syntax or stream encoding errors"), std::string::npos) << run.output;
}

TEST_F(OutputOracleTest, APdfVTJobWithNestedJobMetadataPassesQpdfsCheck)
{
    REQUIRE_TOOL("qpdf");
    OutputTestDocument doc;
    struct Job : LooseHook<IPDFExportSetupProvider> {
        void StartExport(PDFExportRecord& record) override
        {
            record.documentPartsOn = true;
            record.partRoot.name = "Root";
            // The tree is filled from the inside out: the two values go into metadata before it is
            // set into cip4, and cip4 is complete before the root part takes it. The result reads
            // CIP4:Root, then Metadata, then the two entries.
            PDFMetadataValue metadata = PDFMetadataValue::Dictionary();
            metadata.Set("ModificationDate", kModificationDatePlaceholder);
            metadata.Set("JobID", kJobIDPlaceholder);
            PDFMetadataValue cip4 = PDFMetadataValue::Dictionary();
            cip4.Set("Metadata", metadata);
            record.partRoot.metadata = {{"CIP4:Root", cip4}};
        }
        bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef&) override
        {
            // Unlike the test above, the record holds no page itself; a nested part named Page
            // holds it. The part tree is therefore three levels deep: root, Record, Page. This
            // gives the export levels to name in /NodeNameList, which is looked for below.
            record.partRoot.children.push_back({"Record", {}, {}, {{"Page", {}, {pageNumber}, {}}}});
            return true;
        }
        void EndExport(PDFExportRecord&) override {}
    } job;
    OutputHooks hooks;
    hooks.exportProviders = {&job};
    const std::string path = PathOf("vt-job.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, path, hooks), kSuccess);
    const ProgramRun check = RunTool({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // PDF/VT-1 builds on PDF/X-4, whose base is PDF 1.6, so the version is checked along with the
    // syntax.
    EXPECT_NE(check.output.find("PDF Version: 1.6"), std::string::npos) << check.output;
    // The qpdf key dumps the file's objects as JSON, so dictionary keys can be found as text even
    // when the PDF stores them compressed. The searches below prove that a key occurs somewhere,
    // not where it stands.
    const ProgramRun json = RunTool({"qpdf", "--json=2", "--json-key=qpdf", path});
    ASSERT_EQ(json.exitCode, 0) << json.output;
    for (const char* expected : {"/GTS_PDFVTVersion", "/OutputIntents", "/GTS_PDFX", "/CIP4:Root", "/DPartRoot",
                                 "/NodeNameList"})
        EXPECT_NE(json.output.find(expected), std::string::npos) << expected;
    // The hook's two constants are to be replaced by real values during the export; none of their
    // text may be left in the finished objects.
    EXPECT_EQ(json.output.find("PLACEHOLDER"), std::string::npos);
    // The update leaves the pages' content as the drawing wrote it.
    if (!ToolPath("pdftotext").empty()) {
        // The last argument "-" sends the text to standard output, where RunTool picks it up. When
        // pdftotext is absent only this part is left out, and the qpdf checks above still count.
        const ProgramRun text = RunTool({"pdftotext", "-f", "1", "-l", "1", path, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.output;
        EXPECT_NE(text.output.find("Greetings from Harbourside"), std::string::npos) << text.output;
    }
}

// Share of pixels whose colour differs by more than a quarter in some channel; edges may differ by the
// drawing libraries' smoothing, areas may not.
double DifferentShare(const std::string& a, const std::string& b)
{
    cairo_surface_t* left = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t* right = cairo_image_surface_create_from_png(b.c_str());
    // Starts as wholly different, so an unreadable picture or sizes more than a pixel apart return
    // 1 and fail a check for likeness.
    double share = 1;
    if (cairo_surface_status(left) == CAIRO_STATUS_SUCCESS && cairo_surface_status(right) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(left), h = cairo_image_surface_get_height(left);
        // One pixel of difference in size is accepted, because two programs may round a page's
        // size differently; only the area common to both, from the top left corner, is then
        // compared.
        if (std::abs(w - cairo_image_surface_get_width(right)) <= 1 && std::abs(h - cairo_image_surface_get_height(right)) <= 1) {
            const int cw = std::min(w, cairo_image_surface_get_width(right));
            const int ch = std::min(h, cairo_image_surface_get_height(right));
            int different = 0;
            for (int y = 0; y < ch; ++y) {
                // Rows are found through the stride, in bytes and for each picture separately,
                // because cairo may pad rows and the widths may differ. The cast to 32-bit pixels
                // comes after that step.
                const auto* l = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(left) + y * cairo_image_surface_get_stride(left));
                const auto* r = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(right) + y * cairo_image_surface_get_stride(right));
                // Shifts 0, 8 and 16 compare blue, green and red and leave out the top byte.
                // Values 200 and 130 differ by 70 and count; 200 and 140 differ by 60 and do not.
                // The break counts a pixel once, however many channels differ.
                for (int x = 0; x < cw; ++x)
                    for (int shift = 0; shift < 24; shift += 8)
                        if (std::abs(static_cast<int>((l[x] >> shift) & 0xFF) - static_cast<int>((r[x] >> shift) & 0xFF)) > 64) {
                            ++different;
                            break;
                        }
            }
            // At 50 dpi a page of 612 by 792 points has 425 by 550 pixels, 233750 in all, so the
            // limit of 0.01 used below stands for about 2337 pixels.
            share = static_cast<double>(different) / (cw * ch);
        }
    }
    cairo_surface_destroy(left);
    cairo_surface_destroy(right);
    return share;
}

TEST_F(OutputOracleTest, PopplerDrawsThePdfAsOurPictureExportDoes)
{
    REQUIRE_TOOL("pdftoppm");
    OutputTestDocument doc;
    const std::string pdf = PathOf("drawn.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, pdf), kSuccess);
    for (int32_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const std::string ours = PathOf("ours" + std::to_string(page) + ".png");
        ASSERT_EQ(ExportPNG(doc.Document(), page, 50, ours), kSuccess);
        const std::string prefix = PathOf("poppler" + std::to_string(page));
        // The export counts pages from 0 and pdftoppm from 1, so page 0 is asked for as "1". With
        // -singlefile the tool adds no page number to the name, which makes the result exactly
        // prefix plus ".png". Both sides must use the same resolution, or the sizes would not
        // match.
        const std::string number = std::to_string(page + 1);
        const ProgramRun run = RunTool({"pdftoppm", "-r", "50", "-f", number, "-l", number, "-png", "-singlefile", pdf, prefix});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_LT(DifferentShare(ours, prefix + ".png"), 0.01);
        // And the comparison can fail: the other page differs.
        const std::string other = PathOf("other.png");
        // 1 - page swaps 0 and 1, so this works for the first two pages only. The file is written
        // anew in each round.
        ASSERT_EQ(ExportPNG(doc.Document(), 1 - page, 50, other), kSuccess);
        EXPECT_GT(DifferentShare(other, prefix + ".png"), 0.01);
    }
}

TEST_F(OutputOracleTest, GhostscriptReadsThePostScriptAndTheEps)
{
    REQUIRE_TOOL("gs");
    OutputTestDocument doc;
    PrintJobData job;
    job.outputPath = PathOf("print.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), job), kSuccess);
    const std::string eps = PathOf("page.eps");
    ASSERT_EQ(ExportEPS(doc.Document(), 0, eps), kSuccess);
    for (const std::string& file : {job.outputPath, eps}) {
        // The bbox device writes no picture; it prints each page's box on standard error, so
        // RunTool's output has to include that stream. Without -dBATCH and -dNOPAUSE Ghostscript
        // would wait for input after a page or at the end instead of exiting.
        const ProgramRun run = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", file});
        EXPECT_EQ(run.exitCode, 0) << file << ": " << run.output;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
        // The bounding box device reports what was drawn: page 1 from the master's band at the foot to the
        // red frame's top 100 points below the page's top edge.
        EXPECT_NE(run.output.find("%%HiResBoundingBox: -0.0"), std::string::npos) << run.output;
        // On a page 792 points high, the frame's top lies at 792 - 100 = 692, measured from the
        // foot as PostScript does.
        EXPECT_NE(run.output.find(" 692.0"), std::string::npos) << run.output;
    }
    // Page 2 of the print reaches up to its green frame, 50 points below the top.
    const ProgramRun second = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", job.outputPath});
    // 792 - 50 = 742. Only the print is looked at, since the EPS holds a single page.
    EXPECT_NE(second.output.find(" 742.0"), std::string::npos) << second.output;
    // A damaged file is reported, so the check above can fail.
    WriteText(PathOf("bad.ps"), "%!PS\n/notdefined_operator_x load\n");
    // Loading a name that no dictionary defines raises a PostScript error. The nullpage device
    // discards all drawing, so the output consists of messages only.
    const ProgramRun bad = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=nullpage", PathOf("bad.ps")});
    EXPECT_NE(bad.output.find("Error"), std::string::npos);
}

// Writes a comment through the print's drawing port before and after every item, so that each page's drawing
// is split at every item and joined again.
class CommentingHandler : public LooseHook<IDrwEvtHandler> {
public:
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        // Events without a port are passed over. Both texts start with a percent sign, so
        // PostScript ignores them, and both end with a newline, without which the drawing code
        // that follows would become part of the comment.
        if (data.port && (eventID == kBeginShapeEvent || eventID == kEndShapeEvent))
            data.port->PassThrough(eventID == kBeginShapeEvent ? "%%ItemBegins\n" : "%%ItemEnds\n");
        // The items are still drawn after this answer, which the comparison of the two prints
        // below depends on.
        return false;
    }
};

TEST_F(OutputOracleTest, GhostscriptDrawsAPrintSplitByPassedThroughTextAsTheWholePrint)
{
    REQUIRE_TOOL("gs");
    OutputTestDocument doc;
    PrintJobData job;
    job.outputPath = PathOf("plain.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), job), kSuccess);
    CommentingHandler comments;
    OutputHooks hooks;
    hooks.drawHandlers = {&comments};
    // A copy of the first job, so the two prints differ in their path and the hooks and in no
    // other setting.
    PrintJobData commented = job;
    commented.outputPath = PathOf("commented.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), commented, hooks), kSuccess);
    const std::string text = ReadText(commented.outputPath);
    // Proves that the handler ran and its text reached the file; otherwise two equal prints would
    // say nothing about splitting.
    ASSERT_NE(text.find("%%ItemBegins"), std::string::npos);
    EXPECT_NE(text.find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);

    // Both draw the same pixels, page for page, and Ghostscript counts two pages in each.
    auto draw = [this](const std::string& file, const std::string& pattern) {
        // At 36 dpi a pixel covers two points, so a page of 612 by 792 points becomes 306 by 396
        // pixels. The ppmraw device writes plain uncompressed pixels, which lets the files be
        // compared byte for byte. Ghostscript replaces %d in the name with the page number, from
        // 1.
        const ProgramRun run = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-r36", "-sDEVICE=ppmraw",
                                        "-sOutputFile=" + PathOf(pattern), file});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    };
    draw(job.outputPath, "plain-%d.ppm");
    draw(commented.outputPath, "commented-%d.ppm");
    for (const char* n : {"1", "2"}) {
        const std::string plain = ReadText(PathOf(std::string("plain-") + n + ".ppm"));
        // Two empty files would be equal too, so the plain picture must hold something before the
        // comparison means anything.
        ASSERT_FALSE(plain.empty()) << "page " << n;
        EXPECT_TRUE(plain == ReadText(PathOf(std::string("commented-") + n + ".ppm"))) << "page " << n;
    }
    // A third picture would mean that splitting the drawing had produced an extra page.
    EXPECT_FALSE(std::filesystem::exists(PathOf("commented-3.ppm")));
}

TEST_F(OutputOracleTest, PdffontsListsTheTextFontEmbeddedAsASubset)
{
    REQUIRE_TOOL("pdffonts");
    OutputTestDocument doc;
    const std::string pdf = PathOf("fonts.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, pdf), kSuccess);
    const ProgramRun run = RunTool({"pdffonts", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A line "ABCDEF+DejaVuSans <type> <encoding> yes yes ...": embedded and a subset.
    std::istringstream lines(run.output);
    std::string line;
    int fonts = 0;
    while (std::getline(lines, line)) {
        // Skips the table's two heading lines along with any other font.
        if (line.find("DejaVuSans") == std::string::npos) continue;
        ++fonts;
        // A subset's name starts with six letters and a plus sign, so the plus is at index 6. The
        // line contains a ten-letter font name, so that index exists.
        EXPECT_EQ(line[6], '+') << line;
        // Starting at the first space leaves the font name out of the words. The type may itself
        // be two words, as in "CID TrueType", so columns cannot be counted; instead there must be
        // a "yes" and no "no" among the embedded, subset and Unicode columns.
        std::istringstream fields(line.substr(line.find(' ')));
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        ASSERT_GE(words.size(), 4u) << line;
        EXPECT_NE(std::find(words.begin(), words.end(), "yes"), words.end()) << line;
        EXPECT_EQ(std::count(words.begin(), words.end(), "no"), 0) << line;
    }
    EXPECT_EQ(fonts, 1) << run.output;
}

TEST_F(OutputOracleTest, PdftotextFindsTheTextWhereItWasLaidOut)
{
    REQUIRE_TOOL("pdftotext");
    OutputTestDocument doc;
    const std::string pdf = PathOf("text.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, pdf), kSuccess);
    // At 72 dpi one pixel is one point, so the four numbers are points, measured from the page's
    // top left corner.
    auto textIn = [&](const char* x, const char* y, const char* w, const char* h) {
        const ProgramRun run = RunTool({"pdftotext", "-f", "1", "-l", "1", "-r", "72", "-x", x, "-y", y, "-W", w, "-H", h,
                                        pdf, "-"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    };
    // The greeting must lie within x 100 to 500 and y 450 to 500. The next two calls search the
    // full width above y 440 and from y 560 to the foot, 560 + 232 = 792, and must not find it.
    EXPECT_NE(textIn("100", "450", "400", "50").find(kGreeting), std::string::npos);
    EXPECT_EQ(textIn("0", "0", "612", "440").find("Greetings"), std::string::npos);
    EXPECT_EQ(textIn("0", "560", "612", "232").find("Greetings"), std::string::npos);
}

}  // namespace

}  // namespace OutputOracleTestFile
