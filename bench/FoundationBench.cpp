// Benchmarks of the foundation's hot paths: allocation zones, which owners with thousands of small blocks
// free in one pass, and the text-encoding sniffer that runs over the first block of every data file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/TextEncodingDetector.h"

namespace {

// Each iteration fills a fresh zone with 24-byte blocks and releases them with one call, so the
// time per block includes its share of that single release.
void BM_ZoneAllocateAndFreeAll(benchmark::State& state)
{
    BenchHost host;
    const auto blocks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        AllocationZone zone = nullptr;
        for (int i = 0; i < blocks; ++i) benchmark::DoNotOptimize(AllocateInZone(24, &zone));
        FreeAllInZone(&zone);
    }
    // Counts blocks, not iterations: 1,000 iterations at 512 blocks report 512,000 items, which
    // keeps the rates of both sizes comparable.
    state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(BM_ZoneAllocateAndFreeAll)->Arg(512)->Arg(10'000)->Apply(BenchTimed);

void BM_ZoneFreeSingleBlocks(benchmark::State& state)
{
    BenchHost host;
    const auto blocks = static_cast<int>(state.range(0));
    // Sized before the loop, so the vector's own allocation stays out of the timing.
    std::vector<Ptr> made(static_cast<size_t>(blocks));
    for (auto _ : state) {
        AllocationZone zone = nullptr;
        for (auto& block : made) block = AllocateInZone(24, &zone);
        // Blocks go back one at a time, the last allocated first.
        for (auto it = made.rbegin(); it != made.rend(); ++it) FreeInZone(*it, &zone);
    }
    state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(BM_ZoneFreeSingleBlocks)->Arg(2'000)->Apply(BenchTimed);

void BM_DetectTextEncoding(benchmark::State& state)
{
    // Whole 26-byte lines are added until the size is reached, so 65,536 asked for gives 2,521
    // lines, 65,546 bytes.
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += "Name\tStreet\tCity\tZ\xc3\xbcrich\r\n";
    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DetectTextEncoding(&settings, reinterpret_cast<const uint8_t*>(text.data()),
                                                    static_cast<int32_t>(text.size())));
    }
    // Uses the real text size, since it overshoots the argument.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DetectTextEncoding)->Arg(64 * 1024)->Apply(BenchTimed);

}  // namespace
