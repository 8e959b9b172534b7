#include "driver/JobFiles.h"

#include "driver/DriverBuild.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverPrinters.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/ImpositionScripts.h"
#include "driver/OutputNames.h"
#include "driver/PDFPostProcessing.h"
#include "driver/RunChecks.h"
#include "host/base/FileSystem.h"
#include "host/base/HostClock.h"
#include "host/base/StringTables.h"
#include "platform/zip/ZipArchive.h"

namespace {

constexpr const char* kErrorMovingFileKey = VSPD_KEY_PREFIX "kVSPDErrorMovingFile";
constexpr const char* kJobFileKeptKey = VSPD_KEY_PREFIX "kVSPDJobFileKeptKey";
constexpr const char* kJobFileMissingKey = VSPD_KEY_PREFIX "kVSPDJobFileMissingKey";
constexpr const char* kPrinterRefusedKey = VSPD_KEY_PREFIX "kVSPDPrinterRefusedKey";

// Driver messages of this part.
constexpr int kWritingJobFileMessage = 12;
constexpr int kJobFileNotFinishedMessage = 5;
constexpr int kSendToPrinterFailedMessage = 9;
constexpr int kZipFailedMessage = 10;
constexpr int kCreatingZipMessage = 30;
constexpr int kSendingToPrinterMessage = 31;
constexpr int kCopyingToFolderMessage = 32;
constexpr int kCopyFailedMessage = 46;

// After-output actions (pdfDestination).
constexpr int32_t kDestinationNone = 1;
constexpr int32_t kDestinationFolder = 2;
constexpr int32_t kDestinationPrinter = 3;

JobFileValues& JobValues() { return GetDriverState().jobFiles; }
OutputRun& JobRun() { return GetDriverState().run; }
PDFSettings& JobPDF() { return GetDriverPrefs().pdfCurrent; }
bool SplitsFilePerPageSet() { return JobSplitModeSetting(GetDriverPrefs().general) == JobSplitMode::kFilePerPageSet; }

std::string JobPathOf(const Ptr block) { return block ? std::string(block) : std::string(); }


void SetJobPath(Ptr& block, const std::string& text) { (void)CopyTextToBlock(&block, text.c_str()); }

std::string JobMessage(int n)
{
    uint8_t text[256];
    (void)GetDriverMessage(text, n);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The failure as the error alert and the errors list show it, whole: the driver message (or keyed text), the
// reason and where the job's file was kept.
void ReportJobFileFailure(const std::string& text)
{
    PMString message(text.c_str(), PMString::kDontTranslateDuringCall);
    message.SetTranslatable(false);
    ShowErrorAlertAndLog(message);
    AddRunError(text.c_str());
}

std::string JobKeyed(const char* key, const std::string& first, const std::string& second = std::string())
{
    PMString text = TranslateKey(key, PMString(first.c_str(), PMString::kDontTranslateDuringCall),
                                 PMString(second.c_str(), PMString::kDontTranslateDuringCall));
    return text.GetUTF8String();
}

void JobProgress(int n, const std::string& detail, int32_t value)
{
    PMString message(JobMessage(n).c_str(), PMString::kDontTranslateDuringCall);
    message.Append(detail);
    message.SetTranslatable(false);
    (void)UpdateProgressDialog(1, message, value, 1, JobRun().request.showSubProgress, 1, &JobRun().cancelFlag, 0);
}

// Moves the file to the target path, over a file already there, in one step; across file systems it copies to
// the target (a new file renamed over it when complete) and removes the original only then. 0 or errno.
int MoveJobFile(const std::string& from, const std::string& to)
{
    if (GetFileSystem().Rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    if (error != EXDEV) return error;
    Ptr source = nullptr, destination = nullptr;
    SetJobPath(source, from);
    SetJobPath(destination, to);
    const int16_t copied = CopyFileByPath(&source, &destination, nullptr, nullptr, 0);
    (void)FreeBlockAndClear(&source);
    (void)FreeBlockAndClear(&destination);
    if (copied != 0) return EIO;
    (void)GetFileSystem().Unlink(from.c_str());
    return 0;
}

bool JobFileExists(const std::string& path) { return !path.empty() && FileExistsAtPath(path.c_str()) == 1; }

// A job file whose delivery failed is its job's only copy. In TempFiles, which the next run clears, it goes into
// the undelivered job files' folder there (under a name of its own); elsewhere it stays where it is. Answers
// where the file is kept.
std::string KeepUndeliveredFile(const std::string& path)
{
    if (!JobFileExists(path)) return path;
    Ptr tempFiles = nullptr;
    GetTempFilesFolderPath(&tempFiles);
    std::string folder = JobPathOf(tempFiles);
    (void)FreeBlockAndClear(&tempFiles);
    if (folder.empty()) return path;
    if (folder.back() != '/') folder += '/';
    if (path.compare(0, folder.size(), folder) != 0 || path.find('/', folder.size()) != std::string::npos) return path;
    const std::string keep = folder + kUndeliveredJobFilesFolderName + "/";
    FileSystem& files = GetFileSystem();
    struct stat info {};
    if (files.Stat(keep.c_str(), &info) != 0 && files.MakeFolder(keep.c_str(), 0777) != 0) return path;
    const std::string name = FileNameOfPath(path);
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int n = 1; n < 1000; ++n) {
        const std::string target = keep + (n == 1 ? name : stem + "-" + std::to_string(n) + extension);
        if (files.Stat(target.c_str(), &info) == 0) continue;
        return files.Rename(path.c_str(), target.c_str()) == 0 ? target : path;
    }
    return path;
}

// The delivered file as the main merge plug-in lists it (1252): the job file's name, the final file, the
// delivered copy and, when the printer took the job, the printer's name.
void RegisterDeliveredFile(const std::string& jobFile, const std::string& finalFile, const std::string& delivered,
                           bool printer)
{
    uint8_t jobName[256];
    (void)CStringToPString(jobName, FileNameOfPath(jobFile).c_str());
    OutputFileRecord record;
    record.values[0] = jobName;
    record.values[3] = const_cast<char*>(finalFile.c_str());
    record.values[4] = const_cast<char*>(delivered.c_str());
    record.values[5] = printer ? JobPDF().printerName : nullptr;
    (void)RegisterOutputFile(record);
}

}  // namespace

int16_t ZipJobOutput()
{
    JobFileValues& values = JobValues();
    JobProgress(kCreatingZipMessage, std::string(), 0);
    const std::string finalFile = JobPathOf(values.finalFile);
    const std::string archive = JobPathOf(values.archivePath);
    const ZipResult result = WriteZipArchive(archive, {ZipEntry{finalFile, ZipNameOfFile(finalFile)}});
    JobProgress(kCreatingZipMessage, std::string(), 100);
    if (result.Ok()) return 0;
    // The archive failed: the job file is the job's only copy, so it stays where it is and the run says so.
    ReportJobFileFailure(JobMessage(kZipFailedMessage) + " " + result.reason + " " +
                         JobKeyed(kJobFileKeptKey, KeepUndeliveredFile(finalFile)));
    return static_cast<int16_t>(result.status);
}

int16_t DeliverJobOutput()
{
    JobFileValues& values = JobValues();
    // With an imposition template the finished job is imposed first, and the imposed file is the one delivered.
    if (values.finalFile) {
        std::string imposed;
        (void)RunImpositionScript(JobPathOf(values.finalFile), &imposed);
        if (!imposed.empty()) SetJobPath(values.finalFile, imposed);
    }
    const std::string finalFile = JobPathOf(values.finalFile);
    const std::string outputFolder = JobPathOf(values.outputFolder);
    std::string delivered;
    bool printed = false;

    if (JobPDF().createZipFile) {
        uint8_t name[256];
        (void)CStringToPString(name, FileNameOfPath(finalFile).c_str());
        const uint8_t zipExtension[] = {4, '.', 'z', 'i', 'p'};
        ReplaceExtension(zipExtension, name);
        Ptr archive = nullptr;
        SetJobPath(archive, outputFolder);
        (void)AppendPathComponent(&archive, std::string(reinterpret_cast<char*>(name + 1), name[0]).c_str());
        (void)FreeBlockAndClear(&values.archivePath);
        values.archivePath = archive;
        if (ZipJobOutput() != 0) return 1;
        delivered = JobPathOf(values.archivePath);
    } else if (JobPDF().pdfOutputOption) {
        Ptr target = nullptr;
        SetJobPath(target, outputFolder);
        (void)AppendPathComponent(&target, FileNameOfPath(finalFile).c_str());
        delivered = JobPathOf(target);
        (void)FreeBlockAndClear(&target);
        if (const int error = MoveJobFile(finalFile, delivered); error != 0) {
            ReportJobFileFailure(JobKeyed(kErrorMovingFileKey, FileNameOfPath(finalFile), outputFolder) + " (" +
                                 std::strerror(error) + ") " + JobKeyed(kJobFileKeptKey, KeepUndeliveredFile(finalFile)));
            return 1;
        }
        SetJobPath(values.archivePath, delivered);
    } else {
        delivered = finalFile;
        SetJobPath(values.archivePath, delivered);
    }

    // The after-output action; a ZIP archive has none.
    if (!JobPDF().createZipFile) {
        const int32_t destination = JobPDF().pdfDestination.Get();
        if (destination == kDestinationFolder) {
            JobProgress(kCopyingToFolderMessage, std::string(), 100);
            const std::string folder(reinterpret_cast<const char*>(JobPDF().destinationFolder),
                                     strnlen(reinterpret_cast<const char*>(JobPDF().destinationFolder),
                                             sizeof JobPDF().destinationFolder));
            if (!folder.empty() && SamePath(folder.c_str(), FolderOfPath(delivered).c_str()) == 0) {
                Ptr source = nullptr, copy = nullptr;
                SetJobPath(source, delivered);
                SetJobPath(copy, folder);
                (void)AppendPathComponent(&copy, FileNameOfPath(delivered).c_str());
                const int16_t copied = CopyFileByPath(&source, &copy, nullptr, nullptr, 0);
                (void)FreeBlockAndClear(&source);
                (void)FreeBlockAndClear(&copy);
                if (copied != 0) ReportJobFileFailure(JobMessage(kCopyFailedMessage) + " " + folder);
            }
        } else if (destination == kDestinationPrinter) {
            // The delivered file goes to the printer through the system's spooler, which converts it as it
            // sees fit; it stays delivered to its folder either way.
            JobProgress(kSendingToPrinterMessage, std::string(), 100);
            Ptr file = nullptr;
            SetJobPath(file, delivered);
            printed = SendFileToPrinter(&file, nullptr, JobPDF().printerName, false) == 0;
            (void)FreeBlockAndClear(&file);
            if (!printed)
                ReportJobFileFailure(JobMessage(kSendToPrinterFailedMessage) + " " +
                                     JobKeyed(kPrinterRefusedKey, FileNameOfPath(delivered),
                                              std::string(reinterpret_cast<const char*>(JobPDF().printerName + 1),
                                                          JobPDF().printerName[0])));
        }
    }

    if (!SplitsFilePerPageSet()) RegisterDeliveredFile(JobPathOf(values.jobFile), finalFile, delivered, printed);
    return 0;
}

int16_t PostProcessJobFile()
{
    JobFileValues& values = JobValues();
    const std::string jobFile = JobPathOf(values.jobFile);
    const std::string finalFile = JobPathOf(values.finalFile);
    JobProgress(kWritingJobFileMessage, FileNameOfPath(jobFile), 0);

    int16_t status = 0;
    if (!JobFileExists(jobFile)) {
        // The export wrote no file: no pages were kept, or it failed. A job with pages never counts as done
        // without its file.
        if (JobRun().jobPageCount > 0) {
            ReportJobFileFailure(JobKeyed(kJobFileMissingKey, FileNameOfPath(jobFile)));
            status = 1;
        } else {
            status = -1;
        }
        (void)FreeBlockAndClear(&values.finalFile);
    } else if (SplitsFilePerPageSet()) {
        // One file per page set, straight into the output folder: each is counted, listed and registered as it
        // is written, so the job file itself is not delivered.
        if (ExtractPageSetFiles(jobFile, GetDriverState().pdfExport.exportedPages) != 0) {
            ReportJobFileFailure(JobMessage(kJobFileNotFinishedMessage) + " " +
                                 JobKeyed(kJobFileKeptKey, KeepUndeliveredFile(jobFile)));
            status = 1;
        } else {
            // Its pages are all in the page sets' files now.
            (void)GetFileSystem().Unlink(jobFile.c_str());
        }
        (void)FreeBlockAndClear(&values.finalFile);
    } else {
        // The job file takes its final name in one step, over a file already there: an earlier file of that
        // name is replaced only by a complete new one. An optimized job of several pages per page set kept its
        // omitted pages in the export: the final file is written without them.
        const bool removeOmitted = JobRun().optimizerMode != OptimizeMode::kNothing && JobRun().pagesPerPageSet > 1;
        bool finished = false;
        std::string unfinished = jobFile;  // where the job's bytes are when it could not be finished
        if (removeOmitted) {
            finished = RemoveOmittedPages(jobFile, GetDriverState().pdfExport.exportedPages, finalFile) == 0;
            if (finished && jobFile != finalFile) (void)GetFileSystem().Unlink(jobFile.c_str());
        } else {
            finished = jobFile == finalFile || MoveJobFile(jobFile, finalFile) == 0;
            // Every job file carries its VDP info record; a file without it is not finished and goes back.
            if (finished && EmbedVDPInfo(finalFile) != 0) {
                finished = false;
                if (jobFile == finalFile || MoveJobFile(finalFile, jobFile) != 0) unfinished = finalFile;
            }
        }
        if (!finished) {
            ReportJobFileFailure(JobMessage(kJobFileNotFinishedMessage) + " " +
                                 JobKeyed(kJobFileKeptKey, KeepUndeliveredFile(unfinished)));
            (void)FreeBlockAndClear(&values.finalFile);
            status = 1;
        } else {
            values.jobStartTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
            status = DeliverJobOutput();
            // The copy in TempFiles goes only once it was delivered (into the output folder or the archive).
            if (status == 0 && JobPDF().createZipFile) (void)DeleteFileAtPath(finalFile.c_str(), nullptr, 0);
        }
    }
    JobProgress(kWritingJobFileMessage, std::string(), -1);
    return status;
}

void FinishJobFile()
{
    JobFileValues& values = JobValues();
    OutputRun& run = JobRun();

    BuildJobOutputPath(&values.finalFile);
    if (JobFilesGoToTempFiles() && values.finalFile) {
        // Names that go into an archive or are moved stay ASCII.
        std::string path = values.finalFile;
        const size_t nameStart = path.rfind('/') + 1;
        PMString name;
        (void)SetPMStringFromUTF8(name, path.c_str() + nameStart);
        ReplaceNonASCIIWithUnderscore(name);
        SetJobPath(values.finalFile, path.substr(0, nameStart) + name.GetUTF8String());
    }
    const int16_t status = PostProcessJobFile();

    values.jobFirstRecord = run.firstRecord;
    run.jobCopies = 0;
    (void)NotifyJobDone(run.request.document);

    if (!SplitsFilePerPageSet() && status == 0) {
        uint8_t line[256];
        (void)CStringToPString(line, JobPathOf(values.archivePath).c_str());
        AddToFilesList(values.filesList, line);
        // Delivered: the job counts as written, as the main merge plug-in registered it.
        ++values.filesWritten;
    }

    (void)FreeBlockAndClear(&values.finalFile);
    (void)FreeBlockAndClear(&values.controlBoxFileName);
    ++run.jobNumber;
    values.jobStartTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
}
