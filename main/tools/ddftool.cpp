// ddftool: a command-line program for people who keep DDF files, built on Lumenfield's own parser and writer.
//
//   ddftool [--plugins DIR] check FILE    prints the definitions, links, criteria and styles of the file, or the
//                                         parse status with the place where it failed
//   ddftool [--plugins DIR] format FILE   writes the file back in the writer's form to standard output (nothing
//                                         when it fails: errors go to standard error)
//   ddftool [--plugins DIR] data FILE NAME DATAFILE [--key KEY | --record N]...
//                                         indexes DATAFILE for the definition NAME of FILE, prints its record
//                                         and key counts and, for each query, the record's fields
//   ddftool [--plugins DIR] data FILE NAME [--key KEY | --record N]...
//                                         opens the definition's own HTTP source through its companions
//                                         (Nettick and Ostrevin of DIR) and prints, for each query, the value of
//                                         each of the definition's links
//
// The engine allocates through the shared memory service, so the tool starts a host with the memory-service
// plug-in of DIR (default: the build's plug-in folder). Passwords that older files carry are never printed.
// The data command runs Lumenfield's engine start-up, so its index files are kept where the suite keeps them
// ("Index Files" in the product folder of the user's roaming folder, or of VELDSPINNER_APP_DIR). An index made by
// an earlier run for the same data file is used again while it is current (it is rebuilt in place when the data
// file changed), as the merge uses the index its definition names. Values are printed from the mapped data file
// through a bounded buffer, so a field of any size costs no more memory than that buffer.
//
// Failures are said in words, with what to do, on standard error; the status number follows in parentheses. A
// signal that ends the program (SIGINT, SIGTERM) leaves nothing behind: the engine deletes an unfinished index
// build's files, and the program its host's scratch folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <system_error>
#include <vector>

#include "host/app/ConsoleUIDriver.h"
#include "host/base/ProgramMain.h"
#include "host/base/UIDriver.h"
#include "host/root/Host.h"
#include "host/base/StringTables.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/datasource/RecordLookup.h"
#include "main/ui/QuickSetupParsing.h"
#include "common/foundation/TextEncodingDetector.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/WorkingFolders.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergeRunResult.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "common/foundation/MemoryLayer.h"
#include "main/plugin/StartupShutdown.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: ddftool [--plugins DIR] check FILE\n"
                 "       ddftool [--plugins DIR] format FILE\n"
                 "       ddftool [--plugins DIR] data FILE NAME DATAFILE [--key KEY | --record N]...\n"
                 "       ddftool [--plugins DIR] data FILE NAME [--key KEY | --record N]...\n"
                 "  check    print the definitions, links, criteria and styles of a DDF file, or where it fails\n"
                 "  format   write the file back in the writer's form to standard output\n"
                 "  data     index DATAFILE for the definition NAME of FILE, print its record and key counts and,\n"
                 "           for each query, the record's fields (records count from 0, the first line of the file);\n"
                 "           without DATAFILE, ask the definition's HTTP source for the value of each link\n"
                 "options:\n"
                 "  --plugins DIR   load the memory-service plug-in from DIR (default: %s)\n"
                 "  --help          print this text\n"
                 "  --version       print the program's version\n",
                 VELDSPINNER_PLUGIN_DIR);
}

// The host's scratch folder and its workspace file, for the signal handler (fixed buffers: it neither allocates
// nor locks).
struct ScratchCleanup {
    char folder[PATH_MAX] = {};
    char workspace[PATH_MAX] = {};
};
ScratchCleanup gScratch;

void RemoveScratchOnSignal(int signal)
{
    if (gScratch.workspace[0] != 0) unlink(gScratch.workspace);
    if (gScratch.folder[0] != 0) rmdir(gScratch.folder);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// A failure of the file layer (negative statuses), in words.
const char* DescribeFileLayerStatus(int16_t status)
{
    switch (status) {
    case -2: return "a file could not be opened";
    case -3: return "the length of a file could not be read (a file larger than 2 GB cannot be used)";
    case -4: return "the length of a file could not be set";
    case -5: return "a file could not be read";
    case -6: return "a file could not be written (is the disk full?)";
    case -7: return "a place in a file could not be read";
    case -8: return "a place in a file could not be reached";
    case -9: return "a file could not be deleted";
    case -11: return "a file could not be created";
    case -12: return "two files could not exchange their names";
    default: return nullptr;
    }
}

// A failure of the engine in words, with what to do, then its status number: the engine's own error text for the
// status where it has one.
std::string DescribeFailure(int16_t status)
{
    std::string text;
    if (const char* fileLayer = DescribeFileLayerStatus(status)) {
        text = fileLayer;
    } else {
        const PMString key = ErrorStringKey(status);
        if (!key.IsEmpty()) {
            const std::string keyText = key.GetPlatformString();
            const std::string translated = TranslateKey(keyText.c_str()).GetPlatformString();
            if (translated != keyText) text = translated;
        }
    }
    if (text.empty()) text = "the engine failed";
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text + " (status " + std::to_string(status) + ")";
}

const char* DescribeStatus(int16_t status)
{
    switch (status) {
    case kRDStatusSetNoMemory: return "no memory for the set";
    case kRDStatusReadError: return "the file could not be read";
    case kRDStatusTokenNoMemory: return "no memory for a value";
    case kRDStatusDefinitionNoMemory: return "no memory for a definition";
    case kRDStatusSignatureNoMemory: return "no memory for a signature";
    case kRDStatusSearchCriteriaNoMemory: return "no memory for a search criteria";
    case kRDStatusExtractionRecordNoMemory: return "no memory for a variable link";
    case kRDStatusStyleRecordNoMemory: return "no memory for a style record";
    case kRDStatusNoSignature:
        return "no signature statement in the first 8,192 bytes: not a DDF text (a DDF file begins with a "
               "recordDefinition statement and its signature)";
    case kRDStatusRuleSetDataNoMemory: return "no memory for rule-set data";
    case kRDStatusRuleSetDataBadDigit:
        return "rule-set data holds a character that is not a hexadecimal digit: the file is damaged there";
    case kRDStatusRuleSetDataOddDigits: return "rule-set data has an odd number of digits: the file is damaged there";
    case kRDStatusRulesStoreNoMemory: return "no memory for a rules store";
    case kRDStatusTokenBufferNoMemory: return "no memory for a long value";
    default: return "the file could not be read as DDF text";
    }
}

// A stored text for the terminal: control bytes are shown as '?'.
std::string Shown(std::string_view text)
{
    std::string out;
    for (char c : text) out.push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c);
    return out;
}
std::string Shown(const uint8_t* pstring)
{
    return Shown(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
}
std::string ShownPath(const char* path) { return Shown(std::string_view(path, strnlen(path, kRecordDefinitionPathSize))); }

// Notes that a file carried a password, without keeping or showing it.
class PasswordNotes final : public IDataSourceSecretSink {
public:
    int16_t StorePassword(DataSourceSecretKind kind, std::string_view sourceName, std::string_view userId,
                          std::string_view) override
    {
        std::printf("note: the file carries a%s password for source \"%s\", user \"%s\"; it is not shown and "
                    "not kept (DDF files should not hold passwords)\n",
                    kind == DataSourceSecretKind::kODBC ? "n ODBC" : "n HTTP", Shown(sourceName).c_str(),
                    Shown(userId).c_str());
        return 0;
    }
};

const char* AccessMode(DataAccessMode mode)
{
    switch (mode) {
    case DataAccessMode::kDataFile: return "data file";
    case DataAccessMode::kODBC: return "ODBC";
    case DataAccessMode::kHTTP: return "HTTP";
    default: return "unknown";
    }
}

void PrintDefinition(const RecordDefinition* d)
{
    std::printf("definition \"%s\"\n", Shown(d->name).c_str());
    std::printf("  signature: %s\n", d->signature ? Shown(d->signature).c_str() : kProgramSignature);
    std::printf("  data access: %s\n", AccessMode(d->dataAccessMode));
    if (d->databaseFullPath[0]) std::printf("  data file: %s\n", ShownPath(d->databaseFullPath).c_str());
    if (d->databasePath[0]) std::printf("  index file: %s\n", ShownPath(d->databasePath).c_str());
    if (d->odbcDataSourceName[0])
        std::printf("  ODBC source: \"%s\", user \"%s\"\n", Shown(d->odbcDataSourceName).c_str(),
                    Shown(d->odbcUserId).c_str());
    if (d->dataAccessMode == DataAccessMode::kHTTP)
        std::printf("  HTTP source: \"%s\", user \"%s\"\n", Shown(d->httpDataSourceName).c_str(),
                    Shown(d->httpUserId).c_str());
    std::printf("  field delimiter: %d, record delimiter: %d, data type: %d\n", FileTypeNumber(d->fileType), RecordDelimiterNumber(d->osType),
                DataTypeNumber(d->dataType));
    const int32_t fieldCount = CountFieldNames(d);
    std::printf("  field names: %d\n", fieldCount);
    for (int32_t i = 0; i < fieldCount; ++i)
        std::printf("    %d:\"%s\"\n", d->fieldNames[i].fieldNumber, Shown(d->fieldNames[i].name).c_str());
    if (d->keyField[0]) std::printf("  key field: \"%s\"\n", Shown(d->keyField).c_str());
    std::printf("  rules store: %d bytes\n", d->rulesStore ? MemGetPtrSize(d->rulesStore) : 0);
    for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i) {
        const ExtractionRecord* l = d->extractionRecords[i];
        std::printf("  link \"%s\" <- \"%s\" (type %d)\n", Shown(l->name).c_str(), Shown(l->field).c_str(),
                    VariableLinkTypeNumber(l->type));
    }
    for (int32_t i = 0; i < kMaxSearchCriteria && d->searchCriteria[i]; ++i) {
        const SearchCriteria* s = d->searchCriteria[i];
        static const char* const kContexts[] = {"none", "and", "or"};
        const int16_t context = SearchContextNumber(s->context);
        std::printf("  criteria \"%s\" (%s)", Shown(s->name).c_str(),
                    context >= 0 && context <= 2 ? kContexts[context] : "?");
        for (const FieldSearchEntry& entry : s->fieldSearches) {
            if (!entry.fieldName[0]) continue;
            std::printf(" \"%s\" = \"%s\"%s", Shown(entry.fieldName).c_str(), Shown(entry.searchText).c_str(),
                        entry.enable ? "" : " (off)");
        }
        std::printf("\n");
    }
    for (int32_t i = 0; i < kMaxStyleRecords && d->styleRecords[i]; ++i) {
        const StyleRecord* s = d->styleRecords[i];
        std::printf("  style \"%s\"%s\n", Shown(s->name).c_str(), s->checkPrice ? " (checks prices)" : "");
    }
}

// Parses the file into a set of the list; prints the failure and answers non-zero when it cannot.
int ParseFile(const std::string& path, IDataSourceSecretSink* secrets, RecordDefinitionSet** list,
              RecordDefinitionSet** set, RecordDefinitionParseEnd* end = nullptr)
{
    int descriptor = -1;
    int16_t systemError = 0;
    if (OpenFileAtPath(path.c_str(), 1, &descriptor, &systemError, 0) != 0) {
        std::fprintf(stderr, "ddftool: %s: the file cannot be opened (%s)\n", path.c_str(),
                     std::strerror(systemError));
        return 1;
    }
    const std::string fileName = std::filesystem::path(path).filename().string();
    uint8_t setName[256];
    setName[0] = static_cast<uint8_t>(std::min<size_t>(fileName.size(), 255));
    std::memcpy(setName + 1, fileName.data(), setName[0]);
    RecordDefinitionParseOptions options;
    options.secrets = secrets;
    options.end = end;
    RecordDefinitionParsePlace place;
    const int16_t status =
        ParseRecordDefinitionSetFromSource({.setName = setName, .descriptor = descriptor, .list = list,
                                            .options = options, .place = &place}, set, 0);
    if (status != 0) {
        std::fprintf(stderr, "ddftool: %s: status %d (%s) at line %d, column %d (byte %lld)\n", path.c_str(), status,
                     DescribeStatus(status), place.line, place.column, static_cast<long long>(place.byteOffset));
        return 1;
    }
    return 0;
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

// When the definition's data file can be read and its lines end otherwise than the definition's records, what
// that means, else empty: its records would not be the file's lines.
std::string LineEndWarning(const RecordDefinition* definition, const std::string& dataFile = {})
{
    if (definition->osType == RecordDelimiter::kDetect) return {};
    const std::string path = !dataFile.empty() ? dataFile : ShownPath(definition->databaseFullPath);
    if (path.empty() || (dataFile.empty() && definition->dataAccessMode != DataAccessMode::kDataFile)) return {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    uint8_t sample[65536];
    const size_t length = std::fread(sample, 1, sizeof sample, file);
    std::fclose(file);
    // UTF-16 text has a zero byte in each line end's unit: its line ends are read by the data source itself.
    const TextEncodingKind kind = DetectTextEncoding(nullptr, sample, static_cast<int32_t>(length));
    if (kind >= kTextEncodingUTF16LEWithBOM && kind <= kTextEncodingUTF16BE) return {};
    const int16_t found = DetectLineEnding(sample, static_cast<int32_t>(length), 0, 0);
    const std::optional<RecordDelimiter> fileType = found == kQuickSetupLineEndingCRLF ? RecordDelimiter::kCRLF
                                                    : found == kQuickSetupLineEndingCR   ? RecordDelimiter::kCR
                                                    : found == kQuickSetupLineEndingLF   ? std::optional(RecordDelimiter::kLF)
                                                                                         : std::nullopt;
    if (!fileType || fileType == definition->osType) return {};
    return "definition \"" + Shown(definition->name) + "\" reads records ending with " +
           LineEndName(definition->osType) + ", but the lines of its data file " + path + " end with " +
           LineEndName(*fileType) + ": its records are not the file's lines (change recordDelimiter or the file)";
}

int Check(const std::string& path)
{
    PasswordNotes notes;
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    RecordDefinitionParseEnd end;
    if (ParseFile(path, &notes, &list, &set, &end) != 0) return 1;
    const int32_t count = CountRecordDefinitions(set->definitions);
    std::printf("%s: %d definition%s\n", path.c_str(), count, count == 1 ? "" : "s");
    std::vector<std::string> lineEndWarnings;
    for (int32_t i = 0; i < count; ++i) {
        RecordDefinition* definition = nullptr;
        GetRecordDefinitionAtInList(set->definitions, i, &definition, 0);
        PrintDefinition(definition);
        const std::string warning = LineEndWarning(definition);
        if (!warning.empty()) lineEndWarnings.push_back(warning);
    }
    std::fflush(stdout);
    for (const std::string& warning : lineEndWarnings) std::fprintf(stderr, "ddftool: warning: %s\n", warning.c_str());
    FreeRecordDefinitionSets(&list);
    // What the parser passed over without a status: a file cut short, or a definition that relies on a default.
    if (end.insideQuote) {
        std::fprintf(stderr,
                     "ddftool: warning: %s: the quote opened at line %d, column %d is never closed: everything "
                     "after it is one value and its statements are ignored (is the file cut short?)\n",
                     path.c_str(), end.quoteOpened.line, end.quoteOpened.column);
    } else if (end.insideStatement) {
        std::fprintf(stderr,
                     "ddftool: warning: %s: the file ends inside the statement begun at line %d, column %d (it has "
                     "no keyword and semicolon), which is ignored (is the file cut short?)\n",
                     path.c_str(), end.statementStarted.line, end.statementStarted.column);
    }
    for (const std::string& name : end.withoutRecordDelimiter) {
        std::printf("note: definition \"%s\" names no record delimiter: CR is assumed, so a data file whose lines "
                    "end with LF alone reads as one record (write 10 recordDelimiter; or 13 10 recordDelimiter;)\n",
                    Shown(name).c_str());
    }
    return 0;
}

int Format(const std::string& path)
{
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    // Passwords of older files are dropped here: the written form never holds them.
    if (ParseFile(path, nullptr, &list, &set) != 0) return 1;
    Handle text = MemNewHandle(0);
    int16_t status = text ? 0 : kRDStatusHandleNoMemory;
    const int32_t count = CountRecordDefinitions(set->definitions);
    for (int32_t i = 0; i < count && status == 0; ++i) {
        RecordDefinition* definition = nullptr;
        GetRecordDefinitionAtInList(set->definitions, i, &definition, 0);
        status = WriteRecordDefinition(definition, -1, text, nullptr, status);
    }
    if (status == 0) std::fwrite(*text, 1, static_cast<size_t>(MemGetHandleSize(text)), stdout);
    else std::fprintf(stderr, "ddftool: %s: the definitions could not be written (status %d)\n", path.c_str(), status);
    MemDisposeHandle(text);
    FreeRecordDefinitionSets(&list);
    return status == 0 ? 0 : 1;
}


// One query of the data command: a key, or a record number.
struct DataQuery {
    bool byKey;
    std::string text;
};

const char* DescribeAcquireResult(AcquireResult result)
{
    switch (result) {
    case AcquireResult::kNoSource: return "no data file was chosen";
    case AcquireResult::kNoIndexFile: return "the index file cannot be opened: check that you may read the index-files folder";
    case AcquireResult::kNoDataFile: return "the data file cannot be found or read: check its path and that you may read it";
    case AcquireResult::kDeclined: return "the data file does not fit the definition (its delimiters or field count differ)";
    case AcquireResult::kUTF16Declined:
        return "the data file is UTF-16 text, which the definition does not read: save it as UTF-8 or 8-bit text";
    case AcquireResult::kEncodingDeclined:
        return "the data file's encoding differs from the definition's: change the definition's data type or the file";
    default: return "the data source was not opened";
    }
}

// Prints every field of the definition's field table for one record, as the merge would cut it out.
int16_t PrintRecordFields(DataSourceSession* session, const RecordDefinition* definition, int32_t recordNumber)
{
    // The field table is kept in name order: print in the order of the columns.
    std::vector<const FieldNameEntry*> fields;
    for (int32_t i = 0; i < CountFieldNames(definition); ++i) fields.push_back(&definition->fieldNames[i]);
    std::stable_sort(fields.begin(), fields.end(), CompareFieldEntriesByNumber);
    auto link = std::make_unique<ExtractionRecord>();
    int16_t status = 0;
    // Values are printed as they are cut out of the mapped data file, piece by piece: a value of any length
    // costs the lookup's bounded block and this line's buffer. Control bytes are shown as '?'.
    char line[4096];
    size_t held = 0;
    auto flush = [&] {
        std::fwrite(line, 1, held, stdout);
        held = 0;
    };
    auto show = [&](const uint8_t* bytes, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            if (held == sizeof line) flush();
            line[held++] = bytes[i] < 32 || bytes[i] == 127 ? '?' : static_cast<char>(bytes[i]);
        }
    };
    for (const FieldNameEntry* field : fields) {
        *link = ExtractionRecord{};
        std::memcpy(link->name, field->name, sizeof link->name);
        std::memcpy(link->field, field->name, sizeof link->field);
        RecordRequest request;
        request.recordNumber = recordNumber;
        request.link = link.get();
        int16_t result = 0;
        bool started = false;
        status = WriteRecordFieldValue(
            session, &request, false,
            [&](const uint8_t* bytes, int32_t length) {
                if (result != kFieldValueFound) return;  // a substitution text is not printed as a value
                if (!started) std::printf("  %s = \"", Shown(field->name).c_str());
                started = true;
                show(bytes, length);
            },
            &result, status);
        if (started) {
            flush();
            std::printf("\"\n");
        }
        if (status != 0) break;
        if (result != kFieldValueFound) std::printf("  %s: no data\n", Shown(field->name).c_str());
    }
    return status;
}

int Data(const std::string& path, const std::string& name, const std::string& dataFile,
         const std::vector<DataQuery>& queries)
{
    std::error_code error;
    const std::string dataPath = std::filesystem::absolute(dataFile, error).string();
    if (error || !std::filesystem::is_regular_file(dataPath, error)) {
        std::fprintf(stderr, "ddftool: %s: no such data file\n", dataFile.c_str());
        return 1;
    }
    const auto size = std::filesystem::file_size(dataPath, error);
    if (!error && size > static_cast<uintmax_t>(kMaxDataFileSize)) {
        std::fprintf(stderr, "ddftool: %s: %s\n", dataFile.c_str(), DescribeFailure(kBuildStatusDataFileTooLarge).c_str());
        return 1;
    }
    if (name.empty() || name.size() > 63) {
        std::fprintf(stderr, "ddftool: a definition name has 1 to 63 characters\n");
        return 2;
    }
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    if (ParseFile(path, nullptr, &list, &set) != 0) return 1;
    uint8_t definitionName[256];
    definitionName[0] = static_cast<uint8_t>(name.size());
    std::memcpy(definitionName + 1, name.data(), name.size());
    RecordDefinition* definition = nullptr;
    FindRecordDefinitionInList(set->definitions, definitionName, &definition, 0);
    if (!definition) {
        std::string names;
        for (int32_t i = 0; i < CountRecordDefinitions(set->definitions); ++i) {
            RecordDefinition* other = nullptr;
            GetRecordDefinitionAtInList(set->definitions, i, &other, 0);
            names += std::string(names.empty() ? "" : ", ") + "\"" + Shown(other->name) + "\"";
        }
        std::fprintf(stderr, "ddftool: %s: no definition \"%s\"; the file's definitions are %s\n", path.c_str(),
                     Shown(name).c_str(), names.empty() ? "none" : names.c_str());
        FreeRecordDefinitionSets(&list);
        return 1;
    }
    // The data file given on the command line is the definition's data, whatever source the file names; the index
    // is the one made for it by an earlier run, or a new one.
    definition->dataAccessMode = DataAccessMode::kDataFile;
    if (const std::string lineEnds = LineEndWarning(definition, dataFile); !lineEnds.empty())
        std::fprintf(stderr, "ddftool: warning: %s\n", lineEnds.c_str());
    SetSlotPath(definition->databaseFullPath, sizeof definition->databaseFullPath, dataPath.data(), dataPath.size());
    char indexPath[kDataFileIndexPathSize] = {};
    FindIndexFileOfDataFile(dataPath.c_str(), definition->name, indexPath);
    SetSlotPath(definition->databasePath, sizeof definition->databasePath, indexPath, std::strlen(indexPath));

    // The encoding check of a chosen data file: a UTF-16 file for 8-bit data, for example, is asked about (and
    // the question printed) before its values come out as question marks.
    AcquireResult result = AcquireResult::kReady;
    if (GetDataFileIndexBuildHooks().checkDataFileEncoding) {
        result = GetDataFileIndexBuildHooks().checkDataFileEncoding(definition, dataPath.c_str());
    }
    DataSourceSession* session = nullptr;
    uint8_t notes[256] = {};
    int16_t status = 0;
    if (AcquireResultOpens(result)) {
        status = AcquireDataSource({.definition = definition, .session = &session, .resultCode = &result,
                                    .messageLog = notes, .suggestedDataFile = dataPath.c_str()}, 0);
    }
    if (notes[0] != 0) std::printf("note: %s\n", Shown(notes).c_str());
    int exitCode = 0;
    if (status != 0) {
        IDFile folder;
        GetIndexFilesFolder(folder);
        std::fprintf(stderr, "ddftool: %s: the data file could not be indexed: %s\nddftool: the index files are kept in %s\n",
                     dataFile.c_str(), DescribeFailure(status).c_str(), folder.GetPath().c_str());
        exitCode = 1;
    } else if (!AcquireResultOpens(result)) {
        std::fprintf(stderr, "ddftool: %s: %s\n", dataFile.c_str(), DescribeAcquireResult(result));
        exitCode = 1;
    } else {
        int32_t records = 0;
        status = GetRecordCount(session, false, &records, status);
        const int32_t keys = session && session->index ? CountIndexKeys(session->index) : 0;
        std::printf("definition \"%s\", data file %s: %d records, %d keys\n", Shown(name).c_str(),
                    ShownPath(GetCurrentDataFilePath()).c_str(), records, keys);
        std::printf("index file: %s\n", ShownPath(session->indexPath).c_str());
        for (const DataQuery& query : queries) {
            if (status != 0) break;
            int32_t number = -1;
            bool found = false;
            if (query.byKey) {
                uint8_t key[256];
                key[0] = static_cast<uint8_t>(std::min<size_t>(query.text.size(), 255));
                std::memcpy(key + 1, query.text.data(), key[0]);
                status = FindRecordByKey(session, key, nullptr, &number, &found, status);
            } else {
                char* end = nullptr;
                errno = 0;
                const long value = std::strtol(query.text.c_str(), &end, 10);
                found = errno == 0 && end && *end == 0 && value >= 0 && value < records;
                number = found ? static_cast<int32_t>(value) : -1;
            }
            if (status != 0) break;
            if (!found) {
                std::fflush(stdout);
                std::fprintf(stderr, "ddftool: %s %s: no such record\n", query.byKey ? "key" : "record",
                             Shown(query.text).c_str());
                exitCode = 1;
                continue;
            }
            std::printf("record %d%s%s%s:\n", number, query.byKey ? " (key \"" : "",
                        query.byKey ? Shown(query.text).c_str() : "", query.byKey ? "\")" : "");
            status = PrintRecordFields(session, definition, number);
        }
        if (status != 0) {
            std::fprintf(stderr, "ddftool: %s: the index could not be read: %s\n", dataFile.c_str(),
                         DescribeFailure(status).c_str());
            exitCode = 1;
        }
    }
    CloseAllDataSources(0);
    FreeRecordDefinitionSets(&list);
    return exitCode;
}

// The data command without a data file: the definition's own HTTP source, opened through the HTTP companions,
// answers each query with the value of every link of the definition.
int DataFromSource(const std::string& path, const std::string& name, const std::vector<DataQuery>& queries)
{
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    if (ParseFile(path, nullptr, &list, &set) != 0) return 1;
    uint8_t definitionName[256];
    definitionName[0] = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
    std::memcpy(definitionName + 1, name.data(), definitionName[0]);
    RecordDefinition* definition = nullptr;
    FindRecordDefinitionInList(set->definitions, definitionName, &definition, 0);
    int exitCode = 0;
    if (!definition) {
        std::fprintf(stderr, "ddftool: %s: no definition \"%s\"\n", path.c_str(), Shown(name).c_str());
        exitCode = 1;
    } else if (definition->dataAccessMode != DataAccessMode::kHTTP) {
        std::fprintf(stderr, "ddftool: \"%s\" reads a data file: name the data file after the definition\n",
                     Shown(name).c_str());
        exitCode = 2;
    } else if (ResolveDataAccessMode(DataAccessMode::kHTTP) != DataAccessMode::kHTTP) {
        std::fprintf(stderr, "ddftool: the HTTP data companion (Nettick) is not installed\n");
        exitCode = 1;
    }
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    int16_t status = 0;
    if (exitCode == 0) {
        uint8_t notes[256] = {};
        status = AcquireDataSource({.definition = definition, .noPrompt = true, .session = &session,
                                    .resultCode = &result, .messageLog = notes}, 0);
        if (notes[0] != 0) std::printf("note: %s\n", Shown(notes).c_str());
        if (status != 0 || !AcquireResultOpens(result) || !session) {
            std::fprintf(stderr, "ddftool: the HTTP source \"%s\" could not be opened (status %d, result %d)\n",
                         Shown(definition->httpDataSourceName).c_str(), status, AcquireResultNumber(result));
            exitCode = 1;
        } else {
            std::printf("definition \"%s\", HTTP source \"%s\"\n", Shown(name).c_str(),
                        Shown(definition->httpDataSourceName).c_str());
        }
    }
    int32_t requests = 0;
    int32_t failedRequests = 0;
    for (const DataQuery& query : queries) {
        if (exitCode != 0 || status != 0) break;
        uint8_t key[256] = {};
        RecordRequest request;
        if (query.byKey) {
            key[0] = static_cast<uint8_t>(std::min<size_t>(query.text.size(), 255));
            std::memcpy(key + 1, query.text.data(), key[0]);
            request.key = key;
        } else {
            char* end = nullptr;
            errno = 0;
            const long value = std::strtol(query.text.c_str(), &end, 10);
            if (errno != 0 || !end || *end != 0 || value < 0 || value > INT32_MAX) {
                std::fflush(stdout);
                std::fprintf(stderr, "ddftool: record %s: no such record\n", Shown(query.text).c_str());
                exitCode = 1;
                continue;
            }
            request.recordNumber = static_cast<int32_t>(value);
        }
        request.definitionName = definition->name;
        std::printf("%s %s%s%s:\n", query.byKey ? "record (key" : "record", query.byKey ? "\"" : "",
                    Shown(query.text).c_str(), query.byKey ? "\")" : "");
        for (int32_t i = 0; i < kMaxExtractionRecords && definition->extractionRecords[i] && status == 0; ++i) {
            const ExtractionRecord* link = definition->extractionRecords[i];
            request.link = link;
            request.linkName = link->name;
            Ptr bytes = nullptr;
            int32_t length = 0;
            int16_t found = 0;
            // A request that failed (no answer, or one that is not JSON) is recorded as the run's result code.
            SetMergeResultCode(0);
            status = GetRecordFieldValue(session, &request, false, &bytes, &length, &found, status);
            ++requests;
            if (const int16_t code = GetMergeResultCode(); code == kHTTPTransferFailed || code == kHTTPAnswerNotJSON)
                ++failedRequests;
            const std::string value = bytes ? Shown(std::string_view(bytes, static_cast<size_t>(length))) : std::string();
            if (bytes) MemDisposePtr(bytes);
            if (status != 0) break;
            if (found == kFieldValueFound) std::printf("  %s = \"%s\"\n", Shown(link->name).c_str(), value.c_str());
            else std::printf("  %s: no data\n", Shown(link->name).c_str());
        }
    }
    if (status != 0) {
        std::fprintf(stderr, "ddftool: the HTTP source did not answer (status %d)\n", status);
        exitCode = 1;
    }
    if (failedRequests > 0) {
        // The values of failed requests were printed as "no data": the run did not read what it was asked for.
        std::fprintf(stderr, "ddftool: %d of %d HTTP requests failed (the messages above say why); their links "
                     "show no data\n", failedRequests, requests);
        exitCode = 1;
    }
    CloseAllDataSources(0);
    FreeRecordDefinitionSets(&list);
    return exitCode;
}

}  // namespace

static int Main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::string command;
    std::vector<std::string> operands;
    std::vector<DataQuery> queries;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugins" && i + 1 < argc) {
            pluginFolder = argv[++i];
        } else if ((arg == "--key" || arg == "--record") && i + 1 < argc && command == "data") {
            queries.push_back(DataQuery{arg == "--key", argv[++i]});
            if (arg == "--record") {
                const std::string& text = queries.back().text;
                char* end = nullptr;
                errno = 0;
                const long value = std::strtol(text.c_str(), &end, 10);
                if (text.empty() || errno != 0 || !end || *end != 0 || value < 0) {
                    std::fprintf(stderr, "ddftool: --record %s: a record is a number from 0 (the file's first line)\n",
                                 text.c_str());
                    return 2;
                }
            }
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("ddftool %s\n", VELDSPINNER_VERSION);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && command.empty()) {
            command = arg;
        } else if (!arg.empty() && !command.empty() && arg[0] != '-') {
            operands.push_back(arg);
        } else {
            if ((arg == "--key" || arg == "--record" || arg == "--plugins") && i + 1 >= argc)
                std::fprintf(stderr, "ddftool: the option %s needs a value\n", arg.c_str());
            else if ((arg == "--key" || arg == "--record") && command != "data")
                std::fprintf(stderr, "ddftool: the option %s belongs to the data command\n", arg.c_str());
            else
                std::fprintf(stderr, "ddftool: unknown option '%s'\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    if (command.empty()) {
        std::fprintf(stderr, "ddftool: no command given\n");
        PrintUsage(stderr);
        return 2;
    }
    if (command != "check" && command != "format" && command != "data") {
        std::fprintf(stderr, "ddftool: unknown command '%s'\n", command.c_str());
        PrintUsage(stderr);
        return 2;
    }
    const bool data = command == "data";
    const bool fromSource = data && operands.size() == 2;
    if (!((command == "check" || command == "format") && operands.size() == 1) &&
        !(data && (operands.size() == 3 || fromSource))) {
        std::fprintf(stderr, "ddftool: %s takes %s\n", command.c_str(),
                     data ? "FILE NAME [DATAFILE]" : "one FILE");
        PrintUsage(stderr);
        return 2;
    }

    // The engine allocates from the shared memory service: without its plug-in nothing can be read.
    const std::filesystem::path memoryPlugIn = std::filesystem::path(pluginFolder) / "SessionMemory.so";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(memoryPlugIn, missing)) {
        std::fprintf(stderr,
                     "ddftool: the plug-in folder %s has no SessionMemory.so, the memory service the engine needs: "
                     "build the suite (make) or name the build's plug-in folder with --plugins DIR\n",
                     pluginFolder.c_str());
        return 1;
    }

    // The host keeps its session workspace in a folder of its own, removed again at the end, and by a signal that
    // ends the program.
    std::string scratch = (std::filesystem::temp_directory_path() / "ddftool-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "ddftool: no temporary folder for the host in %s (%s): set TMPDIR to a folder you may "
                     "write to\n", std::filesystem::temp_directory_path().c_str(), std::strerror(errno));
        return 1;
    }
    // Removed on every way out, also when an exception (memory running out) unwinds the program.
    struct RemoveFolder {
        const std::string& path;
        ~RemoveFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            gScratch.folder[0] = gScratch.workspace[0] = 0;
        }
    } removeScratch{scratch};
    const std::string workspace = (std::filesystem::path(scratch) / "Workspace").string();
    if (scratch.size() < sizeof gScratch.folder && workspace.size() < sizeof gScratch.workspace) {
        std::memcpy(gScratch.folder, scratch.c_str(), scratch.size() + 1);
        std::memcpy(gScratch.workspace, workspace.c_str(), workspace.size() + 1);
        for (int signal : {SIGINT, SIGTERM}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                std::signal(signal, RemoveScratchOnSignal);
        }
    }
    // Alerts and progress are printed; an alert takes its default button, a chooser is cancelled.
    ConsoleUIDriver driver;
    driver.SetPlainOutput("ddftool", false);
    IUIDriver* previous = SetUIDriver(&driver);
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(std::filesystem::path(pluginFolder) / "SessionMemory.so");
    options.workspaceFile = workspace;
    // Lumenfield's string tables and resources: the data command runs its engine, and every command says its
    // failures in its words. An HTTP source needs its companions.
    options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    for (const char* companion : {"Nettick.so", "Ostrevin.so"}) {
        const std::filesystem::path library = std::filesystem::path(pluginFolder) / companion;
        if (fromSource && std::filesystem::exists(library)) options.pluginLibraries.push_back(library);
    }
    int result = 1;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "ddftool: %s\n", error.c_str());
    } else if (Ptr probe = MemNewPtr(1); !probe) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "ddftool: %s\n", error.c_str());
        std::fprintf(stderr, "ddftool: the memory service of %s did not start: build the suite again (make)\n",
                     memoryPlugIn.c_str());
        host.Shutdown();
    } else {
        MemDisposePtr(probe);
        for (const auto& error : host.Errors()) std::fprintf(stderr, "ddftool: %s\n", error.c_str());
        if (data) {
            RunEngineStartup();
            result = fromSource ? DataFromSource(operands[0], operands[1], queries)
                                : Data(operands[0], operands[1], operands[2], queries);
            RunEngineShutdown();
        } else {
            result = command == "check" ? Check(operands[0]) : Format(operands[0]);
        }
        host.Shutdown();
    }
    SetUIDriver(previous);
    return result;
}

// Allocation failures and other exceptions end the program with a message and status 1.
int main(int argc, char** argv) { return RunProgramMain("ddftool", Main, argc, argv); }
