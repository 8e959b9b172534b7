// Job files delivered as ZIP archives, read back by Info-ZIP's unzip: each archive tests good, holds the job
// file under its own name and gives back the job; an archive already in the output folder is replaced whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/tests/JobFilesFixture.h"
#include "host/testing/ProgramRun.h"

namespace JobFilesOracleTestFile {

namespace fs = std::filesystem;

class JobFilesOracleTest : public JobFilesFixture {};

TEST_F(JobFilesOracleTest, ZippedJobsTestGoodWithUnzip)
{
    REQUIRE_TOOL("unzip");
    GetDriverPrefs().pdfCurrent.createZipFile = 1;
    std::ofstream(fOutput / "Job_1-10.zip") << "not an archive: the file of an earlier run";
    std::string contents[2];
    for (int job = 0; job < 2; ++job) {
        contents[job] = "%PDF-1.7\n";
        for (int line = 0; line < 5000; ++line) contents[job] += "job " + std::to_string(job) + " line " + std::to_string(line) + "\n";
        ExportJob(10, contents[job]);
        FinishJobFile();
    }
    const std::string names[2] = {"Job_1-10", "Job_11-20"};
    for (int job = 0; job < 2; ++job) {
        const std::string archive = (fOutput / (names[job] + ".zip")).string();
        const ProgramRun tested = RunTool({"unzip", "-t", archive});
        EXPECT_EQ(tested.exitCode, 0) << tested.output;
        EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
        const ProgramRun extracted = RunTool({"unzip", "-p", archive, names[job] + ".pdf"});
        EXPECT_EQ(extracted.exitCode, 0);
        // The job file as the export wrote it, with its VDP info record added.
        const fs::path unpacked = TempFolder() / (names[job] + "-unzipped.pdf");
        std::ofstream(unpacked, std::ios::binary) << extracted.output;
        EXPECT_TRUE(JobContent(unpacked) == contents[job]) << "unzip -p gave " << extracted.output.size() << " bytes";
    }
    EXPECT_EQ(CountFiles(fTempFiles), 0u);
    EXPECT_EQ(GetDriverState().jobFiles.filesWritten, 2);
}

}  // namespace JobFilesOracleTestFile
