// Pages that the run leaves out, read back by outside tools: the greeting letter's text frame made an action frame
// whose rule ("the frame contains ...", then leave the page out) matches some records and misses others, built by
// vsmerge with --pdf. pdfinfo counts the pages written and pdftotext -layout finds on them the records whose pages
// were kept, and none of those left out; the built document keeps every page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageList.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/merge/AttrRecords.h"
#include "main/merge/TagText.h"

namespace LeftOutPagesOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

// Each test works in two halves. The letter is edited inside the test process, through the
// document calls of the base fixture, and saved; the vsmerge program then reads it from disk in a
// process of its own. Only what is saved before the program starts can affect the pages.
class LeftOutPagesOracleTest : public MainDocumentTest {
protected:
    // Both folders lie in the scratch folder, so a run does not depend on the settings of the
    // person who runs the tests.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    // The rules rely on these values: "Be" occurs in the records of Ben and Bea only, "Ann" in the
    // first only, "Cork" in Cara's only, and "Zed" in none. A changed or added record must keep
    // that so, in its surnames and addresses too.
    fs::path WriteData() const
    {
        const fs::path data = Scratch("four.csv");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before another process reads it.
        std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                 "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                                 "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n"
                                                 "Cara,Neill,9 Bridge Rd,Cork,T12\r\n"
                                                 "Bea,Roe,1 Pier Row,Hull,HU1 1AA\r\n";
        return data;
    }
    // The greeting letter with its text frame made an action frame of the rule, saved under the name.
    fs::path LetterWithRule(const std::string& name, int32_t criterion, const char* compare, int32_t action,
                            bool withTable = false)
    {
        const UIDRef document = Open(Source("examples/documents/greeting.indd"), false);
        // 16 is the UID of the text frame in greeting.indd, and 19, used below, that of the story
        // that takes the table. Both belong to that one example file and must follow it if its
        // objects are renumbered.
        const UIDRef frame(document.GetDataBase(), 16);
        InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
        // EXPECT, since the fatal ASSERT macros return without a value and fit only functions that
        // return void.
        EXPECT_TRUE(data && data->IsTextFrame()) << "the letter's text frame";
        ActionFrameAttrRec record;
        record.criteria = {{criterion, PMString(compare), 0}};
        record.actions = {{action, PMString(), 0}};
        EXPECT_EQ(WriteActionFrameAttrRec(frame, &record), 0);
        // The table has to go in before the save. A failed ASSERT in this helper leaves only the
        // helper: the letter is still saved and built, though the test is already marked as
        // failed.
        if (withTable) AddVariableTable(UIDRef(document.GetDataBase(), 19));
        const fs::path path = Scratch(name);
        // Saved under a scratch path, so the example stays as it was and the next call starts from
        // a letter without a rule.
        EXPECT_EQ(Files()->SaveAs(document, IDFile(path.string())), kSuccess);
        Files()->Close(document);
        return path;
    }
    // A variable table at the end of the letter: row one the greeting and "row-one", row two the town and
    // "row-two"; its rule deletes the rows of which a cell contains "Cork".
    static void AddVariableTable(const UIDRef& story)
    {
        InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
        ASSERT_TRUE(text);
        UIDRef table;
        // One before the total length places the table ahead of the story's last character instead
        // of after it.
        ASSERT_EQ(TextCmdUtils::NewTable(story, text->TotalLength() - 1, 2, 2, &table), kSuccess);
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        // The first column holds tags, which the merge replaces; the second holds fixed words, so
        // a test can tell which rows remain without knowing the merged values.
        const char* cells[2][2] = {{"<!$1;Greeting;;: g>", "row-one"}, {"<!$1;Town;;: t>", "row-two"}};
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t c = 0; c < 2; ++c) {
                const UIDRef cell(story.GetDataBase(), model->GetCellAt(r, c)->story);
                const PMString content(cells[r][c]);
                ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, content), kSuccess);
                if (c == 0) {
                    // The text must already be in the cell, since the tags are applied to the
                    // range from 0 to its character count.
                    EXPECT_EQ(ApplyDataTagsInText(ProductMode::kMerge, cell, 0, content.CharCount()), 0) << cells[r][c];
                }
            }
        }
        // The codes of a table rule are not those of a frame rule: "contains" is 4 here and 2 for
        // the action frame.
        VarTableAttrRec record;
        record.criteria = {{4, PMString("Cork"), 0}};
        record.actions = {{4, PMString(), 0}};
        ASSERT_EQ(WriteVarTableAttrRec(table, &record), 0);
    }
    // The range 1-4 takes in every record of the data, so a page missing from the PDF is missing
    // because of the rule.
    ProgramRun Build(const fs::path& letter, const fs::path& pdf, const fs::path& out) const
    {
        return RunProgramKeepingErrorsApart({VELDSPINNER_VSMERGE, "build", "--pdf", pdf.string(), letter.string(),
                                             Source("examples/ddf/mailing.ddf"), "Mailing", WriteData().string(),
                                             "1-4", out.string()},
                                            Environment());
    }
    // Gives -1 when pdfinfo fails or prints no page count, which no expected count equals. The
    // number is read from behind the six characters of "Pages:"; stoi skips the padding and stops
    // at the line's end.
    static int PdfPages(const fs::path& pdf)
    {
        const ProgramRun info = RunTool({"pdfinfo", pdf.string()});
        const size_t at = info.output.find("Pages:");
        return info.exitCode == 0 && at != std::string::npos ? std::stoi(info.output.substr(at + 6)) : -1;
    }
    // Pages count from 1. A failure comes back as text, so a check for a name fails and prints the
    // tool's message.
    static std::string PageText(const fs::path& pdf, int page)
    {
        const ProgramRun run = RunTool({"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page),
                                        pdf.string(), "-"});
        return run.exitCode == 0 ? run.output : "(pdftotext failed: " + run.output + ")";
    }

    ScratchFolder fScratch{"left-out-pages-oracle"};
};

TEST_F(LeftOutPagesOracleTest, PagesWhoseActionFramesMatchAreLeftOutOfThePdf)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    struct Case {
        const char* why;
        int32_t criterion;
        const char* compare;
        int32_t action;
        std::vector<std::string> pages;  // the first names on the pages written, in order
        std::vector<std::string> gone;
    };
    // The last case tells matching apart from acting: "Be" matches Ben and Bea as in the first,
    // yet all four pages stay.
    const Case kCases[] = {
        {"contains \"Be\": Ben and Bea are left out", 2, "Be", 1, {"Ann", "Cara"}, {"Ben", "Bea"}},
        {"contains \"Ann\": only Ann is left out", 2, "Ann", 1, {"Ben", "Cara", "Bea"}, {"Ann"}},
        {"contains a text no record has: nothing is left out", 2, "Zed", 1, {"Ann", "Ben", "Cara", "Bea"}, {}},
        {"the frame is empty: it never is", 1, "", 1, {"Ann", "Ben", "Cara", "Bea"}, {}},
        {"a matching rule whose action does nothing at run time", 2, "Be", 2, {"Ann", "Ben", "Cara", "Bea"}, {}},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Numbered names keep a case from reading the PDF of the one before.
        const std::string stem = "case" + std::to_string(++n);
        const fs::path letter = LetterWithRule(stem + "-letter.indd", c.criterion, c.compare, c.action);
        const fs::path pdf = Scratch(stem + ".pdf");
        const fs::path built = Scratch(stem + ".indd");
        const ProgramRun run = Build(letter, pdf, built);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_EQ(PdfPages(pdf), static_cast<int>(c.pages.size()));
        // With "Be", page 1 must greet Ann and page 2 Cara: the kept pages close up and stay in
        // record order.
        for (size_t i = 0; i < c.pages.size(); ++i) {
            const std::string text = PageText(pdf, static_cast<int>(i) + 1);
            EXPECT_NE(text.find("Dear " + c.pages[i]), std::string::npos) << "page " << i + 1 << ":\n" << text;
            for (const std::string& gone : c.gone) EXPECT_EQ(text.find("Dear " + gone), std::string::npos) << text;
        }
        // The built document keeps the left-out pages.
        const UIDRef document = Open(built.string(), false);
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        ASSERT_TRUE(pages);
        // One page for each of the four records, whatever the rule.
        EXPECT_EQ(pages->GetPageCount(), 4);
        Files()->Close(document);
    }
}

TEST_F(LeftOutPagesOracleTest, AVariableTableLosesTheRowsItsRuleMatchesOnTheKeptPages)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    // The action frame leaves Ben's and Bea's pages out; the table loses its town row where the town is Cork.
    const fs::path letter = LetterWithRule("table-letter.indd", 2, "Be", 1, true);
    const fs::path pdf = Scratch("table.pdf");
    const ProgramRun run = Build(letter, pdf, Scratch("table.indd"));
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    ASSERT_EQ(PdfPages(pdf), 2);
    struct Case {
        int page;
        const char* name;
        bool rowTwo;
    };
    // Ann's town is Leeds, so both rows stay; Cara's is Cork, so only the first does.
    for (const Case& c : {Case{1, "Ann", true}, Case{2, "Cara", false}}) {
        SCOPED_TRACE(c.name);
        const std::string text = PageText(pdf, c.page);
        EXPECT_NE(text.find(std::string("Dear ") + c.name), std::string::npos) << text;
        EXPECT_NE(text.find("row-one"), std::string::npos) << text;
        EXPECT_EQ(text.find("row-two") != std::string::npos, c.rowTwo) << text;
    }
}

TEST_F(LeftOutPagesOracleTest, TheOneCommandBuildLeavesThemOutOfItsPdfAndWritesNoFileForARecordLeftOut)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftotext");
    const fs::path letter = LetterWithRule("plain-letter.indd", 2, "Be", 1);
    const fs::path data = Scratch("greetings.csv");
    // The columns carry the names used in the letter's tags, as this build is given no definition
    // file.
    std::ofstream(data, std::ios::binary) << "Greeting,Town\nAnn,Leeds\nBen,York\nCara,Cork\nBea,Hull\n";
    const fs::path pdf = Scratch("all.pdf");
    ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "build", "--quiet", letter.string(), data.string(), "-o", pdf.string()}, Environment());
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    ASSERT_EQ(PdfPages(pdf), 2);
    EXPECT_NE(PageText(pdf, 1).find("Ann"), std::string::npos);
    EXPECT_NE(PageText(pdf, 2).find("Cara"), std::string::npos);

    // Without --quiet this time: the message about a left-out record is looked for in the error
    // output below.
    run = RunProgramKeepingErrorsApart({VELDSPINNER_VSMERGE, "build", letter.string(), data.string(), "--per-record",
                                        (fs::path(fScratch.Path()) / "letter-{N}.pdf").string()},
                                       Environment());
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    for (int record = 1; record <= 4; ++record) {
        SCOPED_TRACE(record);
        const fs::path file = Scratch("letter-" + std::to_string(record) + ".pdf");
        // Files keep their record's number: Cara's is letter-3.pdf, although hers is the second
        // one written.
        const bool kept = record == 1 || record == 3;
        EXPECT_EQ(fs::exists(file), kept) << run.errors;
        if (kept) {
            EXPECT_EQ(PdfPages(file), 1);
        }
    }
    EXPECT_NE(run.errors.find("letter-2.pdf: the run left every page out"), std::string::npos) << run.errors;
}

}  // namespace

}  // namespace LeftOutPagesOracleTestFile
