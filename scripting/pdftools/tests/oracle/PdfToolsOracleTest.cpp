// The PDF tools' results checked by outside tools: qpdf (--check, --json), and poppler's pdfinfo, pdftotext and
// pdffonts. Each test skips itself when its tool is not installed; the tools are never used by the product.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "common/pdffiles/JsonSupport.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "scripting/pdftools/EmbeddedFileData.h"
#include "scripting/pdftools/Imposer.h"
#include "scripting/pdftools/PageTools.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/TemplateFields.h"
#include "scripting/pdftools/TextStamp.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace PdfToolsOracleTestFile {

namespace {

// qpdf --json=2 of a file, parsed.
void QpdfJson(const std::string& path, const std::vector<std::string>& keys, rapidjson::Document& json)
{
    // Each key becomes an option of its own and limits the output to that section. The result
    // comes back through a parameter because the ASSERT macros below only work in functions that
    // return void.
    std::vector<std::string> arguments = {"qpdf", "--json=2"};
    for (const std::string& key : keys) arguments.push_back("--json-key=" + key);
    arguments.push_back(path);
    const ProgramRun run = RunTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ParseJsonText(run.output, json)) << run.output.substr(0, 200);
}

// An object of qpdf's JSON by its reference ("12 0 R"): its value, or its stream dictionary.
const rapidjson::Value& Object(const rapidjson::Document& json, const std::string& reference)
{
    // The qpdf section is an array of two: a header first, then a map of all objects under keys
    // such as "obj:12 0 R". The returned reference points into the document, so it ends when that
    // document is parsed into again.
    const rapidjson::Value& entry = json["qpdf"][1][("obj:" + reference).c_str()];
    return entry.HasMember("value") ? entry["value"] : entry["stream"]["dict"];
}

// Measured from the top of the page, while the stamp JSON measures from the bottom. A height from
// the JSON must therefore be subtracted from the page height before it is compared.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;  // top-down, in points
};

// The words of one page as pdftotext -bbox finds them.
std::vector<Word> Words(const std::string& path, int page)
{
    // The same number as first and last page limits the output to one page, and the final dash
    // sends it to standard output, where RunTool collects it.
    const ProgramRun run = RunTool({"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), path, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Word> words;
    // Built once and kept, as compiling a regex is slow. The text is the fifth group but the first
    // member of Word, hence the order of the indexes below. Characters that HTML escapes stay
    // escaped in the text, so expected words should be plain ones.
    static const std::regex kWord(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), kWord); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return words;
}

// Returns the first word that matches as a whole, or null. The pointer leads into the vector
// passed in, so callers keep that vector in a variable and check for null before reading the
// position.
const Word* Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

void ExpectQpdfCheckPasses(const std::string& path)
{
    // The exit status alone would not tell that the streams were looked at, so the closing
    // sentence of the check is required as well. qpdf also exits with a nonzero status for mere
    // warnings, which fail the test too.
    const ProgramRun run = RunTool({"qpdf", "--check", path});
    EXPECT_EQ(run.exitCode, 0) << path << "\n" << run.output;
    EXPECT_NE(run.output.find("No syntax or stream encoding errors found"), std::string::npos) << run.output;
}

}  // namespace

// Runs each tool once on input with features that are easy to damage: a turned page, a page with
// its own trim box, document parts and layers. The results are only checked for sound structure
// here; the tests below look at their content.
TEST(PdfToolsOracleTest, QpdfFindsNoErrorInAnyToolsResult)
{
    REQUIRE_TOOL("qpdf");
    ScratchFolder folder("pdftools-oracle");
    TestPdf source = NumberedPdf(9, 200, 300);
    source.pages[2].rotate = 90;
    source.pages[4].trim = PdfRect{10, 10, 190, 290};
    source.documentParts = true;
    ASSERT_TRUE(WriteTestPdf(folder / "source.pdf", source));
    TestPdf sheet = TemplatePdf(TemplateJson({CellRow(2, 1, 200, 300), CellRow(2, 3, 200, 300)}, 400, 300), 2, 400, 300);
    sheet.layers = {{"Background", true, true}, {"Imposition Frames", true, true}};
    ASSERT_TRUE(WriteTestPdf(folder / "template.pdf", sheet));

    ASSERT_EQ(ConcatenatePDFFiles({folder / "source.pdf", folder / "source.pdf"}, 1, 0, folder / "joined.pdf"), kPdfToolOK);
    std::string range = "2-4,last";
    ASSERT_EQ(QVRDeletePDFFilePages(folder / "source.pdf", range, 2, 0, 0, folder / "deleted.pdf"), kPdfToolOK);
    ImpositionOptions booklet;
    booklet.kind = 5;
    booklet.layerPlacement = 2;
    booklet.documentParts = 1;
    ASSERT_EQ(QVRImposePDFFile(folder / "template.pdf", folder / "source.pdf", folder / "imposed.pdf", booklet), kPdfToolOK);
    // Stamps the imposed file rather than the source, so the imposition must come first, and the
    // check also covers one tool working on another's output.
    ASSERT_EQ(QVRModifyPDFFile(folder / "imposed.pdf", R"({"version":1,"text":[{"page":2,"type":"text-single"}]})",
                               folder / "stamped.pdf", "", 0),
              kPdfToolOK);
    ASSERT_EQ(QVRManageImpositionTemplateFile(folder / "template.pdf", 1, 1, folder / "fields.pdf"), kPdfToolOK);
    ASSERT_EQ(QVRSetPDFEmbeddedFileData(folder / "source.pdf", "job.json", "{}", 1, folder / "attached.pdf"), kPdfToolOK);
    // Every file has a name of its own, so one bad result is reported by name and the remaining
    // ones are still checked.
    for (const char* name : {"joined.pdf", "deleted.pdf", "imposed.pdf", "stamped.pdf", "fields.pdf", "attached.pdf"}) {
        SCOPED_TRACE(name);
        ExpectQpdfCheckPasses(folder / name);
    }
}

// Follows references through the raw objects instead of asking the PDF kit that wrote them. The
// single json document is parsed into three times, so no reference taken from one file may be used
// after the next QpdfJson call.
TEST(PdfToolsOracleTest, QpdfSeesDocumentPartsRotationAndAttachments)
{
    REQUIRE_TOOL("qpdf");
    ScratchFolder folder("pdftools-oracle");
    TestPdf source = NumberedPdf(4, 200, 300);
    source.pages[2].rotate = 90;
    ASSERT_TRUE(WriteTestPdf(folder / "source.pdf", source));

    // One record per page, each page pointing at its leaf.
    ASSERT_EQ(ConcatenatePDFFiles({folder / "source.pdf", folder / "source.pdf"}, 1, 0, folder / "joined.pdf"), kPdfToolOK);
    rapidjson::Document json;
    QpdfJson(folder / "joined.pdf", {"qpdf", "pages"}, json);
    // The way to the parts runs from the trailer's /Root to the catalog, from there to /DPartRoot
    // and on to its top node, with one Object lookup for each reference.
    const rapidjson::Value& trailer = json["qpdf"][1]["trailer"]["value"];
    const rapidjson::Value& catalog = Object(json, trailer["/Root"].GetString());
    ASSERT_TRUE(catalog.HasMember("/DPartRoot"));
    const rapidjson::Value& root = Object(json, catalog["/DPartRoot"].GetString());
    EXPECT_STREQ(root["/Type"].GetString(), "/DPartRoot");
    // The record level is an index into the node names: level 1 is the entry at index 1, which is
    // why that one has to be /Record.
    EXPECT_EQ(root["/RecordLevel"].GetInt(), 1);
    ASSERT_EQ(root["/NodeNameList"].Size(), 3u);
    EXPECT_STREQ(root["/NodeNameList"][1].GetString(), "/Record");
    const rapidjson::Value& top = Object(json, root["/DPartRootNode"].GetString());
    // /DParts is an array of arrays, so the records are counted in the first inner array. Four
    // pages joined to themselves give eight.
    EXPECT_EQ(top["/DParts"][0].Size(), 8u) << "eight records";
    const rapidjson::Value& pages = json["pages"];
    ASSERT_EQ(pages.Size(), 8u);
    // Goes from the page to its leaf and back through /Start. As every leaf starts at the very
    // page that names it, no two pages can share one.
    for (const rapidjson::Value& page : pages.GetArray()) {
        const rapidjson::Value& object = Object(json, page["object"].GetString());
        ASSERT_TRUE(object.HasMember("/DPart"));
        const rapidjson::Value& leaf = Object(json, object["/DPart"].GetString());
        EXPECT_STREQ(leaf["/Start"].GetString(), page["object"].GetString());
    }

    // Deleting pages 1 and 2 keeps the turned page, now page 1.
    std::string range = "1-2";
    ASSERT_EQ(QVRDeletePDFFilePages(folder / "source.pdf", range, 0, 0, 0, folder / "deleted.pdf"), kPdfToolOK);
    QpdfJson(folder / "deleted.pdf", {"qpdf", "pages"}, json);
    ASSERT_EQ(json["pages"].Size(), 2u);
    // The page turned by 90 was the third of the source; with two pages gone before it, it is at
    // index 0.
    const rapidjson::Value& turned = Object(json, json["pages"][0]["object"].GetString());
    EXPECT_EQ(turned["/Rotate"].GetInt(), 90);
    // The source was written without document parts, and deleting pages must not add any.
    EXPECT_FALSE(Object(json, json["qpdf"][1]["trailer"]["value"]["/Root"].GetString()).HasMember("/DPartRoot"));

    // An attachment qpdf lists and shows.
    ASSERT_EQ(QVRSetPDFEmbeddedFileData(folder / "source.pdf", "job.json", "{\"run\":7}", 1, ""), kPdfToolOK);
    // The empty output path above changes source.pdf itself, so that file is read here. This step
    // stands last because the earlier ones need the source without an attachment.
    QpdfJson(folder / "source.pdf", {"attachments"}, json);
    ASSERT_TRUE(json["attachments"].HasMember("job.json"));
    const ProgramRun shown = RunTool({"qpdf", "--show-attachment=job.json", folder / "source.pdf"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.output, "{\"run\":7}");
}

// Checks that each named cell becomes one text field on the page of its template side, and that a
// page of the PDF beyond the template's sides gets none.
TEST(PdfToolsOracleTest, QpdfSeesTemplateFieldsWithTheirFlagsOnTheTemplatesPages)
{
    REQUIRE_TOOL("qpdf");
    ScratchFolder folder("pdftools-oracle");
    std::vector<TestCell> front = CellRow(2);
    front[0].previewName = "Cell A";
    front[1].previewName = "Cell B";
    std::vector<TestCell> back = CellRow(1, 3);
    back[0].previewName = "Cell C";
    std::string json = TemplateJson({front, back});
    // Three pages in the PDF, two in the template: fields go on the first two only.
    ASSERT_TRUE(WriteTestPdf(folder / "template.pdf", TemplatePdf(json, 3)));
    // No output path, so the fields are added to template.pdf itself, which is then read back.
    ASSERT_EQ(QVRManageImpositionTemplateFile(folder / "template.pdf", 1, 0, ""), kPdfToolOK);
    rapidjson::Document result;
    QpdfJson(folder / "template.pdf", {"acroform"}, result);
    const rapidjson::Value& fields = result["acroform"]["fields"];
    ASSERT_EQ(fields.Size(), 3u);
    std::map<std::string, int> pages;
    // Fields are gathered by name, so their order in the file does not matter. Two fields of the
    // same name would fall together in the map, and it would no longer equal the three expected
    // entries.
    for (const rapidjson::Value& field : fields.GetArray()) {
        EXPECT_EQ(field["fieldflags"].GetInt(), 1) << "read-only";
        EXPECT_STREQ(field["fieldtype"].GetString(), "/Tx");
        pages[field["fullname"].GetString()] = field["pageposfrom1"].GetInt();
    }
    EXPECT_EQ(pages, (std::map<std::string, int>{{"Cell A", 1}, {"Cell B", 1}, {"Cell C", 2}}));
}

// Three pages in sheets of two cells need two sheets, although the template has a single page. The
// boxes are read from the second sheet to show that they are set again when the template page is
// reused, not just on the first.
TEST(PdfToolsOracleTest, PdfinfoSeesTheSheetsBoxes)
{
    REQUIRE_TOOL("pdfinfo");
    ScratchFolder folder("pdftools-oracle");
    TestPdf sheet = TemplatePdf(TemplateJson({CellRow(2, 1, 200, 300)}, 400, 300), 1, 400, 300);
    sheet.pages[0].trim = PdfRect{5, 5, 395, 295};
    sheet.pages[0].bleed = PdfRect{2, 2, 398, 298};
    ASSERT_TRUE(WriteTestPdf(folder / "template.pdf", sheet));
    ASSERT_TRUE(WriteTestPdf(folder / "source.pdf", NumberedPdf(3, 200, 300)));
    ASSERT_EQ(QVRImposePDFFile(folder / "template.pdf", folder / "source.pdf", folder / "imposed.pdf", {}), kPdfToolOK);
    const ProgramRun run = RunTool({"pdfinfo", "-box", "-f", "2", "-l", "2", folder / "imposed.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The spaces belong to the fixed column layout of pdfinfo. The lines for one page are matched
    // with a flexible number of spaces instead, as their columns shift with the width of the
    // numbers.
    EXPECT_NE(run.output.find("Pages:           2"), std::string::npos) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Page +2 size: +400 x 300 pts"))) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Page +2 TrimBox: +5.00 +5.00 +395.00 +295.00"))) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Page +2 BleedBox: +2.00 +2.00 +398.00 +298.00"))) << run.output;
}

TEST(PdfToolsOracleTest, PdftotextFindsEachPageInItsCell)
{
    REQUIRE_TOOL("pdftotext");
    ScratchFolder folder("pdftools-oracle");
    // A booklet of 8 pages on two-up sheets, folded by hand for the expected sides, and a 2-up with a turned cell.
    ASSERT_TRUE(WriteTestPdf(folder / "source.pdf", NumberedPdf(8, 200, 300)));
    // The sequence numbers are set by hand so that the front carries the last page on the left and
    // the first on the right, as the outer side of a folded sheet does.
    std::vector<TestCell> front = CellRow(2, 1, 200, 300);
    front[0].sequence = 4;
    front[1].sequence = 1;
    std::vector<TestCell> back = CellRow(2, 2, 200, 300);
    ASSERT_TRUE(WriteTestPdf(folder / "booklet.pdf", TemplatePdf(TemplateJson({front, back}, 400, 300), 2, 400, 300)));
    ImpositionOptions booklet;
    booklet.kind = 5;
    ASSERT_EQ(QVRImposePDFFile(folder / "booklet.pdf", folder / "source.pdf", folder / "imposed.pdf", booklet), kPdfToolOK);
    struct Side {
        int page;
        std::string left, right;
    };
    // Eight pages fill two sheets, or four sides. The two numbers on a side add up to 9, and the
    // lower one changes place from side to side: 8 and 1, 2 and 7, 6 and 3, 4 and 5.
    const Side kSides[] = {{1, "Page-8", "Page-1"}, {2, "Page-2", "Page-7"}, {3, "Page-6", "Page-3"}, {4, "Page-4", "Page-5"}};
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.page);
        const std::vector<Word> words = Words(folder / "imposed.pdf", side.page);
        const Word* left = Find(words, side.left);
        const Word* right = Find(words, side.right);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // Each label sits at a quarter of its page's width, half way down: 50 and 250 points from the left.
        EXPECT_NEAR(left->xMin, 50, 1);
        EXPECT_NEAR(right->xMin, 250, 1);
        // The baseline lies half way down the 300 point page, at 150. The word box reaches lower
        // by the descenders, about 5 points, and the tolerance of 3 allows for differences in font
        // metrics.
        EXPECT_NEAR(left->yMax, 150 + 5, 3);
    }

    // A cell turned by 90 (a 300 wide, 200 high cell takes the upright page on its side): the label, drawn
    // upwards now, stays inside the cell.
    TestCell turned;
    turned.left = 0, turned.top = 0, turned.right = 300, turned.bottom = 200, turned.rotation = 90;
    ASSERT_TRUE(WriteTestPdf(folder / "turned.pdf", TemplatePdf(TemplateJson({{turned}}, 300, 200), 1, 300, 200)));
    ASSERT_EQ(QVRImposePDFFile(folder / "turned.pdf", folder / "source.pdf", folder / "turned-out.pdf", {}), kPdfToolOK);
    const std::vector<Word> words = Words(folder / "turned-out.pdf", 1);
    const Word* label = Find(words, "Page-1");
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->xMin, 0);
    EXPECT_LE(label->xMax, 300);
    // Position alone would not prove the turn. A word that reads across the page is wider than
    // high, so a box higher than wide shows that the text was turned with its page.
    EXPECT_GT(label->yMax - label->yMin, label->xMax - label->xMin) << "the text runs upwards";
    // The page's left edge (its label at 50 points from it) is now the cell's bottom edge: 50 points above it.
    EXPECT_NEAR(label->yMax, 200 - 50, 1);
}

TEST(PdfToolsOracleTest, StampedTextLandsWhereTheJsonSaysWithItsFontsEmbedded)
{
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdffonts");
    ScratchFolder folder("pdftools-oracle");
    ASSERT_TRUE(WriteTestPdf(folder / "source.pdf", NumberedPdf(2, 300, 200)));
    // Uses one item of each kind on page 2: a single line placed by its point, and a text set
    // inside a box. The second names no font and so goes on with the one from the first.
    ASSERT_EQ(QVRModifyPDFFile(folder / "source.pdf", R"({"version":1,"text":[
        {"page":2,"fName":"DejaVu Sans","fSize":12,"type":"text-single","value":"Stamp","pos":{"x":40,"y":40}},
        {"page":2,"type":"ftext-single","value":"boxed words","align":"right",
         "bBox":{"left":100,"right":280,"top":150,"bottom":100}}]})",
                               folder / "stamped.pdf", "", 0),
              kPdfToolOK);
    const std::vector<Word> words = Words(folder / "stamped.pdf", 2);
    const Word* single = Find(words, "Stamp");
    ASSERT_NE(single, nullptr);
    EXPECT_NEAR(single->xMin, 40, 1.5);
    // Its baseline 40 points above the bottom: 160 from the top, descenders a little below.
    EXPECT_GT(single->yMax, 158);
    // Together with the line above this allows yMax from 158 to 166, around the baseline at 200 -
    // 40 = 160. A stamp measured from the top by mistake would end near 40 and fail.
    EXPECT_LT(single->yMax, 166);
    const Word* boxed = Find(words, "words");
    ASSERT_NE(boxed, nullptr);
    // The last word of the line is the one that touches the right edge, so "words" is checked and
    // not "boxed".
    EXPECT_NEAR(boxed->xMax, 280, 2) << "right-aligned in the box";
    // The top of the box is 150 points above the bottom of a 200 point page, so 50 from the top;
    // one point is allowed for rounding.
    EXPECT_GE(boxed->yMin, 200 - 150 - 1) << "below the box's top";
    // The label has no space in it and counts as one word, so a second word here would mean that a
    // stamp went to the wrong page.
    EXPECT_TRUE(Words(folder / "stamped.pdf", 1).size() == 1) << "page 1 keeps only its label";

    const ProgramRun fonts = RunTool({"pdffonts", folder / "stamped.pdf"});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
    EXPECT_NE(fonts.output.find("DejaVuSans"), std::string::npos) << fonts.output;
    std::istringstream lines(fonts.output);
    std::string line;
    int stamped = 0;
    while (std::getline(lines, line)) {
        // Passes over the two heading lines and fonts of other names, so that only the stamped
        // font is judged.
        if (line.find("DejaVu") == std::string::npos) continue;
        ++stamped;
        // The three yes or no columns tell whether the font is embedded, is a subset and has a
        // Unicode map; the first two must be yes and the third may be either. The two numbers at
        // the end are the object reference.
        EXPECT_TRUE(std::regex_search(line, std::regex(" yes +yes +(yes|no) +[0-9]+ +[0-9]+$"))) << "embedded subset: " << line;
    }
    // Without this count the loop would also pass if no line named the font.
    EXPECT_GE(stamped, 1);
}

}  // namespace PdfToolsOracleTestFile
