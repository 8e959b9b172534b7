// vsmerge build as a person runs it, read back by outside tools: three records of a data file built into one
// document and its PDF; pdftotext finds each record's greeting on its own page, and qpdf finds the PDF sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace BuildDocumentOracleTestFile {

namespace fs = std::filesystem;

namespace {

// Answers the bytes as they are on disk, with no line-end conversion, so two readings can be
// compared for any change at all. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program as a separate process and judges it by its exit code, its messages and the
// files it leaves. Inputs come from the source tree or are written by the test; outputs go to the
// scratch folder.
class BuildDocumentOracleTest : public ::testing::Test {
protected:
    // Points the configuration folder into the scratch folder, so a run neither depends on the
    // settings of the person running the tests nor changes them.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"}, {"VELDSPINNER_APP_DIR", fScratch / "app"}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    fs::path Scratch(const std::string& name) const { return fs::path(fScratch.Path()) / name; }
    // The data of the example definition "Mailing": its line of field names and three records.
    fs::path WriteData() const
    {
        const fs::path data = Scratch("three.csv");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed to the program. Binary mode keeps the \r\n line ends as
        // written.
        std::ofstream(data, std::ios::binary) << "FirstName,LastName,Street,City,Zip\r\n"
                                                 "Ann,Marsh,12 Quay St,Leeds,LS1 4AP\r\n"
                                                 "Ben,Holt,3 Mill Lane,York,YO1 7HH\r\n"
                                                 "Cara,Neill,9 Bridge Rd,Cork,T12\r\n";
        return data;
    }
    ProgramRun Build(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {VELDSPINNER_VSMERGE, "build"});
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }
    // The text of one page of the PDF (1-based) as pdftotext reads it.
    static std::string PageText(const fs::path& pdf, int page)
    {
        // The same number as first and last page limits the text to that page; the final "-" sends
        // it to standard output, where it is captured. A failure comes back as text, so the
        // caller's failed search shows the reason.
        const ProgramRun run = RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
        return run.exitCode == 0 ? run.output : "(pdftotext failed: " + run.output + ")";
    }

    ScratchFolder fScratch{"build-document-oracle"};
};

// One build with --pdf is checked from all sides: messages, files, untouched letter, page count
// and the text of each page.
TEST_F(BuildDocumentOracleTest, ThreeRecordsBuildThreePagesEachWithItsRecord)
{
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfinfo");
    const fs::path out = Scratch("letters.indd");
    const fs::path pdf = Scratch("letters.pdf");
    const std::string letter = Source("examples/documents/greeting.indd");
    // Read before the run, to be compared byte for byte with the letter afterwards.
    const std::string before = ReadFile(letter);
    const ProgramRun run = Build({"--pdf", pdf.string(), letter, Source("examples/ddf/mailing.ddf"), "Mailing",
                                  WriteData().string(), "1-3", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.errors.find("merging: 3 of 3 records"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("vsmerge: Merging the document's text..."), std::string::npos)
        << "the steps show their progress in words: " << run.errors;
    // The summary names both outputs: the saved document and its PDF.
    const std::string summary = "vsmerge: 3 records merged into " + out.string() + " and " + pdf.string();
    // The line end is part of the search, so nothing may follow the page count on that line.
    EXPECT_NE(run.errors.find(summary + " (3 pages)\n"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(out));
    // The report's name comes from the document's: letters.indd gives letters-report.txt beside
    // it.
    EXPECT_TRUE(fs::exists(Scratch("letters-report.txt")));
    EXPECT_EQ(ReadFile(letter), before) << "the letter itself is not changed";

    const ProgramRun info = RunTool({"pdfinfo", pdf.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const size_t pages = info.output.find("Pages:");
    // Has to stop the test: npos + 6 wraps round to 5, and the number would be read from an
    // unrelated place.
    ASSERT_NE(pages, std::string::npos) << info.output;
    // "Pages:" is 6 characters long; stoi skips the blanks after it and stops at the line's end.
    EXPECT_EQ(std::stoi(info.output.substr(pages + 6)), 3) << info.output;
    struct Case {
        int page;
        const char* has;
        const char* hasNot;
    };
    // Each page is also searched for another record's name, which would show up if records shared
    // a page.
    const Case kCases[] = {{1, "Dear Ann", "Ben"}, {2, "Dear Ben", "Cara"}, {3, "Dear Cara", "Ann"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        const std::string text = PageText(pdf, c.page);
        EXPECT_NE(text.find(c.has), std::string::npos) << text;
        EXPECT_EQ(text.find(c.hasNot), std::string::npos) << text;
    }
    // Unlike the tools required at the top, qpdf is optional: without it only this check is left
    // out.
    if (!ToolPath("qpdf").empty()) {
        const ProgramRun check = RunTool({"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST_F(BuildDocumentOracleTest, AFailedBuildSaysWhyAndWritesNoDocument)
{
    REQUIRE_TOOL("pdftotext");
    const fs::path out = Scratch("none.indd");
    struct Case {
        const char* why;
        const char* range;
        int exitCode;
        const char* said;
    };
    // The exit codes differ by kind: "7-9" is a proper range that 3 records cannot fill and gives
    // 1, while "3-1" runs backwards, is refused as an argument and gives 2.
    const Case kCases[] = {
        {"a range past the data", "7-9", 1, "the range \"7-9\" goes beyond the 3 records"},
        {"a range that is no range", "3-1", 2, "is not a range of records"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const ProgramRun run = Build({"--quiet", Source("examples/documents/greeting.indd"), Source("examples/ddf/mailing.ddf"),
                                      "Mailing", WriteData().string(), c.range, out.string()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("records/s"), std::string::npos) << "--quiet prints no progress";
        EXPECT_EQ(run.errors.find("progress:"), std::string::npos) << "nor the steps' progress: " << run.errors;
        // Both cases name the same output, so a document left by the first would also fail the
        // second.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(Scratch("none-report.txt"))) << "nor its report";
    }
}

TEST_F(BuildDocumentOracleTest, OneCommandMergesAUtf8FileWhoseColumnsAreInAnotherOrder)
{
    REQUIRE_TOOL("pdftotext");
    // No DDF file: the fields come from the first line, in another order than the letter's links (Greeting, Town),
    // and the values are UTF-8 with a comma inside quotes.
    const fs::path data = Scratch("utf8.csv");
    // A hex escape takes in every hex digit that follows it. Here r, l and s end the escapes; a
    // name with a letter from a to f in that place needs the literal split.
    std::ofstream(data, std::ios::binary) << "Town,Greeting\n\"Z\xC3\xBCrich, Kreis 1\",J\xC3\xBCrgen\nK\xC3\xB6ln,\xC3\x85sa\n";
    const fs::path pdf = Scratch("utf8.pdf");
    const ProgramRun run = Build({"--quiet", Source("examples/documents/greeting.indd"), data.string(), "-o", pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // With --quiet a successful build writes nothing at all to the error stream.
    EXPECT_EQ(run.errors, "");
    struct Case {
        int page;
        const char* greeting;
        const char* town;
    };
    // The quotes round the first town belong to the CSV and are gone on the page, while the comma
    // inside them stays.
    const Case kCases[] = {{1, "J\xC3\xBCrgen", "Z\xC3\xBCrich, Kreis 1"}, {2, "\xC3\x85sa", "K\xC3\xB6ln"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        const std::string text = PageText(pdf, c.page);
        EXPECT_NE(text.find(c.greeting), std::string::npos) << text;
        EXPECT_NE(text.find(c.town), std::string::npos) << text;
    }
}

TEST_F(BuildDocumentOracleTest, TheExampleLetterTakesTheExampleAddressesInOneCommand)
{
    REQUIRE_TOOL("pdftotext");
    const fs::path pdf = Scratch("letters.pdf");
    const ProgramRun run = Build({"--quiet", Source("examples/documents/letter.indd"), Source("examples/data/addresses.csv"),
                                  "-o", pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    struct Case {
        int page;
        std::vector<std::string> lines;  // in this order on the page
    };
    // The line ends inside the strings tie neighbouring lines together: "3 Mill Lane\nYO1 7HH"
    // matches only if no blank line and no leading space stands where the town was.
    const Case kCases[] = {
        {1, {"Ann Marsh\n12 Quay St, Flat 2\nLeeds LS1 4AP\n", "Dear Ann,", "Yours sincerely,", "Mara Quill"}},
        // Ben has no town: the city is left out with its space, never shown as a placeholder.
        {2, {"Ben Holt\n3 Mill Lane\nYO1 7HH\n", "Dear Ben,"}},
        {3, {"Cara O\"Neill\n9 Bridge Rd\nCork T12\n", "Dear Cara,"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        const std::string text = PageText(pdf, c.page);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            // Each search starts behind the previous match, which is what enforces the order. A
            // line that is not found leaves the position alone, so the remaining lines are still
            // checked.
            const size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in " << text;
            if (found != std::string::npos) at = found + line.size();
        }
        EXPECT_EQ(text.find("<<"), std::string::npos) << text;
    }
}

}  // namespace

}  // namespace BuildDocumentOracleTestFile
