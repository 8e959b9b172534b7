// vsmerge build as a person with a data file and a template meets it: one command without a DDF file, errors that
// say which file and why before any work, outputs that never replace inputs, --quiet, --per-record, and a run
// ended by a signal that leaves nothing behind.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace VsmergeCommandLineTestFile {

namespace fs = std::filesystem;

namespace {

// Gives the bare names of the entries directly in the folder, subfolders included as names but not
// descended into. Being a set, it can be compared with an expected list whatever order the file
// system reports. A folder that cannot be opened gives the empty set instead of an exception,
// because the iterator is built with an error code.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

// Runs the built vsmerge as a separate process and judges it by exit status, the two output
// streams and what it leaves in two folders. Out() receives the outputs the tests name and Tmp()
// is the run's TMPDIR, so a forgotten temporary shows up as an extra name in one of them.
// GoogleTest makes a new fixture object for each test, and SetUp writes the data file afresh.
class VsmergeCommandLineTest : public ::testing::Test {
protected:
    // Both folders must exist before a run: Tmp() is handed over as TMPDIR, and outputs are named
    // inside Out(). The data gives three records, of which the second has an empty Town and the
    // Greeting Ben; tests that need other fields overwrite the same file.
    void SetUp() override
    {
        fs::create_directories(Out());
        fs::create_directories(Tmp());
        // The example letter's links are Greeting and Town; this file names them in another order.
        WriteWholeFile(Data(), "Town,Greeting\r\nLeeds,Ann\r\n,Ben\r\nCork,Cara\r\n");
    }
    // Points settings, application folder and temporary files into the scratch folder, so a run
    // does not depend on the settings of the person running the tests. The signal test starts its
    // process by hand and repeats these three variables there; a change here belongs there too.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_CONFIG_HOME", fScratch / "roaming"},
                {"VELDSPINNER_APP_DIR", fScratch / "app"},
                {"TMPDIR", Tmp().string()}};
    }
    static std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }
    static std::string Letter() { return Source("examples/documents/greeting.indd"); }
    fs::path Out() const { return fs::path(fScratch.Path()) / "out"; }
    fs::path Tmp() const { return fs::path(fScratch.Path()) / "tmp"; }
    fs::path Data() const { return fs::path(fScratch.Path()) / "people.csv"; }
    // Takes the arguments by value because it puts the program's path in front of them; callers
    // begin with the command word, or with the template on the road that has none. Standard output
    // and standard error are kept apart, which lets tests demand that one of them is empty.
    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(arguments, Environment());
    }

    ScratchFolder fScratch{"vsmerge-command-line"};
};

TEST_F(VsmergeCommandLineTest, OneCommandMergesADataFileWithAHeaderIntoTheTemplate)
{
    const fs::path out = Out() / "letters.indd";
    // Only a template, a data file and -o are given, so the fields have to find their links by the
    // names in the header line.
    const ProgramRun run = Vsmerge({"build", Letter(), Data().string(), "-o", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Progress and summary are messages and go to standard error; standard output stays empty for
    // a build.
    EXPECT_EQ(run.output, "");
    // Each stage is said once, also the stage of a pass the run makes twice.
    const auto times = [&](const std::string& line) {
        size_t count = 0;
        // Each search starts one character after the last hit, so every occurrence is counted and
        // the loop ends when find returns npos. A stage printed twice would give 2 where the
        // checks below want 1.
        for (size_t at = run.errors.find(line); at != std::string::npos; at = run.errors.find(line, at + 1)) ++count;
        return count;
    };
    EXPECT_EQ(times("vsmerge: Indexing the data file...\n"), 1u) << run.errors;
    EXPECT_EQ(times("vsmerge: Looking at the document's frames...\n"), 1u) << run.errors;
    EXPECT_NE(run.errors.find("vsmerge: merging: 3 of 3 records"), std::string::npos) << run.errors;
    // Ben has no town: the summary counts his record and points at the report.
    EXPECT_NE(run.errors.find("1 record with empty fields"), std::string::npos) << run.errors;
    // Without --report the report goes beside the output and takes its stem: letters.indd gives
    // letters-report.txt.
    EXPECT_NE(run.errors.find((Out() / "letters-report.txt").string()), std::string::npos) << run.errors;
    // No internal dialog numbers, choosers or hexadecimal IDs in what a person reads. The scratch folder's random
    // name can hold "0x" itself, so its paths are taken out first.
    std::string words = run.errors;
    // Searches from the start again after each removal; the text gets shorter every time, so the
    // loop ends once no copy of the path is left.
    for (size_t at; (at = words.find(fScratch.Path())) != std::string::npos;) words.erase(at, fScratch.Path().size());
    for (const char* internal : {"dialog:", "save file:", "progress:", "0x"})
        EXPECT_EQ(words.find(internal), std::string::npos) << internal << " in " << run.errors;
    // Compares the whole listing rather than asking whether the output exists, so a leftover
    // temporary beside the output fails the test too.
    EXPECT_EQ(NamesIn(Out()), (std::set<std::string>{"letters.indd", "letters-report.txt"}));
    EXPECT_EQ(NamesIn(Tmp()), std::set<std::string>{}) << "the scratch folder is removed";

    // The built document is read back through the other program's dump, which prints the story
    // text, so the merge is checked in the saved file and not just in vsmerge's own messages.
    const ProgramRun dump = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "dump", out.string()}, Environment());
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_NE(dump.output.find("We have news for you in Cork."), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("We have news for you in ."), std::string::npos)
        << "an empty field prints nothing, never its placeholder: " << dump.output;
    EXPECT_EQ(dump.output.find("<<Town>>"), std::string::npos);
}

TEST_F(VsmergeCommandLineTest, ALineTestPrintsEachLinksRecordAndMergesIt)
{
    // Greeting: "Cara" sets widest; "Ann" and "Ben" tie as the narrowest, the earlier record kept.
    const fs::path out = Out() / "longest.indd";
    // The fifth argument is the optional output: with it the document is saved showing the records
    // found, which the dump below confirms by looking for Cara.
    const ProgramRun longest = Vsmerge({"line-test", "longest", Letter(), Data().string(), out.string()});
    ASSERT_EQ(longest.exitCode, 0) << longest.errors;
    EXPECT_NE(longest.output.find("longest line test"), std::string::npos) << longest.output;
    // Records are numbered from 1 in the order of the data file, header not counted: Ann is 1, Ben
    // 2, Cara 3.
    EXPECT_NE(longest.output.find("  Greeting: record 3, "), std::string::npos) << longest.output;
    EXPECT_NE(longest.output.find("records the document's links show: "), std::string::npos) << longest.output;
    const ProgramRun dump = RunProgramKeepingErrorsApart({VELDSPINNER_PROGRAM, "dump", out.string()}, Environment());
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_NE(dump.output.find("Cara"), std::string::npos) << dump.output;

    const ProgramRun shortest = Vsmerge({"line-test", "shortest", Letter(), Data().string()});
    ASSERT_EQ(shortest.exitCode, 0) << shortest.errors;
    EXPECT_NE(shortest.output.find("  Greeting: record 1, "), std::string::npos) << shortest.output;
    // The one name left is the output of the first run, so the second run, given no output, added
    // nothing.
    EXPECT_EQ(NamesIn(Out()), std::set<std::string>{"longest.indd"}) << "without OUTPUT nothing is saved";

    const ProgramRun wrong = Vsmerge({"line-test", "widest", Letter(), Data().string()});
    // A word that is neither longest nor shortest is a wrong argument and ends with 2; the
    // failures caused by files or data in these tests end with 1.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.errors.find("line-test takes longest or shortest"), std::string::npos) << wrong.errors;
}

TEST_F(VsmergeCommandLineTest, QuietPrintsNothingButErrors)
{
    const ProgramRun run = Vsmerge({"build", "--quiet", Letter(), Data().string(), "-o", (Out() / "q.pdf").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "");
    // Quiet concerns messages alone: the report is still written beside the PDF.
    EXPECT_EQ(NamesIn(Out()), (std::set<std::string>{"q.pdf", "q-report.txt"}));

    // The short form -q is used with a data file that does not exist, to show that an error gets
    // through although progress is silenced.
    const ProgramRun failed = Vsmerge({"build", "-q", Letter(), (Out() / "none.csv").string(), "-o", (Out() / "q2.pdf").string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errors.find("No such file or directory"), std::string::npos) << "errors still show";
}

TEST_F(VsmergeCommandLineTest, PerRecordWritesOneSafelyNamedPdfPerRecord)
{
    // LastName is a field no link of the letter uses; it serves the file name pattern alone. The
    // values are chosen for the two awkward cases: Marsh occurs twice, and ../Holt would lead out
    // of the folder if it were used as a path.
    WriteWholeFile(Data(), "Greeting,Town,LastName\nAnn,Leeds,Marsh\nBen,York,../Holt\nCara,Cork,Marsh\n");
    const ProgramRun run =
        Vsmerge({"build", "-q", Letter(), Data().string(), "--per-record", (Out() / "{LastName}.pdf").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // A value with a slash stays in the folder; a name met twice takes the record's number too.
    EXPECT_EQ(NamesIn(Out()),
              (std::set<std::string>{"Marsh.pdf", ".._Holt.pdf", "Marsh-3.pdf", "people-report.txt"}));
    // {N} is the record's number in the data file, not its place in the range: the range 2-3 gives
    // letter-2 and letter-3. The files of the first run are still in the folder, so the checks
    // below ask for single names instead of comparing the whole listing.
    const ProgramRun numbered = Vsmerge({"build", "-q", "--range", "2-3", Letter(), Data().string(), "--per-record",
                                         (Out() / "letter-{N}.pdf").string(), "--report", (Out() / "r.txt").string()});
    ASSERT_EQ(numbered.exitCode, 0) << numbered.errors;
    EXPECT_TRUE(fs::exists(Out() / "letter-2.pdf"));
    EXPECT_TRUE(fs::exists(Out() / "letter-3.pdf"));
    EXPECT_FALSE(fs::exists(Out() / "letter-1.pdf"));
}

TEST_F(VsmergeCommandLineTest, FailuresSayWhyBeforeAnyWorkAndLeaveNothing)
{
    const std::string data = Data().string(), ddf = Source("examples/ddf/mailing.ddf");
    const std::string out = (Out() / "x.pdf").string();
    const fs::path noLinks = fs::path(fScratch.Path()) / "nolinks.csv";
    WriteWholeFile(noLinks, "Name,City\r\nAnn,Leeds\r\n");
    // Greeting matches a link but Town has no field, so this file gets past the check that some
    // link is named and fails on the one left over.
    const fs::path halfLinks = fs::path(fScratch.Path()) / "half.csv";
    WriteWholeFile(halfLinks, "Greeting,City\r\nAnn,Leeds\r\n");
    // The same header with CR LF line ends merges with this definition in the test of the report's
    // key column, so the line ends are what the cases using this file fail on.
    const fs::path lfData = fs::path(fScratch.Path()) / "lf.csv";
    WriteWholeFile(lfData, "FirstName,LastName,Street,City,Zip\nAnn,Marsh,1 Quay,Leeds,LS1\nBen,Holt,2 Mill,York,YO1\n");
    const fs::path unreadable = fs::path(fScratch.Path()) / "secret.csv";
    WriteWholeFile(unreadable, "Greeting,Town\nAnn,Leeds\n");
    fs::permissions(unreadable, fs::perms::none);
    // The superuser may read a file whatever its permission bits say, so the case of the
    // unreadable file cannot fail as expected there and is skipped in the loop.
    const bool root = geteuid() == 0;
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string said;
    };
    // The exit status separates two kinds of failure: 2 when the command line itself is wrong, 1
    // when it is well formed but the files or data do not allow the run. Thus the range 3-1 gives
    // 2 because it runs backwards, while 5-9 gives 1 because it is a proper range that the three
    // records do not reach.
    const std::vector<Case> cases = {
        {"a missing data file", {"build", Letter(), data + ".missing", "-o", out}, 1, "No such file or directory"},
        {"a missing template", {"build", Letter() + ".missing", data, "-o", out}, 1, "the document cannot be read: No such file"},
        {"an unreadable data file", {"build", Letter(), unreadable.string(), "-o", out}, 1, "Permission denied"},
        {"a missing output folder", {"build", Letter(), data, "-o", (Out() / "no" / "x.pdf").string()}, 1,
         "cannot be written: its folder"},
        {"a header naming none of the links", {"build", Letter(), noLinks.string(), "-o", out}, 1,
         "names none of the document's links"},
        {"a link that no field matches", {"build", Letter(), halfLinks.string(), "-o", out}, 1,
         "no field of " + halfLinks.string() + " matches the link Town"},
        {"line ends that differ from the definition's", {"build", Letter(), ddf, "Mailing", lfData.string(), "all", out}, 1,
         "lines end with LF, but the definition \"Mailing\" reads records ending with CR LF"},
        {"line ends that differ from the definition's, on the plain road",
         {Letter(), ddf, "Mailing", lfData.string(), "1", (Out() / "x.indd").string()}, 1,
         "lines end with LF, but the definition \"Mailing\" reads records ending with CR LF"},
        {"line ends that differ from the definition's, in a preview", {"preview", Letter(), ddf, "Mailing", lfData.string(), "1"},
         1, "lines end with LF, but the definition \"Mailing\" reads records ending with CR LF"},
        {"line ends that differ from the definition's, in a line test",
         {"line-test", "longest", Letter(), ddf, "Mailing", lfData.string()}, 1,
         "lines end with LF, but the definition \"Mailing\" reads records ending with CR LF"},
        {"a range past the data", {"build", "--range", "5-9", Letter(), data, "-o", out}, 1, "goes beyond the 3 records"},
        {"a range that is no range", {"build", "--range", "3-1", Letter(), data, "-o", out}, 2, "is not a range of records"},
        {"an unknown output kind", {"build", Letter(), data, "-o", (Out() / "x.docx").string()}, 2, ".pdf"},
        {"an unknown option", {"build", "--fast", Letter(), data, "-o", out}, 2, "unknown option '--fast'"},
        {"an unknown command", {"bulid", Letter(), data}, 2, "unknown command 'bulid'"},
        {"an option without its value", {"build", Letter(), data, "-o"}, 2, "-o needs a value"},
        {"a pattern field the data lacks", {"build", Letter(), data, "--per-record", (Out() / "{Zip}.pdf").string()}, 1,
         "no field \"Zip\""},
    };
    // The cases share one output folder. Since each must leave it empty, a file left by one case
    // makes the later ones fail as well; look at the first failure reported.
    for (const Case& c : cases) {
        if (root && std::string(c.what) == "an unreadable data file") continue;
        SCOPED_TRACE(c.what);
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << "messages go to standard error";
        // A person should read a reason in words, not a bare negative status number.
        EXPECT_EQ(run.errors.find("status -"), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("records/s"), std::string::npos) << "nothing was merged: " << run.errors;
        EXPECT_EQ(NamesIn(Out()), std::set<std::string>{}) << "no output and no report";
        EXPECT_EQ(NamesIn(Tmp()), std::set<std::string>{});
        if (c.exitCode == 2) {
            // A wrong argument is said on one line, and one more points at the usage text.
            const size_t end = run.errors.find('\n');
            ASSERT_NE(end, std::string::npos) << run.errors;
            // Everything after the first line end must equal this text, so a further line of any
            // kind, such as a second error, fails the case.
            EXPECT_EQ(run.errors.substr(end + 1),
                      "usage: vsmerge [--plugins DIR] COMMAND ... (vsmerge --help lists the commands and their "
                      "operands)\n");
        }
    }
    fs::permissions(unreadable, fs::perms::owner_all);
}

TEST_F(VsmergeCommandLineTest, NoOutputMayReplaceAnInput)
{
    // Inputs in the output folder, one reached through a symbolic link and one through another spelling.
    const fs::path data = Out() / "people.csv";
    // The inputs are copied into the output folder so that an output name can collide with them,
    // and so that a run that did overwrite one would spoil a copy and not the example.
    fs::copy_file(Data(), data);
    const fs::path letter = Out() / "letter.indd";
    fs::copy_file(Letter(), letter);
    fs::create_symlink(data, Out() / "link.csv");
    // The contents are kept for comparison after each case, because a file that was overwritten
    // would still be listed under the same name.
    const std::string dataBefore = ReadWholeFile(data), letterBefore = ReadWholeFile(letter);
    const std::string ddf = Source("examples/ddf/mailing.ddf");
    // Spells the path as out/./letter.indd: a different string for the same file. A plain
    // comparison of path strings would miss it, just as it would miss the symbolic link to the
    // data file.
    const std::string spelled = (Out() / "." / "letter.indd").string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* said;
    };
    // The first two cases set an output against an input, the last two set two outputs of one run
    // against each other. All are settled from the arguments, hence the exit status 2 expected
    // below.
    const Case cases[] = {
        {"--report naming the data file", {"build", letter.string(), data.string(), "-o", (Out() / "a.pdf").string(),
                                           "--report", (Out() / "link.csv").string()}, "would replace the data file"},
        {"the output naming the template", {"build", letter.string(), data.string(), "-o", spelled}, "would replace the document"},
        {"--pdf naming the document output", {"build", "--pdf", (Out() / "b.indd").string(), letter.string(), ddf, "Mailing",
                                              data.string(), "all", (Out() / "b.indd").string()}, "name the same file"},
        {"the report naming the PDF", {"build", letter.string(), data.string(), "-o", (Out() / "c.pdf").string(),
                                       "--report", (Out() / "c.pdf").string()}, "name the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        EXPECT_EQ(ReadWholeFile(data), dataBefore);
        EXPECT_EQ(ReadWholeFile(letter), letterBefore);
        // Just the three prepared names may be there: a.pdf, b.indd or c.pdf would mean that work
        // began before the names were compared.
        EXPECT_EQ(NamesIn(Out()), (std::set<std::string>{"people.csv", "letter.indd", "link.csv"}));
    }
}

// Placed content that cannot be drawn into the PDF is named, the PDF is written without it, and the run ends saying
// which PDF lacks it with exit status 1, as veldspinner export does; with the files in place the same runs succeed.
TEST_F(VsmergeCommandLineTest, APdfWithoutPlacedContentItCouldNotDrawFailsTheRun)
{
    // The example postcard with its picture and PDF page linked from the scratch folder, and the address frame's
    // text replaced by one with data tags of the fields Name, Street and City.
    const fs::path picture = fs::path(fScratch.Path()) / "harbour.png";
    const fs::path stamp = fs::path(fScratch.Path()) / "harbour-stamp.pdf";
    fs::copy_file(Source("examples/documents/harbour.png"), picture);
    fs::copy_file(Source("examples/documents/harbour-stamp.pdf"), stamp);
    std::string postcard = ReadWholeFile(Source("examples/documents/postcard.indd"));
    // The path is looked for together with its quotes, so it matches a whole quoted string and not
    // part of a longer one. If the example no longer names the file this way the assertion stops
    // the test, since the later steps would otherwise alter files the document does not use.
    for (const auto& [from, to] : {std::pair{std::string("\"examples/documents/harbour.png\""), picture},
                                   std::pair{std::string("\"examples/documents/harbour-stamp.pdf\""), stamp}}) {
        const size_t at = postcard.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        postcard.replace(at, from.size(), "\"" + to.string() + "\"");
    }
    const fs::path plain = fs::path(fScratch.Path()) / "plain.indd";
    const fs::path card = fs::path(fScratch.Path()) / "card.indd";
    WriteWholeFile(plain, postcard);
    // Reads plain.indd and writes card.indd; the builds below all start from card.indd.
    const ProgramRun imported = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "import-text", plain.string(), "37", Source("examples/text/address.txt"), card.string()},
        Environment());
    ASSERT_EQ(imported.exitCode, 0) << imported.errors;
    // These field names are those of the data tags in the imported text, for the build without a
    // definition. The build with the definition reads addresses.csv instead.
    WriteWholeFile(Data(), "Name,Street,City\r\nAnn Marsh,1 Quay,Leeds\r\nBen Holt,2 Mill Lane,York\r\n");
    const fs::path addresses = fs::path(fScratch.Path()) / "addresses.csv";
    fs::copy_file(Source("examples/data/addresses.csv"), addresses);
    const std::string ddf = Source("examples/ddf/mailing.ddf");

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        fs::path pdf;
        std::set<std::string> written;
    };
    // Makes the same two command lines for each round, with the tag in the output names so that
    // the rounds do not overwrite each other. For the tag lacking, the first case writes
    // lacking-ddf.pdf, lacking-ddf.indd and lacking-ddf-report.txt, the report being named after
    // the built document and not after the PDF.
    const auto cases = [&](const std::string& tag) {
        const fs::path pdf = Out() / (tag + "-ddf.pdf");
        const fs::path one = Out() / (tag + ".pdf");
        return std::vector<Case>{
            {"--pdf beside the built document",
             {"build", "--pdf", pdf.string(), card.string(), ddf, "Mailing", addresses.string(), "1-2",
              (Out() / (tag + "-ddf.indd")).string()},
             pdf,
             {tag + "-ddf.pdf", tag + "-ddf.indd", tag + "-ddf-report.txt"}},
            {"-o naming a PDF", {"build", card.string(), Data().string(), "-o", one.string()}, one,
             {tag + ".pdf", tag + "-report.txt"}},
        };
    };
    // This round must come before the files are spoiled: it shows that the same commands succeed
    // with the placed files whole, so the failures of the second round come from those files.
    for (const Case& c : cases("whole")) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.find("lacks placed content"), std::string::npos) << run.errors;
    }

    // Two different faults at once: the picture is there but cannot be read as one, and the PDF
    // page's file is gone. Each has its own message below, and the closing message counts both.
    WriteWholeFile(picture, "not a picture at all");
    fs::remove(stamp);
    for (const Case& c : cases("lacking")) {
        SCOPED_TRACE(c.what);
        // The folder still holds the files of earlier cases; taking their names away from the
        // later listing leaves what this run added.
        const auto before = NamesIn(Out());
        const ProgramRun run = Vsmerge(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("vsmerge: the file \"" + picture.string() + "\""), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("vsmerge: the linked file \"" + stamp.string() + "\" is missing"), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("vsmerge: " + c.pdf.string() + " lacks placed content that could not be drawn (2 times"),
                  std::string::npos)
            << run.errors;
        std::set<std::string> after = NamesIn(Out());
        for (const std::string& name : before) after.erase(name);
        EXPECT_EQ(after, c.written) << "the outputs are written, without what could not be drawn";
        // Searching backwards from position 0 can match at the very start only, so this asks
        // whether the file begins with the PDF signature.
        EXPECT_EQ(ReadWholeFile(c.pdf).rfind("%PDF-", 0), 0u);
        EXPECT_EQ(NamesIn(Tmp()), std::set<std::string>{});

        // --quiet silences progress, never this.
        std::vector<std::string> quietly = c.arguments;
        // The option goes in after the command word build, which stays first. This run writes the
        // same names again, so it has to follow the check of the newly added files.
        quietly.insert(quietly.begin() + 1, "--quiet");
        const ProgramRun quiet = Vsmerge(quietly);
        EXPECT_EQ(quiet.exitCode, 1) << quiet.errors;
        EXPECT_NE(quiet.errors.find(c.pdf.string() + " lacks placed content"), std::string::npos) << quiet.errors;
    }
}

TEST_F(VsmergeCommandLineTest, HelpAndVersionPrintAndSucceed)
{
    const ProgramRun help = Vsmerge({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: vsmerge", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--per-record"), std::string::npos);
    // Every line fits 100 columns, the document commands' long texts too.
    std::istringstream lines(help.output);
    // The width is counted in bytes, and the message prints the line that is too long.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
    EXPECT_NE(help.output.find("\n  tags-to-links: "), std::string::npos) << help.output;
    // Every option a command takes is in its form; the preview opens no window.
    EXPECT_NE(help.output.find("preflight [--range RANGE] [--report FILE] [--verify] [--quiet]\n"),
              std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("window"), std::string::npos) << help.output;
    EXPECT_EQ(help.errors, "");
    const ProgramRun version = Vsmerge({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("vsmerge ") + VELDSPINNER_VERSION + "\n");
}

TEST_F(VsmergeCommandLineTest, ASignalDuringTheMergeLeavesNoOutputAndNoScratchFolder)
{
    // A data file long enough that the merge is still running when the signal comes.
    {
        // The inner block closes the stream before the program is started, so the 20,000 records
        // are completely written when the child reads them.
        std::ofstream data(Data(), std::ios::binary);
        data << "Greeting,Town\r\n";
        for (int i = 0; i < 20000; ++i) data << "Name" << i << ",Town" << i << "\r\n";
    }
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The process is started by hand because the test needs its process ID to send the signal
        // while it runs.
        const pid_t child = fork();
        if (child == 0) {
            // Set in the child after the fork, so the test's own environment stays as it was;
            // execl passes these on to vsmerge.
            setenv("XDG_CONFIG_HOME", (fScratch / "roaming").c_str(), 1);
            setenv("VELDSPINNER_APP_DIR", (fScratch / "app").c_str(), 1);
            setenv("TMPDIR", Tmp().c_str(), 1);
            std::freopen("/dev/null", "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            // The list of arguments must end with a null pointer, and the cast makes it one in a
            // variadic call, where a plain constant might be passed as an integer.
            execl(VELDSPINNER_VSMERGE, VELDSPINNER_VSMERGE, "build", Letter().c_str(), Data().c_str(), "-o",
                  (Out() / "big.pdf").c_str(), static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit leaves at once, without
            // running the test program's exit handlers or flushing its copied buffers a second
            // time; the parent then sees a normal exit and the check for a signal fails.
            _exit(127);
        }
        // Wait until the run has made its outputs' temporary folder, then stop it.
        for (int i = 0; i < 200 && NamesIn(Out()).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The wait above lasts at most 200 times 50 ms, ten seconds, and ends early as soon as a
        // name appears in the output folder.
        ASSERT_FALSE(NamesIn(Out()).empty()) << "the run did not start its outputs";
        // The temporary folder appears when the run starts its outputs; the extra 300 ms let it
        // get further into the work, so there is something to clean up.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child, signal);
        int status = 0;
        // Returns once the child has ended, so the folders are inspected after its cleaning up and
        // not during it.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the signal: make the data longer";
        // The run must die of the very signal it was sent, not turn it into an exit status of its
        // own, so that a calling shell or script can tell an interrupted run from a failed one.
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(NamesIn(Out()), std::set<std::string>{}) << "no output, no temporary";
        EXPECT_EQ(NamesIn(Tmp()), std::set<std::string>{}) << "no scratch folder";
    }
}

TEST_F(VsmergeCommandLineTest, TheReportsKeyColumnShowsTheKeyOfEachMergedRecord)
{
    // The definition "Mailing" keys its records by the last name; the tags of the letter hold only their step.
    WriteWholeFile(Data(), "FirstName,LastName,Street,City,Zip\r\nAnn,Marsh,1 Quay,Leeds,LS1\r\nBen,Holt,2 Mill,York,YO1\r\n");
    const fs::path report = Out() / "report.txt";
    const ProgramRun run = Vsmerge({"build", "-q", "--report", report.string(), Letter(), Source("examples/ddf/mailing.ddf"),
                                    "Mailing", Data().string(), "all", (Out() / "built.indd").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string text = ReadWholeFile(report);
    // A report row is key, merged text and link name, with tabs between. The line end in front
    // ties the key to the first column: Marsh stands there while the text is "Dear Ann, " with the
    // definition's prefix and suffix.
    EXPECT_NE(text.find("\nMarsh\tDear Ann, \tGreeting"), std::string::npos) << text;
    EXPECT_NE(text.find("\nHolt\tYork\tTown"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n1\t"), std::string::npos) << "no row shows the tag's step as its key: " << text;
}

TEST_F(VsmergeCommandLineTest, CopiesOfARangeAreSavedAllOrNone)
{
    // The copy of record 2 cannot be saved (a folder has its name): no copy of the range is left.
    const std::string ddf = Source("examples/ddf/mailing.ddf");
    WriteWholeFile(Data(), "FirstName,LastName,Street,City,Zip\r\nAnn,Marsh,1 Quay,Leeds,LS1\r\nBen,Holt,2 Mill,York,YO1\r\n"
                      "Cara,Neill,3 Bridge,Cork,T12\r\n");
    fs::create_directories(Out() / "copy-2.indd");
    // No command word: the template comes first, and a range saves one document per record, each
    // named with the stem of the output and the record's number.
    const ProgramRun failed = Vsmerge({Letter(), ddf, "Mailing", Data().string(), "1-3", (Out() / "copy.indd").string()});
    EXPECT_EQ(failed.exitCode, 1) << failed.errors;
    // The name left is the blocking folder itself. Record 1 could have been saved without trouble,
    // so the absence of copy-1.indd is what shows that the range is taken as a whole.
    EXPECT_EQ(NamesIn(Out()), std::set<std::string>{"copy-2.indd"});
    EXPECT_EQ(failed.output, "") << "no copy is reported saved";

    // With the empty folder removed, the same command succeeds, which shows that nothing else was
    // in its way.
    fs::remove(Out() / "copy-2.indd");
    const ProgramRun run = Vsmerge({Letter(), ddf, "Mailing", Data().string(), "1-3", (Out() / "copy.indd").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(NamesIn(Out()), (std::set<std::string>{"copy-1.indd", "copy-2.indd", "copy-3.indd"}));
    EXPECT_NE(run.output.find("record 3 merged into " + (Out() / "copy-3.indd").string()), std::string::npos) << run.output;
}

}  // namespace

}  // namespace VsmergeCommandLineTestFile
