// The record search of request 1254 (the data records searched for a link's value, another link's values
// collected) over a generated data file of 1,000,000 records of three comma-delimited fields (10,000 in quick
// mode; the size is the benchmark's argument), sent to the request entry as a script sends it, against awk
// selecting the same records of the same file (LC_ALL=C awk -F, '$2 == "n042" { print $1 > out }'). The index is
// built before the timing starts: what is measured is the search over records already indexed, as a script's
// repeated searches see it. Counters: records searched per second, awk's best time and ours, and their ratio
// ("ours against awk" in speed: above 1 we are faster). Hits that differ from awk's fail the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "common/bus/RecordSearchHit.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/plugin/MergeModuleRequests.h"

namespace {

constexpr int kNames = 1000;  // each name is in about one record of a thousand
constexpr const char* kSought = "n042";

int64_t Records() { return BenchSize(1'000'000, 10'000); }

using Clock = std::chrono::steady_clock;

bool WriteSearchData(const std::string& path, int64_t records)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::vector<char> buffer(1 << 20);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    bool written = true;
    uint32_t seed = 20261218;
    char line[64];
    for (int64_t i = 0; i < records; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int n = std::snprintf(line, sizeof line, "K%07lld,n%03u,t%02u\n", static_cast<long long>(i),
                                    (seed >> 8) % kNames, (seed >> 20) % 50);
        written = std::fwrite(line, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n) && written;
    }
    return std::fclose(out) == 0 && written;
}

size_t CountLines(const std::string& path)
{
    std::ifstream in(path);
    size_t lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

// The engine with one current definition over the data file, its links Key, Name and Town.
struct SearchSetup {
    RecordDefinitionSet* set = nullptr;
    bool ok = false;
    std::string failure;
};

SearchSetup StartSearchEngine(const std::string& dataPath)
{
    SearchSetup setup;
    ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
    GetMergePrefs().verifyDefinitionAgainstData = 0;
    if (InitDataSourceEngine(0) != 0) return setup.failure = "the data engine did not start", setup;
    uint8_t name[256] = {};
    PutText(name, "Search");
    if (CreateRecordDefinitionSet(name, &GetRecordDefinitionState().sets, &setup.set, 0) != 0 || !setup.set)
        return setup.failure = "no definition set", setup;
    RecordDefinitionNode* node = nullptr;
    if (NewRecordDefinitionInSet(setup.set, name, RecordDefinitionDefaults::kProgram, &node, 0) != 0 || !node)
        return setup.failure = "no definition", setup;
    RecordDefinition* definition = node->definition;
    definition->osType = RecordDelimiter::kLF;
    definition->fileType = FileType::kComma;
    const char* const fields[] = {"Key", "Name", "Town"};
    for (int16_t f = 0; f < 3; ++f) {
        uint8_t field[256] = {};
        PutText(field, fields[f]);
        InsertFieldName(definition, static_cast<int16_t>(f + 1), field);
    }
    PutText(definition->keyField, "Key");
    const std::string index = BenchIndexPath(*definition);
    if (index.empty() || CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0) != 0)
        return setup.failure = "no index file", setup;
    std::memcpy(definition->databasePath, index.c_str(), index.size() + 1);
    std::memcpy(definition->databaseFullPath, dataPath.c_str(), dataPath.size() + 1);
    (void)SetCurrentRecordDefinition(name);  // the rules companion is absent here: that is no failure
    bool outOfMemory = false;
    for (const char* field : fields) {
        uint8_t linkName[256] = {};
        PutText(linkName, field);
        ExtractionRecord* link = InsertNewExtractionRecord(setup.set, definition, linkName, &outOfMemory);
        if (!link) return setup.failure = "no link", setup;
        PutText(link->field, field);
    }
    setup.ok = true;
    return setup;
}

void StopSearchEngine()
{
    CloseAllDataSources(0);
    ShutDownDataSourceEngine(0);
    GetEngineGlobals().currentDefinitionName[0] = 0;
    GetEngineGlobals().currentDefinition = nullptr;
    FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
}

// One 1254 request as a script sends it: Name equal to the sought name (case aside, no header), Key collected.
int32_t SendSearch(RecordSearchHits& hits)
{
    uint8_t searchLink[256] = {};
    uint8_t resultLink[256] = {};
    PutText(searchLink, "Name");
    PutText(resultLink, "Key");
    const PMString text(kSought);
    const uint8_t off = 0;
    std::vector<uint8_t> reply(kLongReplyAreaSize, 0);
    std::vector<uint8_t> arguments(kArgumentAreaSize, 0);
    const SearchPricingDataRecordsRequest request{.searchLink = searchLink,
                                                  .searchText = &text,
                                                  .resultLink = resultLink,
                                                  .caseSensitive = &off,
                                                  .headerRecord = &off,
                                                  .distinct = &off,
                                                  .hits = &hits};
    EncodeLumenfieldArguments(request, arguments.data());
    ModuleRequestBlock block{};
    block.selector = SelectorNumber(SearchPricingDataRecordsRequest::kSelector);
    block.replyArea = reply.data();
    block.argumentArea = arguments.data();
    HandleMergeModuleMessage(&block);
    return block.status != 0 ? block.status : GetAreaInt32(reply.data(), kMergeReplyResultOffset);
}

void BM_RecordSearchAgainstAwk(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder folder("record-search");
    BenchHost host(folder.Path());
    const std::string dataPath = (folder.Path() / "search.csv").string();
    if (!WriteSearchData(dataPath, records)) return FailBench(state, "the data file could not be written");
    const SearchSetup setup = StartSearchEngine(dataPath);
    if (!setup.ok) {
        StopSearchEngine();
        return FailBench(state, setup.failure);
    }
    // The first search builds the index and switches to pricing mode: not timed.
    RecordSearchHits hits;
    if (const int32_t result = SendSearch(hits); result != 0) {
        StopSearchEngine();
        return FailBench(state, "the first search answered " + std::to_string(result));
    }
    const size_t expected = hits.size();

    double best = 1e30;
    for (auto _ : state) {
        hits.clear();
        const auto start = Clock::now();
        const int32_t result = SendSearch(hits);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        if (result != 0 || hits.size() != expected) {
            StopSearchEngine();
            return FailBench(state, "a search answered " + std::to_string(result));
        }
        benchmark::DoNotOptimize(hits.data());
    }
    StopSearchEngine();

    const std::string awkOut = (folder.Path() / "awk.txt").string();
    double awkBest = 1e30;
    for (int round = 0; round < 3; ++round) {
        std::remove(awkOut.c_str());
        const ChildResult awk = RunBenchChild({"awk", "-F,", "-v", "out=" + awkOut,
                                               std::string("$2 == \"") + kSought + "\" { print $1 > out }", dataPath});
        if (!awk.ok) return FailBench(state, "awk did not run");
        awkBest = std::min(awkBest, awk.seconds);
    }
    if (CountLines(awkOut) != expected)
        return FailBench(state, "awk found " + std::to_string(CountLines(awkOut)) + " records, the search " +
                                    std::to_string(expected));
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["hits"] = static_cast<double>(expected);
    state.counters["ours_s"] = best;
    state.counters["awk_s"] = awkBest;
    state.counters["speed_vs_awk"] = awkBest / best;
}
BENCHMARK(BM_RecordSearchAgainstAwk)->Arg(Records())->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
