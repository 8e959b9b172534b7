// Working copies of the document: each copy gets a name of its own in the product's "TempFiles" folder (two
// documents of one name never save over each other), under the test's roaming folder and nowhere else; the
// tables travel with the copy; the steps' failures notify the requester; a run's copies are deleted when it
// releases its files.
#include "main/jobs/WorkingCopies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/LinkedFileResolution.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/JobRequester.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/FrameMergeRun.h"

namespace WorkingCopiesTestFile {

namespace fs = std::filesystem;

namespace {

class WorkingCopiesTest : public MainDocumentTest {
public:
    fs::path Folder() const { return TempFolder(); }
    // The run's context as a step makes it (no snapshot: the preferences are the plug-in's own).
    RunContext& ctx = CurrentRunContext();

protected:
    // A one-page document saved as the path (its folder made first), open with a window.
    UIDRef SavedDocument(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        DocumentBuilder b;
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path.string())), kSuccess);
        return b.Document();
    }
    static fs::path TempFilesFolder()
    {
        IDFile folder;
        EXPECT_TRUE(GetProductWorkFolder(folder, kTempFilesFolderName));
        return fs::path(folder.GetPath());
    }
    static std::string FileOf(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        return doc ? doc->GetFile().GetPath() : std::string();
    }
    // Keeps a requester, so that a step's failure can be seen to notify it (the kept requester is forgotten).
    static void KeepRequester()
    {
        KeepJobRequester(kPdfDriverModuleCode, SelectorNumber(LumenfieldSelector::kSaveTempCopy));
    }
    static bool RequesterNotified() { return GetJobRequesterState().pending.empty(); }
};

TEST_F(WorkingCopiesTest, TwoDocumentsOfOneNameGetTwoCopiesInTheTempFolder)
{
    const UIDRef first = SavedDocument(TempFolder() / "a" / "letter.indd");
    const UIDRef second = SavedDocument(TempFolder() / "b" / "letter.indd");
    ASSERT_EQ(SaveTempCopy(ctx, false, first, 0), 0);
    const std::string firstCopy = GetWorkingCopyState().workingCopyFile.GetPath();
    ASSERT_EQ(SaveTempCopy(ctx, false, second, 0), 0);
    const std::string secondCopy = GetWorkingCopyState().workingCopyFile.GetPath();

    EXPECT_NE(firstCopy, secondCopy);
    for (const std::string& copy : {firstCopy, secondCopy}) {
        SCOPED_TRACE(copy);
        EXPECT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(fs::path(copy).parent_path(), TempFilesFolder());
        const std::string name = fs::path(copy).filename().string();
        EXPECT_EQ(name.rfind("letter-", 0), 0u);
        EXPECT_EQ(fs::path(copy).extension(), ".indd");
    }
    // The work folder lies under the test's roaming folder, never in the home folder.
    const std::string roaming = RoamingFolder().string();
    EXPECT_EQ(TempFilesFolder().string().rfind(roaming, 0), 0u) << TempFilesFolder();
    // Each document became its own copy; the users' files are untouched.
    EXPECT_EQ(FileOf(first), firstCopy);
    EXPECT_EQ(FileOf(second), secondCopy);
    EXPECT_TRUE(fs::is_regular_file(TempFolder() / "a" / "letter.indd"));
    EXPECT_EQ(GetWorkingCopyState().savedWorkingCopy, 1);
    // The working copy saved again (an intermediate copy) keeps its file.
    ASSERT_EQ(SaveTempCopy(ctx, false, second, 0), 0);
    EXPECT_EQ(GetWorkingCopyState().workingCopyFile.GetPath(), secondCopy);
    EXPECT_EQ(std::distance(fs::directory_iterator(TempFilesFolder()), fs::directory_iterator()), 2);

    // Releasing the run's files deletes the copies that are no longer open, and only those.
    ASSERT_EQ(Files()->Close(first), kSuccess);
    EXPECT_EQ(ReleaseWorkingCopyFiles(ctx, 5), 5);
    EXPECT_FALSE(fs::exists(firstCopy));
    EXPECT_TRUE(fs::exists(secondCopy)) << "still open";
    EXPECT_TRUE(GetWorkingCopyState().workingCopyFile.IsEmpty());
    EXPECT_TRUE(GetWorkingCopyState().madeCopies.empty());
    EXPECT_TRUE(fs::is_regular_file(TempFolder() / "b" / "letter.indd"));
}

TEST_F(WorkingCopiesTest, ADocumentNeverSavedIsCopiedUnderItsDefaultName)
{
    DocumentBuilder b;
    ASSERT_EQ(SaveTempCopy(ctx, false, b.Document(), 0), 0);
    const fs::path copy(GetWorkingCopyState().workingCopyFile.GetPath());
    EXPECT_EQ(copy.parent_path(), TempFilesFolder());
    EXPECT_EQ(copy.filename().string().rfind("Untitled-", 0), 0u) << copy;
    EXPECT_EQ(copy.extension(), ".indd");
    EXPECT_EQ(SaveTempCopy(ctx, false, b.Document(), 9), 9) << "a status is passed through";
}

TEST_F(WorkingCopiesTest, TheTablesTravelWithTheCopyThroughCloseOpenAndRollBack)
{
    const fs::path source = TempFolder() / "job" / "card.indd";
    const UIDRef document = SavedDocument(source);
    ASSERT_EQ(RememberSourceDocument(document, 0), 0);
    EXPECT_EQ(GetWorkingCopyState().sourceFile.GetPath(), source.string());
    EXPECT_TRUE(GetWorkingCopyState().sourceHadWindow);

    // The tables after a first build: one page set of the document's page.
    GetPageSetTablesState().slotCount = 1;
    ASSERT_EQ(ResetPageSetTables(ctx, document, 0), 0);
    int32_t recordsPerPass = 1;
    ASSERT_EQ(BuildPageSets(ctx, document, recordsPerPass, {}, 0), 0);
    GetPageSetTablesState().live.pageSets[0].lowestRecord = 4;
    ASSERT_EQ(SaveTempCopy(ctx, false, document, 0), 0);
    EXPECT_TRUE(GetPageSetTablesState().snapshotTaken);

    UIDRef closed = document;
    ASSERT_EQ(CloseTempCopy(closed, 0), 0);
    EXPECT_FALSE(closed.IsValid());
    EXPECT_FALSE(GetMergeRunState().workingCopy.IsValid());
    ClearPageSetTables(ctx, 0);

    UIDRef opened;
    ASSERT_EQ(OpenTempCopy(ctx, opened, 0), 0);
    EXPECT_EQ(FileOf(opened), GetWorkingCopyState().workingCopyFile.GetPath());
    ASSERT_EQ(GetPageSetTablesState().live.pageSets.size(), 1u) << "restored from the snapshot";
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].lowestRecord, 4);
    UIDRef again;
    ASSERT_EQ(OpenTempCopy(ctx, again, 0), 0);
    EXPECT_EQ(again, opened) << "an open working copy is not opened twice";

    // A driver's changes after the snapshot are taken back by the roll-back.
    GetPageSetTablesState().live.pageSets[0].lowestRecord = 9;
    ASSERT_EQ(AddPageSetEntry(ctx, 0), 0);
    ASSERT_EQ(RollBackPageSetTables(ctx, opened, 0), 0);
    ASSERT_EQ(GetPageSetTablesState().live.pageSets.size(), 1u);
    EXPECT_EQ(GetPageSetTablesState().live.pageSets[0].lowestRecord, 4);
    EXPECT_EQ(RollBackPageSetTables(ctx, UIDRef(), 3), 3) << "no document: the status unchanged";
    // The frames merged before a roll-back are empty again: the next records merged into them are not skipped.
    FrameMergeRunState& frames = GetFrameMergeRunState();
    frames.frameDone = {UID(41), UID(42)};
    EXPECT_EQ(RollBackPageSetTables(ctx, UIDRef(), 0), 0);
    EXPECT_EQ(frames.frameDone.size(), 2u) << "nothing rolled back without the document";
    ASSERT_EQ(RollBackPageSetTables(ctx, opened, 0), 0);
    EXPECT_TRUE(frames.frameDone.empty());

    // Relative picture paths resolve next to the user's document while the copy is open.
    char base[512];
    EXPECT_EQ(GetRelativePathBaseFolder(opened.GetDataBase(), base, sizeof base), 0);
    EXPECT_EQ(std::string(base), source.parent_path().string());
    char small[6];
    GetRelativePathBaseFolder(opened.GetDataBase(), small, sizeof small);
    EXPECT_EQ(std::string(small), source.parent_path().string().substr(0, 5)) << "cut to the buffer";
    // The merge's picture search of the working copy starts next to the user's document, not in "TempFiles".
    LinkedFileSearch search;
    GetLinkedFileSearch(nullptr, opened, search);
    EXPECT_EQ(search.documentFolder, source.parent_path());

    ASSERT_EQ(CloseTempCopy(opened, 0), 0);
    UIDRef user;
    ASSERT_EQ(ReopenSourceDocument(user, 0), 0);
    EXPECT_EQ(FileOf(user), source.string());
    EXPECT_EQ(GetRelativePathBaseFolder(user.GetDataBase(), base, sizeof base), 0);
    EXPECT_EQ(std::string(base), source.parent_path().string());
}

TEST_F(WorkingCopiesTest, FailedStepsNotifyTheRequesterAndAnswerTheirCodes)
{
    struct Case {
        const char* why;
        int16_t (*step)(WorkingCopiesTest&);
        int16_t want;
    };
    const Case cases[] = {
        {"a document never saved cannot be remembered",
         [](WorkingCopiesTest&) {
             DocumentBuilder b;
             return RememberSourceDocument(b.Document(), 0);
         },
         kSourceDocumentFailed},
        {"no document to remember", [](WorkingCopiesTest&) { return RememberSourceDocument(UIDRef(), 0); }, kSourceDocumentFailed},
        {"no document to copy", [](WorkingCopiesTest& t) { return SaveTempCopy(t.ctx, false, UIDRef(), 0); }, kTempCopySaveFailed},
        {"a working copy file that is gone",
         [](WorkingCopiesTest& t) {
             GetWorkingCopyState().workingCopyFile = IDFile("/nonexistent/copy.indd");
             UIDRef out;
             return OpenTempCopy(t.ctx, out, 0);
         },
         kTempCopyOpenFailed},
        {"a user's document that is gone",
         [](WorkingCopiesTest& t) {
             GetWorkingCopyState().sourceFile = IDFile((t.Folder() / "gone.indd").string());
             UIDRef out;
             return ReopenSourceDocument(out, 0);
         },
         kSourceReopenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GetWorkingCopyState().Reset();
        GetJobRequesterState().pending.clear();
        KeepRequester();
        EXPECT_EQ(c.step(*this), c.want);
        EXPECT_TRUE(RequesterNotified());
        EXPECT_FALSE(GetJobRequesterState().hasJobDocument) << "the job's document file is forgotten";
    }
}

TEST_F(WorkingCopiesTest, TheDocumentFontsFolderGoesAlongWhenAskedAndAllowed)
{
    struct Case {
        const char* why;
        bool copyFonts;
        uint8_t preference;
        bool fontsFolder;  // beside the document
        bool copied;
    };
    const Case cases[] = {
        {"asked and allowed", true, 1, true, true},
        {"not asked", false, 1, true, false},
        {"not allowed", true, 0, true, false},
        {"no such folder: as without asking", true, 1, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path folder = TempFolder() / ("doc" + std::to_string(n++));
        const UIDRef document = SavedDocument(folder / "flyer.indd");
        if (c.fontsFolder) {
            fs::create_directories(folder / kDocumentFontsFolderName);
            WriteWholeFile(folder / kDocumentFontsFolderName / "Face.otf", "font");
        }
        fs::remove_all(TempFilesFolder() / kDocumentFontsFolderName);
        GetMergePrefs().outputRun.copyDocumentFonts = c.preference;
        ASSERT_EQ(SaveTempCopy(ctx, c.copyFonts, document, 0), 0);
        EXPECT_EQ(fs::is_regular_file(TempFilesFolder() / kDocumentFontsFolderName / "Face.otf"), c.copied);
    }
}

TEST_F(WorkingCopiesTest, EachRecordSetOpensTheWorkingDocumentWhenNeededAndClosesWhatItOpened)
{
    const fs::path source = TempFolder() / "set" / "poster.indd";
    const UIDRef document = SavedDocument(source);
    ASSERT_EQ(RememberSourceDocument(document, 0), 0);
    ASSERT_EQ(Files()->Close(document), kSuccess);

    // First set: no working document and no snapshot: the user's document is opened by the set.
    ASSERT_EQ(EnsureWorkingDocument(ctx, 0), 0);
    WorkingCopyState& state = GetWorkingCopyState();
    EXPECT_EQ(GetMergeRunState().range.OpenedByRun, 1);
    EXPECT_EQ(FileOf(GetMergeRunState().mergeDocument), source.string());
    EXPECT_EQ(GetMergeRunState().pagesPerRecord, 1);
    ASSERT_EQ(SaveTempCopy(ctx, false, GetMergeRunState().mergeDocument, 0), 0);
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_FALSE(GetMergeRunState().mergeDocument.IsValid()) << "closed by the set that opened it";
    EXPECT_FALSE(GetMergeRunState().workingCopy.IsValid());

    // Next set: the snapshot was taken, so the working copy is opened.
    ASSERT_EQ(EnsureWorkingDocument(ctx, 0), 0);
    EXPECT_EQ(GetMergeRunState().range.OpenedByRun, 1);
    EXPECT_EQ(FileOf(GetMergeRunState().mergeDocument), state.workingCopyFile.GetPath());
    // A set that finds the document open keeps it open.
    ASSERT_EQ(EnsureWorkingDocument(ctx, 0), 0);
    EXPECT_EQ(GetMergeRunState().range.OpenedByRun, 0);
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_TRUE(GetMergeRunState().mergeDocument.IsValid());
}

TEST_F(WorkingCopiesTest, TheFirstRecordSetBuildsAndSavesTheCopyAndTheNextOnesReopenIt)
{
    const fs::path source = TempFolder() / "run" / "label.indd";
    const UIDRef document = SavedDocument(source);
    ASSERT_EQ(RememberSourceDocument(document, 0), 0);
    ASSERT_EQ(Files()->Close(document), kSuccess);
    MergeRunState& run = GetMergeRunState();
    run.recordsPerPass = 3;
    GetPageSetTablesState().slotCount = 1;

    ASSERT_EQ(PrepareWorkingCopy(ctx, 0), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages.size(), 3u) << "three sets of the one-page template";
    EXPECT_EQ(GetWorkingCopyState().madeCopies.size(), 1u);
    EXPECT_EQ(FileOf(run.mergeDocument), GetWorkingCopyState().workingCopyFile.GetPath()) << "the document is the copy now";
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_TRUE(GetPageSetTablesState().live.builtPages.empty());
    EXPECT_FALSE(run.mergeDocument.IsValid());

    // The next set opens the copy, whose pages were built before it was saved: nothing more is built.
    ASSERT_EQ(PrepareWorkingCopy(ctx, 0), 0);
    EXPECT_EQ(GetPageSetTablesState().live.builtPages.size(), 3u) << "the tables of the snapshot";
    EXPECT_EQ(FileOf(run.mergeDocument), GetWorkingCopyState().workingCopyFile.GetPath());
    EXPECT_EQ(InterfacePtr<IPageList>(run.mergeDocument, IID_IPAGELIST)->GetPageCount(), 3);
    EXPECT_EQ(GetWorkingCopyState().madeCopies.size(), 1u) << "saved once per run";
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_EQ(PrepareWorkingCopy(ctx, 4), 4);
}

}  // namespace

}  // namespace WorkingCopiesTestFile
