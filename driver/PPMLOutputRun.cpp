/*
 * Carries a PPML output from set-up to end, keeping its settings, tables and counters in one
 * static PPMLRunState. SetUpPPMLRun has to come first, since it fills the settings the other calls
 * read, and SetPPMLCollectFolder has to set the folder before pages are output, as new object
 * files are named into it. Each pass of OutputPageSetPages adds page entries and exported objects
 * to the tables; FinishPPMLJobFile writes them out as a job file, which clears pages and marks for
 * the next job. EndPPMLRun closes the tables, frees the font list and restores the host's export
 * preferences.
 */
#include "driver/PPMLOutputRun.h"

#include <algorithm>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverBuild.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/PPMLExportPreferences.h"
#include "driver/PPMLHostPageSource.h"
#include "driver/PPMLJobFile.h"
#include "driver/PPMLPageOutput.h"
#include "driver/PPMLRun.h"
#include "driver/PageItemRequests.h"
#include "driver/RecordRanges.h"
#include "driver/RunSteps.h"
#include "driver/SourceDocumentName.h"
#include "host/base/FileSystem.h"
#include "host/base/HostClock.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/SDKFileChoosers.h"

namespace {

constexpr const char* kSavePPMLFileDialogTitleKey = VSPD_KEY_PREFIX "kVSPDSavePPMLFileDialogTitleKey";
// The second-level progress of a pass's page output.
constexpr int kPPMLPageOutputMessage = 34;

// What a PPML run keeps from its set-up to its end.
struct PPMLRunState {
    // True from SetUpPPMLRun to EndPPMLRun. It guards the saved preferences: without it a second
    // set-up would store values the run may already have changed, and a second end would restore
    // them again.
    bool active = false;
    SavedExportPreferences saved;
    // Pages and marks are emptied with each job file, while the object table keeps its entries
    // through the run and only has its counts reset.
    PPMLJobTables tables;
    PPMLJobSettings job;
    PPMLPageOutputOptions options;
    PPMLHostPageSettings pageSettings;
    std::string collectFolder;
    std::string sourceDocumentName;  // the user's document the run started from
    // Numbers the object files of both kinds over the whole run and is not reset per job, so that
    // no two files of a run get the same name.
    int32_t objectCounter = 1;
    int32_t pagesProcessed = 0;  // of the current job
    int32_t pagesSkipped = 0;
    int32_t pagesOutput = 0;     // of the run
    int32_t jobFilesWritten = 0;
};

PPMLRunState& State()
{
    static PPMLRunState state;
    return state;
}

std::string RunPathText(Ptr path) { return path ? std::string(reinterpret_cast<const char*>(path)) : std::string(); }

// The length is in byte 0 and the text is copied byte for byte: 3, 'a', 'b', 'c' gives "abc".
std::string RunPStringText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// Unlike RunPStringText, this converts from the platform's encoding to UTF-8.
std::string RunLabelText(const uint8_t* pstring)
{
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]));
    return text.GetUTF8String();
}

// The value is 16.16 fixed point: 589824 / 65536.0 gives 9 points.
double RunPoints(int32_t fixed) { return fixed / 65536.0; }

// In both cases the objects end up inside another file, so their own files are only intermediate.
// The same answer picks the collect folder and tells EndPPMLRun whether to delete files.
bool ObjectsGoToTempFiles(const PPMLJobSettings& job) { return job.createZipFile || job.elementType == PPMLElementData::kInternal; }

// The new object file of the kind: the collect folder, the base job name, the kind's suffix and the run's object
// counter.
std::string NewObjectPath(PPMLObjectKind kind, const char* extension)
{
    PPMLRunState& state = State();
    // With base name "Flyer", counter 7, the item-run kind and no extension given, PDF objects
    // yield "Flyer_O7.pdf"; a single item after it becomes "Flyer_P8.pdf".
    const std::string name = state.job.baseJobName + PPMLObjectSuffix(kind) + std::to_string(state.objectCounter++) +
                             "." + (extension ? extension : (state.pageSettings.pdfObjects ? "pdf" : "eps"));
    return (std::filesystem::path(state.collectFolder) / name).string();
}

// The page table's entry of a page of the working copy: its page set over the run, its place in the page set and
// its records as the main merge plug-in tells them.
PPMLPageEntry PageEntryOf(const UIDRef& document, int32_t pageIndex, int32_t runPageSet, int32_t perPageSet)
{
    PPMLPageEntry entry;
    entry.pageIndex = pageIndex;
    entry.documentNumber = runPageSet;
    // Fallback for when the record request fails: with 4 pages per set, page index 5 is place 1.
    // The records then keep the entry's defaults.
    entry.pageNumber = perPageSet > 0 ? pageIndex % perPageSet : 0;
    PageRecordInfo info;
    if (GetPageRecordInfo(document, pageIndex, info) == 0) {
        // The main merge plug-in counts page sets within the current merge of the working copy; the job's
        // documents are counted over the run.
        entry.pageNumber = info.pageInSet;
        entry.firstRecord = info.firstRecord;
        entry.lastRecord = info.lastRecord;
    }
    return entry;
}

}  // namespace

void SetUpPPMLRun()
{
    PPMLRunState& state = State();
    DriverState& driver = GetDriverState();
    OutputRun& run = driver.run;
    DriverPrefsRecord& prefs = GetDriverPrefs();
    PPMLSettings& ppml = prefs.ppmlCurrent;
    if (!state.active) state.saved = SaveExportPreferences();
    state.active = true;
    state.sourceDocumentName = RunSourceDocumentName();
    const std::string baseName = RunPStringText(driver.jobFiles.baseJobName);
    state.job = PPMLJobSettingsFromPrefs(ppml, baseName, run.presetName, JobSplitModeSetting(prefs.general),
                                         prefs.general.pageSetsPerJob.Get());
    state.options = PPMLPageOutputOptionsFromPrefs(ppml, std::max(run.pagesPerPageSet, 1));
    state.pageSettings = PPMLHostPageSettings{};
    state.pageSettings.pdfObjects = state.job.elementFormat == 2;
    state.pageSettings.bleed = RunPoints(ppml.bleed.Get());
    state.pageSettings.paperWidth = RunPoints(ppml.customPaperWidth.Get());
    state.pageSettings.paperHeight = RunPoints(ppml.customPaperHeight.Get());
    state.pageSettings.elementOPI = std::clamp(ppml.ppmlElementsOPI.Get(), 1, 3);
    state.pageSettings.flattenerPreset = RunLabelText(ppml.resolutionPreset);
    state.pageSettings.newObjectPath = NewObjectPath;
    std::fill(std::begin(run.bleeds), std::end(run.bleeds), ppml.bleed.Get());
    state.objectCounter = 1;
    state.tables = PPMLJobTables{};
    // False leaves the files of an earlier run on disk; only the list is emptied, so this run's
    // jobs do not name its fonts.
    FreeFontFileList(false);
    state.pagesProcessed = state.pagesSkipped = state.pagesOutput = state.jobFilesWritten = 0;
}

// Returns false when the user cancels or when there is no path to fill. On success *path may be a
// new block, the old one being disposed of here, so the caller must not go on using a copy of the
// old pointer.
bool AskPPMLOutputPath(PathHandle path)
{
    if (!path) return false;
    const OutputRun& run = GetDriverState().run;
    if (run.request.scripted && !run.request.scriptedWithUI) return true;
    PPMLRunState& state = State();
    const std::string proposed = RunPathText(*path);
    // Without a "/", find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name.
    const std::string name = proposed.substr(proposed.find_last_of('/') + 1);
    // The user is asked only if something is to stay in the folder they choose: the job itself
    // with destination 1, or the backup copies. Otherwise the job is built in the temporary folder
    // below and delivered from there.
    if (state.job.destination == 1 || state.job.saveBackupCopy) {
        SDKFileSaveChooser chooser;
        PMString title(kSavePPMLFileDialogTitleKey);
        title.Translate();
        chooser.SetTitle(title);
        chooser.AddFilter(0, 0, PMString("ppml", PMString::kDontTranslateDuringCall),
                          PMString("PPML", PMString::kDontTranslateDuringCall));
        chooser.SetFilename(PMString(name.c_str(), PMString::kDontTranslateDuringCall));
        const size_t slash = proposed.find_last_of('/');
        if (slash != std::string::npos) chooser.SetStartFolder(IDFile(proposed.substr(0, slash)));
        if (!chooser.ShowDialog()) return false;
        std::filesystem::path chosen(chooser.GetIDFile().GetPath());
        // The extension is dropped, as the path serves as a base: "/out/Flyer.ppml" becomes
        // "/out/Flyer".
        const std::string text = (chosen.parent_path() / chosen.stem()).string();
        if (*path) MemDisposePtr(*path);
        *path = MemNewPtrClear(static_cast<uint32_t>(text.size() + 1));
        if (*path) std::memcpy(*path, text.data(), text.size());
        return true;
    }
    Ptr tempFiles = nullptr;
    GetTempFilesFolderPath(&tempFiles);
    const std::string text = RunPathText(tempFiles) + "/" + name;
    (void)FreeBlockAndClear(&tempFiles);
    if (*path) MemDisposePtr(*path);
    *path = MemNewPtrClear(static_cast<uint32_t>(text.size() + 1));
    if (*path) std::memcpy(*path, text.data(), text.size());
    return true;
}

std::string PPMLDestinationFolderToTest()
{
    const PPMLRunState& state = State();
    return state.job.destination == 2 ? state.job.destinationFolder : std::string();
}

// Has to run after the output path is settled, since the user may have renamed the job, and before
// the first object is exported, because NewObjectPath reads both the base name and the folder.
void SetPPMLCollectFolder(const std::string& outputFolder)
{
    PPMLRunState& state = State();
    // The base job name is the one the output path gave.
    state.job.baseJobName = RunPStringText(GetDriverState().jobFiles.baseJobName);
    if (ObjectsGoToTempFiles(state.job)) {
        Ptr tempFiles = nullptr;
        GetTempFilesFolderPath(&tempFiles);
        state.collectFolder = RunPathText(tempFiles);
        (void)FreeBlockAndClear(&tempFiles);
    } else {
        state.collectFolder = outputFolder;
    }
}

std::string PPMLCollectFolder() { return State().collectFolder; }

std::vector<PPMLFontFile> CollectedFontFiles()
{
    std::vector<PPMLFontFile> fonts;
    UpdateCollectedFileCount();
    uint8_t name[256];
    for (int32_t i = 0;; ++i) {
        Ptr path = nullptr;
        // The loop ends at the first index without an entry; each round gets its own path block,
        // freed once its text is copied.
        if (!GetOutputFileEntry(i, name, &path)) break;
        const std::string file = RunPathText(path);
        (void)FreeBlockAndClear(&path);
        // A font whose file did not come (its extraction failed) is not named by the job, and a name is supplied
        // once (a later collection that cut a font of the same name wrote the same file).
        std::error_code error;
        const std::string fontName = RunPStringText(name);
        const bool known = std::any_of(fonts.begin(), fonts.end(),
                                       [&fontName](const PPMLFontFile& font) { return font.name == fontName; });
        if (!known && std::filesystem::is_regular_file(file, error)) fonts.push_back({fontName, file});
    }
    return fonts;
}

void FreeFontFileList(bool deleteFiles)
{
    JobFileValues& files = GetDriverState().jobFiles;
    // Fonts are looked for in the output folder when no collected folder is set.
    const std::string folder = RunPathText(files.collectedFolder ? files.collectedFolder : files.outputFolder);
    auto* entry = static_cast<CollectedOutputFileEntry*>(files.collectedFiles);
    while (entry) {
        CollectedOutputFileEntry* next = entry->next;
        // strnlen stops at the end of the field, so a name that fills it without a null is still
        // read correctly.
        const std::string name(entry->fileName, strnlen(entry->fileName, sizeof entry->fileName));
        if (deleteFiles && !name.empty()) (void)GetFileSystem().Unlink((std::filesystem::path(folder) / name).c_str());
        MemDisposePtr(reinterpret_cast<Ptr>(entry));
        entry = next;
    }
    files.collectedFiles = nullptr;
    files.collectedFileCount = 0;
}

void PreparePPMLPageSetPages()
{
    // The page bookkeeping of the core's pass; the page output opens its own progress.
    ListPassPages();
}

void OutputPageSetPages()
{
    PPMLRunState& state = State();
    DriverState& driver = GetDriverState();
    OutputRun& run = driver.run;
    PDFJobExportValues& values = driver.pdfExport;
    // The driver's export and print hooks stay out of the way: the page output exports each page's objects
    // through the host itself, one page at a time.
    values.exportPageList = nullptr;
    values.exportActive = 0;
    const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
    state.options.pagesPerPageSet = perPageSet;
    // Must be set before source is built, since its constructor takes the settings by value.
    state.pageSettings.pagesPerPageSet = perPageSet;
    run.pageExport = OutputSubMachine{};
    run.pageExport.state = kJobOutputPages;
    run.pageExport.resumeState = kJobPageSetsDone;
    uint8_t message[256];
    GetDriverMessage(message, kPPMLPageOutputMessage);
    UpdateProgressDialogPString(1, message, 0, 10, run.request.showSubProgress, 1, &run.cancelFlag, 0);

    PPMLHostPageSource source(run.request.document, state.pageSettings);
    bool cancelled = false;
    for (bool ended = false; !ended && !cancelled;) {
        // Read before CountExportedPage, so that it is the page set of the page that call counts
        // even if the call moves on to the next.
        const int32_t pageSet = run.passPageSet;
        run.countedPage = -1;
        // The last call can return true and still have counted a page, so ended is tested only
        // after the body has dealt with that page.
        ended = CountExportedPage();
        const int32_t page = run.countedPage;
        if (page < 0) continue;
        ++state.pagesProcessed;
        if (!run.pageOutput) {
            ++state.pagesSkipped;
            continue;
        }
        // With pageSetsDone 30, passStart 10 and pageSet 12, the page belongs to document 30 + 12
        // - 10 = 32 of the run.
        const int32_t documentNumber = run.pageSetsDone + pageSet - run.passStart;
        state.tables.pages.push_back(PageEntryOf(run.request.document, page, documentNumber, perPageSet));
        const int32_t entry = static_cast<int32_t>(state.tables.pages.size()) - 1;
        if (!OutputPPMLPage(state.tables, entry, page, state.options, source)) {
            cancelled = true;
            break;
        }
        ++state.pagesOutput;
    }
    // Copied before the cancel check, so the warnings of a cancelled pass are kept too.
    for (const std::string& warning : source.Warnings()) AddRunWarning(warning.c_str());
    if (cancelled || run.pageExport.state == kSubMachineCancelState) {
        run.cancelFlag |= 1;
        run.state = kJobCancel;
        return;
    }
    run.state = kJobPageSetsDone;
}

void EndPPMLPageSetPages()
{
    OutputRun& run = GetDriverState().run;
    run.passPages.clear();
    run.passPageFlags.clear();
    // The value -1 closes the progress level that OutputPageSetPages opened.
    UpdateProgressDialogPString(1, nullptr, -1, 0, run.request.showSubProgress, 0, &run.cancelFlag, 0);
}

void FinishPPMLJobFile()
{
    PPMLRunState& state = State();
    DriverState& driver = GetDriverState();
    JobFileValues& files = driver.jobFiles;
    OutputRun& run = driver.run;
    const bool controlBoxName = files.controlBoxFileName != nullptr;
    BuildJobOutputPath(&files.finalFile, run.jobRecordPosition);
    const std::filesystem::path built(RunPathText(files.finalFile));
    std::string name = built.filename().string();
    name = PPMLJobFileName(controlBoxName ? name : std::string(), name, state.job.createZipFile);
    const std::string jobFile = (built.parent_path() / name).string();

    PPMLJobRunValues values;
    values.versionText = kThisDriverBuild.versionText;
    values.sourceDocumentPath = state.sourceDocumentName;
    // The job's creation stamp in local time, as the writer's comment block shows it.
    const std::time_t now = static_cast<std::time_t>(GetHostClock().UnixSeconds());
    std::tm local{};
    // If the conversion fails, date and time stay empty. tm_year counts from 1900 and tm_mon from
    // 0, hence the additions.
    if (localtime_r(&now, &local)) {
        values.creationDate =
            FormatLongDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, 1);
        values.creationTime = FormatClockTime(local.tm_hour, local.tm_min);
    }
    values.pageWidth = run.pageWidth;
    values.pageHeight = run.pageHeight;
    // A value of 0 or less falls back on the request's first record; the value for the next job is
    // set near the end of this method.
    values.firstRecord = files.jobFirstRecord > 0 ? files.jobFirstRecord : run.request.firstRecord;
    values.nextFirstRecord = run.jobRecordPosition;
    // Counts the job files written before this one, as the counter goes up only after the file is
    // made.
    values.jobsWritten = state.jobFilesWritten;
    values.jobCount = run.jobCount;
    values.documentCount = run.request.runPageSets;
    values.pagesProcessed = state.pagesProcessed;
    values.pagesSkipped = state.pagesSkipped;
    // The comment block lists the run's errors and warnings so far: those of this job's pages and of the jobs
    // before it, with the delivery failures of earlier job files.
    values.errorText = RunErrorsText();
    values.warningText = RunWarningsText();
    values.fonts = CollectedFontFiles();
    PPMLJobFileValues fileValues;
    fileValues.outputFolder = RunPathText(files.outputFolder);
    fileValues.imageObjectsFolder = state.job.imageObjectsFolder;
    fileValues.jobStartSeconds = files.jobStartTime;
    const PPMLJobFileResult result =
        WritePPMLJobFile(jobFile, state.job, values, state.tables, fileValues, DriverPPMLJobServices());

    // Every job's name goes into the list of files, an empty one when no file was written.
    uint8_t line[256] = {};
    if (result.written) {
        const std::string produced = result.deliveredCopy.empty() ? result.producedFile : result.deliveredCopy;
        (void)CStringToPString(line, produced.c_str());
        ++files.filesWritten;
        ++state.jobFilesWritten;
    }
    AddToFilesList(files.filesList, line);
    (void)NotifyJobDone(run.request.document);
    (void)FreeBlockAndClear(&files.finalFile);
    (void)FreeBlockAndClear(&files.controlBoxFileName);
    // The next job starts where this one ended. Its page counts and start time are reset too,
    // while pagesOutput and jobFilesWritten go on for the run.
    files.jobFirstRecord = run.jobRecordPosition;
    run.jobCopies = 0;
    state.pagesProcessed = state.pagesSkipped = 0;
    ++run.jobNumber;
    files.jobStartTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
}

// Only the tables are given up here; the run stays active, so EndPPMLRun is still needed to
// restore the preferences and free the font list.
void AbandonPPMLOutput()
{
    PPMLRunState& state = State();
    if (!state.active) return;
    AbandonPPMLTables(state.tables);
}

void EndPPMLRun()
{
    PPMLRunState& state = State();
    if (!state.active) return;
    state.objectCounter = 1;
    EndPPMLRunTables(state.tables, ObjectsGoToTempFiles(state.job));
    FreeFontFileList(ObjectsGoToTempFiles(state.job));
    RestoreExportPreferences(state.saved);
    state.collectFolder.clear();
    state.active = false;
}

// The counters survive EndPPMLRun and are reset by the next SetUpPPMLRun, so the figures can still
// be read after the run.
PPMLRunFigures GetPPMLRunFigures()
{
    const PPMLRunState& state = State();
    return {state.pagesOutput, state.jobFilesWritten};
}
