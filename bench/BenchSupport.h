// Shared pieces of the benchmarks: a host with the memory-service plug-in, Pascal-string slots, and the data
// engine started with a comma-delimited definition for index builds.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/root/Host.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/MergePrefs.h"

// The folder the benchmarks write in.
inline std::filesystem::path BenchFolder() { return std::filesystem::temp_directory_path() / "veldspinner-bench"; }

// A host with the memory-service plug-in, its configuration kept in the given folder, for the benchmarks that
// allocate.
class BenchHost {
public:
    explicit BenchHost(const std::filesystem::path& folder = BenchFolder())
    {
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        HostOptions options;
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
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
inline std::unique_ptr<RecordDefinition> StartIndexEngine(const std::string& name, int16_t osType,
                                                          const std::vector<std::string>& fieldNames,
                                                          const std::string& keyField)
{
    ResetMergePrefsToDefaults(GetMergePrefs(), 0, kMergeProductMode);
    GetMergePrefs().verifyDefinitionAgainstData = 0;
    GetMergePrefs().buildRecordNumberSection = 1;
    InitDataSourceEngine(0);
    auto definition = std::make_unique<RecordDefinition>();
    definition->osType = osType;
    definition->fileType = kFileTypeComma;
    for (size_t f = 0; f < fieldNames.size(); ++f) {
        definition->fieldNames[f].fieldNumber = static_cast<int16_t>(f + 1);
        PutText(definition->fieldNames[f].name, fieldNames[f]);
    }
    PutText(definition->keyField, keyField);
    PutText(definition->name, name);
    return definition;
}
