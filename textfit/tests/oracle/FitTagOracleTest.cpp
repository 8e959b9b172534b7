// The stored fit tag against an encoder written with Python's struct module from the record layout alone
// (fit_tag_struct.py): the same 328 bytes for the default set. Skipped when python3 is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/frametag/FrameSlugHexText.h"
#include "textfit/FitRecords.h"

namespace FitTagOracleTestFile {

namespace {

std::string RunPython(const std::string& arguments)
{
    const std::string command = "python3 " + std::string(VELDSPINNER_SOURCE_DIR) +
                                "/textfit/tests/oracle/fit_tag_struct.py " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(FitTagOracleTest, TheStoredTagMatchesPythonsStructEncoding)
{
    if (std::system("python3 -c 'import struct' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    for (int16_t preset : {1, 3, 10}) {
        SCOPED_TRACE(preset);
        const auto stored = EncodeStoredSlug(MakeDravelSlug(DefaultFitParameters(), static_cast<int16_t>(preset - 1)));
        EXPECT_EQ(FrameBlockToHexText(stored.data(), stored.size()), RunPython(std::to_string(preset)));
    }
}

}  // namespace

}  // namespace FitTagOracleTestFile
