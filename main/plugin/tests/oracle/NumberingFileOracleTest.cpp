// The numbering utility's file against seq: the same ranges written by both, up and down, padded with zeros and
// with spaces, must give the same lines (the utility ends lines with CR LF and starts with a header line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/NumberingFile.h"

namespace NumberingFileOracleTestFile {

namespace {

// The file's lines after the header, each without its CR LF, joined by LF as seq prints them.
std::string LinesAfterHeader(const std::string& file)
{
    std::string lines;
    size_t at = file.find("\r\n");
    if (at == std::string::npos) return "(no header)";
    at += 2;
    while (at < file.size()) {
        const size_t end = file.find("\r\n", at);
        if (end == std::string::npos) return lines + "(unended line)";
        lines.append(file, at, end - at);
        lines += '\n';
        at = end + 2;
    }
    return lines;
}

TEST(NumberingFileOracleTest, TheLinesAreThoseSeqPrints)
{
    REQUIRE_TOOL("seq");
    struct Case {
        const char* why;
        NumberingFileSettings settings;
        std::vector<std::string> seq;  // seq's arguments
    };
    NumberingFileSettings zeros;
    zeros.first = 1;
    zeros.last = 1000000;
    zeros.prefix = "A";
    zeros.suffix = "B";
    zeros.width = 6;
    zeros.padding = '0';
    NumberingFileSettings spacesDown;
    spacesDown.first = 123456;
    spacesDown.last = 7;
    spacesDown.prefix = "No. ";
    spacesDown.width = 9;
    spacesDown.padding = ' ';
    NumberingFileSettings plain;
    plain.first = 2147483000;
    plain.last = 2147484000;  // across the 32-bit limit
    const Case kCases[] = {
        {"a million numbers padded with zeros", zeros, {"seq", "-f", "A%06.0fB", "1", "1000000"}},
        {"counting down, padded with spaces", spacesDown, {"seq", "-f", "No. %9.0f", "123456", "-1", "7"}},
        {"past 32 bits without padding", plain, {"seq", "-f", "%.0f", "2147483000", "2147484000"}},
    };
    ScratchFolder folder("numbering-oracle");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder / "numbers.txt";
        ASSERT_EQ(WriteNumberingFile(path, c.settings, "Number", nullptr), 0);
        const ProgramRun seq = RunTool(c.seq);
        ASSERT_EQ(seq.exitCode, 0) << seq.output;
        const std::string file = ReadWholeFile(path);
        EXPECT_EQ(file.rfind("Number\r\n", 0), 0u);
        const std::string ours = LinesAfterHeader(file);
        EXPECT_EQ(ours.size(), seq.output.size());
        EXPECT_TRUE(ours == seq.output) << "first lines: " << ours.substr(0, 80) << " / " << seq.output.substr(0, 80);
    }
}

}  // namespace

}  // namespace NumberingFileOracleTestFile
