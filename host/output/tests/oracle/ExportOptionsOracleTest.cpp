// The export options in the written file, read by qpdf (its JSON, decoded by Python's json module): the bleed
// grows the MediaBox and BleedBox around the TrimBox of the page, the compatibility level is the header's
// version, and with layers each document layer is an optional content group whose form draws that layer. The
// pages are drawn by poppler's pdftoppm to see the bleed and the layers where a person would.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/doc/IGraphicAttributes.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/testing/ProgramRun.h"

namespace ExportOptionsOracleTestFile {

namespace {

// Prints, from qpdf's JSON of a file: "version 1.x", then per page "page <MediaBox> | <TrimBox> | <BleedBox> |
// <layers of its forms>" (boxes as four numbers, "-" when absent; layers by name, comma-separated), then
// "layers <names of the groups in the order of the catalogue>".
constexpr const char* kReadFacts = R"(
import json, subprocess, sys
d = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], capture_output=True, check=True).stdout)
objects = d["qpdf"][1]
def get(ref):
    return objects["obj:" + ref]["value"] if isinstance(ref, str) and ref.endswith(" R") else ref
def text(v):
    return v[2:] if isinstance(v, str) and v.startswith("u:") else str(v)
def box(v):
    v = get(v)
    return "-" if v is None else " ".join("%g" % get(n) for n in v)
print("version", d["qpdf"][0]["pdfversion"])
for p in d["pages"]:
    page = get(p["object"])
    names = []
    xobjects = get(get(page.get("/Resources", {})).get("/XObject", {})) or {}
    for key in sorted(xobjects):
        form = objects["obj:" + xobjects[key]]["stream"]["dict"]
        if "/OC" in form:
            names.append(text(get(form["/OC"])["/Name"]))
    print("page", box(page.get("/MediaBox")), "|", box(page.get("/TrimBox")), "|", box(page.get("/BleedBox")), "|", ",".join(names))
properties = get(get(d["qpdf"][1]["trailer"]["value"]["/Root"]).get("/OCProperties"))
if properties:
    print("layers", ",".join(text(get(g)["/Name"]) for g in get(properties["/OCGs"])))
)";

class ExportOptionsOracleTest : public DocumentFixture {
protected:
    std::vector<std::string> Facts(const std::string& path)
    {
        const std::string script = PathOf("facts.py");
        WriteText(script, kReadFacts);
        const ProgramRun run = RunTool({"python3", script, path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void ExpectChecked(const std::string& path)
    {
        const ProgramRun run = RunTool({"qpdf", "--check", path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
    // Draws the page at 60 pixels per inch; answers the PNG's path.
    std::string Render(const std::string& path, int page)
    {
        const std::string stem = PathOf(std::filesystem::path(path).stem().string() + "-p" + std::to_string(page));
        const ProgramRun run = RunTool({"pdftoppm", "-png", "-r", "60", "-singlefile", "-f", std::to_string(page), "-l",
                                        std::to_string(page), path, stem});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return stem + ".png";
    }
};

constexpr int32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kGreen = 0x00FF00;

// A red frame that reaches 20 points beyond the page's top-left corner.
UIDRef AddOverhangingFrame(OutputTestDocument& doc)
{
    const UIDRef frame = doc.builder.Frame(doc.builder.Page(0), {-20, -20, 60, 60});
    InterfacePtr<IGraphicAttributes> look(frame, IID_IGRAPHICATTRIBUTES);
    EXPECT_TRUE(look);
    if (look) {
        look->SetFillSwatch(doc.builder.Swatch("Red").GetUID());
        look->SetFillTint(100);
        look->SetStrokeWeight(0);
    }
    return frame;
}

TEST_F(ExportOptionsOracleTest, TheBleedGrowsThePageAroundItsTrimBoxAndShowsWhatReachesIntoIt)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("pdftoppm");
    OutputTestDocument doc;
    AddOverhangingFrame(doc);
    PDFExportSettings settings;
    settings.bleedTop = 9;
    settings.bleedBottom = 18;
    settings.bleedLeft = 27;
    settings.bleedRight = 36;
    const std::string path = PathOf("bleed.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, {}, &report), kSuccess) << report.message;
    ExpectChecked(path);
    // US Letter grown by 27 + 36 across and 9 + 18 down; the trim is the page, 18 up from the bottom and 27 in.
    const std::vector<std::string> expected = {
        "version 1.5",
        "page 0 0 675 819 | 27 18 639 810 | 0 0 675 819 | ",
        "page 0 0 675 819 | 27 18 639 810 | 0 0 675 819 | ",
    };
    EXPECT_EQ(Facts(path), expected);

    // The frame shows in the bleed beyond the corner (10 points left of and above the trim) and on the page;
    // the bleed at the right shows the paper, and the page's own frames stand where they stood on the trim.
    const std::string png = Render(path, 1);
    EXPECT_EQ(PixelAt(png, 27 - 10, 9 - 5, 60), kRed);
    EXPECT_EQ(PixelAt(png, 27 + 30, 9 + 30, 60), kRed);
    EXPECT_EQ(PixelAt(png, 27 + 612 + 18, 9 + 150, 60), kWhite);
    EXPECT_EQ(PixelAt(png, 27 + 200, 9 + 150, 60), kRed);
    EXPECT_EQ(PixelAt(png, 110, 105, 60), kWhite) << "the page was not moved into the bleed";

    // Without a bleed the page is the trim: the frame is cut at the page's edge and no boxes are added.
    const std::string plain = PathOf("plain.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, plain), kSuccess);
    EXPECT_EQ(Facts(plain)[1], "page 0 0 612 792 | - | - | ");
}

TEST_F(ExportOptionsOracleTest, TheCompatibilityLevelIsTheVersionInTheHeader)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("python3");
    OutputTestDocument doc;
    for (const int32_t minor : {4, 5, 6, 7}) {
        SCOPED_TRACE(minor);
        PDFExportSettings settings;
        settings.pdfVersionMinor = minor;
        const std::string path = PathOf("v" + std::to_string(minor) + ".pdf");
        ASSERT_EQ(ExportPDF(doc.Document(), settings, path), kSuccess);
        ExpectChecked(path);
        const std::vector<std::string> facts = Facts(path);
        ASSERT_FALSE(facts.empty());
        EXPECT_EQ(facts[0], "version 1." + std::to_string(minor));
        EXPECT_EQ(ReadText(path).substr(0, 8), "%PDF-1." + std::to_string(minor));
    }
}

TEST_F(ExportOptionsOracleTest, WithLayersEachDocumentLayerIsAnOptionalContentGroupDrawingItsOwnItems)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("pdftoppm");
    OutputTestDocument doc;
    PDFExportSettings settings;
    settings.createLayers = true;
    settings.bleedTop = settings.bleedBottom = settings.bleedLeft = settings.bleedRight = 9;
    settings.pageList = {0, 1, 0};
    const std::string path = PathOf("layers.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, {}, &report), kSuccess) << report.message;
    EXPECT_EQ(report.pagesWritten, 3);
    ExpectChecked(path);
    const std::vector<std::string> facts = Facts(path);
    ASSERT_EQ(facts.size(), 5u);
    EXPECT_EQ(facts[1], "page 0 0 630 810 | 9 9 621 801 | 0 0 630 810 | Layer 1,Art");
    EXPECT_EQ(facts[4], "layers Layer 1,Art");

    // Drawn with every group on, the pages look as they do without layers.
    EXPECT_EQ(PixelAt(Render(path, 1), 9 + 200, 9 + 150, 60), kRed);
    const std::string second = Render(path, 2);
    EXPECT_EQ(PixelAt(second, 9 + 100, 9 + 100, 60), kGreen);
    EXPECT_EQ(PixelAt(second, 9 + 300, 9 + 750, 60), 0x000000) << "the master's black frame";
    EXPECT_EQ(PixelAt(Render(path, 3), 9 + 200, 9 + 150, 60), kRed);
}

}  // namespace

}  // namespace ExportOptionsOracleTestFile
