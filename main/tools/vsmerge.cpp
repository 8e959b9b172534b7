// vsmerge: merges records of a data file into a document from the command line, with Lumenfield's merge passes.
//
//   vsmerge [--plugins DIR] DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT
//   vsmerge [--plugins DIR] build [--pdf FILE] [--report FILE] [--quiet] DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT
//   vsmerge [--plugins DIR] preview DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS
//   vsmerge [--plugins DIR] report overset|links DOCUMENT DDF-FILE DEFINITION OUTPUT
//   vsmerge [--plugins DIR] count-links DOCUMENT [LINK-NAME]
//   vsmerge [--plugins DIR] price DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT
//   vsmerge [--plugins DIR] COMMAND DOCUMENT [PARAMETERS] [OUTPUT]
//
// The document commands (main/plugin/DocumentCommands.h: delete-orphans, ...) each run one operation over the
// whole of DOCUMENT as its menu does (a question it asks answered Yes) and save the document in place or as
// OUTPUT through the host's save; they say in one line what they did. When part of the work failed they say so
// and exit with 1 (the document is then saved with what worked). delete-orphans deletes the stories that no
// frame shows any more (not the text of table cells or on paths). tags-to-links turns the tag markup typed into
// the text (<!$key;link name: text>) and the tag frames into variable links (an invalid tag is said, left as
// text, and makes the exit status 1); links-to-tags writes every variable link of the text back as tag markup.
//
// report writes one of Lumenfield's document reports as OUTPUT without merging, with DEFINITION of DDF-FILE
// current: "links" the variable-link report (each variable link of the document checked against the definition,
// as the report dialog saves it), "overset" the text frames of DOCUMENT whose text does not fit, one line each:
// page, variable item (Yes/No), copy-fit settings (Yes/No) and the first 72 characters of the frame's text.
//
// price prices DOCUMENT as the pricing session of a script does (in pricing mode): with DEFINITION of DDF-FILE
// current and DATA-FILE as its data, each variable link of the document takes the value of the record whose key
// field holds the link's key (an item code), and the document is saved as OUTPUT. It says how many links changed;
// a document without links, a definition without a key field, links whose key the data lacks or a failed run say
// why and exit with 1.
//
// count-links prints how often DOCUMENT uses the variable link LINK-NAME (its name exactly, case counting), or any
// link without a name: the linked page items other than text frames on the document's pages ("frame links"), and
// the linked runs of text on its pages and masters ("text links"), as the link-count requests count them. The
// document is not changed.
//
// output runs Lumenfield's output run to PDF jobs as a script starts it: the output driver of the plug-in folder
// (Quorrel) registers on the first idle tick, takes the run's settings (request 1245: the job name, the split of
// the page sets into jobs, the output folder FOLDER), and Lumenfield starts the run over the records of RANGE
// (request 306) and waits for it (307) while the idle loop steps it; the driver writes the job files into FOLDER
// and its run report into FOLDER/JOB-report.txt. --split N puts N page sets into each job (0: one job), --split -3
// one page set per job; the driver keeps the split in its preferences, and without --split the run splits as
// they say (one job until a split is given; the preferences file may also hold the automatic split, mode 4). A
// run that writes no job file, or whose report says it was cancelled, exits with 1.
//
// preview runs Lumenfield's data preview as the preview menu would: it opens DOCUMENT, starts a preview over all
// records and, in the data preview window, goes to each record of RECORDS ("3", "1,4,2") in turn, printing the
// record's number and every variable link with its field and its value as the window lists them. The window is
// then closed (the document is not saved).
//
// build runs Lumenfield's merge run as the merge menu would: it opens DOCUMENT, queues a build-document job over
// the records of RANGE ("all", "5", "1-3", "1-3, 7"), runs the host's idle loop until the job has ended, and
// saves the built document (a page set for every set of records) as OUTPUT, with the merge report beside it
// (OUTPUT's name with "-report.txt", or --report FILE) and, with --pdf, the document exported to PDF as
// `veldspinner export` does. Each step of the run prints a line on standard error with the records done, the
// records to run and the rate (--quiet: none). A run that fails or stops says why and exits with 1.
//
// Opens DOCUMENT, reads the record definition DEFINITION of DDF-FILE and uses DATA-FILE as its data (indexed as
// the suite indexes data files), then merges each record of the range into a fresh copy of the document and
// saves the copy: as OUTPUT for one record, as OUTPUT with "-N" before its extension for each record N of a
// range. Records are numbered from 1, as the data records of the file are (the first line does not count when
// the preferences say that it holds the field names, as they do by default). The document itself is never changed. Print the merged copy with `veldspinner dump OUTPUT`.
//
// The text and picture passes run in the order the preferences give; a link of the document whose variable link
// the definition lacks, and values that name files outside the definition's search paths and the document's
// folder, are left as the merge leaves them. Failures are said on standard error with the status number; the
// exit status is 0 when every record was merged and saved, 1 otherwise, 2 for wrong arguments.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IPageList.h"
#include "host/app/ConsoleUIDriver.h"
#include "host/base/ProgramMain.h"
#include "host/base/UIDriver.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/LineTestResults.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/PreflightRuns.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/merge/LinkCountPasses.h"
#include "main/merge/LinkReportLists.h"
#include "main/plugin/DocumentCommands.h"
#include "main/plugin/IdleTask.h"
#include "main/reports/MergeReport.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/ReportFile.h"
#include "main/reports/VarLinkReport.h"
#include "host/base/StringTables.h"
#include "host/output/DocumentExport.h"
#include "main/merge/DocumentPasses.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/StartupShutdown.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UserActions.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/dialogs/DataPreviewDialog.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "main/dialogs/QuickSetup.h"
#include "main/ui/QuickSetupParsing.h"
#include "main/foundation/RecordRanges.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/FrameMergeVisitor.h"
#include "common/foundation/TextEncodingDetector.h"
#include "host/app/LeftOutContent.h"
#include "host/app/OutputFiles.h"
#include "common/bus/ModuleRequest.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "host/text/ITextModel.h"
#include "main/document/DocumentWalk.h"
#include "main/merge/LinkAccess.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/MergeModules.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RequestMode.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "main/jobs/OutputDriverRuns.h"
#include "common/bus/OutputDriverWire.h"
#include "common/foundation/ModuleRequestBus.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: vsmerge [--plugins DIR] build [--range RANGE] [--report FILE] [--quiet] TEMPLATE DATA-FILE\n"
                 "               -o OUTPUT.pdf|OUTPUT.indd | --per-record PATTERN.pdf\n"
                 "       vsmerge [--plugins DIR] build [--pdf FILE] [--report FILE] [--quiet]\n"
                 "               DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT\n"
                 "       vsmerge [--plugins DIR] output [--range RANGE] [--split N] [--ranges] [--vt] [--zip] [--name JOB]\n"
                 "               [--postscript [--no-image-cache] | --ppml [--internal]] [--quiet] TEMPLATE\n"
                 "               DATA-FILE -o FOLDER\n"
                 "       vsmerge [--plugins DIR] output [...] DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER\n"
                 "       vsmerge [--plugins DIR] DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT\n"
                 "       vsmerge [--plugins DIR] preview DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS\n"
                 "       vsmerge [--plugins DIR] report overset|links DOCUMENT DDF-FILE DEFINITION OUTPUT\n"
                 "       vsmerge [--plugins DIR] count-links DOCUMENT [LINK-NAME]\n"
                 "       vsmerge [--plugins DIR] price DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT\n"
                 "       vsmerge [--plugins DIR] line-test longest|shortest TEMPLATE DATA-FILE [OUTPUT]\n"
                 "       vsmerge [--plugins DIR] line-test longest|shortest DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT]\n"
                 "       vsmerge [--plugins DIR] preflight [--range RANGE] [--report FILE] [--verify] DOCUMENT DDF-FILE\n"
                 "               DEFINITION DATA-FILE [OUTPUT.indd]\n"
                 );
    for (const DocumentCommand& command : DocumentCommands())
        std::fprintf(to, "       vsmerge [--plugins DIR] %s DOCUMENT %s%s[OUTPUT]\n", command.name, command.parameters,
                     *command.parameters ? " " : "");
    std::fprintf(to,
                 "  merges each record of the range into a copy of DOCUMENT, saved as OUTPUT (one record) or as\n"
                 "  OUTPUT with -N before its extension (record N of a range); records count from 1\n"
                 "  build: one document built from DOCUMENT with a page set per set of records of RANGE (\"all\",\n"
                 "  \"1-3, 7\"), saved as OUTPUT with its merge report; progress on standard error. With TEMPLATE\n"
                 "  and DATA-FILE alone, the record definition is made from the data file's first line (its\n"
                 "  delimiter, quotes, line ends and encoding detected) and the template's links take the fields\n"
                 "  of the same names\n"
                 "  output: Lumenfield's output run through the PDF output driver: the records of RANGE as PDF job\n"
                 "  files in FOLDER, split into jobs by --split, with the run's report FOLDER/JOB-report.txt\n"
                 "  preview: the data preview window goes to each record of RECORDS (\"1,4,2\") and prints the\n"
                 "  record's links with their fields and values\n"
                 "  report: the overset text report or the variable-link report of DOCUMENT, written to OUTPUT\n"
                 "  count-links: the frame links and text links of DOCUMENT that use LINK-NAME (any link without one)\n"
                 "  price: DOCUMENT priced in pricing mode: each variable link takes the value of the record whose key\n"
                 "  field holds the link's key (an item code); saved as OUTPUT\n"
                 "  line-test: for each variable link the record whose value sets widest (longest) or narrowest\n"
                 "  (shortest) in Helvetica at 9 points; each link of DOCUMENT takes its record's value, saved as\n"
                 "  OUTPUT when given\n"
                 "  preflight: the records of RANGE merged only to find the assets they name (the document stays as it\n"
                 "  was): one line per use of an asset with its status, then the counts; --report writes the preflight\n"
                 "  report; OUTPUT.indd is the document saved with the preflight results, which output runs check\n"
                 );
    for (const DocumentCommand& command : DocumentCommands())
        std::fprintf(to, "  %s: %s; DOCUMENT is saved in place or as OUTPUT\n", command.name, command.help);
    std::fprintf(to,
                 "options:\n"
                 "  --plugins DIR   the suite's plug-in folder (default: %s)\n"
                 "  -o OUTPUT       build: OUTPUT.pdf the merged pages as PDF, OUTPUT.indd the built document\n"
                 "  --range RANGE   build: the records to merge (default: all)\n"
                 "  --per-record PATTERN  build: one PDF per record, named by PATTERN: {N} the record's number,\n"
                 "                  {FIELD} its value of a field (letter-{N}.pdf, {LastName}.pdf)\n"
                 "  --pdf FILE      build: also export the built document to FILE as PDF\n"
                 "  --report FILE   build: write the merge report to FILE (default: OUTPUT's name with -report.txt)\n"
                 "  --quiet, -q     build, output, preflight: print nothing but errors\n"
                 "  --verify        preflight: test-place every asset found (a file that cannot be drawn is damaged)\n"
                 "  --split N       output: N page sets in each job file (0: one job; -1: jobs of 1000; -3: one\n"
                 "                  page set in each job); without it, the split of the driver's preferences\n"
                 "  --name JOB      output: the base name of the job files (default: the document's name)\n"
                 "  --ranges        output: jobs of --split page sets taken as record ranges\n"
                 "  --vt            output: PDF/VT job files with a document part per page set\n"
                 "  --zip           output: each job file delivered in a ZIP archive\n"
                 "  --postscript    output: optimized PostScript job files (.ps) through the optimized PostScript\n"
                 "                  driver instead of PDF; a picture placed alike on many pages is sent once\n"
                 "  --no-image-cache  output, with --postscript: every picture is sent each time it is placed\n"
                 "  --ppml          output: PPML job files (.ppml) with their EPS objects through the PPML driver\n"
                 "                  instead of PDF; a picture placed alike on many pages is one reusable object\n"
                 "  --internal      output, with --ppml: the objects' bytes inside the job file (Base64) instead of\n"
                 "                  files beside it\n"
                 "  --help          print this text\n"
                 "  --version       print the program's version\n",
                 VELDSPINNER_PLUGIN_DIR);
}

// "N" or "FIRST-LAST", 1 <= FIRST <= LAST.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last)
{
    const size_t dash = text.find('-');
    const auto number = [](std::string_view s, int32_t& out) {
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

std::string OutputFor(const std::string& output, int32_t record, bool range)
{
    if (!range) return output;
    const std::filesystem::path path(output);
    return (path.parent_path() / (path.stem().string() + "-" + std::to_string(record) + path.extension().string())).string();
}

std::string Shown(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

struct Arguments {
    std::string document, ddf, definition, data, output;
    std::string report;  // build: the merge report's file
    bool quick = false;  // build: no DDF file; the definition is made from the data file's first line
    int32_t first = 0, last = 0;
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
    bool ranges = false;   // the jobs follow record ranges of --split page sets
    bool vt = false;       // PDF/VT with a document part per page set
    bool zip = false;      // each job file delivered in a ZIP archive
    bool postScript = false;  // optimized PostScript job files through Fennick instead of PDF through Quorrel
    bool imageCache = true;   // optimized PostScript: a picture placed alike again is sent to the printer once
    bool ppml = false;        // PPML job files through Brindel instead of PDF through Quorrel
    bool internal = false;    // PPML: the objects inside the job file (Base64) instead of files beside it
    bool quiet = false;
};

// The words of an engine status: its numbered error text when it has one.
std::string StatusWords(int16_t status)
{
    if (status > 0 && status <= kErrorStringCount) {
        const std::string text = TranslateKey(ErrorStringKey(status).GetPlatformString().c_str()).GetPlatformString();
        if (!text.empty() && text.find("kORVSErrStr") == std::string::npos)
            return text + " (status " + std::to_string(status) + ")";
    }
    return "status " + std::to_string(status);
}


// Parses DDF text into a new set of the engine's sets named setName and answers its definition called
// definitionName, or null after saying why (source names the text's origin in messages).
RecordDefinition* ParseDefinition(const std::string& text, const std::string& setNameText,
                                  const std::string& definitionName, const std::string& source,
                                  RecordDefinitionSet** setOut = nullptr)
{
    Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
    if (!handle) {
        std::fprintf(stderr, "vsmerge: no memory for the record definition\n");
        return nullptr;
    }
    std::memcpy(*handle, text.data(), text.size());
    uint8_t setName[256];
    const std::string stem = setNameText.substr(0, 255);
    setName[0] = static_cast<uint8_t>(stem.size());
    std::memcpy(setName + 1, stem.data(), stem.size());
    RecordDefinitionSet* set = nullptr;
    const int16_t parsed = ParseRecordDefinitionSetFromSource({.setName = setName, .handle = handle,
                                                               .list = &GetRecordDefinitionState().sets}, &set, 0);
    MemDisposeHandle(handle);
    if (parsed != 0 || !set) {
        std::fprintf(stderr, "vsmerge: %s: the DDF file cannot be read (%s); check it with ddftool check\n",
                     source.c_str(), StatusWords(parsed).c_str());
        return nullptr;
    }
    uint8_t name[256];
    const std::string wanted = definitionName.substr(0, 255);
    name[0] = static_cast<uint8_t>(wanted.size());
    std::memcpy(name + 1, wanted.data(), wanted.size());
    RecordDefinition* definition = nullptr;
    FindRecordDefinitionInList(set->definitions, name, &definition, 0);
    if (!definition) {
        std::fprintf(stderr, "vsmerge: %s: no definition \"%s\"\n", source.c_str(), wanted.c_str());
        return nullptr;
    }
    // The set becomes the engine's current set (the first of its circular list): the engine and the companions
    // find the current definition again by its name in the current set (the rules companion does so on its first
    // idle tick), and a definition of another set would be found nowhere.
    GetRecordDefinitionState().sets = set;
    if (setOut) *setOut = set;
    return definition;
}

// Why the data source was not opened, in words.
const char* AcquireWords(AcquireResult result)
{
    switch (result) {
    case AcquireResult::kNoSource: return "no data file was chosen";
    case AcquireResult::kNoIndexFile: return "the index file cannot be opened: check that you may read the index-files folder";
    case AcquireResult::kNoDataFile: return "the data file cannot be found or read";
    case AcquireResult::kDeclined: return "the data file does not fit the definition (its delimiters or field count differ)";
    case AcquireResult::kUTF16Declined: return "the data file is UTF-16 text: save it as UTF-8";
    case AcquireResult::kEncodingDeclined: return "the data file's encoding differs from the definition's data type";
    default: return "the data source was not opened";
    }
}

// The bytes of a delimited data file that quick setup reads to find its settings and field names.
constexpr int32_t kQuickSetupSampleBytes = 64 * 1024;

// A definition name made of the data file's name: letters, digits, spaces, '-', '_' and '.' (others become '_').
std::string QuickDefinitionName(const std::string& data)
{
    std::string name = std::filesystem::path(data).stem().string().substr(0, 60);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_' && c != '.') c = '_';
    return name.empty() ? std::string("Data") : name;
}

void UseDataFile(RecordDefinition* definition, const Arguments& a);

// The record definition quick setup makes from DATA-FILE: the delimiter, text qualifier, line end and encoding
// detected from the file's first bytes, a field for each name of its first line and a variable link named as
// each field. Made current with DATA-FILE as its data. Null after saying why.
RecordDefinition* MakeQuickDefinition(const Arguments& a)
{
    Ptr sample = nullptr;
    int32_t length = 0;
    const int16_t read = ReadDataFileSample(a.data.c_str(), kQuickSetupSampleBytes, &sample, &length);
    if (read != 0) {
        std::fprintf(stderr, "vsmerge: %s: the data file cannot be read (%s)\n", a.data.c_str(), StatusWords(read).c_str());
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(sample);
    const TextEncodingKind kind = DetectTextEncoding(nullptr, bytes, length);
    if (kind >= kTextEncodingUTF16LEWithBOM && kind <= kTextEncodingUTF16BE) {
        MemDisposePtr(sample);
        std::fprintf(stderr, "vsmerge: %s: the data file is UTF-16 text; save it as UTF-8 and run again\n",
                     a.data.c_str());
        return nullptr;
    }
    auto record = std::make_unique<QuickSetupRecord>();
    std::error_code error;
    PrepareQuickSetupRecord(*record, std::filesystem::absolute(a.data, error).string());
    const DataFileHeader header = ParseDataFileHeader(
        bytes, length, *record, TranslateKey(kQuickSetupEmptyFieldNameKey).GetPlatformString());
    MemDisposePtr(sample);
    // A field without data prints nothing: an address line or a town left empty is left out, never shown as a
    // placeholder.
    record->noData = NoDataOption::kDeleteSpaceAfter;
    if (header.rows.empty()) {
        std::fprintf(stderr, "vsmerge: %s: the first line of the data file names no fields\n", a.data.c_str());
        return nullptr;
    }
    if (header.parseState == kQuickSetupParseTooManyFields) {
        std::fprintf(stderr, "vsmerge: %s: the first line names more than %d fields (is the delimiter right?)\n",
                     a.data.c_str(), kQuickSetupMaxFields);
        return nullptr;
    }
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(header.rows.size()), kQuickSetupMaxFields);
    for (int32_t i = 0; i < count; ++i) {
        QuickSetupField& field = record->fields[i];
        const std::string name = header.rows[static_cast<size_t>(i)].name.substr(0, kQuickSetupMaxNameLength);
        field.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(field.name + 1, name.data(), name.size());
        field.linkType = header.rows[static_cast<size_t>(i)].linkType;
        field.makeLink = 1;
    }
    const std::string name = QuickDefinitionName(a.data);
    RecordDefinitionSet* set = nullptr;
    RecordDefinition* definition =
        ParseDefinition("\"" + name + "\" recordDefinition;\n\n\tTALVERNJNT signature;\n", "vsmerge", name,
                        a.data, &set);
    if (!definition) return nullptr;
    ApplyQuickSetupSettings(*definition, *record, count);
    for (const ExtractionRecord& link : QuickSetupLinks(*record, count)) {
        auto request = std::make_unique<ExtractionRecordRequest>();
        std::memset(request.get(), 0, sizeof(ExtractionRecordRequest));
        std::memcpy(request->name, link.name, sizeof request->name);
        request->record = link;
        request->operation = RequestOperation::kStore;
        const int16_t stored = ApplyExtractionRecordRequest(set, definition, request.get(), 0);
        if (stored != 0) {
            std::fprintf(stderr, "vsmerge: the variable links of the data file's fields cannot be made (%s)\n",
                         StatusWords(stored).c_str());
            return nullptr;
        }
    }
    UseDataFile(definition, a);
    return definition;
}

// Makes the definition current with DATA-FILE as its data file.
void UseDataFile(RecordDefinition* definition, const Arguments& a)
{
    std::error_code error;
    const std::string dataPath = std::filesystem::absolute(a.data, error).string();
    definition->dataAccessMode = DataAccessMode::kDataFile;
    SetSlotPath(definition->databaseFullPath, sizeof definition->databaseFullPath, dataPath.data(), dataPath.size());
    char indexPath[kDataFileIndexPathSize] = {};
    FindIndexFileOfDataFile(dataPath.c_str(), definition->name, indexPath);
    SetSlotPath(definition->databasePath, sizeof definition->databasePath, indexPath, std::strlen(indexPath));
    // Made current as the definitions dialog makes it current: its rules go to the rules companion.
    SetCurrentRecordDefinition(definition->name);
}

// Reads the definition of the DDF file into the engine's sets, makes it current with DATA-FILE as its data
// file. Answers the definition, or null after saying why.
RecordDefinition* LoadDefinition(const Arguments& a)
{
    if (a.quick) return MakeQuickDefinition(a);
    std::string text;
    if (std::FILE* f = std::fopen(a.ddf.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "vsmerge: %s: the DDF file cannot be read: %s\n", a.ddf.c_str(), std::strerror(errno));
        return nullptr;
    }
    if (text.empty()) {
        std::fprintf(stderr, "vsmerge: %s: the DDF file is empty\n", a.ddf.c_str());
        return nullptr;
    }
    RecordDefinition* definition =
        ParseDefinition(text, std::filesystem::path(a.ddf).stem().string(), a.definition, a.ddf);
    if (!definition) return nullptr;
    UseDataFile(definition, a);
    return definition;
}

// LoadDefinition, then DATA-FILE acquired as the definition's data. Answers the session, or null after saying
// why.
DataSourceSession* PrepareData(const Arguments& a, RecordDefinition** out)
{
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition) return nullptr;
    std::error_code error;
    const std::string dataPath = std::filesystem::absolute(a.data, error).string();
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    const int16_t status = AcquireDataSource({.definition = definition, .session = &session, .resultCode = &result,
                                              .suggestedDataFile = dataPath.c_str()}, 0);
    if (status != 0 || !AcquireResultOpens(result) || !session) {
        std::fprintf(stderr, "vsmerge: %s: the data file cannot be opened for \"%s\" (%s)\n", a.data.c_str(),
                     Shown(definition->name).c_str(), (status != 0 ? StatusWords(status) : std::string(AcquireWords(result))).c_str());
        return nullptr;
    }
    *out = definition;
    return session;
}

// Merges one record into a fresh copy of the document and saves it.
bool MergeRecord(IDocFileHandler& files, const Arguments& a, RecordDefinition* definition, DataSourceSession* session,
                 int32_t record, const std::string& output)
{
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return false;
    }
    // A merge job of one record: every page slot takes the record, links of step 1 read it. Record positions
    // count the file's lines from 0; the line of field names is passed over.
    MergeRunContext& context = GetMergeRunContext();
    context.mergeData = 1;
    context.runKind = RunKind::kJob;
    context.slotRecords.assign(1024, record - 1 + (GetMergePrefs().firstRecordHoldsFieldNames != 0 ? 1 : 0));
    context.stepFirstRecords = {1};
    context.slotsUsed.clear();
    context.status = 0;  // each record's passes start afresh
    CollectDocumentMergeParams(document);

    MergePassRun run;
    run.jobType = MergeResult::kMergeCurrentDocument;
    run.definition = definition;
    run.session = session;
    run.fieldCount = static_cast<int16_t>(CountFieldNames(definition));
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunMergeStepPasses(document, run, &fieldCount, dataFile, 0, &status);
    (void)TakeEngineStatus();
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: record %d: the merge failed (status %d)\n", record, status);
        files.Close(document);
        return false;
    }
    const ErrorCode saved = files.SaveAs(document, IDFile(output));
    files.Close(document);
    if (saved != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", output.c_str(), files.GetErrorString().c_str());
        return false;
    }
    return true;
}

// ---- build: the merge run over the idle loop


// What the command line sees of the run: the last counts of the working phase and the first failure.
struct BuildWatch {
    bool started = false;
    int32_t done = 0;
    int32_t total = 0;
    int16_t status = 0;
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPrint;
    bool printed = false;
};

// One line of the merge's progress: at most one a second, and the last.
void PrintStep(BuildWatch& watch, bool quiet)
{
    if (quiet) return;
    const auto now = std::chrono::steady_clock::now();
    if (watch.done < watch.total && watch.printed && now - watch.lastPrint < std::chrono::seconds(1)) return;
    watch.printed = true;
    watch.lastPrint = now;
    const double seconds = std::chrono::duration<double>(now - watch.begin).count();
    const double rate = seconds > 0 ? watch.done / seconds : 0;
    std::fprintf(stderr, "vsmerge: merging: %d of %d records, %.0f records/s\n", watch.done, watch.total, rate);
}

// The names of the variable links the document's text and frames use (platform bytes), each once.
std::vector<std::string> DocumentLinkNames(const UIDRef& document)
{
    ClearVarLinkReportList();
    int16_t stop = 0;
    CollectVarLinkReport(document, GetPassOrder(GetMergePrefs()), &stop, 0);
    std::vector<std::string> names;
    for (const VarLinkReportEntry& entry : GetVarLinkReportState().entries)
        if (!entry.linkName.empty() && std::find(names.begin(), names.end(), entry.linkName) == names.end())
            names.push_back(entry.linkName);
    ClearVarLinkReportList();
    return names;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        PMString shown;
        shown.SetPlatformString(name);
        text += (text.empty() ? "" : ", ") + shown.GetUTF8String();
    }
    return text;
}

// The quick road matches the document's links to the data file's fields by name: a document whose links no field
// matches, or with a link that no field matches, is refused with the names. True when every link has its field.
bool CheckLinksMatchFields(const Arguments& a, const UIDRef& document, const RecordDefinition* definition)
{
    const std::vector<std::string> links = DocumentLinkNames(document);
    std::vector<std::string> fields;
    for (int32_t i = 0; i < CountFieldNames(definition); ++i) fields.push_back(Shown(definition->fieldNames[i].name));
    std::vector<std::string> unmatched;
    for (const std::string& link : links)
        if (std::none_of(fields.begin(), fields.end(), [&](const std::string& f) { return SameNameIgnoringCase(f, link); }))
            unmatched.push_back(link);
    if (links.empty()) {
        std::fprintf(stderr, "vsmerge: %s: the document has no variable links to merge into (see \"Putting a link "
                     "into a template\" in the README)\n", a.document.c_str());
        return false;
    }
    if (unmatched.size() == links.size()) {
        std::fprintf(stderr, "vsmerge: %s: the first line of the data file names none of the document's links\n"
                     "vsmerge:   the document's links: %s\nvsmerge:   the data file's fields: %s\n",
                     a.data.c_str(), Joined(links).c_str(), Joined(fields).c_str());
        return false;
    }
    if (!unmatched.empty()) {
        std::fprintf(stderr, "vsmerge: %s: no field of %s matches the link%s %s\nvsmerge:   the data file's fields: %s\n",
                     a.document.c_str(), a.data.c_str(), unmatched.size() == 1 ? "" : "s", Joined(unmatched).c_str(),
                     Joined(fields).c_str());
        return false;
    }
    return true;
}

const char* LineEndName(RecordDelimiter osType)
{
    switch (osType) {
    case RecordDelimiter::kCR: return "CR";
    case RecordDelimiter::kCRLF: return "CR LF";
    case RecordDelimiter::kLF: return "LF";
    default: return "any line end";
    }
}

// A data file whose lines end otherwise than the definition's records is refused with both line ends: its records
// would not be the file's lines.
bool CheckLineEnds(const Arguments& a, const RecordDefinition* definition)
{
    if (definition->osType == RecordDelimiter::kDetect) return true;
    Ptr sample = nullptr;
    int32_t length = 0;
    if (ReadDataFileSample(a.data.c_str(), kQuickSetupSampleBytes, &sample, &length) != 0) return true;
    // UTF-16 text has a zero byte in each line end's unit: its line ends are read by the data source itself.
    const TextEncodingKind kind = DetectTextEncoding(nullptr, reinterpret_cast<const uint8_t*>(sample), length);
    const bool wide = kind >= kTextEncodingUTF16LEWithBOM && kind <= kTextEncodingUTF16BE;
    const int16_t found = wide ? 0 : DetectLineEnding(reinterpret_cast<const uint8_t*>(sample), length, 0, 0);
    MemDisposePtr(sample);
    const std::optional<RecordDelimiter> fileType = found == kQuickSetupLineEndingCRLF ? RecordDelimiter::kCRLF
                                                    : found == kQuickSetupLineEndingCR   ? RecordDelimiter::kCR
                                                    : found == kQuickSetupLineEndingLF   ? std::optional(RecordDelimiter::kLF)
                                                                                         : std::nullopt;
    if (!fileType || fileType == definition->osType) return true;
    std::fprintf(stderr, "vsmerge: %s: the data file's lines end with %s, but the definition \"%s\" reads records "
                 "ending with %s: change its recordDelimiter or the file's line ends\n",
                 a.data.c_str(), LineEndName(*fileType), Shown(definition->name).c_str(), LineEndName(definition->osType));
    return false;
}

// The data file indexed as the merge will use it: answers the count of data records (the line of field names not
// counted), or -1 after saying why.
int32_t CountDataRecords(const Arguments& a, RecordDefinition* definition, DataSourceSession** out)
{
    std::error_code error;
    const std::string dataPath = std::filesystem::absolute(a.data, error).string();
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    const int16_t status = AcquireDataSource({.definition = definition, .session = &session, .resultCode = &result,
                                              .suggestedDataFile = dataPath.c_str()}, 0);
    if (status != 0 || !AcquireResultOpens(result) || !session) {
        std::fprintf(stderr, "vsmerge: %s: the data file cannot be indexed (%s)\n", a.data.c_str(),
                     (status != 0 ? StatusWords(status) : std::string(AcquireWords(result))).c_str());
        return -1;
    }
    int32_t records = 0;
    GetRecordCount(session, true, &records, 0);
    *out = session;
    return std::max(0, records - (GetMergePrefs().firstRecordHoldsFieldNames != 0 ? 1 : 0));
}

// A field's value of one data record (counted from 1), as the merge cuts it out; empty when it has none.
std::string FieldValue(DataSourceSession* session, const RecordDefinition* definition, const std::string& field,
                       int32_t record)
{
    for (int32_t i = 0; i < CountFieldNames(definition); ++i) {
        if (!SameNameIgnoringCase(Shown(definition->fieldNames[i].name), field)) continue;
        auto link = std::make_unique<ExtractionRecord>();
        std::memset(link.get(), 0, sizeof(ExtractionRecord));
        std::memcpy(link->name, definition->fieldNames[i].name, sizeof link->name);
        std::memcpy(link->field, definition->fieldNames[i].name, sizeof link->field);
        RecordRequest request;
        request.recordNumber = record - 1 + (GetMergePrefs().firstRecordHoldsFieldNames != 0 ? 1 : 0);
        request.link = link.get();
        int16_t found = 0;
        std::string value;
        WriteRecordFieldValue(
            session, &request, true,
            [&](const uint8_t* bytes, int32_t length) {
                if (value.size() < 200) value.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            },
            &found, 0);
        return found == kFieldValueFound ? value : std::string();
    }
    return {};
}

// The name of record N's file from a --per-record pattern: {N} is the record number, {FIELD} the record's value of
// that field, each made safe as a file name; the pattern's folder stays.
std::string PerRecordName(const std::string& pattern, int32_t record, DataSourceSession* session,
                          const RecordDefinition* definition)
{
    const std::filesystem::path path(pattern);
    const std::string name = path.filename().string();
    std::string out;
    for (size_t at = 0; at < name.size();) {
        const size_t open = name.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : name.find('}', open);
        if (close == std::string::npos) {
            out += name.substr(at);
            break;
        }
        out += name.substr(at, open - at);
        const std::string key = name.substr(open + 1, close - open - 1);
        std::string value = key == "N" ? std::to_string(record) : FieldValue(session, definition, key, record);
        if (value.empty()) value = std::to_string(record);
        out += value;
        at = close + 1;
    }
    return (path.parent_path() / SafeFileName(out)).string();
}

// The fields a pattern names in braces other than {N}.
std::vector<std::string> PatternFields(const std::string& pattern)
{
    std::vector<std::string> fields;
    for (size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
        const size_t close = pattern.find('}', open);
        if (close == std::string::npos) break;
        const std::string key = pattern.substr(open + 1, close - open - 1);
        if (key != "N") fields.push_back(key);
    }
    return fields;
}

// What the run's summary counts: records whose links had no data, frames whose text does not fit, pictures
// that could not be placed.
struct MergeProblems {
    int32_t emptyRecords = 0;
    int32_t oversetFrames = 0;
    int32_t missingPictures = 0;
};

MergeProblems CountMergeProblems(const UIDRef& document)
{
    MergeProblems problems;
    std::vector<std::string> keys;
    int32_t count = 0;
    CountMergeReportEntries(&count, 0);
    for (int32_t i = 0; i < count; ++i) {
        MergeReportRow row;
        int16_t found = 0;
        if (GetMergeReportRow(i, &row, &found, 0) != 0 || !found) continue;
        const LinkReportEntry& entry = row.entry;
        if (entry.entryKind == 1) {
            if (entry.status != 0) ++problems.missingPictures;
        } else if (entry.status == kLinkValueNoData || entry.status == kLinkValueNoMatch) {
            const std::string record = entry.key + "\n" + entry.pageName;
            if (std::find(keys.begin(), keys.end(), record) == keys.end()) keys.push_back(record);
        }
    }
    problems.emptyRecords = static_cast<int32_t>(keys.size());
    RunOversetReportPass(document, nullptr);
    problems.oversetFrames = CountOversetReportEntries();
    ClearOversetReportEntries();
    return problems;
}

// The indexes of the document's pages but those listed (by UID).
std::vector<int32_t> PagesNotLeftOut(const UIDRef& document, const std::vector<UID>& leftOut)
{
    std::vector<int32_t> kept;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return kept;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (std::find(leftOut.begin(), leftOut.end(), pages->GetNthPageUID(i)) == leftOut.end()) kept.push_back(i);
    return kept;
}

// The run's definition loaded and its line ends checked, then the document opened; false after saying why.
bool LoadDefinitionAndOpen(IDocFileHandler& files, const Arguments& a, RecordDefinition** definition, UIDRef& document)
{
    *definition = LoadDefinition(a);
    if (!*definition || !CheckLineEnds(a, *definition)) return false;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return false;
    }
    return true;
}

int BuildDocument(Host& host, IDocFileHandler& files, const Arguments& a, const BuildOptions& o)
{
    RecordDefinition* definition = nullptr;
    UIDRef document;
    if (!LoadDefinitionAndOpen(files, a, &definition, document)) return 1;
    if (a.quick && !CheckLinksMatchFields(a, document, definition)) {
        files.Close(document);
        return 1;
    }
    for (const std::string& field : PatternFields(o.perRecord)) {
        bool known = false;
        for (int32_t i = 0; i < CountFieldNames(definition); ++i)
            known = known || SameNameIgnoringCase(Shown(definition->fieldNames[i].name), field);
        if (!known) {
            std::fprintf(stderr, "vsmerge: --per-record %s: the data file has no field \"%s\"\n", o.perRecord.c_str(),
                         field.c_str());
            files.Close(document);
            return 1;
        }
    }
    // The range is read and checked against the data before the merge starts.
    if (o.range != "all") {
        const RecordRangeReading reading =
            ReadRecordRange(o.range, o.range.find(',') != std::string::npos, INT32_MAX, nullptr);
        if (reading.result != 0) {
            std::fprintf(stderr, "vsmerge: the range \"%s\" cannot be read: %s\n", o.range.c_str(),
                         TranslateKey(kRecordRangeErrorKeys[reading.result - 1]).GetUTF8String().c_str());
            files.Close(document);
            return 2;
        }
    }
    if (!o.quiet) std::fprintf(stderr, "vsmerge: indexing %s\n", a.data.c_str());
    DataSourceSession* session = nullptr;
    const int32_t dataRecords = CountDataRecords(a, definition, &session);
    if (dataRecords < 0) {
        files.Close(document);
        return 1;
    }
    if (o.range != "all") {
        const RecordRangeReading reading =
            ReadRecordRange(o.range, o.range.find(',') != std::string::npos, INT32_MAX, nullptr);
        const int32_t highest = o.range.find(',') != std::string::npos ? 0 : reading.last;
        int32_t first = reading.first;
        if (o.range.find(',') != std::string::npos) {
            RecordSpans spans;
            ReadRecordSpans(o.range, &spans);
            first = spans.empty() ? 1 : spans.front().first + 1;
        }
        if (first > dataRecords || highest > dataRecords) {
            std::fprintf(stderr, "vsmerge: the range \"%s\" goes beyond the %d record%s of %s\n", o.range.c_str(),
                         dataRecords, dataRecords == 1 ? "" : "s", a.data.c_str());
            files.Close(document);
            return 1;
        }
    } else if (dataRecords == 0) {
        std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", a.data.c_str());
        files.Close(document);
        return 1;
    }

    // The files of --per-record are named from the data now, while its session is open.
    std::vector<std::pair<int32_t, std::string>> perRecordTargets;
    if (!o.perRecord.empty()) {
        RecordList list;
        if (o.range == "all") {
            for (int32_t i = 0; i < dataRecords; ++i) list.push_back(i);
        } else if (o.range.find(',') != std::string::npos) {
            ReadRecordRange(o.range, true, dataRecords, &list);
        } else {
            const RecordRangeReading reading = ReadRecordRange(o.range, false, dataRecords, nullptr);
            for (int32_t i = reading.first; i <= reading.last; ++i) list.push_back(i - 1);
        }
        std::vector<std::string> named;
        for (const int32_t index : list) {
            const int32_t record = index + 1;
            std::string target = PerRecordName(o.perRecord, record, session, definition);
            // Two records whose pattern gives the same name: the later one takes its record number as well.
            if (std::find(named.begin(), named.end(), target) != named.end()) {
                const std::filesystem::path path(target);
                target = (path.parent_path() / (path.stem().string() + "-" + std::to_string(record) +
                                                path.extension().string())).string();
            }
            named.push_back(target);
            for (const std::string& input : {a.document, a.data, a.ddf})
                if (!input.empty() && SameFile(target, input)) {
                    std::fprintf(stderr, "vsmerge: %s: the file of record %d would replace the input %s\n",
                                 target.c_str(), record, input.c_str());
                    files.Close(document);
                    return 2;
                }
            perRecordTargets.emplace_back(record, target);
        }
    }

    MergePrefsRecord& prefs = GetMergePrefs();
    const MergeMethod method = GetMergeMethod(prefs);
    if (method != MergeMethod::kStepBy && method != MergeMethod::kCutAndStack && method != MergeMethod::kStackRange &&
        method != MergeMethod::kStackSubset)
        SetMergeMethod(prefs, MergeMethod::kStepBy);

    // Every output is written under a temporary name and moved into place when the whole run has succeeded.
    PendingOutputs outputs("vsmerge");
    std::string problem;
    const auto reserve = [&](const std::string& target) {
        std::string temporary = outputs.Add(target, &problem);
        if (temporary.empty()) std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(), problem.c_str());
        return temporary;
    };
    const std::string reportTemporary = reserve(a.report);
    const std::string documentTemporary = a.output.empty() ? std::string() : reserve(a.output);
    const std::string pdfTemporary = o.pdf.empty() ? std::string() : reserve(o.pdf);
    if (reportTemporary.empty() || (!a.output.empty() && documentTemporary.empty()) ||
        (!o.pdf.empty() && pdfTemporary.empty())) {
        files.Close(document);
        return 1;
    }

    // The merge report collects the links the passes merge; its file is the chooser's answer.
    MergeReportState& report = GetMergeReportState();
    report.wanted = true;
    report.showProgress = false;
    if (auto* console = dynamic_cast<ConsoleUIDriver*>(&GetUIDriver())) console->QueueAnswer(reportTemporary);
    int16_t cancelled = 0;
    int16_t status = BeginMergeReport(&cancelled);
    const std::string documentName = std::filesystem::path(a.document).stem().string().substr(0, 255);
    std::vector<uint8_t> docName(documentName.size() + 1);
    docName[0] = static_cast<uint8_t>(documentName.size());
    if (!documentName.empty()) std::memcpy(docName.data() + 1, documentName.data(), documentName.size());
    status = SelectDocumentLinkList(docName.data(), status);
    if (status != 0 || cancelled) {
        std::fprintf(stderr, "vsmerge: %s: the merge report cannot be written (%s)\n", a.report.c_str(),
                     StatusWords(status).c_str());
        files.Close(document);
        return 1;
    }

    BuildWatch watch;
    MergeRunJobState& job = GetMergeRunJobState();
    job.stepObserver = [&](const MergeRunStep& step) {
        if (step.status != 0 && watch.status == 0) watch.status = step.status;
        if (step.phase == RunPhase::kIdle) return;
        watch.started = true;
        watch.done = step.doneUnits;
        watch.total = step.totalUnits;
        if (step.doneUnits > 0) PrintStep(watch, o.quiet);
    };
    PMString range(o.range);
    QueueMergeJob(MergeResult::kBuildDocument, 0, o.range == "all" ? nullptr : &range);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    int16_t startStatus = 0;
    host.RunIdleTasksUntil(
        [&] {
            if (globals.engineStatus != 0 && startStatus == 0) startStatus = globals.engineStatus;
            return GetMergeJobQueueState().queue.empty() && IsMergeIdle();
        },
        24u * 3600u * 1000u);
    job.stepObserver = nullptr;
    if (startStatus == 0) startStatus = globals.engineStatus;
    const int16_t failure = watch.status != 0 ? watch.status : startStatus;

    bool ok = true;
    if (failure != 0) {
        std::fprintf(stderr, "vsmerge: the merge failed: %s\n", StatusWords(failure).c_str());
        ok = false;
    } else if (!watch.started) {
        std::fprintf(stderr, "vsmerge: the merge did not start (a question was answered No or a dialog was cancelled)\n");
        ok = false;
    } else if (watch.done < watch.total) {
        std::fprintf(stderr, "vsmerge: the merge stopped after %d of %d records\n", watch.done, watch.total);
        ok = false;
    }
    (void)TakeEngineStatus();

    const MergeProblems problems = ok ? CountMergeProblems(document) : MergeProblems{};
    const uint8_t* definitionName = GetCurrentRecordDefinitionName();
    status = WriteMergeReportDocument(static_cast<int16_t>(std::min<int32_t>(watch.done, INT16_MAX)),
                                      ok ? 0 : (failure > 0 ? failure : 0), nullptr, definitionName, docName.data());
    status = WriteUnassignedKeysSection(status);
    if (!CloseMergeReportFile() || status != 0) {
        std::fprintf(stderr, "vsmerge: %s: the merge report could not be written (%s)\n", a.report.c_str(),
                     StatusWords(status).c_str());
        ok = false;
    }
    ClearMergeReportDocuments();
    report.wanted = false;

    if (ok && !documentTemporary.empty()) {
        if (files.SaveAs(document, IDFile(documentTemporary)) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
            ok = false;
        }
    }
    int32_t pagesExported = 0;
    // Each PDF with how many pieces of placed content it was written without: the PDFs are still written, and the
    // run ends saying which lack them, with exit status 1, as veldspinner export does.
    std::vector<std::pair<std::string, size_t>> lackingContent;
    const auto exportPages = [&](const std::string& temporary, const std::string& target, std::vector<int32_t> pages) {
        PDFExportSettings settings;
        settings.pageList = std::move(pages);
        ExportReport exported;
        const bool written = ExportPDF(document, settings, temporary, {}, &exported) == kSuccess;
        NameLeftOutContent("vsmerge", exported.warnings, stderr);
        if (!written) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(), exported.message.c_str());
            return false;
        }
        pagesExported += exported.pagesWritten;
        if (!exported.warnings.empty()) lackingContent.emplace_back(target, exported.warnings.size());
        return true;
    };
    const std::vector<int32_t> allPages = AllPageIndices(document);
    if (ok && !pdfTemporary.empty()) {
        // The pages the run left out of the output (their action frames matched) stay in the built document
        // and are not exported.
        const std::vector<int32_t> kept = PagesNotLeftOut(document, GetMergeRunJobState().leftOutPages);
        if (!o.quiet) {
            std::fprintf(stderr, "vsmerge: exporting %zu pages to %s", kept.size(), o.pdf.c_str());
            if (kept.size() != allPages.size())
                std::fprintf(stderr, " (%zu left out by the run)", allPages.size() - kept.size());
            std::fprintf(stderr, "\n");
        }
        if (kept.empty()) {
            std::fprintf(stderr, "vsmerge: %s: the run left every page out; no PDF is written\n", o.pdf.c_str());
            ok = false;
        } else {
            ok = exportPages(pdfTemporary, o.pdf, kept.size() == allPages.size() ? std::vector<int32_t>{} : kept);
        }
    }
    int32_t perRecordFiles = 0;
    if (ok && !o.perRecord.empty()) {
        const size_t records = static_cast<size_t>(std::max(watch.done, 1));
        if (allPages.size() % records != 0) {
            std::fprintf(stderr, "vsmerge: --per-record: the %zu pages built are not the same number for each of the "
                         "%zu records\n", allPages.size(), records);
            ok = false;
        }
        const size_t perRecord = allPages.size() / records;
        if (!o.quiet && ok)
            std::fprintf(stderr, "vsmerge: exporting %zu pages to %zu files\n", allPages.size(), records);
        if (ok && records != perRecordTargets.size()) {
            std::fprintf(stderr, "vsmerge: --per-record: %zu records were merged, %zu were asked for\n", records,
                         perRecordTargets.size());
            ok = false;
        }
        const std::vector<UID>& leftOut = GetMergeRunJobState().leftOutPages;
        InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
        for (size_t r = 0; ok && r < records; ++r) {
            const auto& [record, target] = perRecordTargets[r];
            // A record's pages that the run left out are not exported; a record without a page left writes no file.
            std::vector<int32_t> pages;
            for (size_t i = r * perRecord; i < (r + 1) * perRecord; ++i) {
                const int32_t page = allPages[i];
                if (!pageList || std::find(leftOut.begin(), leftOut.end(), pageList->GetNthPageUID(page)) == leftOut.end())
                    pages.push_back(page);
            }
            if (pages.empty()) {
                if (!o.quiet) std::fprintf(stderr, "vsmerge: %s: the run left every page out; no file\n", target.c_str());
                continue;
            }
            const std::string temporary = reserve(target);
            if (temporary.empty()) {
                ok = false;
                break;
            }
            ok = exportPages(temporary, target, pages);
            if (ok) ++perRecordFiles;
        }
    }
    files.Close(document);
    if (ok && !outputs.Commit(&problem)) {
        std::fprintf(stderr, "vsmerge: %s\n", problem.c_str());
        ok = false;
    }
    if (!ok) return 1;
    if (!o.quiet) {
        const std::string where = !o.perRecord.empty() ? std::to_string(perRecordFiles) + " files"
                                  : !o.pdf.empty()      ? o.pdf
                                                        : a.output;
        std::fprintf(stderr, "vsmerge: %d records merged into %s", watch.done, where.c_str());
        if (pagesExported > 0) std::fprintf(stderr, " (%d pages)", pagesExported);
        std::fprintf(stderr, "\n");
        if (problems.emptyRecords + problems.oversetFrames + problems.missingPictures == 0) {
            std::fprintf(stderr, "vsmerge: no problems found; merge report: %s\n", a.report.c_str());
        } else {
            std::fprintf(stderr, "vsmerge: %d record%s with empty fields, %d overset frame%s, %d missing picture%s: "
                         "see the merge report %s\n",
                         problems.emptyRecords, problems.emptyRecords == 1 ? "" : "s", problems.oversetFrames,
                         problems.oversetFrames == 1 ? "" : "s", problems.missingPictures,
                         problems.missingPictures == 1 ? "" : "s", a.report.c_str());
        }
    }
    int exitStatus = 0;
    for (const auto& [pdf, leftOut] : lackingContent) {
        exitStatus |= SayOutputLacksContent("vsmerge", pdf, leftOut, stderr);
    }
    return exitStatus;
}

// ---- output: the output run through the PDF output driver

// The job name of a driver's scripted settings, length-prefixed in the caller's buffer, into slot 0.
void SetJobNameSlot(std::vector<ModuleRequestArgumentArea>& argument, const std::string& jobName, uint8_t name[256])
{
    name[0] = static_cast<uint8_t>(std::min<size_t>(jobName.size(), 255));
    std::memcpy(name + 1, jobName.data(), name[0]);
    SetAreaPointer(argument.data(), PointerSlotOffset(0), name);
}

// The driver's scripted PDF settings (request 1245): the job name (slot 0), the split of the page sets into jobs
// (slot 1; slot 2 not empty: by record ranges), PDF/VT with document parts (slots 3 and 9), a ZIP archive per
// job (slot 6), the optimizer off (slot 4: zundraMode 1; the output optimizer is not installed with the suite) and
// the output folder (slot 8). Answers the driver's result, or -1708 when no driver answered.
int16_t SendOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    int32_t split = o.split;
    const char* rangesText = o.ranges ? "ranges" : "";
    uint8_t ranges[8] = {};
    ranges[0] = static_cast<uint8_t>(std::strlen(rangesText));
    std::memcpy(ranges + 1, rangesText, ranges[0]);
    uint8_t vt = o.vt ? 1 : 0;
    uint8_t zip = o.zip ? 1 : 0;
    ModuleRequestReplyArea reply[kLongReplyAreaSize] = {};
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    uint8_t name[256] = {};
    SetJobNameSlot(argument, jobName, name);
    // Without --split the parameter is left out: the driver keeps the split of its preferences.
    if (o.splitGiven) SetAreaPointer(argument.data(), PointerSlotOffset(1), &split);
    SetAreaPointer(argument.data(), PointerSlotOffset(2), ranges);
    SetAreaPointer(argument.data(), PointerSlotOffset(3), &vt);
    SetAreaPointer(argument.data(), PointerSlotOffset(6), &zip);
    SetAreaPointer(argument.data(), PointerSlotOffset(9), &vt);
    int32_t optimizerOff = 1;
    SetAreaPointer(argument.data(), PointerSlotOffset(4), &optimizerOff);
    SetAreaPointer(argument.data(), PointerSlotOffset(8), folder.c_str());
    ModuleRequestBlock block{RequestNotHandled, 1245, reply, argument.data()};
    if (RouteModuleRequest(kPdfDriverModuleCode, 0, &block) != 0 || block.status != 0) return RequestNotAnswered;
    return GetAreaInt16(reply, 0);
}

// The job name (slot 0) and the split (slot 1, left out without --split; slot 2 set: by record ranges) of the
// optimized PostScript and PPML drivers' scripted settings, in values that live as long as the request.
struct JobSplitSlots {
    uint8_t name[256] = {};
    int32_t split = 0;
    uint8_t ranges = 0;
};

void SetJobSplitSlots(std::vector<ModuleRequestArgumentArea>& argument, const std::string& jobName,
                      const OutputOptions& o, JobSplitSlots& slots)
{
    SetJobNameSlot(argument, jobName, slots.name);
    slots.split = o.split;
    slots.ranges = o.ranges ? 1 : 0;
    if (o.splitGiven) SetAreaPointer(argument.data(), PointerSlotOffset(1), &slots.split);
    SetAreaPointer(argument.data(), PointerSlotOffset(2), &slots.ranges);
}

// Sends a driver's scripted settings: the driver's result, or -1708 when no driver answered.
int16_t SendDriverSettings(ModuleCode driver, int32_t selector, std::vector<ModuleRequestArgumentArea>& argument)
{
    ModuleRequestReplyArea reply[kLongReplyAreaSize] = {};
    ModuleRequestBlock block{RequestNotHandled, selector, reply, argument.data()};
    if (RouteModuleRequest(driver, 0, &block) != 0 || block.status != 0) return RequestNotAnswered;
    return GetAreaInt16(reply, 0);
}

// The optimized PostScript driver's scripted settings (request 1249): the job name and split, printing to a file
// (slot 3), the output folder (slot 6) and the image cache (slot 7).
int16_t SendPostScriptOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    uint8_t toFile = 1;
    uint8_t cache = o.imageCache ? 1 : 0;
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    JobSplitSlots slots;
    SetJobSplitSlots(argument, jobName, o, slots);
    SetAreaPointer(argument.data(), PointerSlotOffset(3), &toFile);
    SetAreaPointer(argument.data(), PointerSlotOffset(6), folder.c_str());
    SetAreaPointer(argument.data(), PointerSlotOffset(7), &cache);
    return SendDriverSettings(kPostScriptDriverModuleCode, 1249, argument);
}

// The PPML driver's scripted settings (request 1215): the job name and split, the ZIP container (slot 8), no
// printer (slot 9: the job file stays in the output folder), the output folder (slot 10) and the element type
// (slot 14: 1 external object files, 2 the objects inside the job file).
int16_t SendPPMLOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    uint8_t zip = o.zip ? 1 : 0;
    uint8_t noPrinter[256] = {};
    int32_t elementType = o.internal ? 2 : 1;
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    JobSplitSlots slots;
    SetJobSplitSlots(argument, jobName, o, slots);
    SetAreaPointer(argument.data(), PointerSlotOffset(8), &zip);
    SetAreaPointer(argument.data(), PointerSlotOffset(9), noPrinter);
    SetAreaPointer(argument.data(), PointerSlotOffset(10), folder.c_str());
    SetAreaPointer(argument.data(), PointerSlotOffset(14), &elementType);
    return SendDriverSettings(kPpmlDriverModuleCode, 1215, argument);
}

// The job files in the folder: PDF, PostScript and PPML files and ZIP archives.
std::vector<std::string> PDFFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && (entry.path().extension() == ".pdf" || entry.path().extension() == ".PDF" ||
                                        entry.path().extension() == ".zip" || entry.path().extension() == ".ps" ||
                                        entry.path().extension() == ".ppml"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int OutputJobs(Host& host, IDocFileHandler& files, const Arguments& a, const OutputOptions& o)
{
    if (o.ppml && o.postScript) {
        std::fprintf(stderr, "vsmerge: --ppml and --postscript name two output drivers; give one\n");
        return 2;
    }
    if (o.internal && !o.ppml) {
        std::fprintf(stderr, "vsmerge: --internal goes with --ppml (the objects of a PPML job)\n");
        return 2;
    }
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition) return 1;
    if (!CheckLineEnds(a, definition)) return 1;
    // The run saves the document it starts from (and keeps the run's settings in it): it works on a copy beside
    // the document, so that the document's pictures are found as they are, and the document stays as it was.
    const std::filesystem::path original(a.document);
    const std::filesystem::path copy = original.parent_path() /
                                       (".vsmerge-" + std::to_string(getpid()) + "-" + original.filename().string());
    std::error_code error;
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "vsmerge: %s: no working copy can be made beside the document: %s\n", a.document.c_str(),
                     error.message().c_str());
        return 1;
    }
    struct RemoveCopy {
        std::filesystem::path path;
        ~RemoveCopy()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } removeCopy{copy};
    UIDRef document;
    if (files.OpenDocument(IDFile(copy.string()), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    if (a.quick && !CheckLinksMatchFields(a, document, definition)) {
        files.Close(document);
        return 1;
    }
    if (!o.quiet) std::fprintf(stderr, "vsmerge: indexing %s\n", a.data.c_str());
    DataSourceSession* session = nullptr;
    const int32_t dataRecords = CountDataRecords(a, definition, &session);
    if (dataRecords <= 0) {
        if (dataRecords == 0)
            std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", a.data.c_str());
        files.Close(document);
        return 1;
    }
    std::filesystem::create_directories(o.folder, error);
    if (error) {
        std::fprintf(stderr, "vsmerge: %s: the output folder cannot be made: %s\n", o.folder.c_str(),
                     error.message().c_str());
        files.Close(document);
        return 1;
    }
    const std::string folder = std::filesystem::absolute(o.folder).lexically_normal().string();
    const std::string jobName = !o.name.empty() ? o.name : std::filesystem::path(a.document).stem().string();
    const std::string reportPath = (std::filesystem::path(folder) / (jobName + "-report.txt")).string();
    const std::vector<std::string> before = PDFFilesIn(folder);

    // The output driver registers with Lumenfield on its first idle tick.
    InstallLumenfieldIdleTask();
    const int32_t outputKind = o.ppml ? kPpmlOutputKind : o.postScript ? kOptimizedPostScriptOutputKind : kPdfOutputKind;
    host.RunIdleTasksUntil([outputKind] { return IsOutputKindRegistered(outputKind); }, 5000);
    if (!IsOutputKindRegistered(outputKind)) {
        std::fprintf(stderr, o.ppml ? "vsmerge: no PPML output driver is installed in the plug-in folder (Brindel.so)\n"
                             : o.postScript ? "vsmerge: no optimized PostScript output driver is installed in the "
                                            "plug-in folder (Fennick.so)\n"
                                          : "vsmerge: no PDF output driver is installed in the plug-in folder "
                                            "(Quorrel.so)\n");
        files.Close(document);
        return 1;
    }
    const int16_t taken = o.ppml ? SendPPMLOutputSettings(jobName, o, folder + "/")
                          : o.postScript ? SendPostScriptOutputSettings(jobName, o, folder + "/")
                                       : SendOutputSettings(jobName, o, folder + "/");
    if (taken != 0) {
        std::fprintf(stderr, "vsmerge: the output driver refused the settings (job name \"%s\", split %d): %d\n",
                     jobName.c_str(), o.split, taken);
        files.Close(document);
        return 1;
    }

    // The run is started as a script starts it: no dialogs, the run's report into the job log.
    std::filesystem::remove(reportPath, error);
    RequestModeState& mode = GetRequestModeState();
    const RequestModeState savedMode = mode;
    mode.requestInProgress = true;
    mode.showPromptsWhenScripted = false;
    SetJobLogFilePath(reportPath.c_str());
    PMString range(o.range);
    QueueMergeJob(MergeResult::kOutputRun, outputKind, o.range == "all" ? nullptr : &range);
    const auto started = std::chrono::steady_clock::now();
    host.RunIdleTasksUntil([&] { return GetMergeJobQueueState().queue.empty() && IsMergeIdle(); },
                           24u * 3600u * 1000u);
    // Lumenfield's job ends when the driver reports its run over, after the run's report.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int16_t status = TakeEngineStatus();
    mode = savedMode;
    // The run closed the document it started from and opened it again (and a cancelled run may leave its working
    // copy open): every document still open is closed here, while the plug-ins are loaded.
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    if (InterfacePtr<IDocumentList> list{application, IID_IDOCUMENTLIST}) {
        while (list->GetDocCount() > 0) {
            const UIDRef open = LayoutUtils::GetDocumentRef(::GetDataBase(list->GetNthDoc(0)));
            if (files.Close(open) != kSuccess) break;
        }
    }

    std::vector<std::string> written;
    for (const std::string& name : PDFFilesIn(folder))
        if (std::find(before.begin(), before.end(), name) == before.end()) written.push_back(name);
    std::string report;
    if (FILE* in = std::fopen(reportPath.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) report.append(buffer, n);
        std::fclose(in);
    }
    const bool cancelled = report.find("ancel") != std::string::npos;
    // The report lists the run's errors under "Errors:", or says "No errors".
    const size_t errorsAt = report.find("Errors:");
    const bool errors = errorsAt != std::string::npos && report.compare(errorsAt, 18, "Errors:\n\tNo errors") != 0 &&
                        report.compare(errorsAt, 19, "Errors:\r\n\tNo errors") != 0;
    if (status != 0) std::fprintf(stderr, "vsmerge: the output run failed: %s\n", StatusWords(status).c_str());
    if (written.empty() || cancelled || errors || status != 0) {
        std::fprintf(stderr, "vsmerge: the output run %s, with %zu job file%s in %s; see its report %s\n",
                     cancelled ? "was cancelled" : errors ? "reported errors" : "did not finish", written.size(),
                     written.size() == 1 ? "" : "s", folder.c_str(), reportPath.c_str());
        return 1;
    }
    if (!o.quiet) {
        for (const std::string& name : written) std::fprintf(stderr, "vsmerge: wrote %s/%s\n", folder.c_str(), name.c_str());
        std::fprintf(stderr, "vsmerge: %zu job file%s in %.1f s; report: %s\n", written.size(),
                     written.size() == 1 ? "" : "s", seconds, reportPath.c_str());
    }
    return 0;
}

// ---- preview: the data preview window stepped through records

// The texts of one cell of every row of the window's link list.
std::vector<std::string> ListColumn(IDialog* window, WidgetID cell)
{
    const ZOTListBoxHelper rows(window, kLumenfieldPluginID, kDataPreviewListWidgetID, kDataPreviewPanelWidgetID);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < rows.GetRowCount(); ++i) texts.push_back(rows.GetCellText(cell, i).GetUTF8String());
    return texts;
}

int PreviewRecords(Host& host, IDocFileHandler& files, const Arguments& a, const std::vector<std::string>& records)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    QueueMergeJob(MergeResult::kPreview, 0, nullptr);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    const auto settled = [&] { return GetOpenDataPreview() != nullptr || globals.engineStatus != 0 || (GetMergeJobQueueState().queue.empty() && IsMergeIdle()); };
    host.RunIdleTasksUntil(settled, 60u * 1000u);
    IDialog* window = GetOpenDataPreview();
    int result = 0;
    if (!window) {
        std::fprintf(stderr, "vsmerge: the preview did not start: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    for (size_t i = 0; window && i < records.size(); ++i) {
        IPanelControlData* panel = window->GetDialogPanel();
        const std::string typed = UserActions::TypeText(panel, kDataPreviewRecordNumberWidgetID, PMString(records[i]));
        const std::string clicked = typed.empty() ? UserActions::Click(panel, kDataPreviewGoToWidgetID) : typed;
        if (!clicked.empty()) {
            std::fprintf(stderr, "vsmerge: record %s: %s\n", records[i].c_str(), clicked.c_str());
            result = 1;
            break;
        }
        PMString shown;
        GetWidgetText(panel, kDataPreviewRecordNumberWidgetID, shown);
        std::printf("record %s\n", shown.GetUTF8String().c_str());
        const std::vector<std::string> names = ListColumn(window, kDataPreviewNameCellWidgetID);
        const std::vector<std::string> fields = ListColumn(window, kDataPreviewFieldCellWidgetID);
        const std::vector<std::string> values = ListColumn(window, kDataPreviewValueCellWidgetID);
        for (size_t row = 0; row < names.size(); ++row)
            std::printf("  %s [%s] = %s\n", names[row].c_str(), row < fields.size() ? fields[row].c_str() : "",
                        row < values.size() ? values[row].c_str() : "");
    }
    if (window) UserActions::Click(window->GetDialogPanel(), kDataPreviewCloseWidgetID);
    host.RunIdleTasksUntil([&] { return GetMergeJobQueueState().queue.empty() && IsMergeIdle(); }, 60u * 1000u);
    if (globals.engineStatus != 0) {
        std::fprintf(stderr, "vsmerge: the preview failed: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    (void)TakeEngineStatus();
    files.Close(document);
    return result;
}

// ---- line-test: the longest or shortest line test run on a document

int RunLineTestCommand(Host& host, IDocFileHandler& files, const Arguments& a, bool longest)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    // The run shows what it found with the overset report, and forgets it when it ends: the results are kept
    // here when the report is shown.
    MergeRunJobState& job = GetMergeRunJobState();
    const std::function<int16_t(int16_t)> shown = job.showOversetReport;
    std::vector<LineTestEntry> found;
    int32_t offset = 0;
    job.showOversetReport = [&](int16_t mode) -> int16_t {
        found = GetLineTestState().results;
        (void)GetFirstRecordOffset(&offset);
        return shown ? shown(mode) : 0;
    };
    QueueMergeJob(longest ? MergeResult::kLongestLineTest : MergeResult::kShortestLineTest, 0, nullptr);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    host.RunIdleTasksUntil([&] { return globals.engineStatus != 0 || (GetMergeJobQueueState().queue.empty() && IsMergeIdle()); },
                           30u * 60u * 1000u);
    job.showOversetReport = shown;
    int result = 0;
    if (globals.engineStatus != 0 || found.empty()) {
        std::fprintf(stderr, "vsmerge: the line test did not run: %s\n",
                     globals.engineStatus != 0 ? StatusWords(globals.engineStatus).c_str() : "no variable link was tested");
        result = 1;
    } else {
        std::printf("%s line test, records counted from 1:\n", longest ? "longest" : "shortest");
        for (const LineTestEntry& entry : found)
            std::printf("  %s: record %lld, %d pt\n", entry.linkName.GetUTF8String().c_str(),
                        static_cast<long long>(int64_t{entry.record} - offset + 1), entry.width);
        std::printf("records the document's links show: %s\n",
                    JoinLineTestRecordNumbers(GetLineTestState().display, offset).GetUTF8String().c_str());
    }
    (void)TakeEngineStatus();
    if (result == 0 && !a.output.empty()) {
        if (files.SaveAs(document, IDFile(a.output)) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
            result = 1;
        }
    }
    files.Close(document);
    return result;
}

// ---- report: a document report written without merging

int WriteDocumentReport(IDocFileHandler& files, const Arguments& a, const std::string& kind)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    int16_t status = 0;
    if (kind == "links") {
        ClearVarLinkReportList();
        int16_t stop = 0;
        status = CollectVarLinkReport(document, GetPassOrder(GetMergePrefs()), &stop, 0);
        if (status == 0) status = WriteVarLinkReportFileTo(IDFile(a.output));
        if (status == 0) std::printf("%d variable links reported in %s\n", CountVarLinkReportEntries(), a.output.c_str());
        ClearVarLinkReportList();
    } else {
        RunOversetReportPass(document, nullptr);
        std::string text;
        const std::string yes = TranslateKey("0x1B9B00kORVSYesButtonTitleKey").GetUTF8String();
        const std::string no = TranslateKey("0x1B9B00kORVSNoButtonTitleKey").GetUTF8String();
        UIDRef frame;
        std::string excerpt, page;
        int16_t variable = 0, fit = 0;
        for (int32_t i = 0; GetOversetReportEntry(i, &frame, &excerpt, &variable, &fit, nullptr, &page) == 1; ++i) {
            PMString pageText;
            pageText.SetPlatformString(page);
            text += pageText.GetUTF8String() + "\t" + (variable ? yes : no) + "\t" + (fit ? yes : no) + "\t" + excerpt + "\n";
        }
        std::unique_ptr<ReportFile> file = ReportFile::Create(IDFile(a.output));
        if (!file || !file->Write(text) || !file->Commit()) status = kReportStatusWriteFailed;
        if (status == 0) std::printf("%d overset frames reported in %s\n", CountOversetReportEntries(), a.output.c_str());
        ClearOversetReportEntries();
    }
    files.Close(document);
    if (status != 0) std::fprintf(stderr, "vsmerge: the %s report was not written: %s\n", kind.c_str(), StatusWords(status).c_str());
    (void)TakeEngineStatus();
    return status == 0 ? 0 : 1;
}

// ---- count-links: how often the document uses a link

int CountDocumentLinks(IDocFileHandler& files, const Arguments& a, const std::optional<std::string>& linkName)
{
    // The link is named as the definition names it: in the platform's encoding, at most 63 bytes.
    ExtractionRecord link{};
    if (linkName) {
        PMString name(linkName->c_str());
        const std::string platform = name.GetPlatformString();
        if (platform.size() >= sizeof link.name) {
            std::fprintf(stderr, "vsmerge: \"%s\" is longer than a variable link's name (%zu characters at most)\n",
                         linkName->c_str(), sizeof link.name - 1);
            return 2;
        }
        link.name[0] = static_cast<uint8_t>(platform.size());
        std::memcpy(link.name + 1, platform.data(), platform.size());
    }
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    int32_t frames = 0, text = 0;
    int16_t status = RunFrameLinkCountPass(document, linkName ? &link : nullptr, &frames);
    if (status == 0) status = RunTextLinkCountPass(document, linkName ? &link : nullptr, &text);
    files.Close(document);
    (void)TakeEngineStatus();
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: %s: the links could not be counted: %s\n", a.document.c_str(),
                     StatusWords(status).c_str());
        return 1;
    }
    std::printf("frame links: %d\ntext links: %d\n", frames, text);
    return 0;
}

// ---- document commands: one operation over the whole document, the document saved

int RunDocumentCommand(IDocFileHandler& files, const Arguments& a, const DocumentCommand& command,
                       const std::vector<std::string>& parameters)
{
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    if (command.answersYes)
        if (auto* console = dynamic_cast<ConsoleUIDriver*>(&GetUIDriver())) console->QueueAnswer("1");
    const DocumentCommandOutcome outcome = command.run(document, parameters);
    int result = outcome.failed ? 1 : 0;
    if (outcome.changed || !a.output.empty()) {
        const ErrorCode saved = a.output.empty() ? files.Save(document) : files.SaveAs(document, IDFile(a.output));
        if (saved != kSuccess) {
            const std::string why = files.GetErrorString();
            std::fprintf(stderr, "vsmerge: %s\n", why.empty() ? "the document could not be saved" : why.c_str());
            result = 1;
        } else {
            std::printf("%s, saved %s\n", outcome.summary.c_str(),
                        a.output.empty() ? a.document.c_str() : a.output.c_str());
        }
    } else {
        std::printf("%s, %s left as it was\n", outcome.summary.c_str(), a.document.c_str());
    }
    files.Close(document);
    return result;
}

// ---- price: the document's pricing links take the data of their keys

// The text of every linked run of the document's text, story by story in text order.
class LinkedRunTexts : public IStoryCallback {
public:
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef&, int16_t*) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return 0;
        int32_t position = start, size = 0, previous = -1;
        for (;;) {
            VariableLinkInfo link;
            int32_t runStart = 0, runLength = 0;
            if (GetNextTextLinkInfo(model, position, size, &link, &runStart, &runLength) != 0 || link.status != 0 ||
                runLength <= 0 || runStart <= previous || runStart >= start + length)
                break;
            texts.push_back(model->GetText(runStart, runLength).GetUTF8String());
            // A link with search criteria finds its record through them, not by its key alone.
            if (link.searchCriteria[0] == 0) keys.push_back(Shown(link.key));
            previous = runStart;
            position = runStart;
            size = runLength;
        }
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    std::vector<std::string> texts;
    std::vector<std::string> keys;  // of the links without search criteria
};

LinkedRunTexts LinkedRuns(const UIDRef& document)
{
    LinkedRunTexts runs;
    (void)RunStoryCallbackOnAllStories(document, &runs);
    return runs;
}

// Counts the page items (text frames too) that carry a link of their own, and keeps their keys.
class LinkedItemCount : public IFrameCallback {
public:
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        VariableLinkInfo link;
        if (GetFrameLinkInfo(item, &link) != 0 || link.status != 0) return 0;
        ++count;
        if (link.searchCriteria[0] == 0) keys.push_back(Shown(link.key));
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    int32_t count = 0;
    std::vector<std::string> keys;  // of the links without search criteria
};

LinkedItemCount LinkedItems(const UIDRef& document)
{
    LinkedItemCount items;
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    (void)WalkDocumentItems(document, &items, nullptr, options, nullptr, nullptr, nullptr);
    return items;
}

// The keys (each once, in the order of the text) that no record of the data holds.
std::vector<std::string> KeysWithoutRecord(DataSourceSession* session, const std::vector<std::string>& keys)
{
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
        if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
        uint8_t wanted[256] = {};
        wanted[0] = static_cast<uint8_t>(std::min<size_t>(key.size(), 255));
        std::memcpy(wanted + 1, key.data(), wanted[0]);
        int32_t record = -1;
        bool found = false;
        (void)FindRecordByKey(session, wanted, nullptr, &record, &found, 0);
        if (!found) missing.push_back(key);
    }
    return missing;
}

// Sends one request of the pricing session to the plug-in's pricing module on the session, as a script or a
// companion sends it: the document (or null) in the first argument slot. The request's answer; -1018 when the
// module is not there.
int32_t SendPricingRequest(int32_t selector, const UIDRef* document)
{
    InterfacePtr<IModuleRequestHandler> module(GetExecutionContextSession(), IID_IORVSCARTAVELMODULE);
    if (!module) return RequestNotHandled;
    ModuleRequestBlock block{};
    std::vector<uint8_t> reply(kLongReplyAreaSize, 0);
    std::vector<uint8_t> arguments(kArgumentAreaSize, 0);
    block.status = RequestNotHandled;
    block.selector = selector;
    block.replyArea = reply.data();
    block.argumentArea = arguments.data();
    if (document) SetAreaPointer(arguments.data(), PointerSlotOffset(0), document);
    module->HandleModuleRequest(&block);
    if (block.status != RequestHandled) return block.status;
    return GetAreaInt32(reply.data(), kMergeReplyResultOffset);
}

// How long the pricing run may take before the program gives up on it.
constexpr uint32_t kPricingRunLimitMs = 24u * 3600u * 1000u;

// preflight: the document's records merged in a preflight run as a script's session starts it, the asset rows
// printed as a table with the counts, the report written when asked, and the document saved with its results
// when an output is given. 0 when the preflight ran (whatever it found), 1 when it could not.
int PreflightDocument(Host& host, IDocFileHandler& files, const Arguments& a, const BuildOptions& o)
{
    RecordDefinition* definition = nullptr;
    UIDRef document;
    if (!LoadDefinitionAndOpen(files, a, &definition, document)) return 1;
    DataSourceSession* session = nullptr;
    const int32_t dataRecords = CountDataRecords(a, definition, &session);
    if (dataRecords <= 0) {
        if (dataRecords == 0) std::fprintf(stderr, "vsmerge: %s: the data file holds no records\n", a.data.c_str());
        files.Close(document);
        return 1;
    }
    RunRecordRange& records = GetRunRecordRange();
    records = RunRecordRange{};
    if (o.range != "all") {
        const RecordRangeReading reading = ReadRecordRange(o.range, false, dataRecords, nullptr);
        if (reading.result != 0 || reading.first > dataRecords) {
            std::fprintf(stderr, "vsmerge: the range \"%s\" is not a range of the %d records\n", o.range.c_str(), dataRecords);
            files.Close(document);
            return 2;
        }
        records.first = reading.first;
        records.last = std::min(reading.last, dataRecords);
    }
    MergeSessionRequest request;
    request.document = &document;
    int16_t status = InitializeMergeSession(request);
    const std::string reportPath = o.report;
    const int32_t noDownload = -1;
    const uint8_t verify = o.verify ? 1 : 0, store = a.output.empty() ? 0 : 1;
    PreflightStartRequest preflight;
    preflight.reportPath = reportPath.c_str();
    preflight.assetFolder = "";
    preflight.option = &noDownload;
    preflight.flags[0] = &verify;
    preflight.flags[1] = &store;
    if (status == 0) status = StartSessionJob(MergeResult::kPreflightReport, 0, &preflight, StartJobInputs{});
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: the preflight cannot start: %s\n", StatusWords(status).c_str());
        files.Close(document);
        return 1;
    }
    if (!o.quiet) std::fprintf(stderr, "vsmerge: preflighting %s\n", a.document.c_str());
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    int16_t failure = 0;
    host.RunIdleTasksUntil(
        [&] {
            if (globals.engineStatus != 0 && failure == 0) failure = globals.engineStatus;
            return GetMergeJobQueueState().queue.empty() && IsMergeIdle();
        },
        24u * 3600u * 1000u);
    (void)TakeEngineStatus();
    if (failure != 0) {
        std::fprintf(stderr, "vsmerge: the preflight failed: %s\n", StatusWords(failure).c_str());
        files.Close(document);
        return 1;
    }

    // The asset rows, as the report dialog lists them.
    int32_t rows = 0, problems = 0;
    PreflightReportRow entry;
    std::printf("%-40s %-16s %-10s %s\n", "asset", "link", "kind", "status");
    for (int32_t row = 0; GetPreflightReportRow(row, 0, &entry, nullptr) == 1; ++row) {
        ++rows;
        if (IsPreflightReportProblem(entry.reference, entry.path, entry.transferCode,
                                     entry.statusText.GetUTF8String() == "Damaged"))
            ++problems;
        std::string shown = entry.statusText.GetUTF8String();
        if (!entry.transferText.IsEmpty()) shown += " (" + entry.transferText.GetUTF8String() + ")";
        std::printf("%-40s %-16s %-10s %s\n", entry.reference.GetUTF8String().c_str(),
                    entry.linkName.GetUTF8String().c_str(), entry.linkKindText.GetUTF8String().c_str(), shown.c_str());
    }
    int32_t found = 0, missing = 0;
    CountAssetFiles(&found, &missing);
    std::printf("%d asset uses of %d assets (%d found, %d missing), %d problems\n", rows, found + missing, found,
                missing, problems);
    (void)EndAssetCollection(0);
    int result = 0;
    if (!a.output.empty()) {
        PMString stored;
        if (GetPreflightInfoText(&document, stored) != 0) {
            std::fprintf(stderr, "vsmerge: the preflight results were not stored\n");
            result = 1;
        } else if (files.SaveAs(document, IDFile(a.output)) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
            result = 1;
        } else if (!o.quiet) {
            std::fprintf(stderr, "vsmerge: %s saved with its preflight results\n", a.output.c_str());
        }
    }
    if (!reportPath.empty() && !o.quiet) std::fprintf(stderr, "vsmerge: preflight report %s\n", reportPath.c_str());
    files.Close(document);
    return result;
}

int PriceLinks(Host& host, IDocFileHandler& files, const Arguments& a)
{
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition) return 1;
    if (!CheckLineEnds(a, definition)) return 1;
    if (definition->keyField[0] == 0) {
        std::fprintf(stderr, "vsmerge: %s: the definition \"%s\" names no key field; pricing finds each link's "
                     "record by its key\n", a.ddf.c_str(), Shown(definition->name).c_str());
        return 1;
    }
    // The data file is indexed before the document is touched: a file that cannot be read is said now.
    DataSourceSession* session = nullptr;
    const int32_t records = CountDataRecords(a, definition, &session);
    if (records < 0) return 1;
    if (records == 0) {
        std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", a.data.c_str());
        return 1;
    }
    // Pricing links are the variable links of the pricing mode: the product is switched into it, as the
    // pricing requests switch it, and back into the user's mode at the end.
    struct ModeSwitch {
        const ProductMode previous = GetMergePrefsState().productMode;
        ModeSwitch() { (void)SwitchProductMode(ProductMode::kPricing, 1); }
        ~ModeSwitch() { (void)SwitchProductMode(previous, 1); }
        ModeSwitch(const ModeSwitch&) = delete;
        ModeSwitch& operator=(const ModeSwitch&) = delete;
    } pricingMode;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    const LinkedRunTexts linked = LinkedRuns(document);
    const std::vector<std::string>& before = linked.texts;
    const LinkedItemCount items = LinkedItems(document);
    const int32_t frameLinks = items.count;
    // The keys are looked up while the data is open (the run closes its data sources when it ends).
    std::vector<std::string> keys = linked.keys;
    keys.insert(keys.end(), items.keys.begin(), items.keys.end());
    const std::vector<std::string> unmatched = KeysWithoutRecord(session, keys);
    if (before.empty() && frameLinks == 0) {
        std::fprintf(stderr, "vsmerge: %s: the document has no pricing links (variable links keyed by item), "
                     "nothing to price\n", a.document.c_str());
        files.Close(document);
        return 1;
    }

    // The pricing session a script opens: 550 chooses the document, 562 asks for the process run, which the
    // idle task's next tick runs (both switch the product into pricing mode).
    InstallLumenfieldIdleTask();
    int32_t answer = SendPricingRequest(550, &document);
    if (answer == 0) answer = SendPricingRequest(562, nullptr);
    EngineGlobals& globals = GetEngineGlobals();
    int16_t failure = 0;
    if (answer != 0) {
        failure = static_cast<int16_t>(answer);
    } else {
        const ProcessRunFlags& flags = GetMergeJobQueueState().flags;
        const bool ended = host.RunIdleTasksUntil(
            [&] {
                if (globals.engineStatus != 0 && failure == 0) failure = globals.engineStatus;
                return flags.processRequested == 0 && flags.processActive == 0;
            },
            kPricingRunLimitMs);
        if (failure == 0) failure = globals.engineStatus;
        if (!ended && failure == 0) {
            std::fprintf(stderr, "vsmerge: %s: the pricing run did not end\n", a.document.c_str());
            files.Close(document);
            return 1;
        }
    }
    (void)TakeEngineStatus();
    if (failure != 0) {
        std::fprintf(stderr, "vsmerge: %s: the document was not priced: %s\n", a.document.c_str(),
                     StatusWords(failure).c_str());
        files.Close(document);
        return 1;
    }

    const std::vector<std::string> after = LinkedRuns(document).texts;
    // The run keeps every link: the runs are the same, in the same order, with new texts.
    int32_t changed = after.size() == before.size() ? 0 : static_cast<int32_t>(before.size());
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) ++changed;
    const ErrorCode saved = files.SaveAs(document, IDFile(a.output));
    files.Close(document);
    if (saved != kSuccess) {
        const std::string why = files.GetErrorString();
        std::fprintf(stderr, "vsmerge: %s\n", why.empty() ? "the document could not be saved" : why.c_str());
        return 1;
    }
    std::printf("%d of %zu text links changed, %d frame links priced, saved %s\n", changed, before.size(), frameLinks,
                a.output.c_str());
    if (unmatched.empty()) return 0;
    std::string named;
    for (const std::string& key : unmatched) named += (named.empty() ? "" : ", ") + key;
    std::fprintf(stderr, "vsmerge: %s: no record has the key%s %s: %s links found no data\n",
                 a.data.c_str(), unmatched.size() == 1 ? "" : "s", named.c_str(),
                 unmatched.size() == 1 ? "its" : "their");
    return 1;
}

// A usage error: said with the usage, exit status 2.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "vsmerge: %s\n", what.c_str());
    PrintUsage(stderr);
    return 2;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

static int Main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::vector<std::string> operands;
    BuildOptions build;
    OutputOptions out;
    std::string output;
    bool outputOptionGiven = false;
    bool rangeGiven = false;
    bool buildOptionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugins" || arg == "--pdf" || arg == "--report" || arg == "-o" || arg == "--output" ||
            arg == "--range" || arg == "--per-record") {
            if (!hasValue) return UsageError("the option " + arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--plugins") pluginFolder = value;
            else if (arg == "--pdf") build.pdf = value;
            else if (arg == "--report") build.report = value;
            else if (arg == "--range") build.range = value, rangeGiven = true;
            else if (arg == "--per-record") build.perRecord = value;
            else output = value;
            if (arg != "--plugins") buildOptionGiven = true;
        } else if (arg == "--split" || arg == "--name") {
            if (!hasValue) return UsageError("the option " + arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--name") {
                out.name = value;
            } else {
                const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), out.split);
                if (problem != std::errc() || end != value.data() + value.size() ||
                    (out.split < 0 && out.split != -1 && out.split != -3))
                    return UsageError("--split takes a number of page sets per job (0: one job), -1 or -3");
                out.splitGiven = true;
            }
            outputOptionGiven = true;
        } else if (arg == "--ppml" || arg == "--internal") {
            (arg == "--ppml" ? out.ppml : out.internal) = true;
            outputOptionGiven = true;
        } else if (arg == "--postscript" || arg == "--no-image-cache") {
            (arg == "--postscript" ? out.postScript : out.imageCache) = arg == "--postscript";
            outputOptionGiven = true;
        } else if (arg == "--ranges" || arg == "--vt" || arg == "--zip") {
            (arg == "--ranges" ? out.ranges : arg == "--vt" ? out.vt : out.zip) = true;
            outputOptionGiven = true;
        } else if (arg == "--verify") {
            build.verify = true;
        } else if (arg == "--quiet" || arg == "-q") {
            build.quiet = true;
            buildOptionGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("vsmerge %s\n", VELDSPINNER_VERSION);
            return 0;
        } else if (arg.empty() || arg[0] != '-' || (arg.size() > 1 && arg[1] >= '0' && arg[1] <= '9')) {
            // An empty operand is an operand (search-replace's empty REPLACE), never an option; so is a negative
            // number (tag-table-cells' last column, -1).
            operands.push_back(arg);
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    if (operands.empty()) return UsageError("no command given");
    const std::string command = operands[0];
    const bool building = command == "build";
    const bool outputting = command == "output";
    const bool previewing = command == "preview";
    const bool reporting = command == "report";
    const bool counting = command == "count-links";
    const bool pricing = command == "price";
    const bool lineTesting = command == "line-test";
    const bool preflighting = command == "preflight";
    const DocumentCommand* const documentCommand = FindDocumentCommand(command);
    if (!building && !outputting && !previewing && !reporting && !counting && !pricing && !lineTesting &&
        !preflighting && !documentCommand && operands.size() != 6)
        return UsageError(command.find_first_of("/.") == std::string::npos
                              ? "unknown command '" + command + "'"
                              : "merging records takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT");
    if (!outputting && outputOptionGiven) return UsageError("the options --split, --ranges, --vt, --zip and --name belong to the output command");
    if (outputting) {
        // output TEMPLATE DATA-FILE -o FOLDER, or DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER.
        if (!build.pdf.empty() || !build.report.empty() || !build.perRecord.empty())
            return UsageError("the options --pdf, --report and --per-record belong to the build command");
        if (output.empty()) return UsageError("output needs the folder of the job files: -o FOLDER");
        out.folder = output;
        out.range = build.range;
        out.quiet = build.quiet;
        buildOptionGiven = false;
    }
    if (!preflighting && build.verify) return UsageError("the option --verify belongs to the preflight command");
    if (preflighting) {
        if (!build.pdf.empty() || !build.perRecord.empty() || !output.empty())
            return UsageError("the options --pdf, --per-record and -o belong to the build command");
        buildOptionGiven = false;
    }
    if (!building && buildOptionGiven) return UsageError("the options -o, --pdf, --report, --range, --per-record and "
                                                         "--quiet belong to the build command");
    Arguments a;
    std::string reportKind;
    std::vector<std::string> previewRecords;
    std::vector<std::string> commandParameters;
    std::optional<std::string> countedLink;
    if (documentCommand) {
        const size_t least = 2 + static_cast<size_t>(documentCommand->parameterCount);
        if (operands.size() != least && operands.size() != least + 1)
            return UsageError(std::string(documentCommand->name) + " takes DOCUMENT " + documentCommand->parameters +
                              (*documentCommand->parameters ? " " : "") + "[OUTPUT]");
        a.document = operands[1];
        commandParameters.assign(operands.begin() + 2, operands.begin() + static_cast<std::ptrdiff_t>(least));
        if (operands.size() == least + 1) a.output = operands.back();
    } else if (lineTesting) {
        // line-test KIND TEMPLATE DATA-FILE [OUTPUT], or KIND DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT].
        const size_t count = operands.size() < 2 ? 0 : operands.size() - 2;
        if (count < 2 || count > 5 || (operands[1] != "longest" && operands[1] != "shortest"))
            return UsageError("line-test takes longest or shortest, then TEMPLATE DATA-FILE [OUTPUT], or DOCUMENT "
                              "DDF-FILE DEFINITION DATA-FILE [OUTPUT]");
        reportKind = operands[1];
        a.document = operands[2];
        if (count <= 3) {
            a.quick = true;
            a.data = operands[3];
            if (count == 3) a.output = operands[4];
        } else {
            a.ddf = operands[3];
            a.definition = operands[4];
            a.data = operands[5];
            if (count == 5) a.output = operands[6];
        }
    } else if (preflighting) {
        // preflight DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT.indd]
        if (operands.size() != 5 && operands.size() != 6)
            return UsageError("preflight takes DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT.indd]");
        a.document = operands[1];
        a.ddf = operands[2];
        a.definition = operands[3];
        a.data = operands[4];
        if (operands.size() == 6) a.output = operands[5];
        a.report = build.report;
    } else if (pricing) {
        // price DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT
        if (operands.size() != 6) return UsageError("price takes DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT");
        a.document = operands[1];
        a.ddf = operands[2];
        a.definition = operands[3];
        a.data = operands[4];
        a.output = operands[5];
    } else if (counting) {
        // count-links DOCUMENT [LINK-NAME]
        if (operands.size() != 2 && operands.size() != 3) return UsageError("count-links takes DOCUMENT [LINK-NAME]");
        a.document = operands[1];
        if (operands.size() == 3) countedLink = operands[2];
    } else if (reporting) {
        // report KIND DOCUMENT DDF-FILE DEFINITION OUTPUT: no data file and no records.
        if (operands.size() != 6 || (operands[1] != "overset" && operands[1] != "links"))
            return UsageError("report takes overset or links, then DOCUMENT DDF-FILE DEFINITION OUTPUT");
        reportKind = operands[1];
        a.document = operands[2];
        a.ddf = operands[3];
        a.definition = operands[4];
        a.output = operands[5];
    } else if (previewing) {
        if (operands.size() != 6) return UsageError("preview takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS");
        // RECORDS: numbers separated by commas.
        const std::string list = operands[5];
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            std::string number = list.substr(at, comma - at);
            number.erase(0, number.find_first_not_of(' '));
            number.erase(number.find_last_not_of(' ') + 1);
            if (!number.empty()) previewRecords.push_back(number);
            at = comma + 1;
        }
        if (previewRecords.empty()) return UsageError("preview needs record numbers (\"3\" or \"1,4,2\")");
        a.document = operands[1];
        a.ddf = operands[2];
        a.definition = operands[3];
        a.data = operands[4];
    } else if (outputting) {
        const size_t count = operands.size() - 1;
        if (count == 2) {
            a.quick = true;
            a.document = operands[1];
            a.data = operands[2];
        } else if (count == 4) {
            a.document = operands[1];
            a.ddf = operands[2];
            a.definition = operands[3];
            a.data = operands[4];
        } else {
            return UsageError("output takes TEMPLATE DATA-FILE -o FOLDER, or DOCUMENT DDF-FILE DEFINITION DATA-FILE "
                              "-o FOLDER");
        }
    } else if (building) {
        // build TEMPLATE DATA-FILE -o OUT | --per-record PATTERN; or the DDF form with a range and an output.
        const size_t count = operands.size() - 1;
        if (count == 2) {
            a.quick = true;
            a.document = operands[1];
            a.data = operands[2];
        } else if (count == 4 || count == 6) {
            a.document = operands[1];
            a.ddf = operands[2];
            a.definition = operands[3];
            a.data = operands[4];
            if (count == 6) {
                if (rangeGiven) return UsageError("the range is given twice (as an argument and with --range)");
                if (!output.empty()) return UsageError("the output is given twice (as an argument and with -o)");
                build.range = operands[5];
                output = operands[6];
            }
        } else {
            return UsageError("build takes TEMPLATE DATA-FILE -o OUTPUT, or DOCUMENT DDF-FILE DEFINITION DATA-FILE "
                              "[RANGE OUTPUT]");
        }
        if (output.empty() && build.perRecord.empty())
            return UsageError("build needs an output: -o OUTPUT.pdf, -o OUTPUT.indd or --per-record PATTERN");
        // The output's extension chooses what is written: a PDF, or the built document.
        const std::string extension = Lower(std::filesystem::path(output).extension().string());
        if (!output.empty() && extension != ".pdf" && extension != ".indd")
            return UsageError(output + ": the output is written as .pdf (the merged pages) or .indd (the built "
                              "document)");
        if (extension == ".pdf") {
            if (!build.pdf.empty()) return UsageError("the PDF is given twice (-o " + output + " and --pdf)");
            build.pdf = output;
        } else {
            a.output = output;
        }
        if (!build.perRecord.empty() &&
            Lower(std::filesystem::path(build.perRecord).extension().string()) != ".pdf")
            return UsageError("--per-record " + build.perRecord + ": the pattern names PDF files (letter-{N}.pdf)");
        const std::string main = !output.empty() ? output : (std::filesystem::path(build.perRecord).parent_path() /
                                                             (std::filesystem::path(a.data).stem().string() + ".pdf")).string();
        a.report = !build.report.empty() ? build.report
                                         : (std::filesystem::path(main).parent_path() /
                                            (std::filesystem::path(main).stem().string() + "-report.txt")).string();
    } else {
        a.document = operands[0];
        a.ddf = operands[1];
        a.definition = operands[2];
        a.data = operands[3];
        a.output = operands[5];
        if (!ReadRange(operands[4], a.first, a.last))
            return UsageError("'" + operands[4] + "' is not a record number or a range FIRST-LAST (from 1)");
    }
    if ((building || outputting) && build.range != "all") {
        const RecordRangeReading reading =
            ReadRecordRange(build.range, build.range.find(',') != std::string::npos, INT32_MAX, nullptr);
        if (reading.result != 0) return UsageError("the range \"" + build.range + "\" is not a range of records (\"all\", "
                                                   "\"5\", \"1-3\", \"1-3, 7\")");
    }

    // Before any work: every input can be read, every output can be written, and no output is an input or another
    // output (compared as files, so another spelling or a link of the same file is caught).
    struct Named {
        std::string what, path;
    };
    std::vector<Named> inputs{{"the document", a.document}};
    if (!a.ddf.empty()) inputs.push_back({"the DDF file", a.ddf});
    if (!a.data.empty()) inputs.push_back({"the data file", a.data});
    std::vector<Named> outputs;
    if (!a.output.empty()) outputs.push_back({building ? "the built document" : "the output", a.output});
    if (!build.pdf.empty()) outputs.push_back({"the PDF", build.pdf});
    if (building || (preflighting && !a.report.empty())) outputs.push_back({building ? "the merge report" : "the preflight report", a.report});
    if (!build.perRecord.empty()) outputs.push_back({"the files of --per-record", build.perRecord});
    for (const Named& input : inputs) {
        const std::string problem = ReadableFileProblem(input.path);
        if (!problem.empty()) {
            std::fprintf(stderr, "vsmerge: %s: %s cannot be read: %s\n", input.path.c_str(), input.what.c_str(),
                         problem.c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Named& out = outputs[i];
        const std::string problem = WritableFileProblem(out.path);
        if (!problem.empty()) {
            std::fprintf(stderr, "vsmerge: %s: %s cannot be written: %s\n", out.path.c_str(), out.what.c_str(),
                         problem.c_str());
            return 1;
        }
        for (const Named& input : inputs)
            if (SameFile(out.path, input.path))
                return UsageError(out.path + ": " + out.what + " would replace " + input.what + " " + input.path +
                                  "; choose another file");
        for (size_t j = 0; j < i; ++j)
            if (SameFile(out.path, outputs[j].path))
                return UsageError(out.path + ": " + out.what + " and " + outputs[j].what + " name the same file");
    }

    const std::filesystem::path memoryPlugIn = std::filesystem::path(pluginFolder) / "SessionMemory.so";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(memoryPlugIn, missing)) {
        std::fprintf(stderr, "vsmerge: the plug-in folder %s has no SessionMemory.so: build the suite (make) or name "
                     "the build's plug-in folder with --plugins DIR\n", pluginFolder.c_str());
        return 1;
    }
    // The host's scratch folder goes with the program, whichever way it ends: SIGINT and SIGTERM remove it and
    // the hidden folders of unfinished outputs.
    InstallSignalCleanup();
    std::string scratch = (std::filesystem::temp_directory_path() / "vsmerge-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "vsmerge: no temporary folder for the host in %s (%s): set TMPDIR to a folder you may "
                     "write to\n", std::filesystem::temp_directory_path().c_str(), std::strerror(errno));
        return 1;
    }
    RegisterCleanupFolder(scratch);
    // Removed on every way out, also when an exception (memory running out) unwinds the program.
    struct RemoveFolder {
        const std::string& path;
        ~RemoveFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            UnregisterCleanupFolder(path);
        }
    } removeScratch{scratch};

    ConsoleUIDriver driver;
    driver.SetPlainOutput("vsmerge", build.quiet);
    IUIDriver* previous = SetUIDriver(&driver);
    Host host;
    HostOptions options;
    // The plug-ins veldspinner loads: every library of the folder (the memory service, the rules, bar-code and
    // matrix-symbol companions, ...), with Lumenfield's code linked into this program instead of its library.
    options.pluginFolder = pluginFolder;
    options.linkedInsteadOfLibraries.push_back("Lumenfield.so");
    options.workspaceFile = (std::filesystem::path(scratch) / "Workspace").string();
    options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    int result = 1;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "vsmerge: %s\n", error.c_str());
    } else {
        RunEngineStartup();
        // The user's record definitions are the current set after the start-up; a DDF file read for the run
        // becomes the current set while the program works (see ParseDefinition). The user's set is made current
        // again before the shutdown, which saves the current set to the user's record definitions file.
        RecordDefinitionSet* const userSets = GetRecordDefinitionState().sets;
        InterfacePtr<IApplication> application(host.GetSession() ? host.GetSession()->QueryApplication() : nullptr);
        InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
        RecordDefinition* definition = nullptr;
        DataSourceSession* session = nullptr;
        if (documentCommand) {
            if (files) result = RunDocumentCommand(*files, a, *documentCommand, commandParameters);
        } else if (reporting) {
            if (files) result = WriteDocumentReport(*files, a, reportKind);
        } else if (counting) {
            if (files) result = CountDocumentLinks(*files, a, countedLink);
        } else if (outputting) {
            if (files) result = OutputJobs(host, *files, a, out);
            UninstallLumenfieldIdleTask();
        } else if (building || previewing) {
            if (files) result = building ? BuildDocument(host, *files, a, build) : PreviewRecords(host, *files, a, previewRecords);
            UninstallLumenfieldIdleTask();
        } else if (pricing) {
            if (files) result = PriceLinks(host, *files, a);
            UninstallLumenfieldIdleTask();
        } else if (lineTesting) {
            if (files) result = RunLineTestCommand(host, *files, a, reportKind == "longest");
            UninstallLumenfieldIdleTask();
        } else if (preflighting) {
            if (files) result = PreflightDocument(host, *files, a, build);
            UninstallLumenfieldIdleTask();
        } else {
            session = PrepareData(a, &definition);
        }
        if (session && files) {
            // Each copy is saved under a temporary name; all of them are moved into place when every record was
            // merged and saved, none when one failed.
            PendingOutputs copies("vsmerge");
            std::string problem;
            result = 0;
            std::vector<std::string> saved;
            for (int32_t record = a.first; record <= a.last && result == 0; ++record) {
                const std::string target = OutputFor(a.output, record, a.first != a.last);
                bool isInput = false;
                for (const std::string& input : {a.document, a.ddf, a.data}) isInput = isInput || SameFile(target, input);
                const std::string temporary = isInput ? std::string() : copies.Add(target, &problem);
                if (temporary.empty()) {
                    std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(),
                                 isInput ? "the copy would replace an input" : problem.c_str());
                    result = 1;
                } else if (!MergeRecord(*files, a, definition, session, record, temporary)) {
                    result = 1;
                } else {
                    saved.push_back("record " + std::to_string(record) + " merged into " + target);
                }
            }
            if (result == 0 && !copies.Commit(&problem)) {
                std::fprintf(stderr, "vsmerge: %s\n", problem.c_str());
                result = 1;
            }
            if (result == 0)
                for (const std::string& line : saved) std::printf("%s\n", line.c_str());
        }
        CloseAllDataSources(0);
        // Without record definitions of the user's, the sets read for the run are the whole list: they go with
        // the run (with the user's they stay in the list, which the shutdown frees).
        if (!userSets) FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        GetRecordDefinitionState().sets = userSets;
        RunEngineShutdown();
        host.Shutdown();
    }
    SetUIDriver(previous);
    return result;
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("vsmerge", Main, argc, argv); }
