// Archives read back by Info-ZIP's unzip: `unzip -t` finds no error in any entry, `unzip -l` lists the names the
// files were given, `unzip -p` gives back their bytes; and an archive kept after a failed write still tests good.
#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace ZipArchiveOracleTestFile {

namespace {

std::string Lines(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += "record " + std::to_string(i) + " of the merged job\n";
    return text;
}

// The names `unzip -l` lists, in its order: the last column of the lines between the two dashed rules.
std::vector<std::string> ListedNames(const std::string& listing)
{
    std::vector<std::string> names;
    int rules = 0;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(start, end - start);
        start = end + 1;
        if (line.rfind("---------", 0) == 0) {
            ++rules;
            continue;
        }
        if (rules == 1) {
            const size_t lastGap = line.find("   ", 20);  // size, date and time come first
            names.push_back(line.substr(line.find_first_not_of(' ', lastGap)));
        }
    }
    return names;
}

}  // namespace

TEST(ZipArchiveOracleTest, UnzipTestsListsAndExtractsTheArchive)
{
    REQUIRE_TOOL("unzip");
    ScratchFolder folder("ziporacle");
    const std::string big = Lines(20000);  // about 600 KB: many reads, many deflate blocks
    WriteWholeFile(folder / "job_0001.pdf", "%PDF-1.7\n%first job\n");
    WriteWholeFile(folder / "big.txt", big);
    WriteWholeFile(folder / "empty.txt", "");
    const std::string archive = folder / "job_0001.zip";
    const ZipResult result = WriteZipArchive(archive, {{folder / "job_0001.pdf", "job_0001.pdf"},
                                                       {folder / "big.txt", "reports/big.txt"},
                                                       {folder / "empty.txt", "empty.txt"}});
    ASSERT_TRUE(result.Ok()) << result.reason;

    const ProgramRun tested = RunTool({"unzip", "-t", archive});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

    const ProgramRun listed = RunTool({"unzip", "-l", archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_EQ(ListedNames(listed.output),
              (std::vector<std::string>{"job_0001.pdf", "reports/big.txt", "empty.txt"}))
        << listed.output;

    const ProgramRun extracted = RunTool({"unzip", "-p", archive, "reports/big.txt"});
    EXPECT_EQ(extracted.exitCode, 0);
    EXPECT_TRUE(extracted.output == big) << "unzip -p gave " << extracted.output.size() << " bytes";
}

TEST(ZipArchiveOracleTest, AnArchiveKeptAfterAFailedWriteStillTestsGood)
{
    REQUIRE_TOOL("unzip");
    ScratchFolder folder("ziporacle");
    WriteWholeFile(folder / "job.pdf", Lines(100));
    const std::string archive = folder / "job.zip";
    ASSERT_TRUE(WriteZipArchive(archive, {{folder / "job.pdf", "job.pdf"}}).Ok());
    const std::string before = ReadWholeFile(archive);

    const ZipResult failed =
        WriteZipArchive(archive, {{folder / "job.pdf", "job.pdf"}, {folder / "missing.pdf", "missing.pdf"}});
    EXPECT_EQ(failed.status, ZipStatus::kCannotReadSource);
    EXPECT_EQ(ReadWholeFile(archive), before);
    const ProgramRun tested = RunTool({"unzip", "-t", archive});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    EXPECT_NE(tested.output.find("testing: job.pdf"), std::string::npos) << tested.output;
}

}  // namespace ZipArchiveOracleTestFile
