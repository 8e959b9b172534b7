// vsmerge's command line as data: the options every command shares, what each command reads from its operands,
// and the files to check before any work. Reading a command line is a pure function of its words (no host, no
// file is touched), so that every form and every refusal is tested as a row of a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DocumentCommand;

namespace vsmerge {

// The files and names the commands work with.
struct Arguments {
    std::string document, ddf, definition, data, output;
    std::string report;  // build: the merge report's file; preflight: the preflight report's
    bool quick = false;  // no DDF file: the definition is made from the data file's first line
    int32_t first = 0, last = 0;  // merging records: the range
};

struct BuildOptions {
    std::string range = "all";
    std::string pdf;
    std::string report;
    std::string perRecord;  // a file-name pattern: one PDF per record
    bool quiet = false;
    bool verify = false;    // preflight: the found assets test-placed
};

struct OutputOptions {
    std::string range = "all";
    std::string folder;
    std::string name;
    int32_t split = 0;
    bool splitGiven = false;  // without --split the run splits as the driver's preferences say
    bool ranges = false;      // the jobs follow record ranges of --split page sets
    bool vt = false;          // PDF/VT with a document part per page set
    bool zip = false;         // each job file delivered in a ZIP archive
    bool postScript = false;  // optimized PostScript job files through Fennick instead of PDF through Quorrel
    bool imageCache = true;   // optimized PostScript: a picture placed alike again is sent to the printer once
    bool ppml = false;        // PPML job files through Brindel instead of PDF through Quorrel
    bool internal = false;    // PPML: the objects inside the job file (Base64) instead of files beside it
    bool preflighted = false; // PDF: the document's stored preflight results are checked and used
    bool quiet = false;
};

// The options as they were scanned, before a command reads its operands.
struct CommandLine {
    std::string pluginFolder;
    std::vector<std::string> operands;  // the command word first
    BuildOptions build;
    OutputOptions out;
    std::string output;  // -o / --output
    bool outputOptionGiven = false;
    bool rangeGiven = false;
    bool buildOptionGiven = false;
};

// A file the run reads or writes, named for messages ("the DDF file").
struct NamedFile {
    std::string what, path;
};

struct VsmergeCommand;

// What one run of the program does: the command, its files and its options.
struct Invocation {
    const VsmergeCommand* command = nullptr;
    const DocumentCommand* documentCommand = nullptr;  // the document commands' row
    std::string pluginFolder;
    Arguments a;
    BuildOptions build;
    OutputOptions out;
    std::string kind;                     // report: overset|links; line-test: longest|shortest
    std::vector<std::string> records;     // preview: the record numbers in turn
    std::vector<std::string> parameters;  // a document command's operands
    std::optional<std::string> link;      // count-links: the link's name
    // Checked before any work: every input can be read, every output written, no output is an input or another
    // output.
    std::vector<NamedFile> inputs, outputs;
};

// What reading the command line found.
struct ParseOutcome {
    enum class Kind { kRun, kUsageError, kHelp, kVersion };
    Kind kind = Kind::kRun;
    std::string message;  // kUsageError: said before the usage, exit status 2
    Invocation invocation;
};

// A command's operand reading: fills the invocation from the scanned line; answers an empty text, or the usage
// error's message.
using ParseCommandFn = std::string (*)(const CommandLine& line, Invocation& into);

// Reads the words after the program's name. defaultPluginFolder is --plugins' default.
ParseOutcome ParseVsmergeArguments(const std::vector<std::string>& words, const std::string& defaultPluginFolder);

// The usage text: the forms of the command line, what each command does, the options.
void PrintUsage(std::FILE* to, const char* defaultPluginFolder);

// The one line a usage error ends with: the program's form, and where the whole usage text is.
void PrintUsageLine(std::FILE* to);

// "N" or "FIRST-LAST", 1 <= FIRST <= LAST.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last);

std::string Lower(std::string text);

// The usage error of a record range that is not "all" and cannot be read ("5", "1-3", "1-3, 7"); empty when it
// can.
std::string RangeProblem(const std::string& range);

}  // namespace vsmerge
