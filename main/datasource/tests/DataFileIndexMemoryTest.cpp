// The index build's peak memory: whatever the size of the data file, the build holds no more than its
// configured buffers (DataFileIndexBuildMemoryBound). The build runs in a child process whose peak resident set
// is reset when it starts, so that the figure is the build's own; memory is not noisy, so the check is exact
// enough to catch a build that holds the file's records (it grew with the file once).
#include "main/datasource/DataFileIndexBuild.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "main/datasource/tests/DataSourceTestSupport.h"

namespace DataFileIndexMemoryTestFile {

namespace {

// A value of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when absent.
long StatusKilobytes(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class DataFileIndexMemoryTest : public IndexedDataTest {
protected:
    void SetUp() override
    {
        IndexedDataTest::SetUp();
        if (HasFatalFailure()) return;
        AddField(1, "Key");
        for (int16_t f = 2; f <= 6; ++f) AddField(f, "F" + std::to_string(f));
        Put(fDefinition->keyField, "Key");
    }

    // A data file of the records in random key order, CR LF ended, of about 60 bytes each.
    std::string WriteData(int records)
    {
        std::string bytes;
        bytes.reserve(static_cast<size_t>(records) * 64);
        std::mt19937 random(41);
        char line[128];
        for (int i = 0; i < records; ++i) {
            const unsigned key = random() % 100'000'000u;
            const int n = std::snprintf(line, sizeof line, "K%08u,a%u,b%u,c%u,d%u,e%u\r\n", key, key % 997,
                                        key % 9973, key % 99991, key % 7, key % 1000003);
            bytes.append(line, static_cast<size_t>(n));
        }
        return Data(bytes);
    }

    // Builds the index in a child process; the child's resident set at its start and its peak after the
    // build, in kB (-1 each when the build failed or the peak could not be reset).
    std::pair<long, long> BuildInChild(const std::string& dataPath)
    {
        int channel[2];
        if (pipe(channel) != 0) return {-1, -1};
        const pid_t pid = fork();
        if (pid == 0) {
            close(channel[0]);
            long values[2] = {-1, -1};
            // Forget the peak inherited from the test process: VmHWM then measures the build alone.
            bool reset = false;
            if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
                reset = std::fputs("5", clear) >= 0;
                reset = std::fclose(clear) == 0 && reset;
            }
            values[0] = StatusKilobytes("VmRSS");
            const int16_t status = Build(dataPath);
            if (reset && status == 0) values[1] = StatusKilobytes("VmHWM");
            (void)!write(channel[1], values, sizeof values);
            _exit(0);
        }
        close(channel[1]);
        long values[2] = {-1, -1};
        if (pid < 0 || read(channel[0], values, sizeof values) != static_cast<ssize_t>(sizeof values)) values[0] = -1;
        close(channel[0]);
        if (pid > 0) waitpid(pid, nullptr, 0);
        return {values[0], values[1]};
    }
};

// A file several times the build's buffers: the build's growth stays within its bound (and a little the
// allocator keeps besides), with the default limits and with small ones.
TEST_F(DataFileIndexMemoryTest, PeakMemoryStaysWithinTheConfiguredBuffers)
{
    if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory makes resident sizes meaningless";
    const std::string dataPath = WriteData(640'000);  // about 40 MB
    DataFileIndexBuildLimits small;
    small.batchBytes = 1 << 20;
    small.batchEntries = 16384;
    small.numberBatchEntries = 16384;
    small.runReaderBytes = 32768;
    small.copyBytes = 65536;
    small.mergeFanIn = 16;
    for (const DataFileIndexBuildLimits& limits : {DataFileIndexBuildLimits{}, small}) {
        GetDataFileIndexBuildLimits() = limits;
        const int64_t boundKilobytes = DataFileIndexBuildMemoryBound(limits) / 1024;
        const auto [start, peak] = BuildInChild(dataPath);
        ASSERT_GE(start, 0) << "the child could not report";
        if (peak < 0) GTEST_SKIP() << "this kernel cannot reset the peak resident set";
        // A quarter of the bound for the allocator's own keeping, and 4 MB for the code the build pages in (the
        // child faults its code pages in again after the fork).
        EXPECT_LE(peak - start, boundKilobytes + boundKilobytes / 4 + 4096)
            << "bound " << boundKilobytes << " kB, batch of " << limits.batchBytes << " bytes";
        EXPECT_LT(boundKilobytes, 40 * 1024 / 2) << "the bound itself is smaller than the file";
    }
}

}  // namespace

}  // namespace DataFileIndexMemoryTestFile
