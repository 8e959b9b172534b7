#include "main/tools/vsmerge/VsmergeInputs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/TextEncodingDetector.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocFileHandler.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/dialogs/QuickSetup.h"
#include "main/foundation/Alerts.h"
#include "main/jobs/JobRun.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkReportLists.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/VarLinkReport.h"
#include "main/ui/QuickSetupParsing.h"

namespace vsmerge {

std::string Shown(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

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

// The definition the parse of a job's definition text gave, or null after saying why (source names the text's
// origin in messages).
static RecordDefinition* DefinitionOrSay(const JobDefinitionSet& read, const std::string& definitionName,
                                         const std::string& source)
{
    if (read.noMemory) {
        std::fprintf(stderr, "vsmerge: no memory for the record definition\n");
        return nullptr;
    }
    if (read.status != 0 || !read.set) {
        std::fprintf(stderr, "vsmerge: %s: the DDF file cannot be read (%s); check it with ddftool check\n",
                     source.c_str(), StatusWords(read.status).c_str());
        return nullptr;
    }
    if (!read.definition) {
        std::fprintf(stderr, "vsmerge: %s: no definition \"%s\"\n", source.c_str(), definitionName.substr(0, 255).c_str());
        return nullptr;
    }
    return read.definition;
}

RecordDefinition* ParseDefinition(const std::string& text, const std::string& setNameText,
                                  const std::string& definitionName, const std::string& source,
                                  RecordDefinitionSet** setOut)
{
    const JobDefinitionSet read = AddJobDefinitionSet(text, setNameText, definitionName);
    RecordDefinition* definition = DefinitionOrSay(read, definitionName, source);
    if (definition && setOut) *setOut = read.set;
    return definition;
}

// Why the data source was not opened, in words.
static const char* AcquireWords(AcquireResult result)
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



// A definition name made of the data file's name: letters, digits, spaces, '-', '_' and '.' (others become '_').
static std::string QuickDefinitionName(const std::string& data)
{
    std::string name = std::filesystem::path(data).stem().string().substr(0, 60);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_' && c != '.') c = '_';
    return name.empty() ? std::string("Data") : name;
}

// The record definition quick setup makes from DATA-FILE (MakeQuickSetupDefinition), current with DATA-FILE as
// its data. Null after saying why.
static RecordDefinition* MakeQuickDefinition(const Arguments& a)
{
    const std::string name = QuickDefinitionName(a.data);
    const QuickDefinition made = MakeQuickSetupDefinition(a.data, name, "vsmerge");
    const char* data = a.data.c_str();
    switch (made.failure) {
    case QuickDefinitionFailure::kNone: return made.definition;
    case QuickDefinitionFailure::kUnreadable:
        std::fprintf(stderr, "vsmerge: %s: the data file cannot be read (%s)\n", data,
                     StatusWords(made.status).c_str());
        return nullptr;
    case QuickDefinitionFailure::kUTF16:
        std::fprintf(stderr, "vsmerge: %s: the data file is UTF-16 text; save it as UTF-8 and run again\n", data);
        return nullptr;
    case QuickDefinitionFailure::kNoFields:
        std::fprintf(stderr, "vsmerge: %s: the first line of the data file names no fields\n", data);
        return nullptr;
    case QuickDefinitionFailure::kTooManyFields:
        std::fprintf(stderr, "vsmerge: %s: the first line names more than %d fields (is the delimiter right?)\n", data,
                     kQuickSetupMaxFields);
        return nullptr;
    case QuickDefinitionFailure::kNoDefinition: return DefinitionOrSay(made.parsed, name, a.data);
    case QuickDefinitionFailure::kLinksNotMade:
        std::fprintf(stderr, "vsmerge: the variable links of the data file's fields cannot be made (%s)\n",
                     StatusWords(made.status).c_str());
        return nullptr;
    }
    return nullptr;
}

// The DDF file's definition read into a new set of the engine's sets, which becomes the current set. Null after
// saying why.
static RecordDefinition* ReadDefinitionFile(const Arguments& a)
{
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
    return ParseDefinition(text, std::filesystem::path(a.ddf).stem().string(), a.definition, a.ddf);
}

bool ChooseRunDefinitions(const Arguments& a)
{
    if (a.quick) return MakeQuickDefinition(a) != nullptr;
    return a.ddf.empty() || ReadDefinitionFile(a) != nullptr;
}

// Reads the definition of the DDF file into the engine's sets, makes it current with DATA-FILE as its data
// file. Answers the definition, or null after saying why.
RecordDefinition* LoadDefinition(const Arguments& a)
{
    if (a.quick) return MakeQuickDefinition(a);
    RecordDefinition* definition = ReadDefinitionFile(a);
    if (!definition) return nullptr;
    UseJobDataFile(definition, a.data);
    // The data file is the run's own choice: its encoding is checked against the definition as a chosen file's
    // is, before anything is indexed. The question's answer (its default when none is given) decides how the
    // records are read.
    if (!a.data.empty()) {
        bool proceed = true;
        AcquireResult result = AcquireResult::kReady;
        const int16_t status = CheckDataFileEncoding(definition->name, a.data.c_str(), &proceed, &result, 0);
        if (status != 0) {
            std::fprintf(stderr, "vsmerge: %s: the data file cannot be read (%s)\n", a.data.c_str(),
                         StatusWords(status).c_str());
            return nullptr;
        }
        if (!proceed) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.data.c_str(), AcquireWords(result));
            return nullptr;
        }
    }
    return definition;
}

// LoadDefinition, then DATA-FILE acquired as the definition's data. Answers the session, or null after saying
// why.
DataSourceSession* PrepareData(const Arguments& a, RecordDefinition** out)
{
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition || !CheckLineEnds(a, definition)) return nullptr;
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


// The names of the variable links the document's text and frames use (platform bytes), each once.
std::vector<std::string> DocumentLinkNames(const UIDRef& document)
{
    std::vector<std::string> names;
    for (const VarLinkReportEntry& entry : ReadDocumentVarLinks(document).entries)
        if (!entry.linkName.empty() && std::find(names.begin(), names.end(), entry.linkName) == names.end())
            names.push_back(entry.linkName);
    return names;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

static std::string Joined(const std::vector<std::string>& names)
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

static const char* LineEndName(RecordDelimiter osType)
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
    if (ReadDataFileSample(a.data.c_str(), kQuickDefinitionSampleBytes, &sample, &length) != 0) return true;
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
    *out = session;
    return CountJobDataRecords(session);
}


// The document opened, then the run's definition loaded and its line ends checked; false after saying why (the
// document closed). The definition comes second, as a person chooses it for the open document: opening a
// document that keeps a definition of its own makes that one current.
bool LoadDefinitionAndOpen(IDocFileHandler& files, const Arguments& a, RecordDefinition** definition, UIDRef& document)
{
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return false;
    }
    *definition = LoadDefinition(a);
    if (!*definition || !CheckLineEnds(a, *definition)) {
        files.Close(document);
        document = UIDRef();
        return false;
    }
    return true;
}

bool OpenDocumentOrSay(IDocFileHandler& files, const std::string& path, UIDRef& document, bool window)
{
    if (files.OpenDocument(IDFile(path), document, window) == kSuccess) return true;
    std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
    return false;
}

}  // namespace vsmerge
