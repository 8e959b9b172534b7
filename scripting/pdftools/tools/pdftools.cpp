// pdftools: the PDF tools of the scripting plug-in on files, from a shell.
//
//   pdftools join FILE FILE... [-o OUT] [--dpart MODE] [--no-compress]
//   pdftools delete FILE RANGE [-o OUT] [--dpart MODE] [--no-compress] [--alert]
//   pdftools info FILE [--page N]
//   pdftools pages FILE
//   pdftools attach FILE NAME DATAFILE [-o OUT] [--compress]
//   pdftools extract FILE NAME [-o OUT]
//   pdftools impose TEMPLATE SOURCE OUT [options]
//   pdftools fields TEMPLATE [--cells] [--slugs] [-o OUT]
//   pdftools stamp FILE JSONFILE [-o OUT] [--progress TEXT] [--no-compress]
//
// Tools that change a file replace it (through a temporary file) unless -o names another. The exit status is 0
// on success, 1 when the tool answers a failure status (printed with its meaning), 2 for a wrong command line.
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "host/base/ConsoleAlertDriver.h"
#include "host/base/FileSystem.h"
#include "host/base/ProgramMain.h"
#include "host/base/UIDriver.h"
#include "scripting/pdftools/EmbeddedFileData.h"
#include "scripting/pdftools/Imposer.h"
#include "scripting/pdftools/PageTools.h"
#include "scripting/pdftools/PdfFileInfo.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/TemplateFields.h"
#include "scripting/pdftools/TextStamp.h"

namespace {

// Printed on standard output when help is asked for, and on standard error after a missing command
// or a usage error. Main looks the command up in a table of functions. Each function takes its
// options out of the Arguments, checks the words that remain, calls one tool and passes the tool's
// status to Report for the exit code. Nothing ties this text to those functions: an option name or
// default changed in a function has to be changed here by hand too.
const char* const kUsage =
    "usage: pdftools COMMAND ARGUMENTS [OPTIONS]\n"
    "       pdftools --help | --version\n"
    "commands:\n"
    "  join FILE FILE... [-o OUT] [--dpart MODE] [--no-compress]\n"
    "      join the files in order (the result replaces the first file unless -o is given)\n"
    "  delete FILE RANGE [-o OUT] [--dpart MODE] [--no-compress] [--alert]\n"
    "      delete the pages of RANGE (\"2, 4-last\"; \"last\" and \"end\" name the last page)\n"
    "  info FILE [--page N]\n"
    "      print the page boxes of page N (default 1; 0 for every page) as JSON\n"
    "  pages FILE\n"
    "      print the number of pages\n"
    "  attach FILE NAME DATAFILE [-o OUT] [--compress]\n"
    "      embed the bytes of DATAFILE as the embedded file NAME, replacing any of that name\n"
    "  extract FILE NAME [-o OUT]\n"
    "      write the embedded file NAME to OUT (default: standard output)\n"
    "  impose TEMPLATE SOURCE OUT [options]\n"
    "      place the pages of SOURCE on the sheets of the imposition template TEMPLATE\n"
    "      --kind N          0 sequential (default), 1 cut-and-stack by cell, 2 cut-and-stack by rows or\n"
    "                        columns, 3 step-and-repeat, 4 sequential without reordering, 5 booklet\n"
    "      --duplex          the second template page backs the first\n"
    "      --rows N, --columns N   kind 2: rows and columns of cells (default: the template's)\n"
    "      --reverse         reverse the order (kinds 0 to 3)\n"
    "      --sequencing N    kind 2: non-zero stacks rows, 0 stacks columns\n"
    "      --padding N       kind 2: 1 puts padding blanks on the last sheet, others in the last stack\n"
    "      --crop N          clip placed pages to 1 trim, 2 bleed, 3 crop (default), 4 media box\n"
    "      --no-optimize     do not pack the result's objects\n"
    "      --booklet-pages N kind 5: source pages per booklet (default: one booklet)\n"
    "      --creep X         kind 5: creep of a whole booklet in points; --creep-mode N 0 shift, 1 widen, 2 scale\n"
    "      --blanks N        kind 5: padding blanks 0 after the first page, 1 before the last, 3 after the last,\n"
    "                        other values before the first\n"
    "      --group-pages N   kinds 1 and 2: pages per group;  --stack-groups N  kind 2: groups per stack\n"
    "      --layers N        0 template in front (default), 1 behind, 2 and 3 split at \"Imposition Frames\"\n"
    "      --dpart MODE, --no-compress as for join\n"
    "  fields TEMPLATE [--cells] [--slugs] [-o OUT]\n"
    "      show the template's cells and slugs as form fields (those not named are removed)\n"
    "  stamp FILE JSONFILE [-o OUT] [--progress TEXT] [--no-compress]\n"
    "      draw the texts of the stamp JSON onto the pages\n"
    "common options:\n"
    "  --dpart MODE      document-part metadata: 0 none (default), 1 one record per page, 2 when the source has it\n"
    "  --no-compress     write stream data uncompressed\n"
    "  -h, --help        this text\n";

// The progress texts of the tools' string keys, for the terminal.
const std::map<std::string, std::string> kProgressTexts = {
    {"0x12d800kQVRScriptingImposerInitializingStringKey", "initializing"},
    {"0x12d800kQVRScriptingImposerImposingPDFPagesStringKey", "imposing pages"},
    {"0x12d800kQVRScriptingImposerWritingDPartMetadataStringKey", "writing document parts"},
    {"0x12d800kQVRScriptingImposerOptimizingImposedPDFJobStringKey", "optimizing"},
    {"0x12d800kQVRScriptingImposerWritingPDFJobStringKey", "writing the PDF"},
};

// Passed by Impose and Stamp to their tools, which call back into it while they work. It writes to
// standard error, so standard output carries just the result line.
class TerminalProgress final : public PdfToolProgress {
public:
    void Update(const std::string& text, int32_t percent) override
    {
        // A negative percentage prints nothing at all, not even the text.
        if (percent < 0) return;
        // A text that is no known key is printed as it stands. The imposing key with 40 gives
        // "progress: imposing pages 40%", while a plain "Stamping" with 40 gives "progress:
        // Stamping 40%".
        auto known = kProgressTexts.find(text);
        std::fprintf(stderr, "progress: %s %d%%\n", known != kProgressTexts.end() ? known->second.c_str() : text.c_str(),
                     percent);
    }
};

// Thrown by the methods of Arguments and caught in Main, which adds the usage text and returns 2.
// It does not derive from std::exception, so a handler for that type would not catch it.
struct UsageError {
    std::string message;
};

// The arguments of a command: words in order and options by name.
class Arguments {
public:
    // Copies the words from argv[first] on. The methods below remove what they recognise, so a
    // command has to take all its options before it calls Positional, which treats whatever is
    // left as file names and other plain words.
    Arguments(int argc, char** argv, int first)
    {
        for (int i = first; i < argc; ++i) fWords.emplace_back(argv[i]);
    }

    // Takes an option with a value ("-o OUT", "--page 2").
    std::optional<std::string> Value(std::string_view name)
    {
        // Takes the first occurrence only. With "FILE -o a -o b" the value is "a" and "FILE -o b"
        // stays behind, which Positional then refuses as an unknown option.
        for (size_t i = 0; i < fWords.size(); ++i) {
            // The whole word has to match, so "--page=2" is not found here and ends up as an
            // unknown option.
            if (fWords[i] != name) continue;
            // The word after the option is taken whatever it looks like, which lets negative
            // numbers through as values. Only an option at the very end has no value.
            if (i + 1 >= fWords.size()) throw UsageError{std::string(name) + " needs a value"};
            // Copied before the erase below, which destroys or overwrites the element.
            std::string value = fWords[i + 1];
            // Removes the option and its value together: the range is half open, so i = 1 erases
            // the words 1 and 2 and moves the later ones down.
            fWords.erase(fWords.begin() + static_cast<std::ptrdiff_t>(i), fWords.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return value;
        }
        // An absent option differs from one given with a value; Extract relies on this to choose
        // between a file and standard output.
        return std::nullopt;
    }
    // Builds on Value, so the option and its number are gone from the words afterwards. The number
    // is checked for its form and its fit in 32 bits, not for a sensible range.
    int32_t Integer(std::string_view name, int32_t fallback)
    {
        const auto text = Value(name);
        if (!text) return fallback;
        int32_t value = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The whole text must be consumed. "12x" parses as 12 but stops at the x and is refused;
        // "3000000000" is refused because it does not fit an int32_t. A leading minus is accepted,
        // a leading plus or blank is not.
        if (error != std::errc() || end != text->data() + text->size())
            throw UsageError{std::string(name) + " needs a whole number, not \"" + *text + "\""};
        return value;
    }
    // The floating-point twin of Integer. std::from_chars ignores the locale, so the decimal
    // separator is a point everywhere: "1.5" is read, "1,5" stops at the comma and is refused.
    double Real(std::string_view name, double fallback)
    {
        const auto text = Value(name);
        if (!text) return fallback;
        double value = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size())
            throw UsageError{std::string(name) + " needs a number, not \"" + *text + "\""};
        return value;
    }
    // Takes a switch ("--duplex").
    bool Flag(std::string_view name)
    {
        // Removes one occurrence and returns at once, so the loop does not go on over the shifted
        // words. A switch given twice leaves its second copy for Positional to refuse.
        for (size_t i = 0; i < fWords.size(); ++i) {
            if (fWords[i] == name) {
                fWords.erase(fWords.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    // The words left once the options are taken; an unknown option is a usage error.
    std::vector<std::string> Positional(size_t least, size_t most)
    {
        // A lone "-" passes as a word, and so does a dash followed by a digit, such as "-3", so
        // that a page range or a name may start that way. Anything else with a leading dash was
        // not taken by the command and is an error.
        for (const std::string& word : fWords)
            if (word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9'))
                throw UsageError{"unknown option " + word};
        // Both bounds are inclusive. They are checked after the unknown options, so a mistyped
        // option is reported by its name and not as a wrong number of arguments.
        if (fWords.size() < least) throw UsageError{"missing arguments"};
        if (fWords.size() > most) throw UsageError{"too many arguments"};
        return fWords;
    }

private:
    std::vector<std::string> fWords;
};

// Replaces the content of bytes with the whole file. A file that cannot be opened gives false and
// leaves bytes as it was; an empty file gives true with no bytes.
bool ReadFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Stream-buffer iterators hand over each byte as it is; formatted input would skip white
    // space.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Turns a tool's status into the exit code, 0 or 1, and prints the failure on standard error.
// Commands print their own success line first, under the same test for kPdfToolOK, so a run prints
// one or the other.
int Report(const char* command, int16_t status)
{
    if (status == kPdfToolOK) return 0;
    std::fprintf(stderr, "pdftools %s: status %d: %s\n", command, status, PdfToolStatusText(status));
    return 1;
}

int Join(Arguments& args)
{
    const std::string output = args.Value("-o").value_or("");
    const int32_t dpart = args.Integer("--dpart", 0);
    const int32_t noCompression = args.Flag("--no-compress") ? 1 : 0;
    // Joining needs at least two files; the upper bound is merely a large number. The order of the
    // words is the order passed to the tool.
    const std::vector<std::string> files = args.Positional(2, 100000);
    // Handed to the tool but not read afterwards: the success line uses only the total in result.
    std::vector<int32_t> pages;
    int32_t result = 0;
    const int16_t status = ConcatenatePDFFiles(files, dpart, noCompression, output, &pages, &result);
    if (status == kPdfToolOK) std::printf("joined %zu files, %d pages\n", files.size(), result);
    return Report("join", status);
}

int Delete(Arguments& args)
{
    const std::string output = args.Value("-o").value_or("");
    const int32_t dpart = args.Integer("--dpart", 0);
    const int32_t noCompression = args.Flag("--no-compress") ? 1 : 0;
    const int32_t alert = args.Flag("--alert") ? 1 : 0;
    const std::vector<std::string> words = args.Positional(2, 2);
    // A separate copy, since words is const. The success line prints this variable as it stands
    // after the call.
    std::string range = words[1];
    int32_t before = 0;
    int32_t after = 0;
    const int16_t status = QVRDeletePDFFilePages(words[0], range, dpart, noCompression, alert, output, &before, &after);
    if (status == kPdfToolOK) std::printf("pages %d -> %d (range \"%s\")\n", before, after, range.c_str());
    return Report("delete", status);
}

int Info(Arguments& args)
{
    // The page number goes to the tool as typed; nothing here compares it with the length of the
    // file.
    const int32_t page = args.Integer("--page", 1);
    const std::vector<std::string> words = args.Positional(1, 1);
    std::string json;
    const int16_t status = GetPDFFileInfo(words[0], page, json);
    if (status == kPdfToolOK) std::printf("%s\n", json.c_str());
    return Report("info", status);
}

int Pages(Arguments& args)
{
    // The command takes no options, so any word that looks like one is refused here.
    const std::vector<std::string> words = args.Positional(1, 1);
    int32_t count = 0;
    const int16_t status = GetPDFPageCount(words[0], count);
    if (status == kPdfToolOK) std::printf("%d\n", count);
    return Report("pages", status);
}

int Attach(Arguments& args)
{
    const std::string output = args.Value("-o").value_or("");
    const int32_t compress = args.Flag("--compress") ? 1 : 0;
    const std::vector<std::string> words = args.Positional(3, 3);
    std::string data;
    // The data is read in full before the tool is called, so an unreadable DATAFILE leaves FILE
    // untouched. It counts as a failed run with status 1, not as a wrong command line.
    if (!ReadFile(words[2], data)) {
        std::fprintf(stderr, "pdftools attach: cannot read %s\n", words[2].c_str());
        return 1;
    }
    const int16_t status = QVRSetPDFEmbeddedFileData(words[0], words[1], data, compress, output);
    if (status == kPdfToolOK) std::printf("embedded %zu bytes as \"%s\"\n", data.size(), words[1].c_str());
    return Report("attach", status);
}

int Extract(Arguments& args)
{
    // Stays optional, unlike in the other commands, because its absence selects standard output
    // further down.
    const std::optional<std::string> output = args.Value("-o");
    const std::vector<std::string> words = args.Positional(2, 2);
    std::string data;
    const int16_t status = QVRGetPDFEmbeddedFileData(words[0], words[1], data);
    // Returns before anything is written. Success prints no result line either, since standard
    // output may be carrying the embedded bytes themselves.
    if (status != kPdfToolOK) return Report("extract", status);
    if (output) {
        // Written whole beside the output and renamed over it: a failure leaves the output as it was.
        if (!ReplaceFileContents(*output, data)) {
            std::fprintf(stderr, "pdftools extract: cannot write %s: %s\n", output->c_str(), std::strerror(errno));
            return 1;
        }
    } else {
        // Written by length, because the data may hold zero bytes, at which a "%s" would stop.
        std::fwrite(data.data(), 1, data.size(), stdout);
    }
    return 0;
}

int Impose(Arguments& args)
{
    // Every field set below comes from an option or its fallback. Options meant for one kind are
    // accepted with any other, and the numbers are not range-checked here: "--kind 9" reaches the
    // imposer as 9.
    ImpositionOptions options;
    options.kind = args.Integer("--kind", 0);
    options.duplex = args.Flag("--duplex") ? 1 : 0;
    options.rows = args.Integer("--rows", 0);
    options.columns = args.Integer("--columns", 0);
    options.reverse = args.Flag("--reverse") ? 1 : 0;
    options.sequencing = args.Integer("--sequencing", 0);
    options.padding = args.Integer("--padding", 0);
    options.documentParts = args.Integer("--dpart", 0);
    options.noCompression = args.Flag("--no-compress") ? 1 : 0;
    options.cropOption = args.Integer("--crop", 3);
    // The switch is negative but the field is positive, so its presence gives 0 and its absence 1.
    options.optimize = args.Flag("--no-optimize") ? 0 : 1;
    options.pagesPerBooklet = args.Integer("--booklet-pages", 0);
    // Names are compared whole, so taking "--creep" leaves "--creep-mode" in place for the next
    // line.
    options.creep = args.Real("--creep", 0);
    options.creepMode = args.Integer("--creep-mode", 0);
    options.blankPosition = args.Integer("--blanks", 0);
    options.pagesPerGroup = args.Integer("--group-pages", 0);
    options.layerPlacement = args.Integer("--layers", 0);
    options.groupsPerStack = args.Integer("--stack-groups", 0);
    // The output is a required third word here and not an option, so "-o" is refused as unknown.
    const std::vector<std::string> words = args.Positional(3, 3);
    TerminalProgress progress;
    int32_t sourcePages = 0;
    int32_t outputPages = 0;
    const int16_t status =
        QVRImposePDFFile(words[0], words[1], words[2], options, &sourcePages, &outputPages, &progress);
    if (status == kPdfToolOK)
        std::printf("imposed %d source pages onto %d sheet sides: %s\n", sourcePages, outputPages, words[2].c_str());
    return Report("impose", status);
}

int Fields(Arguments& args)
{
    const std::string output = args.Value("-o").value_or("");
    // Each switch stands for itself and its absence means removal: "fields T --cells" gives 1 and
    // 0 and prints "cell fields shown, slug fields removed"; without switches both kinds are
    // removed.
    const int32_t cells = args.Flag("--cells") ? 1 : 0;
    const int32_t slugs = args.Flag("--slugs") ? 1 : 0;
    const std::vector<std::string> words = args.Positional(1, 1);
    const int16_t status = QVRManageImpositionTemplateFile(words[0], cells, slugs, output);
    if (status == kPdfToolOK)
        std::printf("cell fields %s, slug fields %s\n", cells != 0 ? "shown" : "removed", slugs != 0 ? "shown" : "removed");
    return Report("fields", status);
}

int Stamp(Arguments& args)
{
    const std::string output = args.Value("-o").value_or("");
    const std::string message = args.Value("--progress").value_or("");
    const int32_t noCompression = args.Flag("--no-compress") ? 1 : 0;
    const std::vector<std::string> words = args.Positional(2, 2);
    std::string json;
    // As in Attach, the input is read before the tool runs, so a missing JSON file changes
    // nothing.
    if (!ReadFile(words[1], json)) {
        std::fprintf(stderr, "pdftools stamp: cannot read %s\n", words[1].c_str());
        return 1;
    }
    TerminalProgress progress;
    const int16_t status = QVRModifyPDFFile(words[0], json, output, message, noCompression, &progress);
    // Names the file that was written: the input itself when no other output was given.
    if (status == kPdfToolOK) std::printf("stamped %s\n", (output.empty() ? words[0] : output).c_str());
    return Report("stamp", status);
}

}  // namespace

static int Main(int argc, char** argv)
{
    // Standard output gets its buffer now (buffered as it would be), not when the result line is printed after a
    // tool: a tool frees the many small blocks of its documents as it returns, and the allocator merges all of
    // them before it hands out the next larger block (3% of a 1,000-page imposition's instructions), which the
    // process, about to end, does not need.
    static char outputBuffer[BUFSIZ];
    // The buffer is static because standard output still uses it after Main has returned, until
    // the flush at exit. The call has to come before the first output on the stream. A terminal
    // gets line buffering, a file or pipe full buffering.
    std::setvbuf(stdout, outputBuffer, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, sizeof outputBuffer);
    // A missing command is an error, so the usage goes to standard error with status 2; help that
    // was asked for goes to standard output with 0.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("pdftools %s\n", VELDSPINNER_VERSION);
        return 0;
    }
    // The test for an empty word comes first because command[0] may not be read as a dash then; an
    // empty command falls through to the table and is unknown there. Options are accepted only
    // after the command.
    if (!command.empty() && command[0] == '-') {
        std::fprintf(stderr, "pdftools: unknown option \"%s\" (pdftools --help lists the commands)\n", argv[1]);
        return 2;
    }
    // Alerts (delete --alert) are printed on the terminal.
    ConsoleAlertDriver driver;
    SetUIDriver(&driver);
    // The functions share one signature, so a new command needs a function, an entry here and its
    // lines in kUsage. The string_view keys refer to literals and stay valid.
    const std::map<std::string_view, int (*)(Arguments&)> commands = {
        {"join", Join},     {"delete", Delete}, {"info", Info},     {"pages", Pages}, {"attach", Attach},
        {"extract", Extract}, {"impose", Impose}, {"fields", Fields}, {"stamp", Stamp},
    };
    const auto found = commands.find(command);
    if (found == commands.end()) {
        std::fprintf(stderr, "pdftools: unknown command \"%s\" (pdftools --help lists them)\n", argv[1]);
        return 2;
    }
    // Starts at 2, past the program name and the command.
    Arguments args(argc, argv, 2);
    // Help wins over the checks of the command: "pdftools join --help" prints the usage although
    // no files are named.
    if (args.Flag("-h") || args.Flag("--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        const int code = found->second(args);
        // The driver is a local variable of Main, so its pointer is withdrawn before it goes out
        // of scope.
        SetUIDriver(nullptr);
        return code;
    } catch (const UsageError& error) {
        SetUIDriver(nullptr);
        std::fprintf(stderr, "pdftools %s: %s\n%s", argv[1], error.message.c_str(), kUsage);
        return 2;
    }
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("pdftools", Main, argc, argv); }
