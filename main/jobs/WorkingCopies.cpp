/*
 * Carries a merge run from the source document to a temporary copy and back, keeping the page set
 * tables in step with the document that is open. The source is remembered first; the first record
 * set is built in it and saved as the working copy, and later sets reopen that copy from its file.
 * Files are held in the context's workingCopies, open documents in its run block, and
 * pageSets.snapshotTaken decides which of the two is opened. Opening and saving steps hand a
 * failed status straight on, while FinishRecordSet and ReleaseWorkingCopyFiles clean up
 * regardless.
 */
#include "main/jobs/WorkingCopies.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/foundation/WorkingFolders.h"
#include "host/base/FileSystem.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/LinkedFileResolution.h"
#include "main/document/SmallDocumentOps.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/FrameMergeRun.h"

namespace {

constexpr int32_t kNotifyFailure = -1;

// Asks for the IDocument interface, since callers need to know that the document is there and not
// just that the reference is filled in.
bool IsOpen(const UIDRef& document)
{
    InterfacePtr<IDocument> open(document, IID_IDOCUMENT);
    return open != nullptr;
}

// Tells the job requester and hands the code back, so that a failing step ends in one return.
// Steps given an already failed status return before reaching this and do not report it again.
int16_t Fail(int16_t code)
{
    NotifyJobRequester(0, kNotifyFailure);
    return code;
}

// The name a document saves under: its file's name, or for a document never saved its name with the
// document extension.
std::string DocumentFileName(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc) return {};
    const IDFile file = doc->GetFile();
    if (!file.IsEmpty()) return file.GetName();
    const std::string name = doc->GetDocumentName().GetUTF8String();
    return name.empty() ? std::string() : name + ".indd";
}

// A new, unique file in the folder for the document name: "<stem>-XXXXXX.<extension>", held by making it.
bool ClaimCopyFile(const IDFile& folder, const std::string& name, IDFile& out)
{
    const size_t dot = name.rfind('.');
    // A leading dot does not start an extension, which keeps the stem from being empty. "a.b.indd"
    // splits into "a.b" and ".indd".
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string suffix = hasExtension ? name.substr(dot) : std::string();
    std::string path;
    // Making the file reserves its name; it stays behind empty until the document is saved over
    // it, so a caller whose save fails has to remove it.
    const int fd = OpenUniqueFile(folder.GetPath(), stem + "-", suffix, path);
    if (fd < 0) return false;
    ::close(fd);
    out = IDFile(path);
    return true;
}

void CopyDocumentFontsFolder(const UIDRef& document, const IDFile& tempFolder)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc || doc->GetFile().IsEmpty()) return;
    const IDFile fonts = doc->GetFile().GetParent().Append(kDocumentFontsFolderName);
    if (!fonts.IsFolder()) return;
    PMString errorText;
    // A failed font copy is only shown to the user; the temporary copy is still made.
    if (CopyFolderContents(fonts, tempFolder.Append(kDocumentFontsFolderName), true, errorText) != 0) {
        const PMString folder = fonts.GetPathString();
        ShowErrorAlertByKeyWithParams(kErrorCopyingDocumentFontsKey, &folder, &errorText, nullptr);
    }
}

// Writes document only after a successful open, so on failure the caller's reference keeps its
// value.
int16_t OpenDocumentFile(const IDFile& file, bool withWindow, UIDRef& document)
{
    IDocFileHandler* files = GetDocFileHandler();
    if (!files || file.IsEmpty()) return 1;
    UIDRef opened;
    if (files->OpenDocument(file, opened, withWindow) != kSuccess) return 1;
    document = opened;
    return 0;
}

bool OpenCopiesWithoutWindow(const MergePrefsRecord& prefs) { return prefs.outputRun.noLayoutWindow != 0; }

}  // namespace

int16_t RememberSourceDocument(const UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    IDocFileHandler* files = GetDocFileHandler();
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc || !files) return Fail(kSourceDocumentFailed);
    // A scripted run saves to the document's own file without asking; the user's run saves as the host does.
    // A save that fails is a failure of the step either way: going on would run the output from the file's
    // older contents.
    const IDFile file = doc->GetFile();
    const ErrorCode saved = RequestInProgress() && !file.IsEmpty() ? files->SaveAs(document, file) : files->Save(document);
    if (saved != kSuccess) return Fail(kSourceDocumentFailed);
    WorkingCopyState& state = CurrentRunContext().workingCopies;
    // Asked again after the save, because a document never saved before has no file until then.
    // ReopenSourceDocument later uses this file and the window flag.
    state.sourceFile = doc->GetFile();
    state.sourceHadWindow = IsDocumentShownInWindow(document);
    if (state.sourceFile.IsEmpty()) return Fail(kSourceDocumentFailed);
    return 0;
}

int16_t SaveTempCopy(RunContext& ctx, bool copyFonts, const UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    IDocFileHandler* files = GetDocFileHandler();
    const std::string name = DocumentFileName(document);
    IDFile folder;
    if (!files || name.empty() || !GetProductWorkFolder(folder, kTempFilesFolderName)) return Fail(kTempCopySaveFailed);
    if (copyFonts && ctx.prefs.outputRun.copyDocumentFonts != 0) CopyDocumentFontsFolder(document, folder);
    WorkingCopyState& state = ctx.workingCopies;
    // The working copy saved again (an intermediate copy of the run) keeps its file; any other document gets
    // a file of its own.
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    // The first save claims a new file, and the document then belongs to it; a second save finds
    // the two files equal and writes over the same one.
    const bool again = !state.workingCopyFile.IsEmpty() && doc->GetFile() == state.workingCopyFile;
    IDFile copy = state.workingCopyFile;
    if (!again && !ClaimCopyFile(folder, name, copy)) return Fail(kTempCopySaveFailed);
    if (files->SaveAs(document, copy) != kSuccess) {
        // Only a file claimed in this call is removed. On a repeated save the path is the existing
        // working copy, which must survive the failure.
        if (!again) ::unlink(copy.GetPath().c_str());
        return Fail(kTempCopySaveFailed);
    }
    // Each claimed file is listed once, after its save succeeded, for ReleaseWorkingCopyFiles to
    // delete.
    if (!again) state.madeCopies.push_back(copy);
    state.workingCopyFile = copy;
    state.savedWorkingCopy = 1;
    ctx.run.workingCopy = document;
    // The tables are recorded as they stand at the save, so that OpenTempCopy can restore the
    // state belonging to the saved file.
    status = SnapshotPageSetTables(ctx, 0);
    ctx.pageSets.snapshotTaken = true;
    return status;
}

int16_t CloseTempCopy(UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    MergeRunState& run = CurrentRunContext().run;
    IDocFileHandler* files = GetDocFileHandler();
    // No working copy counts as success. When the close fails, the references are kept, since the
    // document may still be open.
    if (run.workingCopy.IsValid()) {
        if (!files || files->Close(run.workingCopy) != kSuccess) return Fail(kTempCopyCloseFailed);
        // Both references can name one document; clearing this one keeps the run from using a
        // closed document.
        if (run.mergeDocument == run.workingCopy) run.mergeDocument = UIDRef();
    }
    run.workingCopy = UIDRef();
    document = UIDRef();
    return 0;
}

int16_t OpenTempCopy(RunContext& ctx, UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    MergeRunState& run = ctx.run;
    WorkingCopyState& state = ctx.workingCopies;
    // A copy that is still open is handed out as it is, without restoring the page set tables.
    if (run.workingCopy.IsValid() && IsOpen(run.workingCopy)) {
        document = run.workingCopy;
        return 0;
    }
    SetJobDocumentFile(&state.workingCopyFile);
    UIDRef opened;
    if (OpenDocumentFile(state.workingCopyFile, !OpenCopiesWithoutWindow(ctx.prefs), opened) != 0) {
        ClearJobDocumentFile();
        return Fail(kTempCopyOpenFailed);
    }
    document = opened;
    // Recorded before the tables are restored, so that CloseTempCopy can still find the document
    // if the restore fails.
    run.workingCopy = opened;
    return RestorePageSetTables(ctx, 0);
}

// Needs RememberSourceDocument to have run: an empty sourceFile ends in kSourceReopenFailed. The
// run's document references and page set tables are left to the caller.
int16_t ReopenSourceDocument(UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    WorkingCopyState& state = CurrentRunContext().workingCopies;
    SetJobDocumentFile(&state.sourceFile);
    UIDRef opened;
    if (OpenDocumentFile(state.sourceFile, state.sourceHadWindow, opened) != 0) {
        ClearJobDocumentFile();
        return Fail(kSourceReopenFailed);
    }
    document = opened;
    return 0;
}

int16_t RollBackPageSetTables(RunContext& ctx, const UIDRef& document, int16_t status)
{
    if (!IsOpen(document)) return status;
    // The roll-back took the merged content out of the frames again: the frames of the working copy keep their
    // UIDs, and the next records merged into them must not be skipped as already merged.
    ctx.frames.frameDone.clear();
    // Clearing comes first, then the recorded tables are put back; the status passes through both
    // calls.
    status = ClearPageSetTables(ctx, status);
    return RestorePageSetTables(ctx, status);
}

int16_t EnsureWorkingDocument(RunContext& ctx, int16_t status)
{
    if (status != 0) return status;
    MergeRunState& run = ctx.run;
    PageSetTablesState& tables = ctx.pageSets;
    if (run.mergeDocument.IsValid() && IsOpen(run.mergeDocument)) {
        // A document that was already open is not the run's to close, and FinishRecordSet goes by
        // this flag.
        run.range.OpenedByRun = 0;
        // Set although nothing was saved here: it makes PrepareWorkingCopy return after the build
        // without saving a temporary copy.
        tables.snapshotTaken = true;
        return ResetPageSetTables(ctx, run.mergeDocument, 0);
    }
    // In a run of two sets, the first finds no snapshot and opens the source with fresh tables;
    // PrepareWorkingCopy then saves the copy. Once FinishRecordSet has closed it, the second set
    // takes the branch below and gets copy and tables back together.
    run.range.OpenedByRun = 1;
    UIDRef opened;
    if (tables.snapshotTaken) {
        status = OpenTempCopy(ctx, opened, 0);
        if (status == 0) run.mergeDocument = opened;
        return status;
    }
    status = ReopenSourceDocument(opened, 0);
    if (status != 0) return status;
    run.mergeDocument = opened;
    return ResetPageSetTables(ctx, opened, 0);
}

int16_t PrepareWorkingCopy(RunContext& ctx, int16_t status)
{
    status = EnsureWorkingDocument(ctx, status);
    // Read only after EnsureWorkingDocument, which may just have set mergeDocument. If that step
    // failed, the status keeps the failure for the build call.
    const UIDRef document = ctx.run.mergeDocument;
    // The first record set of a run strips the grouped pictures and starts the run's smart-tags pass afresh;
    // later sets are built from what the first one left.
    MergeRangeBlock& range = ctx.range;
    // A preview run does not count as a first pass, nor does a set that starts with units already
    // done.
    const bool firstPass = status == 0 && range.DoneUnits == 0 && range.PreviewRun == 0;
    if (firstPass) ctx.links.smartTagsTrimmed = 0;
    status = BuildDocumentPages(ctx, document, {.progress = true, .copySections = true, .stripGroupedPictures = firstPass},
                                status);
    PageSetTablesState& tables = ctx.pageSets;
    if (status != 0 || tables.snapshotTaken) return status;
    // Saving turns the open document into the working copy, so mergeDocument and workingCopy then
    // name the same document. The fonts folder is not copied here.
    status = SaveTempCopy(ctx, false, document, 0);
    tables.snapshotTaken = true;
    return status;
}

int16_t FinishRecordSet(RunContext& ctx, int16_t status)
{
    // Given 0 instead of the status, so that a failed set does not keep its tables from being
    // cleared.
    ClearPageSetTables(ctx, 0);
    // The next set starts from the layer flags the build saw.
    if (ctx.prefs.layerTableEnabled != 0) RestoreSpreadLayerTableForNextRecord();
    MergeRunState& run = ctx.run;
    if (!run.range.OpenedByRun || !run.mergeDocument.IsValid()) return status;
    IDocFileHandler* files = GetDocFileHandler();
    // A document that has been closed meanwhile is not closed again; its references are just
    // dropped below. If the close fails they are kept.
    if (IsOpen(run.mergeDocument) && (!files || files->Close(run.mergeDocument) != kSuccess)) {
        NotifyJobRequester(0, kNotifyFailure);
        // An earlier failure is the one reported; the close failure shows only when the set itself
        // had gone well.
        return status != 0 ? status : kTempCopyCloseFailed;
    }
    if (run.workingCopy == run.mergeDocument) run.workingCopy = UIDRef();
    run.mergeDocument = UIDRef();
    return status;
}

int16_t ReleaseWorkingCopyFiles(RunContext& ctx, int16_t status)
{
    WorkingCopyState& state = ctx.workingCopies;
    IDFile folder;
    const bool haveFolder = GetProductWorkFolder(folder, kTempFilesFolderName);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    for (const IDFile& copy : state.madeCopies) {
        // Only our own copies: in "TempFiles" and not open in the host.
        if (!haveFolder || !(copy.GetParent() == folder)) continue;
        if (documents && documents->FindDoc(copy)) continue;
        ::unlink(copy.GetPath().c_str());
    }
    // Files skipped above leave the list too and are not tried again. With sourceFile emptied as
    // well, the source must be remembered anew before it can be reopened.
    state.madeCopies.clear();
    state.workingCopyFile = IDFile();
    state.sourceFile = IDFile();
    state.savedWorkingCopy = 0;
    return status;
}

int16_t GetRelativePathBaseFolder(IDataBase* database, char* buffer, int32_t size)
{
    if (!buffer || size <= 0) return 0;
    const std::string folder = GetRelativePathBase(database).GetPath();
    // One byte is kept for the terminator: with size 10, a 15-byte path is cut to 9 bytes plus the
    // zero. The answer is 0 even then, so a caller cannot tell a cut path from a whole one.
    const size_t length = std::min(folder.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, folder.data(), length);
    buffer[length] = '\0';
    return 0;
}
