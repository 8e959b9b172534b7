// Shared pieces of the benchmarks: the quick mode, the record of failed steps, scratch folders, a host with the
// memory-service plug-in, Pascal-string slots, and the data engine started with a comma-delimited definition for
// index builds.
#pragma once

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/root/Host.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/MergePrefs.h"

// Quick mode (VELDSPINNER_BENCH_QUICK set to anything but "" or "0"): every benchmark runs briefly on small
// inputs. It proves that each benchmark still works, and measures nothing worth comparing.
inline bool BenchQuick()
{
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick != nullptr && quick[0] != 0 && std::strcmp(quick, "0") != 0;
}

// The full size of a benchmark's input, or the quick one in quick mode.
inline int64_t BenchSize(int64_t full, int64_t quick) { return BenchQuick() ? quick : full; }

// Gives a registered benchmark the quick mode's short running time (used as ->Apply(BenchTimed)).
inline void BenchTimed(benchmark::internal::Benchmark* registered)
{
    if (BenchQuick()) registered->MinTime(0.01);
}

// Failed steps of this run. BenchMain.cpp answers non-zero when there was one: a benchmark that no longer works
// fails the run instead of printing a number.
inline int& BenchFailureCount()
{
    static int count = 0;
    return count;
}

// Records a failed step, says which on the error output and stops the benchmark.
inline void FailBench(benchmark::State& state, const std::string& what)
{
    ++BenchFailureCount();
    std::fprintf(stderr, "benchmark step failed: %s\n", what.c_str());
    state.SkipWithError(what.c_str());
}

// A scratch folder of this process under the temporary folder, removed with everything in it at the end.
class BenchScratchFolder {
public:
    explicit BenchScratchFolder(const std::string& name)
        : fPath(std::filesystem::temp_directory_path() / ("veldspinner-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(fPath);
        std::filesystem::create_directories(fPath);
    }
    ~BenchScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }
    BenchScratchFolder(const BenchScratchFolder&) = delete;
    BenchScratchFolder& operator=(const BenchScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return fPath; }

private:
    std::filesystem::path fPath;
};

// The folder the foundation benchmarks give their host.
// An address file of the mailing record definition (examples/ddf/mailing.ddf) with `records` records; false when
// it could not be written.
inline bool WriteAddresses(const std::filesystem::path& path, int64_t records)
{
    std::ofstream out(path, std::ios::binary);
    out << "FirstName,LastName,Street,City,Zip\r\n";
    for (int64_t r = 1; r <= records; ++r)
        out << "Name" << r << ",Family" << r % 97 << "," << r % 300 << " Quay St,Town" << r % 40 << ",Z" << r << "\r\n";
    return static_cast<bool>(out);
}

inline std::filesystem::path BenchFolder() { return std::filesystem::temp_directory_path() / "veldspinner-bench"; }

// A host with the memory-service plug-in, for the benchmarks that allocate, and the plug-in linked in when one
// is given (Lumenfield, for the benchmarks of its requests and passes). The given folder is its roaming folder:
// its configuration and the engine's working folders (the index-files folder among them) lie there.
class BenchHost {
public:
    explicit BenchHost(const std::filesystem::path& folder = BenchFolder(), IPlugIn* linked = nullptr)
    {
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        HostOptions options;
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        if (linked) options.linkedPlugIns.push_back(linked);
        fHost.Start(options);
    }
    ~BenchHost() { fHost.Shutdown(); }
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

private:
    Host fHost;
};

inline void PutText(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

// Starts the data engine on the default preferences with the record-number section and no check of the
// definition against the data; answers a comma-delimited definition of the given line ends, whose fields are
// numbered from 1 in the order of their names, keyed by the named field.
inline std::unique_ptr<RecordDefinition> StartIndexEngine(const std::string& name, RecordDelimiter osType,
                                                          const std::vector<std::string>& fieldNames,
                                                          const std::string& keyField)
{
    ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
    GetMergePrefs().verifyDefinitionAgainstData = 0;
    GetMergePrefs().buildRecordNumberSection = 1;
    InitDataSourceEngine(0);
    auto definition = std::make_unique<RecordDefinition>();
    definition->osType = osType;
    definition->fileType = FileType::kComma;
    for (size_t f = 0; f < fieldNames.size(); ++f) {
        definition->fieldNames[f].fieldNumber = static_cast<int16_t>(f + 1);
        PutText(definition->fieldNames[f].name, fieldNames[f]);
    }
    PutText(definition->keyField, keyField);
    PutText(definition->name, name);
    return definition;
}

// The path of a new index file for the definition, named by the engine inside the index-files folder of the
// roaming folder in force (the only folder where the engine writes index files); empty when none can be named.
inline std::string BenchIndexPath(const RecordDefinition& definition)
{
    char path[kDataFileIndexPathSize] = {};
    if (NameNewIndexFile(definition.name, path) != 0) return {};
    return path;
}

// Starts the data engine on the default merge preferences (the record-number section built, no check of the
// definition against the data, no document definitions, no header line) and makes a new definition of that name
// the current one, in a new set "Set": comma-delimited with the given line ends over the data file (its index
// made), its fields numbered from 1 in the given order, keyed by the first, with the links given as pairs of
// link name and field. Null when a step failed.
inline RecordDefinition* StartEngineWithCurrentDefinition(const std::string& name, RecordDelimiter osType,
                                                          const std::vector<std::string>& fields,
                                                          const std::vector<std::pair<std::string, std::string>>& links,
                                                          const std::string& dataPath)
{
    ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
    GetMergePrefs().verifyDefinitionAgainstData = 0;
    GetMergePrefs().buildRecordNumberSection = 1;
    GetMergePrefs().useDocumentDefinition = 0;
    GetMergePrefs().firstRecordHoldsFieldNames = 0;
    if (InitDataSourceEngine(0) != 0 || fields.empty()) return nullptr;
    RecordDefinitionSet* set = nullptr;
    uint8_t text[256] = {};
    PutText(text, "Set");
    if (CreateRecordDefinitionSet(text, &GetRecordDefinitionState().sets, &set, 0) != 0) return nullptr;
    RecordDefinitionNode* node = nullptr;
    uint8_t definitionName[256] = {};
    PutText(definitionName, name);
    if (NewRecordDefinitionInSet(set, definitionName, RecordDefinitionDefaults::kProgram, &node, 0) != 0 || !node)
        return nullptr;
    RecordDefinition* definition = node->definition;
    definition->osType = osType;
    definition->fileType = FileType::kComma;
    for (size_t f = 0; f < fields.size(); ++f) {
        PutText(text, fields[f]);
        InsertFieldName(definition, static_cast<int16_t>(f + 1), text);
    }
    PutText(definition->keyField, fields.front());
    for (const auto& [linkName, field] : links) {
        PutText(text, linkName);
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(set, definition, text, &outOfMemory);
        if (!link) return nullptr;
        PutText(link->field, field);
    }
    const std::string index = BenchIndexPath(*definition);
    if (index.empty() || CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0) != 0) return nullptr;
    std::memcpy(definition->databasePath, index.data(), index.size() + 1);
    if (dataPath.size() < sizeof definition->databaseFullPath)
        std::memcpy(definition->databaseFullPath, dataPath.data(), dataPath.size() + 1);
    SetCurrentRecordDefinition(definitionName);
    GetMergePrefsState().productMode = ProductMode::kMerge;
    return definition;
}
