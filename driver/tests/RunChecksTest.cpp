// The copy count of a page set (the copies array decides, the control box confirms), the output folder and base
// name of a run, the PDF save dialog and the clearing of TempFiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "driver/RunChecks.h"
#include "driver/tests/JobFilesFixture.h"
#include "host/doc/IDocFileHandler.h"
#include "host/testing/DocumentBuilder.h"

namespace RunChecksTestFile {

namespace fs = std::filesystem;
using JobFilesFixtureDetail::Decoded;

// The main merge plug-in's copies array (1294) and control-box texts (547).
class CopiesDouble {
public:
    // The handlers read the fields when a request arrives, not when the double is built, so a test
    // can fill them in afterwards. They capture this, so the double must stay where it was built
    // while the bus can call it.
    CopiesDouble() : fBus(JobFilesFixtureDetail::kMergeInterface)
    {
        fBus.OnSelector(LumenfieldSelector::kGetPageSetCopies, [this](ModuleRequestBlock& block) {
            if (auto* out = Decoded<GetPageSetCopiesRequest>(block).copies) {
                // The list holds bare pointers into fCopies, so it is rebuilt on each request;
                // pointers taken in the constructor would be stale once a test assigns the vector.
                // An empty vector answers a null list, which is how a row has no copies array.
                fList = PageSetCopiesList{fCopies.data(), fCopies.data() + fCopies.size()};
                *out = fCopies.empty() ? nullptr : &fList;
            }
            JobFilesFixtureDetail::Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kGetControlBoxText, [this](ModuleRequestBlock& block) {
            ++fBoxReads;
            const auto box = Decoded<GetControlBoxTextRequest>(block);
            // Without fBoxText the caller's text is left untouched and the request still counts as
            // handled, which is what the "box empty" row uses.
            if (box.text && fBoxText) (void)CopyTextToBlock(box.text, fBoxText->c_str());
            if (box.duplicatesByList) *box.duplicatesByList = fNotFromBox ? 1 : 0;
            JobFilesFixtureDetail::Handled(block);
        });
    }
    std::vector<int32_t> fCopies;
    std::optional<std::string> fBoxText;
    bool fNotFromBox = false;
    int fBoxReads = 0;

private:
    // Declared after the values its handlers read, so it is destroyed before them.
    BusDouble fBus;
    PageSetCopiesList fList;
};

class RunChecksTest : public JobFilesFixture {};

// Page sets are numbered from 0 here: with copies {2, 3}, page set 1 gives 3 and page set 2 is
// already outside. Where an entry exists it decides the count even if the box differs or cannot be
// read; an unreadable box raises cancel but the result is still true. Without an entry the result
// is false with 1 copy.
TEST_F(RunChecksTest, CheckControlBoxCopiesTable)
{
    GetDriverState().run.request.scripted = 0;  // interactive: errors are shown
    struct Row {
        const char* what;
        std::vector<int32_t> copies;
        std::optional<std::string> box;
        bool notFromBox;
        int32_t pageSet;
        bool result;
        int32_t copiesOut;
        uint8_t cancel;
        const char* alertPart;  // null: no alert
    } rows[] = {
        {"box agrees", {2, 3}, "3", false, 1, true, 3, 0, nullptr},
        {"box differs: warning only", {2, 3}, "4", false, 1, true, 3, 0, "control box (4) does not match number of copies in page set copies array (3)"},
        {"box not a number", {2, 3}, "three", false, 1, true, 3, 1, "does not hold a number"},
        {"box empty", {2, 3}, std::nullopt, false, 1, true, 3, 1, "is empty"},
        {"copies by list", {2, 3}, std::nullopt, true, 0, true, 2, 0, nullptr},
        {"no copies array", {}, "5", false, 0, false, 1, 0, nullptr},
        {"page set outside the array", {2, 3}, "5", false, 2, false, 1, 0, nullptr},
        {"negative page set", {2, 3}, "5", false, -1, false, 1, 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CopiesDouble merge;
        merge.fCopies = row.copies;
        merge.fBoxText = row.box;
        merge.fNotFromBox = row.notFromBox;
        if (row.alertPart) UI().ExpectAlert(row.alertPart, 1);
        // No row expects -7, so an output that is left unset shows up as a failure.
        int32_t copies = -7;
        uint8_t cancel = 0;
        EXPECT_EQ(CheckControlBoxCopies(row.pageSet, 4, &copies, &cancel), row.result);
        EXPECT_EQ(copies, row.copiesOut);
        EXPECT_EQ(cancel, row.cancel);
        if (!row.result) {
            EXPECT_EQ(merge.fBoxReads, 0);  // without an entry the box is not read
        }
        UI().ExpectAllAnswered();
    }
}

TEST_F(RunChecksTest, BaseJobNameAndDocumentFolder)
{
    DocumentBuilder builder;
    const fs::path file = TempFolder() / "docs" / "Spring Mailing.indd";
    fs::create_directories(file.parent_path());
    const UIDRef document = builder.Document();
    // The document must be saved first, since the expected name and folder are those of its file:
    // "Spring Mailing.indd" gives "Spring Mailing".
    ASSERT_EQ(GetDocFileHandler()->SaveAs(document, IDFile(file.string())), kSuccess);
    GetDriverState().run.request.document = document;
    GetDriverState().run.request.scripted = 0;
    EXPECT_EQ(GetBaseJobName().GetUTF8String(), "Spring Mailing");
    Ptr folder = nullptr;
    GetDocumentFolderPath(&folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder), file.parent_path().string());

    // A scripted run's own name wins, when it gave one.
    GetDriverState().run.request.scripted = 1;
    // The name is length-prefixed: byte 0 holds 5 and the five letters follow without a
    // terminator.
    uint8_t* scripted = GetDriverState().prefs.scripted.controllerJobName;
    scripted[0] = 5;
    std::memcpy(scripted + 1, "Batch", 5);
    EXPECT_EQ(GetBaseJobName().GetUTF8String(), "Batch");
    // Length 0 alone means no name; the letters of "Batch" are still in the buffer and must be
    // ignored.
    scripted[0] = 0;
    EXPECT_EQ(GetBaseJobName().GetUTF8String(), "Spring Mailing");

    // No document: an empty name and the folder left as it was.
    GetDriverState().run.request.document = UIDRef();
    EXPECT_EQ(GetBaseJobName().GetUTF8String(), "");
    GetDocumentFolderPath(&folder);
    EXPECT_EQ(std::string(folder), file.parent_path().string());
    (void)FreeBlockAndClear(&folder);
}

TEST_F(RunChecksTest, AskOutputPDFPathTakesFolderAndBaseName)
{
    GetDriverState().run.request.scripted = 0;
    Ptr path = nullptr;
    (void)CopyTextToBlock(&path, (fOutput / "Proposed.pdf").c_str());
    // The answer is queued before the call that opens the dialog. The chosen "Chosen Name.pdf"
    // comes back without its extension, in the same variable that carried the proposal.
    UI().ExpectFileChosen((fDestination / "Chosen Name.pdf").string());
    EXPECT_TRUE(AskOutputPDFPath(&path));
    EXPECT_EQ(std::string(path), (fDestination / "Chosen Name").string());

    // Cancel: the proposed path without its extension, and false.
    (void)CopyTextToBlock(&path, (fOutput / "Proposed.pdf").c_str());
    UI().ExpectChooserCancelled();
    EXPECT_FALSE(AskOutputPDFPath(&path));
    EXPECT_EQ(std::string(path), (fOutput / "Proposed").string());

    // A scripted run without interface shows nothing and keeps the path.
    GetDriverState().run.request.scripted = 1;
    // The path goes in as the cancelled call left it, already without an extension, so it comes
    // back unchanged.
    EXPECT_TRUE(AskOutputPDFPath(&path));
    EXPECT_EQ(std::string(path), (fOutput / "Proposed").string());
    UI().ExpectAllAnswered();
    EXPECT_EQ(UI().FileChoosers().size(), 2u);
    (void)FreeBlockAndClear(&path);
}

TEST_F(RunChecksTest, ClearTempFilesFolderEmptiesTempFilesButKeepsUndeliveredJobs)
{
    fs::create_directories(fTempFiles / "fonts");
    std::ofstream(fTempFiles / "job.pdf") << "x";
    std::ofstream(fTempFiles / "fonts" / "a.pfa") << "x";
    std::ofstream(fOutput / "kept.pdf") << "x";
    fs::create_directories(fTempFiles / kUndeliveredJobFilesFolderName);
    std::ofstream(fTempFiles / kUndeliveredJobFilesFolderName / "Job_1-4.pdf") << "the job's only copy";
    ClearTempFilesFolder();
    EXPECT_TRUE(fs::exists(fTempFiles));
    // Of the three files put under TempFiles, job.pdf and fonts/a.pfa are gone and the undelivered
    // job's file is the one left.
    EXPECT_EQ(CountFiles(fTempFiles), 1u);
    EXPECT_TRUE(fs::exists(fTempFiles / kUndeliveredJobFilesFolderName / "Job_1-4.pdf"));
    EXPECT_FALSE(fs::exists(fTempFiles / "fonts"));
    EXPECT_TRUE(fs::exists(fOutput / "kept.pdf"));
}

TEST_F(RunChecksTest, GetOutputFileEntryWalksTheCollectedList)
{
    // second is built before first because first links to its address; the list order is
    // Sample-Roman at index 0, Sample-Bold at index 1.
    CollectedOutputFileEntry second{0, "Sample-Bold", "Sample-Bold.pfa", nullptr};
    CollectedOutputFileEntry first{0, "Sample-Roman", "Sample-Roman.pfa", &second};
    JobFileValues& files = GetDriverState().jobFiles;
    files.collectedFiles = &first;
    files.collectedFileCount = 2;
    (void)CopyTextToBlock(&files.collectedFolder, fTempFiles.c_str());

    uint8_t name[256] = {};
    Ptr path = nullptr;
    ASSERT_TRUE(GetOutputFileEntry(1, name, &path));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Sample-Bold");
    EXPECT_EQ(std::string(path), (fTempFiles / "Sample-Bold.pfa").string());
    // Null outputs are allowed when the caller just asks whether an entry exists.
    EXPECT_TRUE(GetOutputFileEntry(0, nullptr, nullptr));
    EXPECT_FALSE(GetOutputFileEntry(2, name, &path));
    EXPECT_FALSE(GetOutputFileEntry(-1, name, &path));
    // A count larger than the list does not walk past its end.
    files.collectedFileCount = 5;
    EXPECT_FALSE(GetOutputFileEntry(3, name, &path));
    // The entries are locals of this test, so the shared driver state must drop its pointer before
    // they go out of scope.
    files.collectedFiles = nullptr;
    files.collectedFileCount = 0;
    (void)FreeBlockAndClear(&path);
}

}  // namespace RunChecksTestFile
