// The driver's side of a PPML job file in a running host: a container that cannot be made is alerted with the
// build's message and listed in the run's errors, the job file delivered by the driver's own copy into the
// destination folder and registered with the main merge plug-in.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/PPMLJobFile.h"
#include "driver/tests/JobFilesFixture.h"
#include "driver/tests/PPMLJobSample.h"

namespace PPMLJobServicesTestFile {

namespace fs = std::filesystem;

class PPMLJobServicesTest : public JobFilesFixture {
protected:
    JobFileValues& Files() { return GetDriverState().jobFiles; }
};

TEST_F(PPMLJobServicesTest, AFailedContainerIsAlertedListedAndTheJobFileStillDelivered)
{
    GetDriverState().run.request.scripted = 0;  // an interactive run shows its alerts
    UI().ExpectAlert("could not be written", 1);
    PPMLJobSettings settings = PPMLJobSample::Settings();
    settings.createZipFile = true;
    settings.destination = 2;
    settings.destinationFolder = fDestination.string();
    PPMLJobTables tables;
    tables.pages = {PPMLJobSample::Page(0, 0, 1, 1)};
    tables.marks = {{0, -1, (fTempFiles / "gone_O1.eps").string()}};  // its file is missing
    PPMLJobFileValues values;
    values.outputFolder = fOutput.string();
    const std::string job = (fTempFiles / "Job.ppml").string();
    const PPMLJobFileResult result =
        WritePPMLJobFile(job, settings, PPMLJobSample::Run(), tables, values, DriverPPMLJobServices());
    UI().ExpectAllAnswered();
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.containerFailed);
    EXPECT_TRUE(fs::exists(job));
    EXPECT_FALSE(fs::exists(fOutput / "Job.zip"));
    EXPECT_EQ(ReadAll(fDestination / "Job.ppml"), ReadAll(job));
    EXPECT_NE(ListText(Files().errorsList).find("gone_O1.eps"), std::string::npos);
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 1u);
    EXPECT_EQ(fMerge->RegisteredFiles()[0].jobName, "Job.ppml");
    EXPECT_EQ(fMerge->RegisteredFiles()[0].finalFile, job);
    EXPECT_EQ(fMerge->RegisteredFiles()[0].delivered, (fDestination / "Job.ppml").string());
}

}  // namespace PPMLJobServicesTestFile
