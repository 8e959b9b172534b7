// Benchmarks of the DDF parser on what users' files hold: one very long value (rule-set data of a large rules
// store, or text pasted into a value), read from a memory handle as documents and moved definitions are. The
// time per byte must stay the same from 1 MB to 10 MB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/BenchSupport.h"
#include "common/foundation/MemoryLayer.h"
#include "main/datasource/RecordDefinitionParser.h"

namespace {

void BM_ParseOneLongDDFValue(benchmark::State& state)
{
    BenchHost host;
    const std::string text = "\"D\" recordDefinition; TALVERNJNT signature; \"" +
                             std::string(static_cast<size_t>(state.range(0)), 'x') + "\" notes;";
    const uint8_t setName[] = "\x05" "bench";
    for (auto _ : state) {
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        RecordDefinitionSet* list = nullptr;
        RecordDefinitionSet* set = nullptr;
        const int16_t status = ParseRecordDefinitionSetFromSource({.setName = setName, .handle = handle, .list = &list},
                                                                  &set, 0);
        benchmark::DoNotOptimize(status);
        FreeRecordDefinitionSets(&list);
        MemDisposeHandle(handle);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseOneLongDDFValue)->Arg(1 << 20)->Arg(4 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
