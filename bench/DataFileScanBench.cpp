// Benchmarks of the data-file scanner alone over text in memory (32 MB; 1 MB in quick mode), in three shapes:
// short comma-delimited fields, long text fields, and fields in double quotes with delimiters, line ends and
// doubled quotes inside; then over the short-field text written to a file, as the index build reads it. Each
// counts the records and fields it found against what the text holds. For scale, the same text's line ends are
// counted the way wc -l counts them, read through a buffer of the scanner's size. The shapes are numbered 0
// (short fields), 1 (long fields) and 2 (quoted fields) in the benchmarks' names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "main/datasource/DataFileReader.h"

namespace {

enum Shape : int { kShortFields, kLongFields, kQualifiedFields };

constexpr int kFieldsPerRecord = 12;

// Text of at least `bytes` bytes of whole LF-ended records of the shape; *records receives their count.
std::string MakeText(Shape shape, size_t bytes, int64_t* records)
{
    std::mt19937 random(99);
    std::string text;
    text.reserve(bytes + 1024);
    *records = 0;
    while (text.size() < bytes) {
        for (int f = 0; f < kFieldsPerRecord; ++f) {
            if (f > 0) text += ',';
            const unsigned value = random() % 1'000'000u;
            switch (shape) {
            case kShortFields: text += static_cast<char>('a' + f) + std::to_string(value); break;
            case kLongFields:
                text += "Field text of a longer value and number " + std::to_string(value) + " of many words";
                break;
            case kQualifiedFields:
                text += "\"" + std::to_string(value) + (value % 3 == 0 ? ", with \"\"quotes\"\"" : "") +
                        (value % 5 == 0 ? "\nover two lines" : "") + "\"";
                break;
            }
        }
        text += '\n';
        ++*records;
    }
    return text;
}

ScannerSetup SetupFor(Shape shape)
{
    ScannerSetup setup{};
    setup.fieldDelimiter[0] = 1;
    setup.fieldDelimiter[1] = ',';
    setup.recordDelimiter[0] = 1;
    setup.recordDelimiter[1] = '\n';
    if (shape == kQualifiedFields) {
        setup.qualifier[0] = 1;
        setup.qualifier[1] = '"';
    }
    setup.keyField = 0;
    return setup;
}

// Scans the whole source; false (with the benchmark failed) when the scan answers a status or finds other than
// the records and fields of the text. The text ends with a line end: one last record of one empty field follows.
bool ScanAll(benchmark::State& state, const ScannerSetup& setup, DataByteSource& source, int64_t records)
{
    RecordScanner scanner(setup, source);
    RecordBatch batch;
    int64_t found = 0;
    int64_t fields = 0;
    for (;;) {
        if (scanner.ScanRecords(batch, 0) != 0) {
            FailBench(state, "the scan answered a status");
            return false;
        }
        if (batch.Count() == 0) break;
        found += batch.Count();
        for (int32_t i = 0; i < batch.Count(); ++i) fields += batch.FieldCount(i);
    }
    if (found != records + 1 || fields != records * kFieldsPerRecord + 1) {
        FailBench(state, "the scan found " + std::to_string(found) + " records and " + std::to_string(fields) +
                             " fields");
        return false;
    }
    return true;
}

void BM_ScanRecords(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    int64_t records = 0;
    const std::string text = MakeText(shape, static_cast<size_t>(BenchSize(32 << 20, 1 << 20)), &records);
    const ScannerSetup setup = SetupFor(shape);
    for (auto _ : state) {
        MemoryByteSource source(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
        if (!ScanAll(state, setup, source, records)) return;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ScanRecords)
    ->ArgName("shape")
    ->Arg(kShortFields)
    ->Arg(kLongFields)
    ->Arg(kQualifiedFields)
    ->Unit(benchmark::kMillisecond)
    ->Apply(BenchTimed);

void BM_ScanDataFile(benchmark::State& state)
{
    const BenchScratchFolder scratch("scan-bench");
    BenchHost host(scratch.Path());
    int64_t records = 0;
    const std::string path = (scratch.Path() / "data.txt").string();
    {
        const std::string text = MakeText(kShortFields, static_cast<size_t>(BenchSize(32 << 20, 1 << 20)), &records);
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const ScannerSetup setup = SetupFor(kShortFields);
    for (auto _ : state) {
        DataFileByteSource source;
        if (source.Open(path.c_str(), 0) != 0) {
            FailBench(state, "the data file could not be opened");
            return;
        }
        if (!ScanAll(state, setup, source, records)) return;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ScanDataFile)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

void BM_CountLineEnds(benchmark::State& state)
{
    int64_t records = 0;
    const std::string text = MakeText(kShortFields, static_cast<size_t>(BenchSize(32 << 20, 1 << 20)), &records);
    std::vector<uint8_t> buffer(kScannerReadBufferSize);
    for (auto _ : state) {
        MemoryByteSource source(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
        int64_t lines = 0;
        for (;;) {
            int32_t count = kScannerReadBufferSize;
            if (source.Read(buffer.data(), &count) != 0 || count <= 0) break;
            const uint8_t* at = buffer.data();
            const uint8_t* const end = at + count;
            while ((at = static_cast<const uint8_t*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr) {
                ++lines;
                ++at;
            }
        }
        if (lines != records) {
            FailBench(state, "counted " + std::to_string(lines) + " line ends");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CountLineEnds)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

}  // namespace
