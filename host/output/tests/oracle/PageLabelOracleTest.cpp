// The page labels of an exported PDF, read by qpdf: a document with page-numbering sections labels each page
// with its name; the pages that an export hook leaves out take no label; a document without sections has none.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/doc/ISectionList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/output/DocumentExport.h"
#include "host/output/OutputHooks.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"

namespace PageLabelOracleTestFile {

namespace {

class PageLabelOracleTest : public DocumentFixture {
protected:
    // What a viewer shows for each page, from the label qpdf reports for it (its prefix "/P", its style "/S" and
    // its number "/St"); a page without a label shows its place in the file.
    static std::vector<std::string> Labels(const std::string& path)
    {
        const ProgramRun run = RunTool({"qpdf", "--json=2", "--json-key=pages", path});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string& out = run.output;
        std::vector<std::string> labels;
        size_t at = 0;
        while ((at = out.find("\"label\":", at)) != std::string::npos) {
            at += 8;
            while (at < out.size() && out[at] == ' ') ++at;
            if (out.compare(at, 4, "null") == 0) {
                labels.push_back(std::to_string(labels.size() + 1));
                continue;
            }
            const std::string label = out.substr(at, out.find('}', at) - at);
            std::string prefix, style;
            int number = 1;
            if (const size_t p = label.find("\"/P\": \"u:"); p != std::string::npos)
                prefix = label.substr(p + 9, label.find('"', p + 9) - (p + 9));
            if (const size_t s = label.find("\"/S\": \"/"); s != std::string::npos) style = label.substr(s + 8, 1);
            if (const size_t n = label.find("\"/St\": "); n != std::string::npos) number = std::stoi(label.substr(n + 7));
            labels.push_back(prefix + Number(number, style));
        }
        return labels;
    }
    // The number in the page-label style (D, R, r, A, a; none: no number).
    static std::string Number(int number, const std::string& style)
    {
        if (style == "D") return std::to_string(number);
        if (style == "A" || style == "a") return std::string(static_cast<size_t>((number - 1) / 26 + 1), static_cast<char>(style[0] + (number - 1) % 26));
        if (style == "R" || style == "r") {
            static const std::pair<int, const char*> kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                                                                 {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
            std::string text;
            for (const auto& [value, digits] : kRoman)
                for (; number >= value; number -= value) text += digits;
            if (style == "R")
                for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
            return text;
        }
        return "";
    }
    static PageSection Section(int32_t start, PageNumberStyle style, const char* prefix)
    {
        PageSection s;
        s.startNumber = start;
        s.style = style;
        s.prefix = prefix;
        return s;
    }
};

TEST_F(PageLabelOracleTest, EachPageIsLabelledWithItsNameInItsSection)
{
    REQUIRE_TOOL("qpdf");
    DocumentSetup setup;
    setup.pageCount = 5;
    DocumentBuilder b(setup);
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(0), Section(1, PageNumberStyle::kLowerRoman, "")), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(2), Section(7, PageNumberStyle::kArabic, "C-")), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(4), Section(1, PageNumberStyle::kUpperLetters, "")), kSuccess);
    const std::string path = PathOf("labels.pdf");
    ASSERT_EQ(ExportPDF(b.Document(), {}, path, {}), kSuccess);
    EXPECT_EQ(Labels(path), (std::vector<std::string>{"i", "ii", "C-7", "C-8", "A"}));
    const ProgramRun check = RunTool({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(PageLabelOracleTest, PagesLeftOutTakeNoLabelAndTheOthersKeepTheirNames)
{
    REQUIRE_TOOL("qpdf");
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    ASSERT_EQ(LayoutCmdUtils::NewSection(b.Page(1), Section(3, PageNumberStyle::kUpperRoman, "S")), kSuccess);
    struct SkipSecond : LooseHook<IPDFExportSetupProvider> {
        void StartExport(PDFExportRecord&) override {}
        bool ExportPage(PDFExportRecord& record, int32_t, const UIDRef&) override { return record.listIndex != 1; }
        void EndExport(PDFExportRecord&) override {}
    } skip;
    OutputHooks hooks;
    hooks.exportProviders = {&skip};
    // With layers each page is written once per layer and joined afterwards: the labels are those of the pages.
    b.AddLayer("Art");
    for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "with layers" : "without layers");
        PDFExportSettings settings;
        settings.createLayers = layers;
        const std::string path = PathOf(layers ? "skipped-layers.pdf" : "skipped.pdf");
        ASSERT_EQ(ExportPDF(b.Document(), settings, path, hooks), kSuccess);
        EXPECT_EQ(Labels(path), (std::vector<std::string>{"1", "SIV", "SV"}));
    }
}

TEST_F(PageLabelOracleTest, ADocumentWithoutSectionsHasNoPageLabels)
{
    REQUIRE_TOOL("qpdf");
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const std::string path = PathOf("plain.pdf");
    ASSERT_EQ(ExportPDF(b.Document(), {}, path, {}), kSuccess);
    const ProgramRun run = RunTool({"qpdf", "--json=2", "--json-key=pagelabels", path});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"pagelabels\": []"), std::string::npos) << run.output;
}

}  // namespace

}  // namespace PageLabelOracleTestFile
