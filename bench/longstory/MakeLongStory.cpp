// make_long_story TEMPLATE OUTPUT RUNS: writes a document whose last story holds RUNS text runs (see
// LongStoryDocument.h), to measure by hand what opening, dumping and exporting a long story costs, e.g.
//   /usr/bin/time -v build/bin/veldspinner dump OUTPUT > /dev/null
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/longstory/LongStoryDocument.h"

int main(int argc, char** argv)
{
    long long runs = 0;
    const char* last = argc == 4 ? argv[3] + std::strlen(argv[3]) : nullptr;
    if (argc != 4 || std::from_chars(argv[3], last, runs).ptr != last || runs < 1) {
        std::fprintf(stderr, "usage: make_long_story TEMPLATE OUTPUT RUNS (RUNS at least 1)\n");
        return 2;
    }
    std::string problem;
    if (!LongStory::Write(argv[1], argv[2], runs, problem)) {
        std::fprintf(stderr, "make_long_story: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
