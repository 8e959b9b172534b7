// The end of each job file: its final name, delivery in place, by a move or into an archive, the copy to a
// destination folder, registration with the main merge plug-in and the files list; and what happens when a step
// fails: the job's file is kept, the error listed, nothing registered or counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "driver/tests/JobFilesFixture.h"
#include "common/foundation/PStringUtils.h"
#include "host/testing/FileFaults.h"
#include "platform/os/Spooler.h"

namespace JobFilesTestFile {

namespace fs = std::filesystem;

class JobFilesTest : public JobFilesFixture {
protected:
    JobFileValues& Files() { return GetDriverState().jobFiles; }
    PDFSettings& PDF() { return GetDriverPrefs().pdfCurrent; }

    // A new run in empty folders with the default settings.
    void StartAgain()
    {
        fMerge.reset();
        for (const auto& folder : {fOutput, fTempFiles, fDestination}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        fMerge = std::make_unique<JobFilesMergeDouble>(fTempFiles.string());
        (void)CopyTextToBlock(&Files().outputFolder, fOutput.c_str());
        PDF().createZipFile = 0;
        PDF().pdfOutputOption = 0;
        Files().filesWritten = 0;
        GetDriverState().run.jobNumber = 1;
        GetDriverState().run.firstRecord = 1;
        CreateReportLists();
    }
};

TEST_F(JobFilesTest, JobsDeliveredInPlaceReplaceAnEarlierFileOnlyWithTheNewOne)
{
    std::ofstream(fOutput / "Job_1-10.pdf") << "an earlier run's file";
    ExportJob(10, "%PDF job 1");
    FinishJobFile();
    ExportJob(10, "%PDF job 2");
    FinishJobFile();

    EXPECT_EQ(JobContent(fOutput / "Job_1-10.pdf"), "%PDF job 1");
    EXPECT_EQ(JobContent(fOutput / "Job_11-20.pdf"), "%PDF job 2");
    EXPECT_EQ(CountFiles(fOutput), 2u);  // no temporary job file left
    EXPECT_EQ(Files().filesWritten, 2);
    EXPECT_EQ(GetDriverState().run.jobNumber, 3);
    EXPECT_EQ(fMerge->JobsDone(), 2);
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 2u);
    EXPECT_EQ(fMerge->RegisteredFiles()[1].delivered, (fOutput / "Job_11-20.pdf").string());
    EXPECT_FALSE(fMerge->RegisteredFiles()[1].printer);
    EXPECT_EQ(ListText(Files().filesList),
              "\t" + (fOutput / "Job_1-10.pdf").string() + "\r\t" + (fOutput / "Job_11-20.pdf").string() + "\r");
    EXPECT_EQ(ListText(Files().errorsList), "");
    EXPECT_EQ(Files().finalFile, nullptr);
}

TEST_F(JobFilesTest, MovedJobsGoFromTempFilesIntoTheOutputFolder)
{
    PDF().pdfOutputOption = 1;
    const std::string jobFile = ExportJob(5, "%PDF moved");
    EXPECT_EQ(fs::path(jobFile).parent_path(), fTempFiles);
    FinishJobFile();
    EXPECT_EQ(JobContent(fOutput / "Job_1-5.pdf"), "%PDF moved");
    EXPECT_EQ(CountFiles(fTempFiles), 0u);
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 1u);
    EXPECT_EQ(fMerge->RegisteredFiles()[0].delivered, (fOutput / "Job_1-5.pdf").string());
    EXPECT_EQ(Files().filesWritten, 1);
}

TEST_F(JobFilesTest, ArchivedJobsTakeNoAfterOutputAction)
{
    PDF().createZipFile = 1;
    PDF().pdfDestination.Set(2);
    std::strcpy(reinterpret_cast<char*>(PDF().destinationFolder), fDestination.c_str());
    ExportJob(3, "%PDF zipped");
    FinishJobFile();
    EXPECT_TRUE(fs::exists(fOutput / "Job_1-3.zip"));
    EXPECT_EQ(CountFiles(fOutput), 1u);
    EXPECT_EQ(CountFiles(fTempFiles), 0u);     // the job file went into the archive
    EXPECT_EQ(CountFiles(fDestination), 0u);   // no copy of an archive
    ASSERT_EQ(fMerge->RegisteredFiles().size(), 1u);
    EXPECT_EQ(fMerge->RegisteredFiles()[0].delivered, (fOutput / "Job_1-3.zip").string());
    EXPECT_EQ(Files().filesWritten, 1);
}

TEST_F(JobFilesTest, AfterOutputCopyToTheDestinationFolder)
{
    PDF().pdfDestination.Set(2);
    std::strcpy(reinterpret_cast<char*>(PDF().destinationFolder), fDestination.c_str());
    ExportJob(2, "%PDF copied");
    FinishJobFile();
    EXPECT_EQ(JobContent(fDestination / "Job_1-2.pdf"), "%PDF copied");
    EXPECT_EQ(JobContent(fOutput / "Job_1-2.pdf"), "%PDF copied");

    // A destination that cannot take the copy: the job stays delivered and registered, the error is listed.
    std::strcpy(reinterpret_cast<char*>(PDF().destinationFolder), (TempFolder() / "missing").c_str());
    ExportJob(2, "%PDF second");
    FinishJobFile();
    EXPECT_EQ(JobContent(fOutput / "Job_3-4.pdf"), "%PDF second");
    EXPECT_EQ(fMerge->RegisteredFiles().size(), 2u);
    EXPECT_EQ(Files().filesWritten, 2);
    EXPECT_NE(ListText(Files().errorsList).find("could not be copied"), std::string::npos);
}

// Each failing delivery keeps the job's only copy where the error line says, registers nothing and counts
// nothing; the run goes on (621 is sent, the job number moves on).
TEST_F(JobFilesTest, FailedDeliveriesKeepTheJobFile)
{
    struct Row {
        const char* what;
        std::function<void()> arrange;
        const char* errorPart;
    };
    const fs::path missing = TempFolder() / "no such folder";
    Row rows[] = {
        {"move into a missing output folder",
         [&] {
             PDF().pdfOutputOption = 1;
             (void)CopyTextToBlock(&Files().outputFolder, missing.c_str());
         },
         "could not be moved"},
        {"archive into a missing output folder",
         [&] {
             PDF().createZipFile = 1;
             (void)CopyTextToBlock(&Files().outputFolder, missing.c_str());
         },
         "ZIP archive of the job could not be written"},
        {"rename to the final name fails", [] {}, "could not be finished"},
        {"rename in TempFiles fails", [&] { PDF().pdfOutputOption = 1; }, "could not be finished"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StartAgain();
        row.arrange();
        const std::string jobFile = ExportJob(4, std::string("%PDF ") + row.what);
        std::unique_ptr<FileFaults> faults;
        if (std::string(row.errorPart) == "could not be finished") {
            faults = std::make_unique<FileFaults>();
            faults->FailCall(FileFaults::Op::kRename, 1);
        }
        FinishJobFile();
        faults.reset();

        // The job's bytes are still on disk, and the error line names where.
        const std::string errors = ListText(Files().errorsList);
        EXPECT_NE(errors.find(row.errorPart), std::string::npos) << errors;
        // Clearing TempFiles (as the next run does) leaves it too.
        ClearTempFilesFolder();
        bool kept = false;
        for (const auto& folder : {fOutput, fTempFiles})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_regular_file() && JobContent(entry.path()) == std::string("%PDF ") + row.what) {
                    kept = true;
                    EXPECT_NE(errors.find(entry.path().string()), std::string::npos) << errors;
                }
        EXPECT_TRUE(kept);
        EXPECT_TRUE(fMerge->RegisteredFiles().empty());
        EXPECT_EQ(Files().filesWritten, 0);
        EXPECT_EQ(ListText(Files().filesList), "");
        EXPECT_EQ(fMerge->JobsDone(), 1);
        EXPECT_EQ(GetDriverState().run.jobNumber, 2);
        // A scripted run shows no alert but writes the failure to the main merge plug-in's log.
        ASSERT_FALSE(fMerge->Log().empty());
        EXPECT_NE(fMerge->Log().back().find(row.errorPart), std::string::npos);
    }
}

// Any file call of a job's completion failing, in each delivery mode: the job's bytes are never lost. A job that
// counts as written is registered and its delivered file holds the job; one that does not has its error listed.
TEST_F(JobFilesTest, NoFileCallFailingLosesTheJob)
{
    struct Mode {
        const char* what;
        uint8_t zip, move;
    } modes[] = {{"in place", 0, 0}, {"moved", 0, 1}, {"zipped", 1, 0}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        std::string content;
        const int trials = RunFaultLoop(
            FileFaults::Op::kAny, FileFaults::Persistence::kPersistent,
            [&] {
                StartAgain();
                PDF().createZipFile = mode.zip;
                PDF().pdfOutputOption = mode.move;
                content = "%PDF the job of trial " + std::to_string(fMerge->JobsDone() + rand());
                ExportJob(4, content);
                FinishJobFile();
            },
            [&](const FaultTrial& trial) {
                SCOPED_TRACE("call " + std::to_string(trial.n));
                const bool registered = !fMerge->RegisteredFiles().empty();
                const std::string errors = ListText(Files().errorsList);
                EXPECT_EQ(Files().filesWritten, registered ? 1 : 0);
                if (registered) {
                    const std::string delivered = fMerge->RegisteredFiles()[0].delivered;
                    if (mode.zip) {
                        EXPECT_TRUE(fs::exists(delivered));
                    } else {
                        EXPECT_EQ(JobContent(delivered), content);
                    }
                } else {
                    EXPECT_FALSE(errors.empty());
                    bool kept = false;
                    for (const auto& folder : {fOutput, fTempFiles})
                        for (const auto& entry : fs::recursive_directory_iterator(folder))
                            kept = kept || (entry.is_regular_file() && JobContent(entry.path()) == content);
                    EXPECT_TRUE(kept);
                }
            });
        EXPECT_GT(trials, 1);
    }
}

TEST_F(JobFilesTest, AJobWithoutItsFileIsNeverCounted)
{
    GetDriverState().run.request.scripted = 0;  // an interactive run: the failure is shown
    UI().ExpectAlert("wrote no job file", 1);
    const std::string jobFile = ExportJob(4, "%PDF");
    fs::remove(jobFile);
    FinishJobFile();
    EXPECT_TRUE(fMerge->RegisteredFiles().empty());
    EXPECT_EQ(Files().filesWritten, 0);
    EXPECT_NE(ListText(Files().errorsList).find("wrote no job file"), std::string::npos);
    UI().ExpectAllAnswered();

    // A job that kept no pages has no file and that is no error.
    ExportJob(0, "");
    fs::remove(Files().jobFile);
    GetDriverState().run.jobPageCount = 0;
    FinishJobFile();
    const std::string errors = ListText(Files().errorsList);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\r'), 1);
}

// The after-output action "printer": the delivered file goes to the printer through the spooler in force (a
// folder spool here); only a file the printer took is registered with the printer's name, and one it did not take
// is reported, the file staying delivered to its folder.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(JobFilesTest, PrinterDestinationIsReportedNotPretended)
{
    const fs::path spool = fOutput.parent_path() / "spool";
    fs::create_directories(spool / "Press");
    FolderSpooler folderSpool(spool.string());
    // The spooler of the process comes back however the test ends.
    struct PutBack {
        Spooler* previous;
        ~PutBack() { SetSpooler(previous); }
    } putBack{SetSpooler(&folderSpool)};
    struct Case {
        const char* printer;
        bool printed;
    };
    const Case kCases[] = {{"Press", true}, {"Absent", false}};
    int job = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.printer);
        PDF().pdfDestination.Set(3);
        (void)CStringToPString(PDF().printerName, c.printer);
        ExportJob(1, "%PDF printed");
        FinishJobFile();
        ++job;
        const fs::path delivered = fOutput / ("Job_" + std::to_string(job) + "-" + std::to_string(job) + ".pdf");
        EXPECT_TRUE(fs::exists(delivered));
        ASSERT_EQ(fMerge->RegisteredFiles().size(), static_cast<size_t>(job));
        EXPECT_EQ(fMerge->RegisteredFiles().back().printer, c.printed);
        // The printer holds the first job only, byte for byte.
        EXPECT_EQ(ReadBytes(spool / "Press" / "1.prn"), ReadBytes(fOutput / "Job_1-1.pdf"));
        EXPECT_FALSE(fs::exists(spool / "Press" / "2.prn"));
        const std::string errors = ListText(Files().errorsList);
        EXPECT_EQ(errors.find("was not printed: the printer \"Absent\" did not take it.") != std::string::npos,
                  !c.printed)
            << errors;
    }
}

TEST_F(JobFilesTest, ControlBoxNamesAreCleanedAndAnEmptyOneIsNoName)
{
    struct Row {
        const char* box;
        const char* file;
    } rows[] = {
        {"  ..  ", "__"},                  // trimmed, the dots made underscores
        {" \t ", "Job_2-2.pdf"},           // blanks only: no name, the built one
        {"../escape", "___escape"},        // no separator survives: the file stays in the folder
        {"Invoice 7.pdf", "Invoice 7.pdf"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        (void)CopyTextToBlock(&Files().controlBoxFileName, rows[i].box);
        ExportJob(1, "%PDF " + std::to_string(i));
        FinishJobFile();
    }
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(JobContent(fOutput / rows[i].file), "%PDF " + std::to_string(i));
    EXPECT_EQ(CountFiles(fOutput), 4u);
    EXPECT_EQ(CountFiles(fTempFiles) + CountFiles(fDestination), 0u);
    for (const auto& entry : fs::directory_iterator(TempFolder())) EXPECT_TRUE(entry.is_directory()) << entry.path();
}

TEST_F(JobFilesTest, TempJobFileNames)
{
    JobFileValues& files = Files();
    files.runStartTime = 0x6955b900;
    files.tempJobFileCounter = 7;
    SetBaseName("Nineteen-characters");  // 19 characters: the limit of 31 - 4 - 1 = 26 leaves it whole
    Ptr path = nullptr;
    TempJobFileName(&path, std::nullopt, nullptr);
    EXPECT_EQ(std::string(path), (fOutput / "Nineteen-characters6955b9007.pdf").string());
    EXPECT_EQ(files.tempJobFileCounter, 8);

    files.tempJobFileCounter = 12;
    SetBaseName("abcdefghijklmnopqrstuvwxyz0123");  // 30 characters: cut to 31 - 4 - 2 = 25
    TempJobFileName(&path, std::nullopt, nullptr);
    EXPECT_EQ(fs::path(path).filename().string(), "abcdefghijklmnopqrstuvwxy6955b90012.pdf");

    // Kind and extension; a file already at the path goes.
    files.tempJobFileCounter = 3;
    SetBaseName("Job");
    std::ofstream(fOutput / "Job6955b900_P3.ps") << "stale";
    TempJobFileName(&path, PPMLObjectKind::kSingleItem, "ps");
    EXPECT_EQ(fs::path(path).filename().string(), "Job6955b900_P3.ps");
    EXPECT_FALSE(fs::exists(path));

    // Zipped runs write to TempFiles and keep names ASCII, one "_" per character.
    PDF().createZipFile = 1;
    SetBaseName("R\xC3\xA9sum\xC3\xA9");
    TempJobFileName(&path, std::nullopt, nullptr);
    EXPECT_EQ(std::string(path), (fTempFiles / "R_sum_6955b9004.pdf").string());
    (void)FreeBlockAndClear(&path);
}

TEST_F(JobFilesTest, CheckOutputNameLength)
{
    uint8_t allowed[256] = {};
    // The built name is the base and "_7-7.pdf" (8 characters).
    const std::string fits(120, 'a');
    uint8_t base[256];
    (void)CStringToPString(base, fits.c_str());
    EXPECT_TRUE(CheckOutputNameLength(base, 7, 128, allowed));
    (void)CStringToPString(base, (fits + "b").c_str());
    EXPECT_FALSE(CheckOutputNameLength(base, 7, 128, allowed));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(allowed + 1), allowed[0]), "120");
}

}  // namespace JobFilesTestFile
