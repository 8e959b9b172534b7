// The job file and its delivery: written under a temporary name and renamed when complete with its output time,
// nothing when the job has no marks, the container with what the marks reference, a container that cannot be
// made (alerted, listed, the job file kept and delivered as it is), the copy to a folder and the printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/PPMLJobFile.h"
#include "driver/tests/PPMLJobSample.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "platform/zip/ZipExtract.h"

namespace PPMLJobFileTestFile {

namespace fs = std::filesystem;
using namespace PPMLJobSample;

// Returns the names directly inside a folder, files and subfolders alike, without descending. They
// are sorted because directory_iterator gives no fixed order and the tests compare the whole list
// with an expected one.
std::vector<std::string> NamesIn(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The driver's side as a record of what the job file asked of it; file copies are real.
class RecordingServices final : public PPMLJobServices {
public:
    // One call of Alert. The listed flag keeps the caller's listAsError, which the tests use to
    // tell an alert that also goes into the run's errors from one that is only shown.
    struct Alerted {
        int message;
        std::string detail;
        bool listed;
    };
    void Alert(int message, const std::string& detail, bool listAsError) override
    {
        alerts.push_back({message, detail, listAsError});
    }
    void Progress(int message, const std::string&, int32_t value) override { progress.emplace_back(message, value); }
    int16_t CopyFile(const std::string& from, const std::string& to) override
    {
        // The error_code overload makes a failed copy, such as one into an absent folder, come
        // back as a non-zero status instead of an exception.
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        return error ? static_cast<int16_t>(error.value()) : 0;
    }
    bool SendToPrinter(const std::string& file, const std::string& printer, bool raw) override
    {
        // The request is recorded before the outcome is decided, so a refused job appears in
        // spooled as well. An entry reads "file -> printer", with " (raw)" added for raw printing.
        spooled.push_back(file + " -> " + printer + (raw ? " (raw)" : ""));
        return printerWorks;
    }
    void Register(const PPMLJobFileResult& result) override { registered.push_back(result); }
    uint32_t NowSeconds() override { return now; }

    std::vector<Alerted> alerts;
    std::vector<std::pair<int, int32_t>> progress;
    std::vector<std::string> spooled;
    std::vector<PPMLJobFileResult> registered;
    bool printerWorks = true;
    // 65 seconds after the jobStartSeconds of 1000000 that SetUp puts into values; the output time
    // test expects "1 minutes, 5 seconds" from this difference.
    uint32_t now = 1000065;
};

class PPMLJobFileTest : public ::testing::Test {
protected:
    // Also called from inside tests to start another job in the same fixture. It recreates the
    // folders and object files and refills the settings, pages and marks, but leaves the services'
    // records and the other fields of values as they are, so those tests replace services
    // themselves.
    void SetUp() override
    {
        fs::create_directories(output);
        fs::create_directories(temp);
        settings = Settings();
        run = PPMLJobSample::Run();
        values.outputFolder = output;
        values.jobStartSeconds = 1000000;
        // Two documents of one page each: document 0 holds record 1 and document 1 holds record 2.
        tables.pages = {Page(0, 0, 1, 1), Page(1, 0, 2, 2)};
        WriteWholeFile(temp + "/Letters_O1.eps", "%!PS-Adobe-3.0 EPSF-3.0 one\n");
        WriteWholeFile(temp + "/Letters_O2.eps", "%!PS-Adobe-3.0 EPSF-3.0 two\n");
        tables.objects.Add(ObjectEntry("/pics/logo.tif", temp + "/Letters_O1.eps", {100, 100, 200, 150}));
        // The second value of a mark is its index in tables.objects, or -1 for a mark without an
        // object. Here the first mark uses object 0 and the second has only its file, which lets
        // the tests tell the two kinds apart.
        tables.marks = {{0, 0, temp + "/Letters_O1.eps"}, {1, -1, temp + "/Letters_O2.eps"}};
    }

    // The tables are passed as they stand and the job empties their marks and pages, so a test
    // that writes a second job must fill them again first.
    PPMLJobFileResult WriteJob(const std::string& path)
    {
        return WritePPMLJobFile(path, settings, run, tables, values, services);
    }

    // Must stay declared before output and temp: members are initialized in declaration order, and
    // both paths are built from this folder.
    ScratchFolder folder{"ppmljob"};
    const std::string output = folder / "out";
    const std::string temp = folder / "TempFiles";
    PPMLJobSettings settings;
    PPMLJobRunValues run;
    PPMLJobTables tables;
    PPMLJobFileValues values;
    RecordingServices services;
};

TEST_F(PPMLJobFileTest, AJobWithoutMarksWritesAndDeliversNothing)
{
    // Only the marks are removed. The two pages stay, so the last check shows that the page table
    // is emptied even when no file is written.
    tables.marks.clear();
    const PPMLJobFileResult result = WriteJob(output + "/Letters.ppml");
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(fs::is_empty(output));
    EXPECT_TRUE(services.registered.empty());
    EXPECT_TRUE(services.alerts.empty());
    EXPECT_TRUE(tables.pages.empty());
}

TEST_F(PPMLJobFileTest, TheFileGetsItsFinalNameWithItsOutputTimeAndTheJobTablesEmpty)
{
    // With a file already under the final name, the rename has to replace it.
    WriteWholeFile(output + "/Letters.ppml", "an older job file");
    const PPMLJobFileResult result = WriteJob(output + "/Letters.ppml");
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.status, 0);
    // Only the job file is left in the folder: the temporary file it was written to became it.
    EXPECT_EQ(NamesIn(output), std::vector<std::string>{"Letters.ppml"});
    const std::string text = ReadWholeFile(output + "/Letters.ppml");
    // 65 seconds, in the words that are not localized; the rest of the placeholder stays blank.
    const std::string patched = "%% Output Time\n%%\t1 minutes, 5 seconds";
    const size_t at = text.find(patched);
    ASSERT_NE(at, std::string::npos);
    // The heading "%% Output Time" and its line end take 15 characters, so the time line starts at
    // at + 15. That line is 55 characters wide: the text takes 23, the remaining 32 are blanks,
    // and the line end makes 56.
    EXPECT_EQ(text.substr(at + 15, 56), "%%\t1 minutes, 5 seconds" + std::string(55 - 23, ' ') + "\n");
    EXPECT_NE(text.find("%%Title:\t\t\tLetters.ppml\n"), std::string::npos);
    ASSERT_EQ(services.registered.size(), 1u);
    EXPECT_EQ(services.registered[0].producedFile, output + "/Letters.ppml");
    EXPECT_TRUE(tables.marks.empty());
    EXPECT_TRUE(tables.pages.empty());
    // The object's entry stays in the table after the job; only its count of uses goes back to
    // zero.
    EXPECT_EQ(tables.objects.Entry(0).occurrences, 0);
    // Marks' files stay beside an external-data job file that names them.
    EXPECT_TRUE(fs::exists(temp + "/Letters_O2.eps"));
}

TEST_F(PPMLJobFileTest, AFailedWriteLeavesTheOlderFileAndNoTemporaryOne)
{
    WriteWholeFile(output + "/Letters.ppml", "an older job file");
    int trials = RunFaultLoop(
        FileFaults::Op::kWrite, FileFaults::Persistence::kTransient,
        [&] {
            services.alerts.clear();
            // Each trial consumes the tables, so they are filled again; with no marks the job
            // would write nothing and no write could fail.
            tables.marks = {{0, 0, temp + "/Letters_O1.eps"}, {1, -1, temp + "/Letters_O2.eps"}};
            tables.pages = {Page(0, 0, 1, 1), Page(1, 0, 2, 2)};
            (void)WriteJob(output + "/Letters.ppml");
        },
        [&](const FaultTrial& trial) {
            SCOPED_TRACE(trial.n);
            EXPECT_EQ(NamesIn(output), std::vector<std::string>{"Letters.ppml"});
            const std::string text = ReadWholeFile(output + "/Letters.ppml");
            // A trial in which a write failed must leave the older text and raise one unlisted
            // alert. A trial without a failure replaces that text for good, so the failing trials
            // have to come first.
            if (trial.fired) {
                EXPECT_EQ(text, "an older job file");
                ASSERT_EQ(services.alerts.size(), 1u);
                EXPECT_EQ(services.alerts[0].message, kPPMLWriteFailedMessage);
                EXPECT_FALSE(services.alerts[0].listed);
            } else {
                EXPECT_NE(text.find("</PPML>\n"), std::string::npos);
            }
            EXPECT_TRUE(tables.marks.empty());
        });
    // A single trial could take only one of the two branches above; seeing both a failed and a
    // finished write needs at least two.
    EXPECT_GE(trials, 2);
}

TEST_F(PPMLJobFileTest, TheContainerHoldsTheJobAndWhatItsMarksReference)
{
    settings.createZipFile = true;
    // The first object is used twice: it is a reusable object and goes into the container once.
    tables.marks = {{0, 0, temp + "/Letters_O1.eps"}, {1, 0, temp + "/Letters_O1.eps"}, {1, -1, temp + "/Letters_O2.eps"}};
    // Set by hand to agree with the two marks that name object 0.
    tables.objects.Entry(0).occurrences = 2;
    // The job file is written among the temporary files, while the container goes to
    // values.outputFolder under the job's name with a .zip ending.
    const PPMLJobFileResult result = WriteJob(temp + "/Letters.ppml");
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.producedFile, output + "/Letters.zip");
    EXPECT_FALSE(fs::exists(temp + "/Letters.ppml"));  // inside the container now
    const std::string unpacked = folder / "unpacked";
    fs::create_directories(unpacked);
    const ZipExtractResult extracted = ExtractZipArchive(result.producedFile, unpacked);
    ASSERT_TRUE(extracted.Ok()) << extracted.reason;
    // The list is compared as extracted, unsorted, so a second copy of Letters_O1.eps or another
    // order would fail here.
    EXPECT_EQ(extracted.names, (std::vector<std::string>{"Letters.ppml", "Letters_O1.eps", "Letters_O2.eps"}));
    EXPECT_EQ(ReadWholeFile(unpacked + "/Letters_O2.eps"), "%!PS-Adobe-3.0 EPSF-3.0 two\n");
    // With the container on, the files of marks without an object are deleted after the job.
    EXPECT_FALSE(fs::exists(temp + "/Letters_O2.eps"));
    // This file belongs to an object, so the clean-up of marks without one passes it by.
    EXPECT_TRUE(fs::exists(temp + "/Letters_O1.eps"));
}

TEST_F(PPMLJobFileTest, AContainerThatCannotBeMadeIsAlertedListedAndTheJobFileKept)
{
    settings.createZipFile = true;
    settings.destination = 2;
    settings.destinationFolder = folder / "hot";
    fs::create_directories(settings.destinationFolder);
    fs::remove(temp + "/Letters_O2.eps");  // a mark's file is gone
    const PPMLJobFileResult result = WriteJob(temp + "/Letters.ppml");
    // The written flag speaks for the job file alone; the container's failure shows in
    // containerFailed and status.
    ASSERT_TRUE(result.written);
    EXPECT_TRUE(result.containerFailed);
    EXPECT_NE(result.status, 0);
    ASSERT_FALSE(services.alerts.empty());
    EXPECT_EQ(services.alerts[0].message, kPPMLZipFailedMessage);
    EXPECT_TRUE(services.alerts[0].listed);
    EXPECT_NE(services.alerts[0].detail.find("Letters_O2.eps"), std::string::npos);
    // The job file stays and is delivered as it is.
    EXPECT_TRUE(fs::exists(temp + "/Letters.ppml"));
    EXPECT_FALSE(fs::exists(output + "/Letters.zip"));
    EXPECT_TRUE(fs::exists(settings.destinationFolder + "/Letters.ppml"));
    ASSERT_EQ(services.registered.size(), 1u);
    // With no container, the registered file is the job file itself rather than a .zip path.
    EXPECT_EQ(services.registered[0].producedFile, temp + "/Letters.ppml");
}

TEST_F(PPMLJobFileTest, DeliveryToAFolderOrAPrinterAndTheirFailures)
{
    struct Case {
        const char* why;
        int32_t destination;
        bool folderThere;
        bool printerWorks;
        int alert;  // 0: none
    };
    const Case kCases[] = {
        {"copied into the destination folder", 2, true, true, 0},
        {"a missing destination folder", 2, false, true, kPPMLCopyFailedMessage},
        {"spooled to the printer", 3, true, true, 0},
        {"a printer that refuses", 3, true, false, kPPMLPrinterFailedMessage},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The previous case emptied the tables and removed the output folder, so each case starts
        // from a fresh setup.
        SetUp();
        services = RecordingServices();
        services.printerWorks = c.printerWorks;
        settings.destination = c.destination;
        settings.printerName = "Press 1";
        // The "absent" folder is not created anywhere, which makes the copy fail; "hot" is made
        // for each case, used or not.
        settings.destinationFolder = folder / (c.folderThere ? "hot" : "absent");
        fs::create_directories(folder / "hot");
        values.rawPrinting = true;
        const PPMLJobFileResult result = WriteJob(output + "/Letters.ppml");
        ASSERT_TRUE(result.written);
        // A failed delivery gives a non-zero status and a listed alert, yet the job file still
        // counts as written.
        EXPECT_EQ(result.status != 0, c.alert != 0);
        if (c.alert) {
            ASSERT_EQ(services.alerts.size(), 1u);
            EXPECT_EQ(services.alerts[0].message, c.alert);
            EXPECT_TRUE(services.alerts[0].listed);
        } else {
            EXPECT_TRUE(services.alerts.empty());
        }
        if (c.destination == 3) {
            EXPECT_EQ(services.spooled, std::vector<std::string>{output + "/Letters.ppml -> Press 1 (raw)"});
            // A refused job is still registered, but with a blank printer name.
            EXPECT_EQ(services.registered.at(0).printerName, c.printerWorks ? "Press 1" : "");
        } else if (c.folderThere) {
            EXPECT_EQ(ReadWholeFile(folder / "hot/Letters.ppml"), ReadWholeFile(output + "/Letters.ppml"));
            EXPECT_EQ(services.registered.at(0).deliveredCopy, folder / "hot/Letters.ppml");
        }
        fs::remove_all(output);
        // Removed so that a copy left by one case cannot satisfy the checks of a later one.
        fs::remove_all(folder / "hot");
    }
}

TEST_F(PPMLJobFileTest, ImageObjectsGoToTheirFolderAndABackupCopy)
{
    settings.createZipFile = true;
    settings.imageObjectsDestination = 2;
    settings.saveBackupCopy = true;
    values.imageObjectsFolder = folder / "objects";
    fs::create_directories(values.imageObjectsFolder);
    const PPMLJobFileResult result = WriteJob(temp + "/Letters.ppml");
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.containerFailed);
    EXPECT_TRUE(fs::exists(values.imageObjectsFolder + "/Letters_O1.eps"));
    // The backup is a second copy, in an "Image Objects" folder beside the container.
    EXPECT_TRUE(fs::exists(output + "/Image Objects/Letters_O1.eps"));
    const std::string unpacked = folder / "unpacked";
    fs::create_directories(unpacked);
    const ZipExtractResult extracted = ExtractZipArchive(result.producedFile, unpacked);
    ASSERT_TRUE(extracted.Ok()) << extracted.reason;
    // The object's file went to the image-objects folder; the mark without an object stays with the job.
    EXPECT_EQ(extracted.names, (std::vector<std::string>{"Letters.ppml", "Letters_O2.eps"}));

    // An image-objects folder that is missing fails the container with message 60.
    SetUp();
    services = RecordingServices();
    // SetUp replaced the settings, so the container and the image-objects destination are chosen
    // again.
    settings.createZipFile = true;
    settings.imageObjectsDestination = 2;
    values.imageObjectsFolder = folder / "missing";
    // Another job name keeps this run apart from the Letters.zip the first half left in the output
    // folder.
    const PPMLJobFileResult failed = WriteJob(temp + "/Letters2.ppml");
    EXPECT_TRUE(failed.containerFailed);
    // The order matters: the object's failed copy is alerted first, then the container that fails
    // because of it.
    ASSERT_GE(services.alerts.size(), 2u);
    EXPECT_EQ(services.alerts[0].message, kPPMLImageObjectCopyFailedMessage);
    EXPECT_EQ(services.alerts[1].message, kPPMLZipFailedMessage);
}

}  // namespace PPMLJobFileTestFile
