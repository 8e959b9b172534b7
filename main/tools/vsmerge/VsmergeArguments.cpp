/*
 * Turns the words of the command line into an Invocation to run, or into a help, version or
 * usage-error outcome, and prints the usage text. ParseVsmergeArguments drives the reading:
 * ScanOptions sorts the words into options and operands, the first operand picks a command row,
 * ForeignOptionProblem refuses options of other commands, the row's own parse function takes the
 * operands, and ListFilesToCheck names the files to test before the run. The order matters, since
 * later steps read what earlier ones filled in. Problems travel as text, empty meaning none, until
 * Refusal wraps them in an outcome.
 */
#include "main/tools/vsmerge/VsmergeArguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "common/bus/OutputDriverRequests.h"
#include "main/foundation/RecordRanges.h"
#include "main/plugin/DocumentCommands.h"
#include "main/tools/vsmerge/VsmergeCommands.h"

namespace vsmerge {

namespace {

// The columns of a line of the usage text.
constexpr size_t kUsageColumns = 100;

// The text as lines of at most kUsageColumns columns, broken at spaces: the first line keeps the text's leading
// spaces, the lines after it begin with `indent` spaces. A word longer than a line stands on a line of its own.
void PrintWrapped(std::FILE* to, std::string_view text, size_t indent)
{
    // An empty or all-space text has no first word; min turns npos into the size, the loop is
    // skipped and the text is printed as one line.
    size_t at = std::min(text.find_first_not_of(' '), text.size());
    std::string line(text.substr(0, at));
    // Tells a line that holds only its indent from one with words. Without it a word too long for
    // any line would first push out a line of bare spaces.
    bool hasWord = false;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the space before the word: a line of 95 columns still takes a word of 4 (100),
        // while a word of 5 would make 101 and starts a new line.
        if (hasWord && line.size() + 1 + word.size() > kUsageColumns) {
            std::fprintf(to, "%s\n", line.c_str());
            line.assign(indent, ' ');
            hasWord = false;
        }
        if (hasWord) line += ' ';
        // Two spaces in a row give an empty word, which adds just its space. That keeps the
        // padding PrintUsage puts between an option and its text.
        line += word;
        hasWord = true;
        // Steps over the space. After the last word this passes the size and ends the loop.
        at = end + 1;
    }
    std::fprintf(to, "%s\n", line.c_str());
}

}  // namespace

namespace {

// The forms of the command line, each after "vsmerge [--plugins DIR] "; a form goes on on the next line after
// each line break.
const char* const kUsageForms[] = {
    "build [--range RANGE] [--report FILE] [--quiet] TEMPLATE DATA-FILE\n-o OUTPUT.pdf|OUTPUT.indd | --per-record "
    "PATTERN.pdf",
    "build [--pdf FILE] [--report FILE] [--quiet]\nDOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT",
    "output [--range RANGE] [--split N] [--ranges] [--vt] [--zip]\n[--name JOB] [--preflighted] [--postscript "
    "[--no-image-cache] | --ppml [--internal]]\n[--quiet] TEMPLATE DATA-FILE -o FOLDER",
    "output [...] DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER",
    "DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT",
    "preview DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS",
    "report overset|links DOCUMENT DDF-FILE DEFINITION OUTPUT",
    "count-links DOCUMENT [LINK-NAME]",
    "price DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT",
    "line-test longest|shortest TEMPLATE DATA-FILE [OUTPUT]",
    "line-test longest|shortest DOCUMENT DDF-FILE DEFINITION DATA-FILE\n[OUTPUT]",
    "preflight [--range RANGE] [--report FILE] [--verify] [--quiet]\nDOCUMENT DDF-FILE DEFINITION DATA-FILE "
    "[OUTPUT.indd]",
};

// What each command does, by its name (none: the merging of records).
struct CommandHelp {
    // Empty for the merge without a command word; PrintUsage then leaves out the colon too.
    const char* name;
    const char* text;
};
// These rows are help text only and are not tied to the command table, so a new command there
// needs a row here and a form in kUsageForms to appear in --help. Document commands bring their
// own help through DocumentCommands().
const CommandHelp kCommandHelp[] = {
    {"", "merges each record of the range into a copy of DOCUMENT, saved as OUTPUT (one record) or as OUTPUT with "
         "-N before its extension (record N of a range); records count from 1"},
    {"build", "one document built from DOCUMENT with a page set per set of records of RANGE (\"all\", \"1-3, 7\"), "
              "saved as OUTPUT with its merge report; progress on standard error. With TEMPLATE and DATA-FILE "
              "alone, the record definition is made from the data file's first line (its delimiter, quotes, line "
              "ends and encoding detected) and the template's links take the fields of the same names"},
    {"output", "Lumenfield's output run through the PDF output driver: the records of RANGE as PDF job files in "
               "FOLDER, split into jobs by --split, with the run's report FOLDER/JOB-report.txt"},
    {"preview", "each record of RECORDS (\"1,4,2\") merged in turn as the data preview shows it, and the record's "
                "links printed with their fields and values"},
    {"report", "the overset text report or the variable-link report of DOCUMENT, written to OUTPUT"},
    {"count-links", "the frame links and text links of DOCUMENT that use LINK-NAME (any link without one)"},
    {"price", "DOCUMENT priced in pricing mode: each variable link takes the value of the record whose key field "
              "holds the link's key (an item code); saved as OUTPUT"},
    {"line-test", "for each variable link the record whose value sets widest (longest) or narrowest (shortest) in "
                  "Helvetica at 9 points; each link of DOCUMENT takes its record's value, saved as OUTPUT when "
                  "given"},
    {"preflight", "the records of RANGE merged only to find the assets they name (the document stays as it was): "
                  "one line per use of an asset with its status, then the counts; --report writes the preflight "
                  "report; OUTPUT.indd is the document saved with the preflight results, which output runs check"},
};

// The options, each with what it does; "{plugins}" stands for the default plug-in folder.
struct OptionHelp {
    const char* option;
    const char* text;
};
// Nothing is parsed from this table. The names an option is recognised by stand in ScanOptions,
// ScanValueOption and ScanFlag, so a new option has to be added in both places.
const OptionHelp kOptionHelp[] = {
    {"--plugins DIR", "the suite's plug-in folder (default: {plugins})"},
    {"-o OUTPUT", "build: OUTPUT.pdf the merged pages as PDF, OUTPUT.indd the built document"},
    {"--range RANGE", "build: the records to merge (default: all)"},
    {"--per-record PATTERN", "build: one PDF per record, named by PATTERN: {N} the record's number, {FIELD} its "
                             "value of a field (letter-{N}.pdf, {LastName}.pdf)"},
    {"--pdf FILE", "build: also export the built document to FILE as PDF"},
    {"--report FILE", "build: write the merge report to FILE (default: OUTPUT's name with -report.txt)"},
    {"--quiet, -q", "build, output, preflight: print nothing but errors"},
    {"--verify", "preflight: test-place every asset found (a file that cannot be drawn is damaged)"},
    {"--split N", "output: N page sets in each job file (0: one job; -1: jobs of 1000; -3: one page set in each "
                  "job); without it, the split of the driver's preferences"},
    {"--name JOB", "output: the base name of the job files (default: the document's name)"},
    {"--ranges", "output: jobs of --split page sets taken as record ranges"},
    {"--vt", "output: PDF/VT job files with a document part per page set"},
    {"--zip", "output: each job file delivered in a ZIP archive"},
    {"--preflighted", "output, PDF: the document's preflight results (vsmerge preflight ... OUTPUT.indd) are "
                      "checked first and used; the report says when they cannot be and why"},
    {"--postscript", "output: optimized PostScript job files (.ps) through the optimized PostScript driver instead "
                     "of PDF; a picture placed alike on many pages is sent once"},
    {"--no-image-cache", "output, with --postscript: every picture is sent each time it is placed"},
    {"--ppml", "output: PPML job files (.ppml) with their EPS objects through the PPML driver instead of PDF; a "
               "picture placed alike on many pages is one reusable object"},
    {"--internal", "output, with --ppml: the objects' bytes inside the job file (Base64) instead of files beside it"},
    {"--help", "print this text"},
    {"--version", "print the program's version"},
};

// The column the options' texts begin in.
constexpr size_t kOptionTextColumn = 18;

}  // namespace

// Prints the forms first, then what each command does, then the options. The fixed tables come
// before the document commands in the first two parts, and all text goes through PrintWrapped.
void PrintUsage(std::FILE* to, const char* defaultPluginFolder)
{
    const std::string program = "vsmerge [--plugins DIR] ";
    // The first form carries "usage: "; later ones get seven spaces instead, so that every
    // "vsmerge" stands in the same column.
    bool first = true;
    const auto form = [&](std::string_view operands) {
        std::string line = std::string(first ? "usage: " : "       ") + program;
        first = false;
        // Each piece before a line break is printed on its own and cut off the view; what remains
        // after the last break is printed below the loop. The indent of 15 is 7 for "usage: " and
        // 8 for "vsmerge ", so continued lines start under the first character after the program's
        // name.
        for (size_t end; (end = operands.find('\n')) != std::string_view::npos; operands.remove_prefix(end + 1)) {
            PrintWrapped(to, line + std::string(operands.substr(0, end)), 15);
            line.assign(15, ' ');
        }
        PrintWrapped(to, line + std::string(operands), 15);
    };
    for (const char* operands : kUsageForms) form(operands);
    // Parameters may be an empty string; the test of its first character avoids a double space
    // before [OUTPUT].
    for (const DocumentCommand& command : DocumentCommands())
        form(std::string(command.name) + " DOCUMENT " + command.parameters + (*command.parameters ? " " : "") +
             "[OUTPUT]");
    for (const CommandHelp& help : kCommandHelp)
        PrintWrapped(to, std::string("  ") + help.name + (*help.name ? ": " : "") + help.text, 2);
    for (const DocumentCommand& command : DocumentCommands())
        PrintWrapped(to, std::string("  ") + command.name + ": " + command.help + "; DOCUMENT is saved in place or as OUTPUT",
                     2);
    std::fprintf(to, "options:\n");
    for (const OptionHelp& option : kOptionHelp) {
        std::string line = std::string("  ") + option.option;
        // Pads to column 18 but leaves at least two spaces. "  --zip" has 7 characters and gets 11
        // spaces; "  --per-record PATTERN" has 22, gets 2, and its text begins at column 24, with
        // the wrapped lines back at 18.
        line.append(line.size() + 2 <= kOptionTextColumn ? kOptionTextColumn - line.size() : 2, ' ');
        std::string text = option.text;
        // The 9 below is the length of "{plugins}"; the first occurrence is replaced.
        if (const size_t at = text.find("{plugins}"); at != std::string::npos)
            text.replace(at, 9, defaultPluginFolder);
        PrintWrapped(to, line + text, kOptionTextColumn);
    }
}

// The short reminder that SayUsageError prints after its message, in place of the full text.
void PrintUsageLine(std::FILE* to)
{
    std::fprintf(to, "usage: vsmerge [--plugins DIR] COMMAND ... (vsmerge --help lists the commands and their "
                     "operands)\n");
}

// Reads "5" as 5 to 5 and "3-7" as 3 to 7. Refused are "7-3", "0", "-5" (nothing before the dash)
// and "1-2-3" (the second part is not all digits). The outputs may already be changed when it
// answers false, so use them only after true.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last)
{
    const size_t dash = text.find('-');
    const auto number = [](std::string_view s, int32_t& out) {
        // from_chars skips no spaces, takes no plus sign and reports overflow as an error.
        // Comparing end with the end of the text refuses trailing characters, as in "5x".
        const auto [end, problem] = std::from_chars(s.data(), s.data() + s.size(), out);
        return problem == std::errc() && end == s.data() + s.size() && out >= 1;
    };
    if (dash == std::string::npos) {
        if (!number(text, first)) return false;
        last = first;
        return true;
    }
    return number(std::string_view(text).substr(0, dash), first) && number(std::string_view(text).substr(dash + 1), last) &&
           first <= last;
}

std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the step through unsigned char. It works byte by byte.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Answers the text of the problem, or empty for a good range. "all" is let through before the
// reader sees it, and a comma in the text tells the reader that a list is meant.
std::string RangeProblem(const std::string& range)
{
    if (range == "all") return {};
    const RecordRangeReading reading = ReadRecordRange(range, range.find(',') != std::string::npos, INT32_MAX, nullptr);
    if (reading.result == 0) return {};
    return "the range \"" + range + "\" is not a range of records (\"all\", \"5\", \"1-3\", \"1-3, 7\")";
}

namespace {

// The invocation of such an outcome stays as constructed; VsmergeMain reads just the message.
ParseOutcome Refusal(std::string message)
{
    ParseOutcome outcome;
    outcome.kind = ParseOutcome::Kind::kUsageError;
    outcome.message = std::move(message);
    return outcome;
}

// The options that take a value; answers the problem's text, or empty.
std::string ScanValueOption(const std::string& arg, const std::string& value, CommandLine& line)
{
    // An option given twice keeps its last value. The final else takes both -o and --output,
    // because ScanOptions passes no other names here; a new value option needs its own branch
    // before it.
    if (arg == "--plugins") line.pluginFolder = value;
    else if (arg == "--pdf") line.build.pdf = value;
    else if (arg == "--report") line.build.report = value;
    else if (arg == "--range") line.build.range = value, line.rangeGiven = true;
    else if (arg == "--per-record") line.build.perRecord = value;
    else if (arg == "--name") line.out.name = value;
    else if (arg == "--split") {
        OutputOptions& out = line.out;
        const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), out.split);
        // Zero and up are accepted, and below zero just the two named values: "-2" is a number but
        // is refused, as are "10x" and an empty value.
        if (problem != std::errc() || end != value.data() + value.size() ||
            (out.split < 0 && out.split != kScriptedSplitFilePerPageSet && out.split != kScriptedSplitOnePageSetPerJob))
            return "--split takes a number of page sets per job (0: one job), -1 or -3";
        // Keeps "--split 0" apart from no --split at all, which leaves the split to the driver's
        // preferences.
        out.splitGiven = true;
    } else line.output = value;
    // Notes which family of commands the option belongs to, for ForeignOptionProblem. --plugins
    // suits every command and marks neither; -o and --range count as build options, although
    // output accepts them as well.
    if (arg == "--split" || arg == "--name") line.outputOptionGiven = true;
    else if (arg != "--plugins") line.buildOptionGiven = true;
    return {};
}

// The options without a value; false when arg is none of them.
bool ScanFlag(const std::string& arg, CommandLine& line)
{
    OutputOptions& out = line.out;
    // In these three branches the conditional expression picks the member that is assigned.
    // --no-image-cache is the odd one: it stores false in imageCache, where the others store true.
    if (arg == "--ppml" || arg == "--internal") {
        (arg == "--ppml" ? out.ppml : out.internal) = true;
    } else if (arg == "--postscript" || arg == "--no-image-cache") {
        (arg == "--postscript" ? out.postScript : out.imageCache) = arg == "--postscript";
    } else if (arg == "--ranges" || arg == "--vt" || arg == "--zip" || arg == "--preflighted") {
        (arg == "--ranges" ? out.ranges : arg == "--vt" ? out.vt : arg == "--zip" ? out.zip : out.preflighted) = true;
    } else if (arg == "--verify") {
        // Marks no family, since ForeignOptionProblem looks at build.verify itself.
        line.build.verify = true;
        return true;
    } else if (arg == "--quiet" || arg == "-q") {
        line.build.quiet = true;
        line.buildOptionGiven = true;
        return true;
    } else {
        return false;
    }
    // Reached by the first three branches only, whose options all belong to output.
    line.outputOptionGiven = true;
    return true;
}

// Scans the options and operands in order; answers false with the outcome set when the scan ends the program
// (help, version, a wrong option).
bool ScanOptions(const std::vector<std::string>& words, CommandLine& line, ParseOutcome& ended)
{
    // The scan stops at the first word that ends it, so "--help --bogus" prints the help and
    // "--bogus --help" is a usage error.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& arg = words[i];
        const bool hasValue = i + 1 < words.size();
        if (arg == "--plugins" || arg == "--pdf" || arg == "--report" || arg == "-o" || arg == "--output" ||
            arg == "--range" || arg == "--per-record" || arg == "--split" || arg == "--name") {
            if (!hasValue) return ended = Refusal("the option " + arg + " needs a value"), false;
            // The next word is taken as the value whatever it looks like, so "--split -1" works;
            // the increment keeps the loop from reading it again.
            const std::string problem = ScanValueOption(arg, words[++i], line);
            if (!problem.empty()) return ended = Refusal(problem), false;
        } else if (ScanFlag(arg, line)) {
        } else if (arg == "--help" || arg == "-h") {
            ended.kind = ParseOutcome::Kind::kHelp;
            return false;
        } else if (arg == "--version") {
            ended.kind = ParseOutcome::Kind::kVersion;
            return false;
        } else if (arg.empty() || arg[0] != '-' || (arg.size() > 1 && arg[1] >= '0' && arg[1] <= '9')) {
            // An empty operand is an operand (search-replace's empty REPLACE), never an option; so is a negative
            // number (tag-table-cells' last column, -1).
            line.operands.push_back(arg);
        } else {
            // Words that begin with a dash not followed by a digit end here, a lone "-" included.
            return ended = Refusal("unknown option '" + arg + "'"), false;
        }
    }
    return true;
}

// The options given to a command that they do not belong to, in the order they are said; empty when none.
std::string ForeignOptionProblem(const CommandLine& line, const std::string& command)
{
    // The command is empty for the merging of records, which therefore accepts none of these
    // options.
    const BuildOptions& build = line.build;
    // A copy, because output and preflight clear it once they have refused the build options they
    // do not take; the last test then applies to the remaining commands.
    bool buildOptionGiven = line.buildOptionGiven;
    if (command != "output" && line.outputOptionGiven)
        return "the options --split, --ranges, --vt, --zip and --name belong to the output command";
    // Of the build options, output keeps -o, --range and --quiet, and -o is required.
    if (command == "output") {
        if (!build.pdf.empty() || !build.report.empty() || !build.perRecord.empty())
            return "the options --pdf, --report and --per-record belong to the build command";
        if (line.output.empty()) return "output needs the folder of the job files: -o FOLDER";
        buildOptionGiven = false;
    }
    if (command != "preflight" && build.verify) return "the option --verify belongs to the preflight command";
    // What preflight keeps is --range, --report, --quiet and --verify; its OUTPUT.indd is an
    // operand, not -o.
    if (command == "preflight") {
        if (!build.pdf.empty() || !build.perRecord.empty() || !line.output.empty())
            return "the options --pdf, --per-record and -o belong to the build command";
        buildOptionGiven = false;
    }
    if (command != "build" && buildOptionGiven)
        return "the options -o, --pdf, --report, --range, --per-record and --quiet belong to the build command";
    return {};
}

// The files to check before any work.
void ListFilesToCheck(const std::string& command, Invocation& into)
{
    // Works on what the row's parse function has stored, so it must run after it. Empty names are
    // left out, apart from the document and build's merge report, which are listed untested. The
    // descriptions end up in CheckFiles' messages, as in "the output would replace the document".
    const Arguments& a = into.a;
    const bool building = command == "build";
    into.inputs = {{"the document", a.document}};
    if (!a.ddf.empty()) into.inputs.push_back({"the DDF file", a.ddf});
    if (!a.data.empty()) into.inputs.push_back({"the data file", a.data});
    if (!a.output.empty()) into.outputs.push_back({building ? "the built document" : "the output", a.output});
    if (!into.build.pdf.empty()) into.outputs.push_back({"the PDF", into.build.pdf});
    if (building || (command == "preflight" && !a.report.empty()))
        into.outputs.push_back({building ? "the merge report" : "the preflight report", a.report});
    if (!into.build.perRecord.empty()) into.outputs.push_back({"the files of --per-record", into.build.perRecord});
}

}  // namespace

ParseOutcome ParseVsmergeArguments(const std::vector<std::string>& words, const std::string& defaultPluginFolder)
{
    CommandLine line;
    // Set before the scan so that --plugins can replace it.
    line.pluginFolder = defaultPluginFolder;
    ParseOutcome ended;
    if (!ScanOptions(words, line, ended)) return ended;
    if (line.operands.empty()) return Refusal("no command given");
    const std::string& word = line.operands[0];
    // The command word is looked up before the operands are counted: "price" with its five
    // operands also makes six and would otherwise be taken for a merge. A document with a
    // command's name can be given as "./price".
    const VsmergeCommand* row = FindVsmergeCommand(word);
    if (!row && line.operands.size() == 6) row = &MergeRecordsRow();
    // A first word with a slash or a dot looks like a document's path, so the message speaks of
    // merging instead of an unknown command.
    if (!row)
        return Refusal(word.find_first_of("/.") == std::string::npos
                              ? "unknown command '" + word + "'"
                              : "merging records takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT");
    // The typed word is used rather than the row's name, which is empty for the document commands
    // as well.
    const std::string command = row == &MergeRecordsRow() ? std::string() : word;
    std::string problem = ForeignOptionProblem(line, command);
    if (!problem.empty()) return Refusal(problem);
    ParseOutcome outcome;
    Invocation& into = outcome.invocation;
    into.command = row;
    into.pluginFolder = line.pluginFolder;
    // Options are copied in before the row's parse function runs, so it finds them in the
    // invocation and can still change them.
    into.build = line.build;
    into.out = line.out;
    problem = row->parse(line, into);
    if (!problem.empty()) return Refusal(problem);
    ListFilesToCheck(command, into);
    // The kind is not set on this path, so ParseOutcome must start out as kRun for VsmergeMain to
    // go on to the file check and the run.
    return outcome;
}

}  // namespace vsmerge
