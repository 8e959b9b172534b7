// The benchmark program: runs the benchmarks chosen on the command line and answers 1 when any step of any
// benchmark failed (FailBench), so that `make bench` and CI fail on a benchmark that no longer works.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (BenchQuick()) std::printf("Quick mode: small inputs and short runs; the numbers are not measurements.\n");
    const size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark matched\n");
        return 1;
    }
    if (BenchFailureCount() > 0) {
        std::fprintf(stderr, "%d benchmark step(s) failed\n", BenchFailureCount());
        return 1;
    }
    return 0;
}
