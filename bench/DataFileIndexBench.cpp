// Benchmark of the index build: a generated comma-delimited file of 100,000 and of 1,000,000 records (10,000 in
// quick mode) of 12 fields in random key order, indexed with the record-number section, through the external merge sort with its
// default buffers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceEngine.h"

namespace {

// Writes the data file: a key of eight digits in random order, then eleven fields of varied text.
std::string WriteDataFile(const std::filesystem::path& folder, int records)
{
    const std::string path = (folder / "index-bench-data.txt").string();
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(12345);
    char line[256];
    for (int i = 0; i < records; ++i) {
        const unsigned key = random() % 100'000'000u;
        int n = std::snprintf(line, sizeof line, "K%08u", key);
        for (int f = 1; f < 12; ++f)
            n += std::snprintf(line + n, sizeof line - n, ",field%d-%u", f, (key * 31u + f) % 100000u);
        line[n++] = '\r';
        line[n++] = '\n';
        out.write(line, n);
    }
    return path;
}

void BM_BuildDataFileIndex(benchmark::State& state)
{
    // The scratch folder is the host's roaming folder: the index lies in its index-files folder, the data beside.
    const BenchScratchFolder scratch("index-bench");
    BenchHost host(scratch.Path());
    const auto records = static_cast<int>(state.range(0));
    const std::string dataPath = WriteDataFile(scratch.Path(), records);

    const auto definition = StartIndexEngine("Bench", RecordDelimiter::kCRLF, {"Key"}, "Key");
    const std::string indexPath = BenchIndexPath(*definition);
    if (indexPath.empty()) FailBench(state, "no index path in the index-files folder");

    for (auto _ : state) {
        if (indexPath.empty()) break;
        AcquireResult result = AcquireResult::kReady;
        int16_t status = CreateBlankIndexFile(indexPath.c_str(), dataPath.c_str(), 0);
        status = BuildDataFileIndex(definition.get(), indexPath.c_str(), true, false, false, &result, nullptr, status);
        if (status != 0 || result != AcquireResult::kReady) {
            FailBench(state, "the index build answered status " + std::to_string(status) + ", result " +
                                 std::to_string(AcquireResultNumber(result)));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(dataPath)));
    ShutDownDataSourceEngine(0);
}
BENCHMARK(BM_BuildDataFileIndex)
    ->Arg(BenchSize(100'000, 10'000))
    ->Arg(BenchSize(1'000'000, 10'000))
    ->Unit(benchmark::kMillisecond)
    ->Apply(BenchTimed);

}  // namespace
