// What Ombrel's script methods answer to scripts run by `veldspinner run` with the plug-ins of the build: named
// items looked for on shown and hidden layers, record definitions by index, the output-name preferences of an
// unknown file kind, the rule sets without the merge plug-in, the symbol data of page items, and the texts
// (not the string keys) that the PDF tools show in their alerts and progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/IDocumentLayer.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ProgramRun.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace ScriptAnswersProgramTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

class ScriptAnswersProgramTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        fs::create_directories(Home() / "app");
        fs::create_directories(Home() / "roaming");
    }
    fs::path Home() const { return TempFolder() / "home"; }

    // A plug-in folder with every plug-in of the build but the named one.
    fs::path PlugInsWithout(const std::string& left) const
    {
        const fs::path folder = TempFolder() / ("plugins-without-" + left);
        if (fs::exists(folder)) return folder;
        fs::create_directories(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(VELDSPINNER_PLUGIN_DIR))
            if (entry.path().stem().string() != left) fs::create_symlink(entry.path(), folder / entry.path().filename());
        return folder;
    }

    // Runs the body after `var out = []; function add(answer) {...}`, returning `out`: one line per add(), the
    // answer's values joined by "|". Standard error goes to `errors`.
    std::vector<std::string> RunLines(const std::string& body, std::string* errors = nullptr,
                                      const fs::path& plugins = VELDSPINNER_PLUGIN_DIR)
    {
        const fs::path script = Home() / "calls.jsx";
        std::ofstream(script) << "var out = [];\n"
                                 "function add(answer) { out.push(answer.join ? answer.join('|') : String(answer)); }\n"
                              << body << "\nout;\n";
        const ProgramRun run = RunProgramKeepingErrorsApart(
            {VELDSPINNER_PROGRAM, "--plugins", plugins.string(), "run", script.string()},
            {{"XDG_CONFIG_HOME", (Home() / "roaming").string()}, {"VELDSPINNER_APP_DIR", (Home() / "app").string()}});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        if (errors) *errors = run.errors;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }
};

TEST_F(ScriptAnswersProgramTest, NamedItemsAreFoundOnShownLayersOnly)
{
    // A frame on a shown layer and one on a hidden layer, which the walk visits first (the later layer lies in
    // front, and the search takes the first match in the layers' order from the back).
    const fs::path path = TempFolder() / "layers.indd";
    UID shown = kInvalidUID;
    {
        DocumentBuilder b(DocumentSetup{.pageCount = 1});
        ASSERT_TRUE(b.IsValid());
        b.AddLayer("Hidden");
        b.AddLayer("Shown");
        b.Frame(b.Page(0), PMRect{36, 36, 200, 120}, IGraphicFrameData::FrameType::kGraphicFrame, "Hidden");
        shown = b.Frame(b.Page(0), PMRect{36, 200, 200, 300}, IGraphicFrameData::FrameType::kGraphicFrame, "Shown")
                    .GetUID();
        InterfacePtr<IDocumentLayer> hidden(b.Layer("Hidden"), IID_IDOCUMENTLAYER);
        ASSERT_TRUE(hidden);
        hidden->SetVisible(false);
        ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path.string())), kSuccess);
        Files()->Close(b.Document());
    }
    const std::vector<std::string> lines = RunLines(
        "var doc = app.open(File(" + Quoted(path) + "));\n"
        "var items = doc.allPageItems;\n"
        "for (var i = 0; i < items.length; i++) app.nameItem(items[i], 'Logo');\n"
        "app.nameItem(items[0].id == " + std::to_string(shown) + " ? items[1] : items[0], 'Badge');\n"
        "app.nameItem(items[0].id == " + std::to_string(shown) + " ? items[0] : items[1], 'Logo');\n"
        "var logo = app.findNamedItem('LOGO', doc); add([logo[0], logo[1] ? logo[1].id : 'null']);\n"
        "var badge = app.findNamedItem('Badge', doc); add([badge[0], badge[1] ? badge[1].id : 'null']);\n"
        "add(app.getItemName(items[0].id == " + std::to_string(shown) + " ? items[1] : items[0]).slice(0, 2));\n");
    const std::vector<std::string> want = {
        "0|" + std::to_string(shown),  // the frame on the shown layer, not the hidden one before it
        "1|null",                      // the only Badge lies on the hidden layer
        "0|Badge",                     // its name is there all the same
    };
    EXPECT_EQ(lines, want);
}

TEST_F(ScriptAnswersProgramTest, MergeAnswersOfDefinitionsPreferencesAndRuleSets)
{
    const std::string ddf = Quoted(Source("examples/ddf/mailing.ddf"));
    struct Case {
        const char* why;
        std::string body;
        std::string want;
        bool withoutLumenfield = false;
    };
    const Case cases[] = {
        {"an index below -1 takes the first definition",
         "app.importDDF(" + ddf + "); add(app.getDDFInfo(-2).slice(0, 3));", "0|Default|0"},
        {"index 0 is the first definition as well", "app.importDDF(" + ddf + "); add(app.getDDFInfo(0).slice(0, 3));",
         "0|Default|0"},
        {"an index beyond the definitions finds none", "app.importDDF(" + ddf + "); add(app.getDDFInfo(9).slice(0, 3));",
         "1||0"},
        {"an unknown file kind answers its refusal and every other value",
         "app.setOutputParamsPrefs(1, '.indd', true, '~', 12, true, false, true, false, false, 3);"
         " add(app.getOutputParamsPrefs(6));",
         "-6036|6||true|~|12|true|false|true|false|false|3"},
        {"a known kind answers its extension and the values the case before stored",
         "add(app.getOutputParamsPrefs(3).slice(0, 5));", "0|3|.pdf|true|~"},
        {"no kind answers no extension and no refusal", "add(app.getOutputParamsPrefs().slice(0, 3));", "0|0|"},
        {"the rule sets without the merge plug-in", "add(app.getRuleSetInfo());", "-1708||0|0", true},
        {"the pricing rule sets without the merge plug-in", "add(app.getPricingRuleSetInfo(2));", "-1708||0|0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::string> lines =
            c.withoutLumenfield ? RunLines(c.body, nullptr, PlugInsWithout("Lumenfield")) : RunLines(c.body);
        EXPECT_EQ(lines, std::vector<std::string>{c.want});
    }
}

TEST_F(ScriptAnswersProgramTest, PdfToolsShowTheirTextsNotTheirKeys)
{
    const fs::path pdf = TempFolder() / "three.pdf";
    ASSERT_TRUE(WriteTestPdf(pdf.string(), NumberedPdf(3)));
    struct Case {
        const char* why;
        std::string range;
        std::string status;
        std::string alert;
    };
    const Case cases[] = {
        {"a page beyond the file", "2-5", "-6696",
         "alert: error: A page of the page range does not exist in the PDF file; no page was deleted."},
        {"pages out of order", "3,1", "-6690", "alert: error: The pages of the page range must be given in rising order."},
        {"page 0", "0", "-6694", "alert: error: Pages are counted from 1: the page range holds page 0."},
        {"a letter", "2a", "-6688",
         "alert: error: The page range may hold only page numbers, dashes, commas and blanks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string errors;
        const std::vector<std::string> lines = RunLines(
            "add(app.deletePDFPages(" + Quoted(pdf) + ", '" + c.range + "', 0, 0, 1, " +
                Quoted(TempFolder() / "out.pdf") + ")[0]);",
            &errors);
        EXPECT_EQ(lines, std::vector<std::string>{c.status});
        EXPECT_NE(errors.find(c.alert), std::string::npos) << errors;
        EXPECT_EQ(errors.find("MsgKey"), std::string::npos) << errors;
    }

    // An imposition shows its steps in the scripting progress dialog, in words.
    const fs::path sheet = TempFolder() / "sheet.pdf";
    const fs::path proofs = TempFolder() / "proofs.pdf";
    ASSERT_TRUE(WriteTestPdf(sheet.string(), NumberedPdf(2, 1190, 842)));
    ASSERT_TRUE(WriteTestPdf(proofs.string(), NumberedPdf(8)));
    std::ifstream json(Source("examples/pdftools/booklet-2up.json"));
    std::string templateText((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    for (char& c : templateText)
        if (c == '\n') c = ' ';
    const fs::path booklet = TempFolder() / "booklet.pdf";
    std::string errors;
    const std::vector<std::string> lines = RunLines(
        "var template = " + Quoted(TempFolder() / "template.pdf") + ";\n"
        "add(app.setPDFEmbeddedFile(" + Quoted(sheet) + ", 'QVRIMPOSITION', " + "'" + templateText +
            "', false, template)[0]);\n"
        "add(app.imposePDF(template, " + Quoted(proofs) + ", " + Quoted(booklet) + ", 5)[0]);\n",
        &errors);
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "0"})) << errors;
    EXPECT_TRUE(fs::exists(booklet));
    EXPECT_NE(errors.find("Preparing the imposition..."), std::string::npos) << errors;
    EXPECT_EQ(errors.find("StringKey"), std::string::npos) << errors;
}

TEST_F(ScriptAnswersProgramTest, SymbolDataOfPageItemsIsAScriptProperty)
{
    // The showcase letter's member card is a symbol frame: its data copied to a plain frame makes that one a
    // symbol frame as well, and a frame without symbol data reads the empty text.
    const fs::path copy = TempFolder() / "members.indd";
    fs::copy_file(Source("examples/showcase/members.indd"), copy);
    const std::vector<std::string> lines = RunLines(
        "var doc = app.open(File(" + Quoted(copy) + "));\n"
        "var items = doc.allPageItems, symbol = null, plain = null;\n"
        "for (var i = 0; i < items.length; i++) {\n"
        "  if (items[i].symbolData != '') { if (!symbol) symbol = items[i]; } else if (!plain) plain = items[i];\n"
        "}\n"
        "add([symbol != null, plain != null, plain.symbolData]);\n"
        "var data = symbol.symbolData;\n"
        "var hex = data.length % 2 == 0;\n"
        "for (var j = 0; j < data.length; j++) if ('0123456789ABCDEF'.indexOf(data.charAt(j)) < 0) hex = false;\n"
        "add([hex]);\n"
        "plain.symbolData = data;\n"
        "add([plain.symbolData == data]);\n");
    const std::vector<std::string> want = {"true|true|", "true", "true"};
    EXPECT_EQ(lines, want);
}

}  // namespace

}  // namespace ScriptAnswersProgramTestFile
