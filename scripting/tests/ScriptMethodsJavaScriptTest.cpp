// Ombrel's script methods called from JavaScript, as scripts call them on `app` with their parameters in the
// dictionary's order: a good call answers its list as an array, a missing or wrongly typed parameter stops the
// script with the host's message naming the parameter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/DocumentBuilder.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptMethodsJavaScriptTestFile {

namespace {

namespace fs = std::filesystem;

// Each test hands script source to Run and compares the text that comes back. The elements of an
// answered array are joined with a bar, so [0, 'done', 4] reads 0|done|4, and a script that was
// stopped gives text beginning with "error: ".
class ScriptMethodsJavaScriptTest : public OmbrelFixture {
protected:
    // Makes a JavaScript string literal of the path. Nothing is escaped, so the path must hold no
    // double quote and no backslash.
    static std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }
};

TEST_F(ScriptMethodsJavaScriptTest, GoodCallsMissingAndWronglyTypedParameters)
{
    const fs::path work = TempFolder() / "work";
    fs::create_directories(work / "Job");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a script zips the folder.
    std::ofstream(work / "Job" / "a.txt") << "alpha";
    const std::string pdf = (work / "in.pdf").string();
    // The three pages matter below: page 2 exists for the page information, and joining the file
    // to itself has to report 3, 3 and 6 pages.
    ASSERT_TRUE(WriteTestPdf(pdf, NumberedPdf(3)));
    const std::string job = Quoted(work / "Job");
    const std::string zip = Quoted(work / "job.zip");
    struct Case {
        const char* why;
        std::string source;
        std::string want;  // the values, or the start of the error
    };
    // The cases run from top to bottom and build on each other: the zip cases write the job.zip
    // that the unzip case reads. A source with two calls is judged by its last expression, so the
    // setter's own answer does not show. A missing folder is answered with -6000 before the
    // archive parameter is read, which is why that call may leave the archive out.
    const Case cases[] = {
        {"self-test answers its three values", "app.selfTest(true, 7, 'abc');", "true|7|abc"},
        {"self-test without its integer", "app.selfTest(true);", "error: TypeError: missing required parameter 'integerValue'"},
        {"self-test with a text for its integer", "app.selfTest(true, 'x', 'abc');",
         "error: TypeError: wrong type of parameter 'integerValue'"},
        {"zip a folder given as a File", "app.zipFolder(File(" + job + "), File(" + zip + "), true);", "0"},
        {"zip a folder given as a path text", "app.zipFolder(" + job + ", " + zip + ");", "0"},
        {"zip without the archive", "app.zipFolder(" + job + ");", "error: TypeError: missing required parameter 'archive'"},
        {"zip a missing folder answers -6000 whatever else", "app.zipFolder(" + Quoted(work / "none") + ");", "-6000"},
        {"zip with a number for the folder", "app.zipFolder(3, " + zip + ");", "error: TypeError: wrong type of parameter 'folder'"},
        {"unzip into a new folder", "app.unzipArchive(" + zip + ", " + Quoted(work) + ");", (work / "Job").string() + "|0"},
        {"unzip a missing archive", "app.unzipArchive(" + Quoted(work / "none.zip") + ", " + Quoted(work) + ");", "|-6000"},
        {"verify a folder", "app.verifyFolder(" + Quoted(work) + ");", "0"},
        {"the plug-ins folder", "app.getPluginsFolder()[0];", "0"},
        {"a return value set and read", "app.setScriptReturnValue('done'); app.getScriptReturnValue();", "0|done|4"},
        {"a message to a module that is not there", "app.sendModuleMessage('RozH', 'hi');", "-1708|"},
        {"a URL without a URL", "app.fetchURL();", "error: TypeError: missing required parameter 'url'"},
        {"page information of page 2", "app.getPDFInfo(" + Quoted(pdf) + ", 2)[0];", "0"},
        {"page information with a text for the page", "app.getPDFInfo(" + Quoted(pdf) + ", 'two');",
         "error: TypeError: wrong type of parameter 'page'"},
        {"two PDFs joined", "app.concatenatePDF(" + Quoted(pdf) + ", " + Quoted(pdf) + ", 0, 0, " +
                               Quoted(work / "joined.pdf") + ");", "0|3|3|6"},
        {"a data file stored and read back", "app.setPDFEmbeddedFile(" + Quoted(pdf) + ", 'D', 'x\u00e9'); app.getPDFEmbeddedFile(" +
                                                 Quoted(pdf) + ", 'D');", "0|x\xC3\xA9"},
        {"too many parameters", "app.getScriptInputValue(1);", "error: RangeError:"},
        {"fonts without a document", "app.getDocumentFonts();", "-1|0"},
        {"recomposition without a document", "app.recomposeDocument();", "-6005"},
        {"recomposition of a document named by a number", "app.recomposeDocument(3);", "-6005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string got = Run(c.source);
        // An error is compared only over the length of the expected start, so the host may add
        // more after it. "error: RangeError:" checks 18 characters and leaves the rest of the
        // message open.
        if (c.want.rfind("error: ", 0) == 0)
            EXPECT_EQ(got.substr(0, c.want.size()), c.want) << got;
        else
            EXPECT_EQ(got, c.want);
    }

    // The batch list dialog, cancelled at once over a list the script empties.
    UI().ExpectDialog(253, DialogScript().PressCancel());
    // The expected dialog has to be registered before this call, because the script does not get
    // its answer until the dialog has been cancelled.
    EXPECT_EQ(Run("app.editBatchList('Pick documents', true, 'indd');"), "0|0|0");
    const std::string wrong = "error: TypeError: wrong type of parameter 'clear'";
    // No dialog is expected here: the wrong type of 'clear' must stop the script before one opens.
    EXPECT_EQ(Run("app.editBatchList('Pick documents', 'yes');").substr(0, wrong.size()), wrong);
}

TEST_F(ScriptMethodsJavaScriptTest, ScriptsNameFindAndRunInTheirOwnHeap)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 1});
    ASSERT_TRUE(document.IsValid());
    document.AddLayer("Items");
    document.Frame(document.Page(0), PMRect{36, 36, 200, 120}, IGraphicFrameData::FrameType::kGraphicFrame, "Items");
    // The item is stored as 'Logo' and searched for as 'LOGO', so the search ignores case while
    // getItemName still gives the spelling that was stored. Comparing the ids shows that the very
    // same item was found.
    EXPECT_EQ(Run("var item = app.documents[0].allPageItems[0];"
                  "app.nameItem(item, 'Logo', 'Badge', true);"
                  "var found = app.findNamedItem('LOGO', app.documents[0]);"
                  "[found[0], found[1].id == item.id, app.getItemName(found[1])[1]];"),
              "0|true|Logo");
    EXPECT_EQ(Run("app.recomposeDocument(app.documents[0]);"), "0");
    EXPECT_EQ(Run("var fonts = app.getDocumentFonts(app.documents[0]); [fonts[0], fonts[1]];"), "0|0")
        << "a frame without text uses no font";
    // A page item is an object of the wrong kind and stops the script, whereas the number 3 in the
    // table above is answered with -6005. Only the seven characters of "error: " are compared.
    EXPECT_EQ(Run("app.recomposeDocument(app.documents[0].allPageItems[0]);").substr(0, 7), "error: ");

    // A script run by a script runs in its own heap: its globals are not the caller's.
    const fs::path folder = AppFolder() / "Scripts" / "Talvern";
    // runScript is given a bare file name below, so the script must lie in this folder to be
    // found.
    fs::create_directories(folder);
    std::ofstream(folder / "inner.jsx") << "var shared = 'inner'; [typeof outer, 2];";
    // Both directions are checked. The inner script sees no 'outer' and answers ['undefined', 2],
    // and after it has run the caller sees no 'shared', which gives undefined|2|undefined.
    EXPECT_EQ(Run("var outer = 1; var answer = app.runScript('inner.jsx'); [answer[0], answer[1], typeof shared];"),
              "undefined|2|undefined");
    EXPECT_EQ(Run("app.runScript('absent.jsx');").substr(0, 7), "error: ");
}

}  // namespace

}  // namespace ScriptMethodsJavaScriptTestFile
