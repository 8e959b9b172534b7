// ddftool: a command-line program for people who keep DDF files, built on Lumenfield's own parser and writer.
//
//   ddftool [--plugins DIR] check FILE    prints the definitions, links, criteria and styles of the file, or the
//                                         parse status with the place where it failed
//   ddftool [--plugins DIR] format FILE   writes the file back in the writer's form to standard output
//
// The engine allocates through the shared memory service, so the tool starts a host with the memory-service
// plug-in of DIR (default: the build's plug-in folder). Passwords that older files carry are never printed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "host/om/Host.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/foundation/FileLayer.h"
#include "main/foundation/MemoryLayer.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: ddftool [--plugins DIR] check FILE\n"
                 "       ddftool [--plugins DIR] format FILE\n"
                 "  check    print the definitions, links, criteria and styles of a DDF file, or where it fails\n"
                 "  format   write the file back in the writer's form to standard output\n"
                 "options:\n"
                 "  --plugins DIR   load the memory-service plug-in from DIR (default: %s)\n",
                 VELDSPINNER_PLUGIN_DIR);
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
    case kRDStatusNoSignature: return "no signature statement in the first 8,192 bytes: not a DDF text";
    case kRDStatusRuleSetDataNoMemory: return "no memory for rule-set data";
    case kRDStatusRuleSetDataBadDigit: return "rule-set data holds a character that is not a hexadecimal digit";
    case kRDStatusRuleSetDataOddDigits: return "rule-set data has an odd number of digits";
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

const char* AccessMode(int16_t mode)
{
    switch (mode) {
    case kDataAccessDataFile: return "data file";
    case kDataAccessODBC: return "ODBC";
    case kDataAccessHTTP: return "HTTP";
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
    if (d->dataAccessMode == kDataAccessHTTP)
        std::printf("  HTTP source: \"%s\", user \"%s\"\n", Shown(d->httpDataSourceName).c_str(),
                    Shown(d->httpUserId).c_str());
    std::printf("  field delimiter: %d, record delimiter: %d, data type: %d\n", d->fileType, d->osType, d->dataType);
    const int32_t fieldCount = CountFieldNames(d);
    std::printf("  field names: %d\n", fieldCount);
    for (int32_t i = 0; i < fieldCount; ++i)
        std::printf("    %d:\"%s\"\n", d->fieldNames[i].fieldNumber, Shown(d->fieldNames[i].name).c_str());
    if (d->keyField[0]) std::printf("  key field: \"%s\"\n", Shown(d->keyField).c_str());
    std::printf("  rules store: %d bytes\n", d->rulesStore ? MemGetPtrSize(d->rulesStore) : 0);
    for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i) {
        const ExtractionRecord* l = d->extractionRecords[i];
        std::printf("  link \"%s\" <- \"%s\" (type %d)\n", Shown(l->name).c_str(), Shown(l->field).c_str(), l->type);
    }
    for (int32_t i = 0; i < kMaxSearchCriteria && d->searchCriteria[i]; ++i) {
        const SearchCriteria* s = d->searchCriteria[i];
        static const char* const kContexts[] = {"none", "and", "or"};
        std::printf("  criteria \"%s\" (%s)", Shown(s->name).c_str(),
                    s->context >= 0 && s->context <= 2 ? kContexts[s->context] : "?");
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
              RecordDefinitionSet** set)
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
    RecordDefinitionParsePlace place;
    const int16_t status =
        ParseRecordDefinitionSetFromSource(setName, descriptor, nullptr, list, set, false, options, &place, 0);
    if (status != 0) {
        std::fprintf(stdout, "%s: status %d (%s) at line %d, column %d (byte %lld)\n", path.c_str(), status,
                     DescribeStatus(status), place.line, place.column, static_cast<long long>(place.byteOffset));
        return 1;
    }
    return 0;
}

int Check(const std::string& path)
{
    PasswordNotes notes;
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    if (ParseFile(path, &notes, &list, &set) != 0) return 1;
    const int32_t count = CountRecordDefinitions(set->definitions);
    std::printf("%s: %d definition%s\n", path.c_str(), count, count == 1 ? "" : "s");
    for (int32_t i = 0; i < count; ++i) {
        RecordDefinition* definition = nullptr;
        GetRecordDefinitionAtInList(set->definitions, i, &definition, 0);
        PrintDefinition(definition);
    }
    FreeRecordDefinitionSets(&list);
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

}  // namespace

int main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::string command;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugins" && i + 1 < argc) {
            pluginFolder = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && command.empty()) {
            command = arg;
        } else if (!arg.empty() && file.empty() && !command.empty()) {
            file = arg;
        } else {
            std::fprintf(stderr, "ddftool: unexpected argument '%s'\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    if ((command != "check" && command != "format") || file.empty()) {
        PrintUsage(stderr);
        return 2;
    }

    // The host keeps its session workspace in a folder of its own, removed again at the end.
    std::string scratch = (std::filesystem::temp_directory_path() / "ddftool-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "ddftool: no temporary folder for the host (%s)\n", std::strerror(errno));
        return 1;
    }
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(std::filesystem::path(pluginFolder) / "SessionMemory.so");
    options.workspaceFile = std::filesystem::path(scratch) / "Workspace";
    int result = 1;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "ddftool: %s\n", error.c_str());
    } else {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "ddftool: %s\n", error.c_str());
        result = command == "check" ? Check(file) : Format(file);
        host.Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
