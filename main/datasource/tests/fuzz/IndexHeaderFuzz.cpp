// Fuzz target of an index file's header as the data-source choice reads it without opening a session: the status
// check of a definition whose index file holds the header, and the search of the index-files folder for the index
// of a data file. Whatever the header holds (a damaged definition copy, a path without its end, a date from the
// future, a file cut inside the header), both answer without reading outside the header, and the status check
// hands back a data-file path that ends inside its 1,024 bytes.
//
// Input: byte 0 flags (1: the header names the target's data file; 2: the file ends where the input ends), bytes
// 1-3 the offset (little-endian, modulo the header's size) from which the rest of the input lies over a header of
// the current tag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/testing/FuzzHost.h"
#include "main/datasource/tests/fuzz/DataEngineFuzzSupport.h"
#include "platform/memory/ISessionMemoryService.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataSourceChoice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 8192) return 0;
    FuzzHost& host = StartDataEngineForFuzzing();
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    const int64_t live = faults->GetLiveBlockCount();

    const std::string dataPath = (host.Folder() / "data.txt").string();
    std::ofstream(dataPath, std::ios::binary | std::ios::trunc) << "K,V\r\n1,2\r\n";
    std::vector<uint8_t> header(static_cast<size_t>(kDataFileIndexHeaderSize), 0);
    std::memcpy(header.data(), kDataFileIndexTag, sizeof kDataFileIndexTag);
    if (data[0] & 1) std::memcpy(header.data() + offsetof(DataFileIndexHeader, dataFilePath), dataPath.data(), dataPath.size());
    const size_t at = (data[1] | (data[2] << 8) | (static_cast<size_t>(data[3]) << 16)) % header.size();
    const size_t count = std::min(size - 4, header.size() - at);
    std::memcpy(header.data() + at, data + 4, count);
    const size_t fileSize = (data[0] & 2) ? at + count : header.size();
    IDFile folder;
    GetIndexFilesFolder(folder);
    const std::string indexPath = folder.GetPath() + "/Header";
    std::ofstream(indexPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(fileSize));

    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    std::memcpy(definition->databasePath, indexPath.data(), indexPath.size());
    definition->fileType = FileType::kComma;
    definition->osType = RecordDelimiter::kCRLF;
    bool present = false;
    bool current = false;
    char found[kDataFileIndexPathSize];
    std::memset(found, 'x', sizeof found);
    FuzzHost::Require(CheckDataSourceStatus(definition.get(), &present, &current, found, nullptr, nullptr, 0) == 0,
                      "the status check answers 0");
    FuzzHost::Require(!current || present, "a current index has its data file");
    if (present) FuzzHost::Require(strnlen(found, sizeof found) < sizeof found, "a data-file path ends in its buffer");

    char index[kDataFileIndexPathSize];
    FuzzHost::Require(FindIndexFileOfDataFile(dataPath.c_str(), definition->name, index) == 0, "the search answers 0");
    FuzzHost::Require(index[0] == 0 || std::string(index) == indexPath, "the search finds only the index file there");
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
