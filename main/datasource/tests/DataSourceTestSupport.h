// Test support of the data layer: Pascal-string slots, files and little-endian words, the companions'
// interfaces, and the fixtures that the data-file, index, lookup, session and choice tests start from: a host
// with Lumenfield's strings and preferences, a comma-delimited definition, scratch data files and index builds.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WorkingFolders.h"
#include "main/foundation/RequestMode.h"
#include "common/bus/ModuleRoutes.h"

// The interfaces of the ODBC and HTTP data companions, and the buttons of a yes/no question.
inline constexpr InterfaceID kOdbcCompanionInterface = kOdbcModuleInterface;
inline constexpr InterfaceID kHttpCompanionInterface = kHttpDataModuleInterface;
inline constexpr int kYes = 1;
inline constexpr int kNo = 2;

// Writes the text into a Pascal-string slot: its length byte, then its bytes.
inline void Put(uint8_t* slot, const std::string& text)
{
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
}

// A Pascal string held in a std::string, and its bytes as the library takes them.
inline std::string PString(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }
inline const uint8_t* U(const std::string& pstring) { return reinterpret_cast<const uint8_t*>(pstring.data()); }

// A Pascal string in a full 256-byte slot, zero after the text.
inline std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> out(256, 0);
    Put(out.data(), text);
    return out;
}

// Writes the bytes to the named file of the folder; answers its path.
inline std::string WriteFileIn(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = (folder / name).string();
    WriteWholeFile(path, bytes);
    return path;
}

// Little-endian int32 values as bytes; one written at or read from an offset.
inline std::string LE(std::initializer_list<int32_t> values)
{
    std::string out;
    for (int32_t v : values) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    return out;
}

inline void PutLE(std::string& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

inline int32_t ReadLE(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

// Sets the file's access and modification dates.
inline void SetDate(const std::string& path, time_t seconds)
{
    struct utimbuf times {
        seconds, seconds
    };
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// The folder of the index files of the current host.
inline std::string IndexFolder()
{
    IDFile folder;
    GetIndexFilesFolder(folder);
    return folder.GetPath();
}

// A definition held by the test itself, for comma-separated data with CR LF line ends, with Lumenfield's strings
// for the messages of the data layer.
class DataFileTest : public DDFTest {
protected:
    void SetUp() override
    {
        DDFTest::SetUp();
        if (HasFatalFailure()) return;
        StringTables::Get().AddTable(kLumenfieldPluginID, LumenfieldPlugIn().GetResources().strings);
        fDefinition = std::make_unique<RecordDefinition>();
        fDefinition->osType = RecordDelimiter::kCRLF;
        fDefinition->fileType = FileType::kComma;
    }
    void TearDown() override
    {
        StringTables::Get().RemoveTable(kLumenfieldPluginID);
        DDFTest::TearDown();
    }
    // Names the field of that number in the first free entry of the definition's field names.
    void AddField(int16_t number, const std::string& name)
    {
        for (FieldNameEntry& entry : fDefinition->fieldNames) {
            if (entry.name[0] != 0) continue;
            entry.fieldNumber = number;
            Put(entry.name, name);
            return;
        }
    }

    std::unique_ptr<RecordDefinition> fDefinition;
};

// A data-file definition named D with the engine running on the default preferences (no check of the
// definition against the data, with the record-number section) and the index path "D" in the index-files
// folder of the test's roaming folder.
class IndexedDataTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().buildRecordNumberSection = 1;
        ASSERT_EQ(InitDataSourceEngine(0), 0);
        Put(fDefinition->name, "D");
        fFolder = IndexFolder();
        fIndexPath = fFolder + "/D";
    }
    void TearDown() override
    {
        ShutDownDataSourceEngine(0);
        DataFileTest::TearDown();
    }
    std::string Data(const std::string& bytes, const std::string& name = "data.txt")
    {
        return WriteFileIn(TempFolder(), name, bytes);
    }
    // Builds the index of a data file into the fixture's index path: 0 or the build's status. The build's notes go
    // to messageLog (length-prefixed, 256 bytes) when one is given.
    int16_t Build(const std::string& dataPath, AcquireResult* result = nullptr, uint8_t* messageLog = nullptr)
    {
        EXPECT_EQ(CreateBlankIndexFile(fIndexPath.c_str(), dataPath.c_str(), 0), 0);
        return BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, result, messageLog, 0);
    }

    std::string fFolder;
    std::string fIndexPath;
};

// Data of two fields, Key (the key field) and Value, and the index the test loads, freed at its end.
class KeyValueIndexTest : public IndexedDataTest {
protected:
    void SetUp() override
    {
        IndexedDataTest::SetUp();
        if (HasFatalFailure()) return;
        AddField(1, "Key");
        AddField(2, "Value");
        Put(fDefinition->keyField, "key");
    }
    void TearDown() override
    {
        FreeDataFileIndex(&fIndex);
        IndexedDataTest::TearDown();
    }

    LoadedDataFileIndex* fIndex = nullptr;
};

// A host with Lumenfield linked in (its strings, questions and companions' requests) on the default
// preferences; every question the test expected must have been asked.
class LinkedHostTest : public DDFTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        DDFTest::ConfigureHost(options);
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void SetUp() override
    {
        DDFTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
    }
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        DDFTest::TearDown();
    }
};

// The engine running with a definition set "Set" of the memory layer, definitions not taken from the document,
// and the data files in the test's folder.
class DefinitionSetTest : public LinkedHostTest {
protected:
    void SetUp() override
    {
        LinkedHostTest::SetUp();
        if (HasFatalFailure()) return;
        GetMergePrefs().useDocumentDefinition = 0;
        ASSERT_EQ(InitDataSourceEngine(0), 0);
        ASSERT_EQ(CreateRecordDefinitionSet(P("Set").data(), &GetRecordDefinitionState().sets, &fSet, 0), 0);
    }
    void TearDown() override
    {
        ShutDownDataSourceEngine(0);
        // Queued index files are blocks of the memory service: freed before the fixture counts what is left.
        GetDataSourceEngineState().deletionQueue.clear();
        LinkedHostTest::TearDown();
    }
    // A new definition of the set, with the program's defaults.
    RecordDefinition* NewDefinition(const std::string& name)
    {
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(fSet, P(name).data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        return node ? node->definition : nullptr;
    }

    RecordDefinitionSet* fSet = nullptr;
};
