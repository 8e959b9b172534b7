// A variable link's data for a record as scripts and drivers ask for it: request 1208 sent to Lumenfield's request
// entry, record after record in random order, over a data file of 200,000 records of 12 comma-delimited fields
// (2,000 records and as many lookups in quick mode), against the same lookups in SQLite (the 12 fields in a
// table, one prepared statement selecting the field by row number), when SQLite was found at configure time. The
// data source is opened (and its index built) before the clock starts, as the first request of a script does;
// each request then counts the records, looks the value up and hands it out in a block of the memory service,
// which the benchmark frees as a sender does. Both sides must find the same values; a failed request fails the
// benchmark.
//
//   build/bin/veldspinner_bench --benchmark_filter=LinkDataRequest
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#if VELDSPINNER_HAVE_SQLITE
#include "bench/SqliteTable.h"
#endif

#include "bench/BenchSupport.h"
#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"
#include "host/root/Host.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/MergeModuleRequests.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFields = 12;
constexpr int kLookedUpField = 7;  // 1-based

int Records() { return static_cast<int>(BenchSize(200'000, 2'000)); }
int Lookups() { return static_cast<int>(BenchSize(100'000, 2'000)); }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Record n (from 1): the key K<n> and eleven fields of a letter and a number.
bool WriteDataFile(const std::string& path, int records)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool written = true;
    char line[256];
    for (int r = 1; r <= records; ++r) {
        int n = std::snprintf(line, sizeof line, "K%07d", r);
        for (int f = 1; f < kFields; ++f)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ",%c%u", 'a' + f,
                               (static_cast<uint32_t>(r) * 2654435761u + static_cast<uint32_t>(f) * 40503u) % 1'000'000u);
        line[n++] = '\n';
        written = std::fwrite(line, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n) && written;
    }
    return std::fclose(out) == 0 && written;
}

// The current definition "Lookups" over the data file, with a link "F7" to its seventh field.
class LinkDataSetup {
public:
    explicit LinkDataSetup(const std::string& dataPath)
    {
        std::vector<std::string> fields;
        for (int f = 1; f <= kFields; ++f) fields.push_back("F" + std::to_string(f));
        const std::string linked = "F" + std::to_string(kLookedUpField);
        fReady = StartEngineWithCurrentDefinition("Lookups", RecordDelimiter::kLF, fields, {{linked, linked}}, dataPath) !=
                 nullptr;
    }
    ~LinkDataSetup()
    {
        ShutDownDataSourceEngine(0);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    }
    bool Ready() const { return fReady; }

private:
    bool fReady = false;
};

struct LookupResult {
    bool ok = false;
    double seconds = 0;
    int64_t found = 0;
    int64_t valueBytes = 0;
};

// One request 1208 for the record, as a script sends it; false when it failed. The value's length is added up.
bool AskLinkData(int32_t record, LookupResult& result)
{
    static const uint8_t kLinkName[] = {2, 'F', '0' + kLookedUpField};
    uint8_t reply[kLongReplyAreaSize] = {};
    uint8_t arguments[kArgumentAreaSize] = {};
    Ptr data = nullptr;
    int32_t length = 0;
    EncodeLumenfieldArguments(
        GetLinkDataRequest{.recordNumber = &record, .linkName = kLinkName, .data = &data, .length = &length},
        arguments);
    ModuleRequestBlock block{};
    block.selector = SelectorNumber(GetLinkDataRequest::kSelector);
    block.replyArea = reply;
    block.argumentArea = arguments;
    HandleMergeModuleMessage(&block);
    const bool ok = block.status == 0 && GetAreaInt32(reply, kMergeReplyResultOffset) == 0;
    if (data) {
        ++result.found;
        result.valueBytes += length;
        MemDisposePtr(data);
    }
    return ok;
}

LookupResult LookUpThroughRequests(const std::vector<int32_t>& records)
{
    LookupResult result;
    const auto start = Clock::now();
    for (const int32_t record : records)
        if (!AskLinkData(record, result)) return result;
    result.seconds = SecondsSince(start);
    result.ok = true;
    return result;
}

#if VELDSPINNER_HAVE_SQLITE
// Loads the data file into a table of 12 text columns, one row a record in file order (not timed), then runs the
// lookups by row number through one prepared statement.
LookupResult LookUpThroughSQLite(const std::string& databasePath, const std::string& dataPath,
                                 const std::vector<int32_t>& records)
{
    LookupResult result;
    std::filesystem::remove(databasePath);
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    bool ok = LoadCommaSeparatedIntoSQLite(db, dataPath, kFields);
    sqlite3_stmt* statement = nullptr;
    const std::string select = "SELECT f" + std::to_string(kLookedUpField) + " FROM t WHERE rowid=?";
    ok = ok && sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        const auto start = Clock::now();
        for (const int32_t record : records) {
            sqlite3_bind_int(statement, 1, record);
            const int step = sqlite3_step(statement);
            if (step == SQLITE_ROW) {
                ++result.found;
                result.valueBytes += sqlite3_column_bytes(statement, 0);
            } else if (step != SQLITE_DONE) {
                ok = false;
                break;
            }
            sqlite3_reset(statement);
        }
        result.seconds = SecondsSince(start);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::filesystem::remove(databasePath);
    result.ok = ok;
    return result;
}
#endif

void BM_LinkDataRequestAgainstSQLite(benchmark::State& state)
{
    const BenchScratchFolder scratch("linkdata");
    BenchHost host(scratch.Path(), &LumenfieldPlugIn());
    const int records = Records();
    const int lookups = Lookups();
    const std::string dataPath = (scratch.Path() / "data.txt").string();
    if (!WriteDataFile(dataPath, records)) return FailBench(state, "the data file could not be written");
    LinkDataSetup setup(dataPath);
    if (!setup.Ready()) return FailBench(state, "the record definition could not be set up");
    // The first request opens the data source and builds its index, as a script's first request does.
    LookupResult warmUp;
    if (!AskLinkData(1, warmUp) || warmUp.found != 1) return FailBench(state, "the first request found no data");

    std::mt19937 random(1208);
    std::vector<int32_t> asked(static_cast<size_t>(lookups));
    for (int32_t& record : asked) record = static_cast<int32_t>(random() % static_cast<uint32_t>(records)) + 1;

    for (auto _ : state) {
        const LookupResult ours = LookUpThroughRequests(asked);
        LookupResult theirs;
#if VELDSPINNER_HAVE_SQLITE
        theirs = LookUpThroughSQLite((scratch.Path() / "linkdata.db").string(), dataPath, asked);
#endif
        const double oursRate = ours.ok && ours.seconds > 0 ? lookups / ours.seconds : 0;
        const double theirRate = theirs.ok && theirs.seconds > 0 ? lookups / theirs.seconds : 0;
        std::printf("\nRequest 1208 against SQLite: %d lookups by record number over %d records of %d fields\n",
                    lookups, records, kFields);
        std::printf("  request 1208 (count, look up, hand out a block): %.0f /s; SQLite by rowid: %s; ratio %s "
                    "(>1: ours faster)\n",
                    oursRate, theirs.ok ? std::to_string(static_cast<long long>(theirRate)).append(" /s").c_str()
                                        : "n/a",
                    oursRate > 0 && theirRate > 0 ? std::to_string(oursRate / theirRate).c_str() : "n/a");
        std::printf("  found %lld (ours) / %lld (SQLite), value bytes %lld / %lld\n\n",
                    static_cast<long long>(ours.found), static_cast<long long>(theirs.found),
                    static_cast<long long>(ours.valueBytes), static_cast<long long>(theirs.valueBytes));
        std::fflush(stdout);
        if (!ours.ok || ours.found != lookups) FailBench(state, "a request 1208 failed or found no data");
#if VELDSPINNER_HAVE_SQLITE
        else if (!theirs.ok) FailBench(state, "the SQLite lookups failed");
        else if (theirs.found != ours.found || theirs.valueBytes != ours.valueBytes)
            FailBench(state, "the requests' values differ from SQLite's");
#endif
        state.counters["requests_per_s"] = oursRate;
        state.counters["sqlite_lookups_per_s"] = theirRate;
    }
}
BENCHMARK(BM_LinkDataRequestAgainstSQLite)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
