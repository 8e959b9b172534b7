// vsmerge's command lines read as data, without a host: each command's forms, the options it owns and the
// refusals said before any work, with the files each run checks first. The expected fields and messages follow
// the usage text (vsmerge --help) and the commands' comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/tools/vsmerge/VsmergeArguments.h"
#include "main/tools/vsmerge/VsmergeCommands.h"

namespace VsmergeArgumentsTestFile {

using vsmerge::Invocation;
using vsmerge::NamedFile;
using vsmerge::ParseOutcome;

namespace {

// The fields a command line sets, "name=value" separated by spaces, defaults left out.
std::string Fields(const Invocation& in)
{
    // All fields go into one string, so a single EXPECT_EQ covers the whole command line, and a
    // field set by mistake shows up as an extra "name=value" that no row expects.
    std::string text;
    // An empty value writes nothing, which is how defaults stay out of the text. A string field
    // that was set to "" therefore looks the same as one never set. The separating space depends
    // on text already holding something, so the result has no leading space.
    const auto put = [&](const char* name, const std::string& value) {
        if (!value.empty()) text += std::string(text.empty() ? "" : " ") + name + "=" + value;
    };
    // The bar is written once the joined text is no longer empty. The parameters "Dear" and ""
    // therefore give "Dear|", and the trailing bar is what shows the empty replacement in the
    // search-replace row.
    const auto list = [](const std::vector<std::string>& values) {
        std::string joined;
        for (const std::string& value : values) joined += (joined.empty() ? "" : "|") + value;
        return joined;
    };
    // Each file is written as its description and path, as in "the document:d.indd|the data
    // file:a.csv". The vector's order is kept, so a row pins the order of the files as well as
    // their wording.
    const auto files = [](const std::vector<NamedFile>& named) {
        std::string joined;
        for (const NamedFile& file : named) joined += (joined.empty() ? "" : "|") + file.what + ":" + file.path;
        return joined;
    };
    // The order of the put calls from here on is the order in which a row's expected text must
    // name its fields. A new call changes only the rows whose command line sets that field.
    put("document", in.a.document);
    put("ddf", in.a.ddf);
    put("definition", in.a.definition);
    put("data", in.a.data);
    // For build this is only the .indd document. The row with -o out/l.pdf expects pdf=out/l.pdf
    // and no output at all, while the row ending in b.indd expects output=b.indd.
    put("output", in.a.output);
    // The path is expected even where no --report was given: the build row writing out/l.pdf
    // expects out/l-report.txt, beside the output and named after it.
    put("report", in.a.report);
    // A flag becomes "1" or nothing, so false is dropped like any other default. quick=1 marks the
    // form with a template and a data file alone, whose rows expect neither ddf nor definition.
    put("quick", in.a.quick ? "1" : "");
    // Records count from 1, so a first record of 0 can stand for "not given". A single record sets
    // both ends: the operand 3 is expected as records=3-3, and 2-4 as records=2-4.
    put("records", in.a.first ? std::to_string(in.a.first) + "-" + std::to_string(in.a.last) : "");
    // "all" is the default here rather than an empty string, so it has to be turned into one to be
    // left out. The range is read from the build options for other commands too: the output row
    // with --range 2-9 expects range=2-9.
    put("range", in.build.range == "all" ? "" : in.build.range);
    // Both --pdf p.pdf and a build's -o out/l.pdf are expected in this one field, which is why
    // giving both is refused as the PDF given twice.
    put("pdf", in.build.pdf);
    put("per-record", in.build.perRecord);
    // Like the range, this is read from the build options whichever command was given. The output
    // and preflight rows with -q or --quiet expect quiet=1 through it.
    put("quiet", in.build.quiet ? "1" : "");
    put("verify", in.build.verify ? "1" : "");
    put("folder", in.out.folder);
    put("name", in.out.name);
    // The split is printed by its own flag and not by its value, because 0 is a valid split (one
    // job) and would otherwise be taken for "not given". Negative values pass through as they are:
    // --split -3 is expected as split=-3.
    put("split", in.out.splitGiven ? std::to_string(in.out.split) : "");
    // Each switch adds its name and a comma, in the order written here and not in the order of the
    // command line. The image cache is on by default, so it is the one switch named when it is
    // false: --postscript --no-image-cache gives "postscript,no-image-cache,".
    std::string drivers = std::string(in.out.ppml ? "ppml," : "") + (in.out.postScript ? "postscript," : "") +
                          (in.out.internal ? "internal," : "") + (in.out.imageCache ? "" : "no-image-cache,") +
                          (in.out.vt ? "vt," : "") + (in.out.zip ? "zip," : "") + (in.out.ranges ? "ranges," : "");
    // Takes off the last comma, so "ppml,internal,zip,ranges," becomes "ppml,internal,zip,ranges".
    // The check is needed because pop_back on an empty string is undefined, and most commands set
    // no switch.
    if (!drivers.empty()) drivers.pop_back();
    put("out", drivers);
    // The word after report or line-test, such as "links" or "longest"; the other rows expect no
    // kind.
    put("kind", in.kind);
    // The record numbers after the list was cut at its commas: " 1, 4 ,2," is expected as 1|4|2,
    // with the spaces trimmed and the empty last piece dropped.
    put("preview", list(in.records));
    // Only the operands between the document and the optional output belong here. For
    // tag-table-cells the row expects Price|tag|2|-1, which shows that -1 was read as an operand
    // and not as an option.
    put("parameters", list(in.parameters));
    // The optional is read only when it holds a name. No name and an empty name both print
    // nothing.
    put("link", in.link ? *in.link : "");
    put("inputs", files(in.inputs));
    // For build the rows expect the built document, the PDF, the merge report and then the files
    // of --per-record, leaving out those not asked for. The output rows expect no entry here,
    // since their folder is shown by the folder field.
    put("outputs", files(in.outputs));
    return text;
}

// One row of the table: a command line and what reading it must give. Which of the last two
// members are checked depends on want, so rows that do not run leave command empty, and help and
// version rows leave both empty.
struct Case {
    // Added to each failure message as the trace, so it should tell the row apart from the others.
    const char* why;
    // The arguments without the program's name; the first word is already an option, a command or
    // an operand.
    std::vector<std::string> words;
    // Decides how far the row is checked: the kind alone for help and version, the message too for
    // a usage error, the command and fields for a run.
    ParseOutcome::Kind want;
    std::string command;  // the row's name; "-" the document commands' row, "=" the merging of records
    std::string expected;  // kRun: the fields (Fields); kUsageError: the message
};

using K = ParseOutcome::Kind;

// Expected texts are compared whole and never split again, so values may hold spaces, as in
// range=1-3, 7. Some show derived values: with the pattern pdfs/{LastName}.pdf and the data file
// people.csv, the report is expected as pdfs/people-report.txt, the folder taken from the pattern
// and the name from the data. The paths are plain examples, as the table tests only the reading of
// the words.
const Case kCases[] = {
    // Help, version and what ends the reading at once.
    {"--help prints the usage", {"build", "--help"}, K::kHelp, "", ""},
    {"-h is --help", {"-h"}, K::kHelp, "", ""},
    {"--version prints the version", {"--version"}, K::kVersion, "", ""},
    {"no words", {}, K::kUsageError, "", "no command given"},
    {"only options", {"--plugins", "/p"}, K::kUsageError, "", "no command given"},
    {"an option without its value", {"build", "-o"}, K::kUsageError, "", "the option -o needs a value"},
    {"an unknown option", {"build", "--fast"}, K::kUsageError, "", "unknown option '--fast'"},
    {"an unknown command", {"merge", "a.indd"}, K::kUsageError, "", "unknown command 'merge'"},
    {"a file name where the command goes, without six operands", {"a.indd", "b.ddf"}, K::kUsageError, "",
     "merging records takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT"},
    // The merging of records.
    {"one record", {"d.indd", "m.ddf", "Mailing", "a.csv", "3", "o.indd"}, K::kRun, "=",
     "document=d.indd ddf=m.ddf definition=Mailing data=a.csv output=o.indd records=3-3 inputs=the document:d.indd|"
     "the DDF file:m.ddf|the data file:a.csv outputs=the output:o.indd"},
    {"a range of records", {"d.indd", "m.ddf", "Mailing", "a.csv", "2-4", "o.indd"}, K::kRun, "=",
     "document=d.indd ddf=m.ddf definition=Mailing data=a.csv output=o.indd records=2-4 inputs=the document:d.indd|"
     "the DDF file:m.ddf|the data file:a.csv outputs=the output:o.indd"},
    {"a range backwards", {"d.indd", "m.ddf", "Mailing", "a.csv", "4-2", "o.indd"}, K::kUsageError, "",
     "'4-2' is not a record number or a range FIRST-LAST (from 1)"},
    {"record 0", {"d.indd", "m.ddf", "Mailing", "a.csv", "0", "o.indd"}, K::kUsageError, "",
     "'0' is not a record number or a range FIRST-LAST (from 1)"},
    {"build options on the merging of records", {"--quiet", "d.indd", "m.ddf", "Mailing", "a.csv", "1", "o.indd"},
     K::kUsageError, "",
     "the options -o, --pdf, --report, --range, --per-record and --quiet belong to the build command"},
    // build.
    {"build from a template and a data file to a PDF", {"build", "t.indd", "a.csv", "-o", "out/l.pdf"}, K::kRun,
     "build",
     "document=t.indd data=a.csv report=out/l-report.txt quick=1 pdf=out/l.pdf inputs=the document:t.indd|"
     "the data file:a.csv outputs=the PDF:out/l.pdf|the merge report:out/l-report.txt"},
    {"build the DDF form with a range and a document", {"build", "--pdf", "p.pdf", "d.indd", "m.ddf", "Mailing",
     "a.csv", "1-4", "b.indd"}, K::kRun, "build",
     "document=d.indd ddf=m.ddf definition=Mailing data=a.csv output=b.indd report=b-report.txt range=1-4 pdf=p.pdf "
     "inputs=the document:d.indd|the DDF file:m.ddf|the data file:a.csv outputs=the built document:b.indd|"
     "the PDF:p.pdf|the merge report:b-report.txt"},
    {"build one PDF per record, the report named after the data", {"build", "-q", "--range", "1-3, 7",
     "--per-record", "pdfs/{LastName}.pdf", "t.indd", "people.csv"}, K::kRun, "build",
     "document=t.indd data=people.csv report=pdfs/people-report.txt quick=1 range=1-3, 7 per-record=pdfs/{LastName}.pdf "
     "quiet=1 inputs=the document:t.indd|the data file:people.csv outputs=the merge report:pdfs/people-report.txt|"
     "the files of --per-record:pdfs/{LastName}.pdf"},
    {"build without an output", {"build", "t.indd", "a.csv"}, K::kUsageError, "",
     "build needs an output: -o OUTPUT.pdf, -o OUTPUT.indd or --per-record PATTERN"},
    {"build to a file that is neither PDF nor document", {"build", "t.indd", "a.csv", "-o", "l.txt"},
     K::kUsageError, "", "l.txt: the output is written as .pdf (the merged pages) or .indd (the built document)"},
    {"build with the PDF given twice", {"build", "--pdf", "a.pdf", "t.indd", "a.csv", "-o", "l.PDF"},
     K::kUsageError, "", "the PDF is given twice (-o l.PDF and --pdf)"},
    {"build with the range given twice", {"build", "--range", "2", "d.indd", "m.ddf", "M", "a.csv", "1", "b.indd"},
     K::kUsageError, "", "the range is given twice (as an argument and with --range)"},
    {"build with the output given twice", {"build", "-o", "x.indd", "d.indd", "m.ddf", "M", "a.csv", "1", "b.indd"},
     K::kUsageError, "", "the output is given twice (as an argument and with -o)"},
    {"build with three operands", {"build", "t.indd", "m.ddf", "a.csv", "-o", "l.pdf"}, K::kUsageError, "",
     "build takes TEMPLATE DATA-FILE -o OUTPUT, or DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT"},
    {"build with a pattern that is not a PDF", {"build", "--per-record", "{N}.indd", "t.indd", "a.csv"},
     K::kUsageError, "", "--per-record {N}.indd: the pattern names PDF files (letter-{N}.pdf)"},
    {"build with a range that cannot be read", {"build", "--range", "3-", "t.indd", "a.csv", "-o", "l.pdf"},
     K::kUsageError, "", "the range \"3-\" is not a range of records (\"all\", \"5\", \"1-3\", \"1-3, 7\")"},
    {"build with an output option", {"build", "--zip", "t.indd", "a.csv", "-o", "l.pdf"}, K::kUsageError, "",
     "the options --split, --ranges, --vt, --zip and --name belong to the output command"},
    {"build with --verify", {"build", "--verify", "t.indd", "a.csv", "-o", "l.pdf"}, K::kUsageError, "",
     "the option --verify belongs to the preflight command"},
    // output.
    {"output the DDF form to PDF/VT jobs of 50", {"output", "--split", "50", "--vt", "--name", "Job", "d.indd",
     "m.ddf", "Members", "m.csv", "-o", "jobs"}, K::kRun, "output",
     "document=d.indd ddf=m.ddf definition=Members data=m.csv folder=jobs name=Job split=50 out=vt "
     "inputs=the document:d.indd|the DDF file:m.ddf|the data file:m.csv"},
    {"output PPML with the objects inside, from a template", {"output", "--ppml", "--internal", "--zip", "--ranges",
     "--range", "2-9", "-q", "t.indd", "a.csv", "-o", "f"}, K::kRun, "output",
     "document=t.indd data=a.csv quick=1 range=2-9 quiet=1 folder=f out=ppml,internal,zip,ranges "
     "inputs=the document:t.indd|the data file:a.csv"},
    {"output PostScript without the image cache, one page set per job", {"output", "--postscript",
     "--no-image-cache", "--split", "-3", "t.indd", "a.csv", "-o", "f"}, K::kRun, "output",
     "document=t.indd data=a.csv quick=1 folder=f split=-3 out=postscript,no-image-cache "
     "inputs=the document:t.indd|the data file:a.csv"},
    {"output without a folder", {"output", "t.indd", "a.csv"}, K::kUsageError, "",
     "output needs the folder of the job files: -o FOLDER"},
    {"output with a build option", {"output", "--report", "r.txt", "t.indd", "a.csv", "-o", "f"}, K::kUsageError, "",
     "the options --pdf, --report and --per-record belong to the build command"},
    {"output with a split that is no split", {"output", "--split", "-2", "t.indd", "a.csv", "-o", "f"},
     K::kUsageError, "", "--split takes a number of page sets per job (0: one job), -1 or -3"},
    {"output with a split that is not a number", {"output", "--split", "5x", "t.indd", "a.csv", "-o", "f"},
     K::kUsageError, "", "--split takes a number of page sets per job (0: one job), -1 or -3"},
    {"output with three operands", {"output", "t.indd", "m.ddf", "a.csv", "-o", "f"}, K::kUsageError, "",
     "output takes TEMPLATE DATA-FILE -o FOLDER, or DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER"},
    {"output through two drivers", {"output", "--ppml", "--postscript", "t.indd", "a.csv", "-o", "f"},
     K::kUsageError, "", "--ppml and --postscript name two output drivers; give one"},
    {"output with --internal to PDF", {"output", "--internal", "t.indd", "a.csv", "-o", "f"}, K::kUsageError, "",
     "--internal goes with --ppml (the objects of a PPML job)"},
    {"output with --internal to PostScript", {"output", "--postscript", "--internal", "d.indd", "m.ddf", "M",
     "a.csv", "-o", "f"}, K::kUsageError, "", "--internal goes with --ppml (the objects of a PPML job)"},
    {"output with a range that cannot be read", {"output", "--range", "x", "t.indd", "a.csv", "-o", "f"},
     K::kUsageError, "", "the range \"x\" is not a range of records (\"all\", \"5\", \"1-3\", \"1-3, 7\")"},
    // preflight.
    {"preflight with its report, verified, saved", {"preflight", "--quiet", "--verify", "--range", "1-20",
     "--report", "p.txt", "d.indd", "m.ddf", "Members", "m.csv", "s.indd"}, K::kRun, "preflight",
     "document=d.indd ddf=m.ddf definition=Members data=m.csv output=s.indd report=p.txt range=1-20 quiet=1 "
     "verify=1 inputs=the document:d.indd|the DDF file:m.ddf|the data file:m.csv outputs=the output:s.indd|"
     "the preflight report:p.txt"},
    {"preflight with -o", {"preflight", "-o", "s.indd", "d.indd", "m.ddf", "M", "m.csv"}, K::kUsageError, "",
     "the options --pdf, --per-record and -o belong to the build command"},
    {"preflight without the data file", {"preflight", "d.indd", "m.ddf", "M"}, K::kUsageError, "",
     "preflight takes DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT.indd]"},
    // The other commands.
    {"preview of three records", {"preview", "d.indd", "m.ddf", "M", "a.csv", " 1, 4 ,2,"}, K::kRun, "preview",
     "document=d.indd ddf=m.ddf definition=M data=a.csv preview=1|4|2 inputs=the document:d.indd|"
     "the DDF file:m.ddf|the data file:a.csv"},
    {"preview of no record", {"preview", "d.indd", "m.ddf", "M", "a.csv", " , "}, K::kUsageError, "",
     "preview needs record numbers (\"3\" or \"1,4,2\")"},
    {"the links report", {"report", "links", "d.indd", "m.ddf", "M", "r.txt"}, K::kRun, "report",
     "document=d.indd ddf=m.ddf definition=M output=r.txt kind=links inputs=the document:d.indd|the DDF file:m.ddf "
     "outputs=the output:r.txt"},
    {"a report of an unknown kind", {"report", "fonts", "d.indd", "m.ddf", "M", "r.txt"}, K::kUsageError, "",
     "report takes overset or links, then DOCUMENT DDF-FILE DEFINITION OUTPUT"},
    {"links counted by name", {"count-links", "d.indd", "Town"}, K::kRun, "count-links",
     "document=d.indd link=Town inputs=the document:d.indd"},
    {"count-links without a document", {"count-links"}, K::kUsageError, "", "count-links takes DOCUMENT [LINK-NAME]"},
    {"price", {"price", "p.indd", "p.ddf", "Prices", "p.csv", "o.indd"}, K::kRun, "price",
     "document=p.indd ddf=p.ddf definition=Prices data=p.csv output=o.indd inputs=the document:p.indd|"
     "the DDF file:p.ddf|the data file:p.csv outputs=the output:o.indd"},
    {"price without an output", {"price", "p.indd", "p.ddf", "Prices", "p.csv"}, K::kUsageError, "",
     "price takes DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT"},
    {"the longest line test from a template, saved", {"line-test", "longest", "t.indd", "a.csv", "o.indd"}, K::kRun,
     "line-test", "document=t.indd data=a.csv output=o.indd quick=1 kind=longest inputs=the document:t.indd|"
     "the data file:a.csv outputs=the output:o.indd"},
    {"the shortest line test, the DDF form", {"line-test", "shortest", "d.indd", "m.ddf", "M", "a.csv"}, K::kRun,
     "line-test", "document=d.indd ddf=m.ddf definition=M data=a.csv kind=shortest inputs=the document:d.indd|"
     "the DDF file:m.ddf|the data file:a.csv"},
    {"a line test of an unknown kind", {"line-test", "widest", "t.indd", "a.csv"}, K::kUsageError, "",
     "line-test takes longest or shortest, then TEMPLATE DATA-FILE [OUTPUT], or DOCUMENT DDF-FILE DEFINITION "
     "DATA-FILE [OUTPUT]"},
    // The document commands: DOCUMENT, their parameters (an empty one and a negative number are operands), OUTPUT.
    {"a document command saved in place", {"delete-orphans", "d.indd"}, K::kRun, "-",
     "document=d.indd inputs=the document:d.indd"},
    {"search-replace with an empty replacement, saved as another file", {"search-replace", "d.indd", "Dear", "",
     "o.indd"}, K::kRun, "-",
     "document=d.indd output=o.indd parameters=Dear| inputs=the document:d.indd outputs=the output:o.indd"},
    {"tag-table-cells with a last column of -1", {"tag-table-cells", "d.indd", "Price", "tag", "2", "-1"}, K::kRun,
     "-", "document=d.indd parameters=Price|tag|2|-1 inputs=the document:d.indd"},
    {"a document command short of its parameters", {"sequence-items", "d.indd", "5", "1"}, K::kUsageError, "",
     "sequence-items takes DOCUMENT ORDER FIRST INCREMENT [OUTPUT]"},
    {"--verify on a document command", {"proof", "--verify", "d.indd"}, K::kUsageError, "",
     "the option --verify belongs to the preflight command"},
};

// Walks the table and checks each row in steps: first the kind of outcome, then the message of a
// refusal, or the command row and the fields of a run. A wrong kind or a missing command row ends
// the whole test, while a wrong message, name or field text is noted and the walk goes on.
TEST(VsmergeArgumentsTest, EachCommandReadsItsFormsAndRefusesTheRest)
{
    for (const Case& c : kCases) {
        // Lasts until the end of this turn of the loop, so the checks below carry the row's
        // description without repeating it.
        SCOPED_TRACE(c.why);
        // The second argument is the default plug-in folder. Fields does not print the folder, so
        // no row here depends on it; the test below covers it.
        const ParseOutcome got = vsmerge::ParseVsmergeArguments(c.words, "/plug-ins");
        // Compared as integers, so a mismatch prints as two numbers. The parser's message is added
        // because it tells why a row that should run was refused. ASSERT returns from the test at
        // once, so the rows after a wrong kind are not tried.
        ASSERT_EQ(static_cast<int>(got.kind), static_cast<int>(c.want)) << got.message;
        if (c.want == K::kUsageError) {
            // The whole message must match, so a change of wording in the parser needs the same
            // change in the table.
            EXPECT_EQ(got.message, c.expected);
        }
        // Only a run has a command row and fields to compare; the other kinds are finished here.
        if (c.want != K::kRun) continue;
        const vsmerge::VsmergeCommand* row = got.invocation.command;
        // The name is read through this pointer on the next line, so a null row has to end the
        // test first.
        ASSERT_NE(row, nullptr);
        // The merging of records has no command word, so its row is known by its address, and that
        // is tested before any name is read. Of the other rows, one with an empty name gives "-",
        // which delete-orphans, search-replace and tag-table-cells all expect. The first character
        // is read directly, so a row's name may be empty but not null.
        const std::string name = row == &vsmerge::MergeRecordsRow() ? "=" : *row->name ? row->name : "-";
        // EXPECT rather than ASSERT, so a row with the wrong command still reports its fields as
        // well.
        EXPECT_EQ(name, c.command);
        EXPECT_EQ(Fields(got.invocation), c.expected);
    }
}

// Checks the plug-in folder on its own, because Fields leaves it out: the caller's default must
// come through when --plugins is absent, and the named folder must replace it wherever the option
// stands.
TEST(VsmergeArgumentsTest, ThePlugInFolderIsTheDefaultUnlessNamed)
{
    // Needs no kind or message, since each of these command lines is meant to run.
    struct FolderCase {
        std::vector<std::string> words;
        std::string want;
    };
    // The same short command three times: without the option, with it before the command word, and
    // with it between the command and its operand. In the last two the folder must not be counted
    // as an operand, or count-links would see one too many and take it for a link name or the
    // document.
    const FolderCase cases[] = {
        {{"count-links", "d.indd"}, "/plug-ins"},
        {{"--plugins", "/elsewhere", "count-links", "d.indd"}, "/elsewhere"},
        {{"count-links", "--plugins", "/last", "d.indd"}, "/last"},
    };
    for (const FolderCase& c : cases) {
        const ParseOutcome got = vsmerge::ParseVsmergeArguments(c.words, "/plug-ins");
        // The folder is compared only for a command line that was accepted; a refusal ends the
        // test with the parser's message.
        ASSERT_EQ(got.kind, ParseOutcome::Kind::kRun) << got.message;
        // The three wanted folders differ, so a failure shows which case it came from without a
        // trace.
        EXPECT_EQ(got.invocation.pluginFolder, c.want);
    }
}

}  // namespace

}  // namespace VsmergeArgumentsTestFile
