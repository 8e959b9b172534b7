// Side-by-side comparison of the data road with outside tools on one generated data file of 1,000,000 records of
// 12 comma-delimited fields (about 100 MB; 10,000 records in quick mode), run once and printed as one table:
//   - the index build (with the record-number section) against GNU sort of the same file on its key field
//     (LC_ALL=C sort -t, -k1,1, output to a file), both as child processes so that their peak memory is their own;
//   - 100,000 random lookups by key (10,000 in quick mode) through the loaded index (FindRecordByKey, then
//     ReadRecordFieldValue of one field, as a search or a filter reads values) against the same lookups in SQLite (the 12 fields in a table with an index on the key, one prepared
//     statement selecting the field by key), when SQLite was found at configure time;
//   - a full scan of records and fields (RecordScanner over the file, with the fastest byte classifier of this
//     processor and with the plain one) against wc -l of the file, in interleaved rounds (best of 15, of 3 in quick
//     mode), with the ratio of the best wall times and of the best CPU times, the spread of the rounds, the
//     machine's load before and after and whether the scan reached half of wc -l's rate; BM_ScanAgainstLineCount
//     runs this comparison alone;
//   - the peak memory of the build and the memory of the loaded index after the lookups.
// Ratios are "ours against the reference" in speed: above 1 we are faster. A step that fails on either side, or
// answers differ between the two sides, fails the benchmark (and so `make bench`).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if VELDSPINNER_HAVE_SQLITE
#include "bench/SqliteTable.h"
#endif

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VELDSPINNER_HAVE_CALLGRIND 1
#endif

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordLookup.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/MergePrefs.h"

extern char** environ;

namespace {

constexpr int kFields = 12;
constexpr int kLookedUpField = 7;  // 1-based

int Records() { return static_cast<int>(BenchSize(1'000'000, 10'000)); }
int Lookups() { return static_cast<int>(BenchSize(100'000, 10'000)); }
// Interleaved rounds of the scan against wc -l: on a shared machine a round is often slowed by others' work, so
// the best of many rounds is taken.
int ScanRounds() { return static_cast<int>(BenchSize(15, 3)); }
// The scan's goal: at least this share of wc -l's rate on the same file.
constexpr double kScanGoal = 0.5;
// The other goals: the index build this many times sort's speed, in at most this share of sort's peak memory,
// and lookups this many times SQLite's rate.
constexpr double kBuildGoal = 2.0;
constexpr double kBuildMemoryGoal = 0.1;
constexpr double kLookupGoal = 10.0;

// "met" or "not met" of a goal; "n/a" without a figure.
const char* Verdict(bool known, bool met) { return !known ? "n/a" : met ? "met" : "not met"; }

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A value of /proc/self/status in kB ("VmRSS", "VmHWM", "RssAnon", "RssFile"), -1 when absent.
long StatusKilobytes(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

std::string KeyText(uint32_t n)
{
    char key[16];
    std::snprintf(key, sizeof key, "K%07u", n);
    return key;
}

// The data file: record i has a key K0000000..K0999999 in shuffled order, then eleven fields of a letter and up
// to six digits. False when it could not be written whole.
bool WriteDataFile(const std::string& path, int records)
{
    std::vector<uint32_t> keys(static_cast<size_t>(records));
    std::iota(keys.begin(), keys.end(), 0u);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(20261216));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::vector<char> buffer(1 << 20);
    std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
    char line[256];
    bool written = true;
    for (int i = 0; i < records; ++i) {
        const uint32_t key = keys[static_cast<size_t>(i)];
        int n = std::snprintf(line, sizeof line, "K%07u", key);
        for (int f = 1; f < kFields; ++f) {
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ",%c%u", 'a' + f,
                               (key * 2654435761u + static_cast<uint32_t>(f) * 40503u) % 1'000'000u);
        }
        line[n++] = '\n';
        written = std::fwrite(line, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n) && written;
    }
    return std::fclose(out) == 0 && written;
}

// The best of a few runs (shortest time) of a step that answers a result with ok and seconds; a failed run
// ends the series.
template <typename Step>
auto BestOf(int runs, Step step)
{
    auto best = step();
    for (int i = 1; i < runs && best.ok; ++i) {
        auto next = step();
        if (!next.ok) return next;
        if (next.seconds < best.seconds) best = next;
    }
    return best;
}

struct BuildResult {
    ChildResult child;
    bool ok = false;  // child.ok, for BestOf
    double seconds = 0;
    long ownPeakKilobytes = -1;  // the build's peak after the child's inherited peak was reset, when possible
    long rssAtStartKilobytes = -1;
};

// Builds the index in a forked child, so that the child's peak resident memory is the build's.
BuildResult BuildInChild(RecordDefinition* definition, const std::string& indexPath, const std::string& dataPath)
{
    BuildResult result;
    int channel[2];
    if (pipe(channel) != 0) return result;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // Forget the peak inherited from the parent (kernel 4.0 and later); VmHWM then measures the build alone.
        bool reset = false;
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            reset = std::fputs("5", clear) >= 0;
            reset = std::fclose(clear) == 0 && reset;
        }
        long values[2] = {StatusKilobytes("VmRSS"), -1};
        AcquireResult code = AcquireResult::kReady;
        int16_t status = CreateBlankIndexFile(indexPath.c_str(), dataPath.c_str(), 0);
        status = BuildDataFileIndex(definition, indexPath.c_str(), true, false, false, &code, nullptr, status);
        if (reset) values[1] = StatusKilobytes("VmHWM");
        (void)!write(channel[1], values, sizeof values);
        _exit(status == 0 && code == AcquireResult::kReady ? 0 : 1);
    }
    close(channel[1]);
    if (pid < 0) {
        close(channel[0]);
        return result;
    }
    int status = 0;
    struct rusage usage {};
    const bool waited = wait4(pid, &status, 0, &usage) == pid;
    result.child.seconds = SecondsSince(start);
    long values[2] = {-1, -1};
    if (read(channel[0], values, sizeof values) != static_cast<ssize_t>(sizeof values)) values[0] = values[1] = -1;
    close(channel[0]);
    result.child.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.child.cpuSeconds = CpuSeconds(usage);
    result.child.peakKilobytes = usage.ru_maxrss;
    result.ok = result.child.ok;
    result.seconds = result.child.seconds;
    result.rssAtStartKilobytes = values[0];
    result.ownPeakKilobytes = values[1];
    return result;
}

struct ScanResult {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // the scanning thread's CPU time
    int64_t records = 0;
    int64_t fields = 0;
};

// The machine's load: the 1-minute average of /proc/loadavg, -1 when it cannot be read.
double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    if (!(in >> load)) return -1;
    return load;
}

double ThreadCpuSeconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ScanResult ScanFile(const std::string& dataPath, ByteClassifier classifier)
{
    ScanResult result;
    ScannerSetup setup{};
    setup.fieldDelimiter[0] = 1;
    setup.fieldDelimiter[1] = ',';
    setup.recordDelimiter[0] = 1;
    setup.recordDelimiter[1] = '\n';
    setup.keyField = 0;
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    DataFileByteSource source;
    if (source.Open(dataPath.c_str(), 0) != 0) return result;
    RecordScanner scanner(setup, source, classifier);
    RecordBatch batch;
    for (;;) {
        if (scanner.ScanRecords(batch, 0) != 0) return result;
        if (batch.Count() == 0) break;
        result.records += batch.Count();
        for (int32_t i = 0; i < batch.Count(); ++i) result.fields += batch.FieldCount(i);
    }
    result.seconds = SecondsSince(start);
    result.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    result.ok = true;
    return result;
}

// The full scan against wc -l of the same file, run in turns (wc -l, the classified scan, the scan a byte at a
// time) so that a passing load on the machine falls on all three alike; each keeps its shortest time and its
// shortest CPU time over the rounds. wc -l runs as a child process (its time includes starting it); the scan
// runs in this thread and includes opening the file.
struct ScanComparison {
    ChildResult wc;
    ScanResult scan;
    ScanResult plainScan;
    int rounds = 0;
    std::vector<double> ratios;  // of each round, wall time: wc -l's over the classified scan's
    double loadBefore = -1;      // the machine's load before the rounds and after them
    double loadAfter = -1;
};

ScanComparison CompareScanWithLineCount(const std::string& dataPath, int rounds)
{
    ScanComparison c;
    c.rounds = rounds;
    c.loadBefore = LoadAverage();
    for (int round = 0; round < rounds; ++round) {
        const ChildResult wc = RunBenchChild({"wc", "-l", dataPath});
        const ScanResult scan = ScanFile(dataPath, BestByteClassifier());
        const ScanResult plain = ScanFile(dataPath, ByteClassifier::kPlain);
        if (round == 0) {
            c.wc = wc;
            c.scan = scan;
            c.plainScan = plain;
        } else {
            c.wc.ok = c.wc.ok && wc.ok;
            c.wc.seconds = std::min(c.wc.seconds, wc.seconds);
            c.wc.cpuSeconds = std::min(c.wc.cpuSeconds, wc.cpuSeconds);
            for (auto [best, next] : {std::pair{&c.scan, &scan}, std::pair{&c.plainScan, &plain}}) {
                // Every round must work and count the same.
                best->ok = best->ok && next->ok && next->records == best->records && next->fields == best->fields;
                best->seconds = std::min(best->seconds, next->seconds);
                best->cpuSeconds = std::min(best->cpuSeconds, next->cpuSeconds);
            }
        }
        if (!c.wc.ok || !c.scan.ok || !c.plainScan.ok) break;
        if (scan.seconds > 0) c.ratios.push_back(wc.seconds / scan.seconds);
    }
    c.loadAfter = LoadAverage();
    return c;
}

// Prints the comparison's numbers: best wall and CPU times of each side, the ratios of the best wall times (the
// measure of the goal) and of the best CPU times (steadier on a loaded machine), and the spread of the rounds.
void PrintScanComparison(const ScanComparison& c, double megabytes)
{
    if (!c.wc.ok || !c.scan.ok || c.scan.seconds <= 0 || c.wc.seconds <= 0) {
        std::printf("  scan against wc -l: a step failed (wc -l %s, scan %s, a byte at a time %s)\n",
                    c.wc.ok ? "ok" : "failed", c.scan.ok ? "ok" : "failed", c.plainScan.ok ? "ok" : "failed");
        return;
    }
    std::vector<double> ratios = c.ratios;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    std::printf("  scan against wc -l, best of %d interleaved rounds: ours %.1f ms (CPU %.1f ms, %s), a byte at a "
                "time %.1f ms (CPU %.1f ms), wc -l %.1f ms (CPU %.1f ms)\n",
                c.rounds, c.scan.seconds * 1e3, c.scan.cpuSeconds * 1e3, ByteClassifierName(BestByteClassifier()),
                c.plainScan.seconds * 1e3, c.plainScan.cpuSeconds * 1e3, c.wc.seconds * 1e3, c.wc.cpuSeconds * 1e3);
    std::printf("  scan ratio: ours %.2f GB/s, wc -l %.2f GB/s: %.2f of wc -l's rate (best times; CPU times %.2f; "
                "rounds %.2f to %.2f, median %.2f)\n",
                megabytes / c.scan.seconds / 1000, megabytes / c.wc.seconds / 1000, c.wc.seconds / c.scan.seconds,
                c.scan.cpuSeconds > 0 ? c.wc.cpuSeconds / c.scan.cpuSeconds : 0, ratios.front(), ratios.back(),
                median);
    const double ratio = c.wc.seconds / c.scan.seconds;
    std::printf("  scan goal %.2f of wc -l's rate: %s (best times %.2f); machine load %.2f before the rounds, %.2f "
                "after\n",
                kScanGoal, ratio >= kScanGoal ? "met" : "not met", ratio, c.loadBefore, c.loadAfter);
}

// Starts or stops callgrind's counting when the benchmark runs under it (valgrind --tool=callgrind
// --instr-atstart=no): only the timed lookups of both sides are counted. Nothing otherwise.
void CountLookupInstructions(bool on)
{
#if VELDSPINNER_HAVE_CALLGRIND
    if (on) {
        CALLGRIND_START_INSTRUMENTATION;
    } else {
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#else
    (void)on;
#endif
}

// Adds a value's bytes into a running sum that depends on every byte and its place.
uint64_t SumValueBytes(uint64_t sum, const uint8_t* bytes, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) sum = sum * 31 + bytes[i];
    return sum;
}

struct LookupResult {
    bool ok = false;
    double seconds = 0;
    int64_t found = 0;
    int64_t valueBytes = 0;  // the lengths of the values, summed: both sides must agree
    uint64_t valueSum = 0;   // a sum over the values' bytes: each side reads every value it found, as a user does
    long faults = 0;         // page faults of the process during the timed lookups
};

// The page faults of the process so far (minor and major).
long PageFaultsSoFar()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

LookupResult LookUpThroughIndex(LoadedDataFileIndex* index, const std::vector<std::string>& keys)
{
    LookupResult result;
    auto session = std::make_unique<DataSourceSession>();
    std::memset(static_cast<void*>(session.get()), 0, sizeof(DataSourceSession));
    session->index = index;
    auto link = std::make_unique<ExtractionRecord>();
    std::memset(static_cast<void*>(link.get()), 0, sizeof(ExtractionRecord));
    PutText(link->field, "F" + std::to_string(kLookedUpField));
    uint8_t key[256];
    bool ok = true;
    FieldValueBuffer buffer;
    CountLookupInstructions(true);
    const long faultsBefore = PageFaultsSoFar();
    const auto start = Clock::now();
    for (const std::string& text : keys) {
        PutText(key, text);
        int32_t number = -1;
        bool found = false;
        if (FindRecordByKey(session.get(), key, nullptr, &number, &found, 0) != 0) {
            ok = false;
            break;
        }
        if (!found) continue;
        RecordRequest request;
        request.recordNumber = number;
        request.link = link.get();
        FieldValueView value;
        int16_t code = 0;
        if (ReadRecordFieldValue(session.get(), &request, false, buffer, &value, &code, 0) != 0) {
            ok = false;
            break;
        }
        if (code == kFieldValueFound) {
            ++result.found;
            result.valueBytes += value.length;
            result.valueSum = SumValueBytes(result.valueSum, value.bytes, value.length);
        }
    }
    result.seconds = SecondsSince(start);
    result.faults = PageFaultsSoFar() - faultsBefore;
    CountLookupInstructions(false);
    result.ok = ok;
    return result;
}

// The index loaded as a session loads it, then the lookups through it: the load is the user's time as well, so
// it is timed (and its page faults counted) beside the lookups.
struct LoadAndLookups {
    bool loaded = false;
    double loadSeconds = 0;
    long loadFaults = 0;
    LookupResult lookups;
    long anonKilobytes = 0;  // resident memory the loaded index added by the end of the lookups
    long fileKilobytes = 0;
};

LoadAndLookups LoadAndLookUp(const std::string& indexPath, const RecordDefinition* definition,
                             const std::vector<std::string>& keys)
{
    LoadAndLookups result;
    const long anonBefore = StatusKilobytes("RssAnon");
    const long fileBefore = StatusKilobytes("RssFile");
    const long faultsBefore = PageFaultsSoFar();
    const auto start = Clock::now();
    LoadedDataFileIndex* index = nullptr;
    result.loaded = LoadDataFileIndex(indexPath.c_str(), definition, &index, 0) == 0 && index != nullptr;
    result.loadSeconds = SecondsSince(start);
    result.loadFaults = PageFaultsSoFar() - faultsBefore;
    if (result.loaded) result.lookups = LookUpThroughIndex(index, keys);
    result.anonKilobytes = StatusKilobytes("RssAnon") - anonBefore;
    result.fileKilobytes = StatusKilobytes("RssFile") - fileBefore;
    FreeDataFileIndex(&index);
    return result;
}

void PrintLoadAndLookups(const LoadAndLookups& ours, int lookups)
{
    const double total = ours.loadSeconds + ours.lookups.seconds;
    std::printf("  index load %.1f ms (%ld page faults), %d lookups %.1f ms (%ld page faults, %.2f us a lookup); "
                "load and lookups together %.0f /s\n",
                ours.loadSeconds * 1e3, ours.loadFaults, lookups, ours.lookups.seconds * 1e3, ours.lookups.faults,
                lookups > 0 ? ours.lookups.seconds * 1e6 / lookups : 0.0, total > 0 ? lookups / total : 0.0);
}

#if VELDSPINNER_HAVE_SQLITE
// The timed lookups of the SQLite side, through one prepared statement.
LookupResult RunSQLiteLookups(sqlite3_stmt* statement, const std::vector<std::string>& keys)
{
    LookupResult result;
    result.ok = true;
    CountLookupInstructions(true);
    const auto start = Clock::now();
    for (const std::string& key : keys) {
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            ++result.found;
            const auto* text = sqlite3_column_text(statement, 0);
            const int length = sqlite3_column_bytes(statement, 0);
            result.valueBytes += length;
            result.valueSum = SumValueBytes(result.valueSum, text, length);
        } else if (step != SQLITE_DONE) {
            result.ok = false;
            break;
        }
        sqlite3_reset(statement);
    }
    result.seconds = SecondsSince(start);
    CountLookupInstructions(false);
    return result;
}

// Loads the data file into a table of 12 text columns with an index on the key (not timed), then runs the
// lookups through one prepared statement.
LookupResult LookUpThroughSQLite(const std::string& databasePath, const std::string& dataPath,
                                 const std::vector<std::string>& keys, double* loadSeconds)
{
    LookupResult result;
    std::filesystem::remove(databasePath);
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    const auto loadStart = Clock::now();
    bool ok = LoadCommaSeparatedIntoSQLite(db, dataPath, kFields) &&
              sqlite3_exec(db, "CREATE INDEX t_key ON t(f1)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    *loadSeconds = SecondsSince(loadStart);
    const std::string select = "SELECT f" + std::to_string(kLookedUpField) + " FROM t WHERE f1=?";
    ok = ok && sqlite3_prepare_v2(db, select.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    if (ok) result = RunSQLiteLookups(statement, keys);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::filesystem::remove(databasePath);
    result.ok = ok && result.ok;
    return result;
}
#endif

void PrintRow(const char* what, const std::string& ours, const std::string& reference, double ratio)
{
    char ratioText[32] = "n/a";
    if (ratio > 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    std::printf("  %-40s %-22s %-26s %s\n", what, ours.c_str(), reference.c_str(), ratioText);
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void RunComparison(benchmark::State& state, const std::filesystem::path& folder)
{
    // The folder is the host's roaming folder: the engine's index-files folder lies inside it, where the index is
    // written; the data file, the sorted copy and the SQLite database lie beside.
    BenchHost host(folder);
    const int records = Records();
    const int lookups = Lookups();
    const std::string dataPath = (folder / "data.txt").string();
    const std::string sortedPath = (folder / "sorted.txt").string();

    std::vector<std::string> fieldNames;
    for (int f = 0; f < kFields; ++f) fieldNames.push_back("F" + std::to_string(f + 1));
    const auto definition = StartIndexEngine("Comparison", RecordDelimiter::kLF, fieldNames, "F1");
    const std::string indexPath = BenchIndexPath(*definition);
    if (indexPath.empty()) {
        FailBench(state, "no index path in the index-files folder");
        ShutDownDataSourceEngine(0);
        return;
    }
    if (!WriteDataFile(dataPath, records)) {
        FailBench(state, "the data file could not be written");
        ShutDownDataSourceEngine(0);
        return;
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(dataPath)) / 1e6;

    for (auto _ : state) {
        // The file has just been written: both sides read it from the page cache.
        // Each timed comparison is the best of three runs on both sides.
        const BuildResult build = BestOf(3, [&] { return BuildInChild(definition.get(), indexPath, dataPath); });
        const ChildResult sort =
            BestOf(3, [&] { return RunBenchChild({"sort", "-t", ",", "-k1,1", "-o", sortedPath, dataPath}); });
        std::filesystem::remove(sortedPath);
        const ScanComparison scanned = CompareScanWithLineCount(dataPath, ScanRounds());
        const ChildResult& wc = scanned.wc;
        const ScanResult& scan = scanned.scan;
        const ScanResult& plainScan = scanned.plainScan;

        std::mt19937 random(7);
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(lookups));
        for (int i = 0; i < lookups; ++i) keys.push_back(KeyText(random() % static_cast<uint32_t>(records)));

        LoadAndLookups loadedAndLookedUp;
        if (build.ok) loadedAndLookedUp = LoadAndLookUp(indexPath, definition.get(), keys);
        const bool loaded = loadedAndLookedUp.loaded;
        const LookupResult& ours = loadedAndLookedUp.lookups;

        LookupResult theirs;
        double sqliteLoadSeconds = 0;
#if VELDSPINNER_HAVE_SQLITE
        theirs = LookUpThroughSQLite((folder / "comparison.db").string(), dataPath, keys, &sqliteLoadSeconds);
#endif

        std::printf("\nData-source comparison (build and sort: best of 3 runs; scan and wc -l: best of %d interleaved "
                    "rounds): %d records of %d fields, %.1f MB (%s)\n",
                    ScanRounds(), records, kFields, megabytes, dataPath.c_str());
        std::printf("  %-40s %-22s %-26s %s\n", "", "ours", "reference", "speed ratio (>1: ours faster)");
        PrintRow("index build vs LC_ALL=C sort -t, -k1,1", build.child.ok ? Format("%.2f s", build.child.seconds) : "failed",
                 sort.ok ? Format("%.2f s", sort.seconds) : "failed",
                 build.child.ok && sort.ok ? sort.seconds / build.child.seconds : 0);
        const double oursRate = ours.ok && ours.seconds > 0 ? lookups / ours.seconds : 0;
        const double theirRate = theirs.ok && theirs.seconds > 0 ? lookups / theirs.seconds : 0;
        const std::string lookupsRow = std::to_string(lookups) + " lookups by key vs SQLite";
        PrintRow(lookupsRow.c_str(), ours.ok ? Format("%.0f /s", oursRate) : "failed",
#if VELDSPINNER_HAVE_SQLITE
                 theirs.ok ? Format("%.0f /s", theirRate) : "failed",
#else
                 "n/a (SQLite not found)",
#endif
                 oursRate > 0 && theirRate > 0 ? oursRate / theirRate : 0);
        const double scanRate = scan.ok && scan.seconds > 0 ? megabytes / scan.seconds : 0;
        const double wcRate = wc.ok && wc.seconds > 0 ? megabytes / wc.seconds : 0;
        PrintRow("full scan (records, fields) vs wc -l", scan.ok ? Format("%.0f MB/s", scanRate) : "failed",
                 wc.ok ? Format("%.0f MB/s", wcRate) : "failed", scanRate > 0 && wcRate > 0 ? scanRate / wcRate : 0);
        const double plainRate = plainScan.ok && plainScan.seconds > 0 ? megabytes / plainScan.seconds : 0;
        PrintRow("  the same, a byte at a time, vs wc -l", plainScan.ok ? Format("%.0f MB/s", plainRate) : "failed",
                 wc.ok ? Format("%.0f MB/s", wcRate) : "failed",
                 plainRate > 0 && wcRate > 0 ? plainRate / wcRate : 0);
        PrintRow("peak memory of the build vs sort",
                 build.ownPeakKilobytes >= 0 ? Format("%.1f MB", build.ownPeakKilobytes / 1024.0)
                                             : Format("%.1f MB (maxrss)", build.child.peakKilobytes / 1024.0),
                 sort.ok ? Format("%.1f MB", sort.peakKilobytes / 1024.0) : "failed", 0);
        std::printf("  build child: resident %.1f MB at its start (inherited), ru_maxrss %.1f MB; CPU time %.2f s "
                    "(build, one thread) against %.2f s (sort, all its threads)\n",
                    build.rssAtStartKilobytes / 1024.0, build.child.peakKilobytes / 1024.0, build.child.cpuSeconds,
                    sort.cpuSeconds);
        std::printf("  loaded index after the lookups: +%.1f MB anonymous, +%.1f MB file pages mapped and touched\n",
                    loadedAndLookedUp.anonKilobytes / 1024.0, loadedAndLookedUp.fileKilobytes / 1024.0);
        PrintLoadAndLookups(loadedAndLookedUp, lookups);
        std::printf("  scan: %lld records, %lld fields; lookups found %lld (ours) / %lld (SQLite), value bytes %lld / "
                    "%lld; SQLite load and index %.1f s (not compared)\n",
                    static_cast<long long>(scan.records), static_cast<long long>(scan.fields),
                    static_cast<long long>(ours.found), static_cast<long long>(theirs.found),
                    static_cast<long long>(ours.valueBytes), static_cast<long long>(theirs.valueBytes),
                    sqliteLoadSeconds);
        PrintScanComparison(scanned, megabytes);
        const double buildSpeed = build.child.ok && sort.ok && build.child.seconds > 0 ? sort.seconds / build.child.seconds : 0;
        // The build's own memory: its peak above what the child held when it started (the pages it shares with
        // this process, which in a full run holds what earlier benchmarks left); without the reset, its maxrss.
        const double buildPeak = build.ownPeakKilobytes >= 0 && build.rssAtStartKilobytes >= 0
                                     ? build.ownPeakKilobytes - build.rssAtStartKilobytes
                                     : build.child.peakKilobytes;
        const double memoryShare = sort.ok && sort.peakKilobytes > 0 ? buildPeak / sort.peakKilobytes : 0;
        const double lookupSpeed = oursRate > 0 && theirRate > 0 ? oursRate / theirRate : 0;
        std::printf("  build goal %.1f times sort's speed: %s (%.2f); build memory goal at most %.2f of sort's peak: %s "
                    "(%.3f: %.1f MB above its start; the build's own buffers are bounded by %.1f MB); lookup goal %.0f "
                    "times SQLite's rate: %s (%.2f)\n",
                    kBuildGoal, Verdict(buildSpeed > 0, buildSpeed >= kBuildGoal), buildSpeed, kBuildMemoryGoal,
                    Verdict(memoryShare > 0, memoryShare <= kBuildMemoryGoal), memoryShare, buildPeak / 1024.0,
                    static_cast<double>(DataFileIndexBuildMemoryBound(GetDataFileIndexBuildLimits())) / (1 << 20),
                    kLookupGoal, Verdict(lookupSpeed > 0, lookupSpeed >= kLookupGoal), lookupSpeed);
        std::printf("\n");
        std::fflush(stdout);

        // Every step must have worked on both sides, and the two sides must agree on what they found. The file
        // ends with a line end, so the scan finds one last record of one empty field after the data.
        std::vector<std::string> failed;
        if (!build.ok) failed.push_back("index build");
        if (build.ok && !loaded) failed.push_back("index load");
        if (!sort.ok) failed.push_back("sort");
        if (!wc.ok) failed.push_back("wc -l");
        if (!scan.ok) failed.push_back("scan");
        else if (scan.records != records + 1 || scan.fields != static_cast<int64_t>(records) * kFields + 1)
            failed.push_back("scan counts");
        if (!plainScan.ok || plainScan.records != scan.records || plainScan.fields != scan.fields)
            failed.push_back("scan a byte at a time");
        if (build.ok && (!ours.ok || ours.found != lookups)) failed.push_back("lookups");
#if VELDSPINNER_HAVE_SQLITE
        if (!theirs.ok) failed.push_back("SQLite lookups");
        else if (ours.ok && (theirs.found != ours.found || theirs.valueBytes != ours.valueBytes ||
                                    theirs.valueSum != ours.valueSum))
            failed.push_back("lookups differ from SQLite");
#endif
        if (!failed.empty()) {
            std::string what = "data-source comparison:";
            for (const std::string& step : failed) what += " " + step + ";";
            what.pop_back();
            FailBench(state, what);
        }
        state.counters["build_s"] = build.child.seconds;
        state.counters["sort_s"] = sort.seconds;
        state.counters["lookups_per_s"] = oursRate;
        state.counters["sqlite_lookups_per_s"] = theirRate;
        state.counters["scan_MBps"] = scanRate;
        state.counters["plain_scan_MBps"] = plainRate;
        state.counters["wc_MBps"] = wcRate;
    }
    ShutDownDataSourceEngine(0);
}

void BM_DataSourceComparison(benchmark::State& state)
{
    // The host writes its workspace file into the folder when it shuts down, before the folder is removed.
    const BenchScratchFolder scratch("comparison");
    RunComparison(state, scratch.Path());
}
BENCHMARK(BM_DataSourceComparison)->Iterations(1)->Unit(benchmark::kSecond);

// The scan against wc -l alone, on the same file as the comparison's, to be run by itself
// (--benchmark_filter=ScanAgainstLineCount) while the scanner is worked on.
void BM_ScanAgainstLineCount(benchmark::State& state)
{
    const BenchScratchFolder scratch("scan-against-wc");
    const int records = Records();
    const std::string dataPath = (scratch.Path() / "data.txt").string();
    if (!WriteDataFile(dataPath, records)) {
        FailBench(state, "the data file could not be written");
        return;
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(dataPath)) / 1e6;
    for (auto _ : state) {
        const ScanComparison c = CompareScanWithLineCount(dataPath, ScanRounds());
        std::printf("\nFull scan against wc -l: %d records of %d fields, %.1f MB\n", records, kFields, megabytes);
        PrintScanComparison(c, megabytes);
        std::printf("\n");
        std::fflush(stdout);
        if (!c.wc.ok) FailBench(state, "wc -l failed");
        else if (!c.scan.ok || c.scan.records != records + 1 ||
                 c.scan.fields != static_cast<int64_t>(records) * kFields + 1)
            FailBench(state, "the scan failed or counted otherwise");
        else if (!c.plainScan.ok || c.plainScan.records != c.scan.records || c.plainScan.fields != c.scan.fields)
            FailBench(state, "the scan a byte at a time failed or counted otherwise");
        state.counters["scan_ms"] = c.scan.seconds * 1e3;
        state.counters["wc_ms"] = c.wc.seconds * 1e3;
        state.counters["ratio"] = c.scan.seconds > 0 ? c.wc.seconds / c.scan.seconds : 0;
        state.counters["cpu_ratio"] = c.scan.cpuSeconds > 0 ? c.wc.cpuSeconds / c.scan.cpuSeconds : 0;
    }
}
BENCHMARK(BM_ScanAgainstLineCount)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lookups against SQLite alone, on the same file as the comparison's, to be run by itself
// (--benchmark_filter=LookupsAgainstSQLite) while the lookups are worked on; under callgrind
// (--instr-atstart=no) only the two timed series of lookups are counted.
void BM_LookupsAgainstSQLite(benchmark::State& state)
{
    const BenchScratchFolder scratch("lookups-against-sqlite");
    BenchHost host(scratch.Path());
    const int records = Records();
    const int lookups = Lookups();
    const std::string dataPath = (scratch.Path() / "data.txt").string();
    std::vector<std::string> fieldNames;
    for (int f = 0; f < kFields; ++f) fieldNames.push_back("F" + std::to_string(f + 1));
    const auto definition = StartIndexEngine("Lookups", RecordDelimiter::kLF, fieldNames, "F1");
    const std::string indexPath = BenchIndexPath(*definition);
    if (indexPath.empty() || !WriteDataFile(dataPath, records)) {
        FailBench(state, indexPath.empty() ? "no index path in the index-files folder"
                                           : "the data file could not be written");
        ShutDownDataSourceEngine(0);
        return;
    }
    for (auto _ : state) {
        const BuildResult build = BuildInChild(definition.get(), indexPath, dataPath);
        std::mt19937 random(7);
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(lookups));
        for (int i = 0; i < lookups; ++i) keys.push_back(KeyText(random() % static_cast<uint32_t>(records)));
        LoadAndLookups loadedAndLookedUp;
        if (build.ok) loadedAndLookedUp = LoadAndLookUp(indexPath, definition.get(), keys);
        const bool loaded = loadedAndLookedUp.loaded;
        const LookupResult& ours = loadedAndLookedUp.lookups;
        LookupResult theirs;
#if VELDSPINNER_HAVE_SQLITE
        double loadSeconds = 0;
        theirs = LookUpThroughSQLite((scratch.Path() / "lookups.db").string(), dataPath, keys, &loadSeconds);
#endif
        const double oursRate = ours.ok && ours.seconds > 0 ? lookups / ours.seconds : 0;
        const double theirRate = theirs.ok && theirs.seconds > 0 ? lookups / theirs.seconds : 0;
        const double speed = oursRate > 0 && theirRate > 0 ? oursRate / theirRate : 0;
        std::printf("\nLookups by key against SQLite: %d lookups in %d records: ours %.0f /s, SQLite %.0f /s; "
                    "lookup goal %.0f times SQLite's rate: %s (%.2f)\n",
                    lookups, records, oursRate, theirRate, kLookupGoal, Verdict(speed > 0, speed >= kLookupGoal),
                    speed);
        PrintLoadAndLookups(loadedAndLookedUp, lookups);
        std::printf("  loaded index after the lookups: +%.1f MB anonymous, +%.1f MB file pages mapped and touched\n\n",
                    loadedAndLookedUp.anonKilobytes / 1024.0, loadedAndLookedUp.fileKilobytes / 1024.0);
        std::fflush(stdout);
        if (!loaded || !ours.ok || ours.found != lookups) FailBench(state, "the lookups through the index failed");
#if VELDSPINNER_HAVE_SQLITE
        else if (!theirs.ok || theirs.found != ours.found || theirs.valueBytes != ours.valueBytes ||
                 theirs.valueSum != ours.valueSum)
            FailBench(state, "the SQLite lookups failed or differ from ours");
#endif
        state.counters["lookups_per_s"] = oursRate;
        state.counters["sqlite_lookups_per_s"] = theirRate;
        state.counters["ratio"] = speed;
    }
    ShutDownDataSourceEngine(0);
}
BENCHMARK(BM_LookupsAgainstSQLite)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
