/*
 * Turns a job's tables into one PPML file and hands it on. WritePPMLJobFile drives the work: the
 * document goes into a replacement file, the elapsed time is written over its placeholder, the
 * file is committed, and DeliverPPMLJob then packs, copies or prints it and registers the result.
 * The tables stay filled until delivery is over, because the container picks its files from the
 * marks and the object counts; a closing step then clears them on each way out. Progress, copies,
 * printing and registration go through PPMLJobServices, which DriverServices implements with the
 * driver's own calls.
 */
#include "driver/PPMLJobFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverPrinters.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "driver/RunChecks.h"
#include "host/base/FileSystem.h"
#include "host/base/HostClock.h"
#include "platform/zip/ZipArchive.h"

namespace {

constexpr const char* kBackupFolderName = "Image Objects";

// An empty folder stays empty: adding "/" to it would turn a relative file name into one at the
// root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && GetFileSystem().Stat(path.c_str(), &info) == 0;
}

std::string ReplaceNonASCII(std::string text)
{
    for (char& c : text) {
        // Where char is signed, bytes above 127 are negative, so the comparison needs the cast. A
        // character of two UTF-8 bytes becomes "__".
        if (static_cast<unsigned char>(c) > 127) c = '_';
    }
    return text;
}

// The job file's name with its extension (from the last ".") replaced by ".zip".
std::string ContainerName(const std::string& jobFile)
{
    std::string name = FileNameOfPath(jobFile);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + ".zip";
}

// Writes the output time over the start of the placeholder line: "%%\t" and the elapsed time, never longer than
// the placeholder.
bool PatchOutputTime(int descriptor, uint64_t offset, uint32_t start, uint32_t end)
{
    uint8_t elapsed[256];
    FormatElapsedTime(start, end, elapsed, false);
    std::string text = "%%\t" + std::string(reinterpret_cast<const char*>(elapsed + 1), elapsed[0]);
    // A longer text would run over the document bytes after the placeholder; a shorter one leaves
    // the placeholder's tail as it was written.
    if (text.size() > kOutputTimePlaceholderLength) text.resize(kOutputTimePlaceholderLength);
    FileSystem& files = GetFileSystem();
    if (files.Seek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    return files.Write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Bridges the job file's interface to the driver: std::string values become the Pascal strings and
// memory blocks its calls take, and the blocks are freed before returning.
class DriverServices final : public PPMLJobServices {
public:
    void Alert(int message, const std::string& detail, bool listAsError) override
    {
        uint8_t text[256];
        (void)GetDriverMessage(text, message);
        std::string line(reinterpret_cast<const char*>(text + 1), text[0]);
        if (!detail.empty()) line += " " + detail;
        uint8_t shown[256];
        (void)CStringToPString(shown, line.c_str());
        (void)ShowAlertAndLog(shown, kAlertOK);
        if (listAsError) AddRunError(line.c_str());
    }
    void Progress(int message, const std::string& detail, int32_t value) override
    {
        OutputRun& run = GetDriverState().run;
        uint8_t text[256];
        (void)GetDriverMessage(text, message);
        PMString shown;
        shown.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
        shown.Append(detail);
        shown.SetTranslatable(false);
        (void)UpdateProgressDialog(1, shown, value, 1, run.request.showSubProgress, 1, &run.cancelFlag, 0);
    }
    int16_t CopyFile(const std::string& from, const std::string& to) override
    {
        Ptr source = nullptr, destination = nullptr;
        (void)CopyTextToBlock(&source, from.c_str());
        (void)CopyTextToBlock(&destination, to.c_str());
        const int16_t status = CopyFileByPath(&source, &destination, nullptr, nullptr, 0);
        (void)FreeBlockAndClear(&source);
        (void)FreeBlockAndClear(&destination);
        return status;
    }
    bool SendToPrinter(const std::string& file, const std::string& printer, bool raw) override
    {
        Ptr path = nullptr;
        (void)CopyTextToBlock(&path, file.c_str());
        uint8_t printerName[256];
        (void)CStringToPString(printerName, printer.c_str());
        const uint16_t failed = SendFileToPrinter(&path, nullptr, printerName, raw);
        (void)FreeBlockAndClear(&path);
        return failed == 0;
    }
    void Register(const PPMLJobFileResult& result) override
    {
        // The record holds bare pointers to these buffers and to the strings of result, so they
        // all have to outlive the RegisterOutputFile call. An empty path or printer goes in as
        // null, which tells a step that was not done from one that was.
        uint8_t jobName[256];
        (void)CStringToPString(jobName, FileNameOfPath(result.jobFile).c_str());
        uint8_t empty[256] = {};
        uint8_t printer[256];
        (void)CStringToPString(printer, result.printerName.c_str());
        OutputFileRecord record;
        record.values[0] = jobName;
        record.values[1] = empty;
        record.values[2] = empty;
        record.values[3] = result.producedFile.empty() ? nullptr : const_cast<char*>(result.producedFile.c_str());
        record.values[4] = result.deliveredCopy.empty() ? nullptr : const_cast<char*>(result.deliveredCopy.c_str());
        record.values[5] = result.printerName.empty() ? nullptr : printer;
        (void)RegisterOutputFile(record);
    }
    uint32_t NowSeconds() override { return static_cast<uint32_t>(GetHostClock().UnixSeconds()); }
};

// A failed step does not stop the ones after it: status becomes -1 and stays so even if a later
// step succeeds, and the job is registered in every case with whatever was achieved. Destination 2
// copies to a folder and 3 prints; with other values the file stays where it was produced.
void DeliverPPMLJob(PPMLJobFileResult& result, const PPMLJobSettings& settings, const PPMLJobRunValues& run,
                    const PPMLJobTables& tables, const PPMLJobFileValues& values, PPMLJobServices& services)
{
    result.producedFile = result.jobFile;
    if (settings.createZipFile) {
        const std::string archive = ReplaceNonASCII(WithSeparator(values.outputFolder) + ContainerName(result.jobFile));
        std::string reason;
        if (BuildPPMLZipContainer(archive, result.jobFile, settings, run, tables, values, services, reason) == 0) {
            result.producedFile = archive;
        } else {
            // The job file stays where it was written and is delivered as it is.
            result.containerFailed = true;
            result.status = -1;
            services.Alert(kPPMLZipFailedMessage, reason, true);
        }
    }
    if (settings.destination == 2) {
        services.Progress(kPPMLCopyingToFolderMessage, std::string(), 0);
        const std::string copy = WithSeparator(settings.destinationFolder) + FileNameOfPath(result.producedFile);
        if (services.CopyFile(result.producedFile, copy) == 0) {
            result.deliveredCopy = copy;
        } else {
            result.status = -1;
            // The container's message is used only if a container is what was being copied: with
            // createZipFile on but containerFailed set, the plain job file was copied and the
            // plain message fits.
            services.Alert(settings.createZipFile && !result.containerFailed ? kPPMLZipCopyFailedMessage
                                                                              : kPPMLCopyFailedMessage,
                           std::string(), true);
        }
    } else if (settings.destination == 3) {
        services.Progress(kPPMLPrintingMessage, std::string(), 0);
        if (services.SendToPrinter(result.producedFile, settings.printerName, values.rawPrinting)) {
            result.printerName = settings.printerName;
        } else {
            result.status = -1;
            services.Alert(kPPMLPrinterFailedMessage, std::string(), true);
        }
    }
    services.Register(result);
}

}  // namespace

PPMLJobServices& DriverPPMLJobServices()
{
    static DriverServices services;
    return services;
}

void ClearPPMLMarks(PPMLJobTables& tables, bool deleteFiles)
{
    if (deleteFiles) {
        for (const PPMLMark& mark : tables.marks) {
            // A mark with an object entry refers to an object that stays in the table after the
            // job, where only its counts are reset, so its file is left for later jobs.
            if (mark.objectEntry < 0 && !mark.path.empty()) (void)GetFileSystem().Unlink(mark.path.c_str());
        }
    }
    tables.marks.clear();
}

int16_t CopyImageObjectFile(const std::string& objectFile, const PPMLJobSettings& settings,
                            const PPMLJobFileValues& values, PPMLJobServices& services)
{
    const std::string name = FileNameOfPath(objectFile);
    const std::string target = WithSeparator(values.imageObjectsFolder) + name;
    // Files are matched by name alone: one already in the folder is taken as this object and is
    // not refreshed. Several marks and jobs can so ask for the same object and cause one copy.
    if (!FileExists(target) && services.CopyFile(objectFile, target) != 0) {
        services.Alert(kPPMLImageObjectCopyFailedMessage, name, true);
        return -1;
    }
    if (settings.saveBackupCopy) {
        const std::string folder = WithSeparator(values.outputFolder) + kBackupFolderName;
        // A failure here is not reported on its own; the copy into the missing folder then fails
        // and raises the alert.
        if (!FileExists(folder)) (void)GetFileSystem().MakeFolder(folder.c_str(), 0777);
        const std::string backup = folder + "/" + name;
        if (!FileExists(backup) && services.CopyFile(objectFile, backup) != 0) {
            services.Alert(kPPMLBackupCopyFailedMessage, name, true);
            return -1;
        }
    }
    return 0;
}

int16_t BuildPPMLZipContainer(const std::string& archivePath, const std::string& jobFile, const PPMLJobSettings& settings,
                              const PPMLJobRunValues& run, const PPMLJobTables& tables,
                              const PPMLJobFileValues& values, PPMLJobServices& services, std::string& reason)
{
    // A negative value closes the level that the job file's progress still holds open, and 0 then
    // opens it afresh for the archive.
    services.Progress(kPPMLBuildingArchiveMessage, std::string(), -1);
    services.Progress(kPPMLBuildingArchiveMessage, std::string(), 0);
    std::vector<ZipEntry> entries;
    std::set<std::string> added;
    auto add = [&](const std::string& path) {
        // Several marks can name one file; the set lets it in once, and the vector keeps the order
        // of adding, job file first.
        if (!path.empty() && added.insert(path).second) entries.push_back({path, ZipNameOfFile(path)});
    };
    add(jobFile);
    if (settings.elementType == PPMLElementData::kExternal) {
        for (const PPMLFontFile& font : run.fonts) add(font.path);
        const bool keepWithPPML = settings.imageObjectsDestination == 1;
        for (size_t i = 0; i < tables.objects.Count(); ++i) {
            const PPMLObjectEntry& entry = tables.objects.Entry(i);
            if (!settings.includePassThruImages && entry.IsOwnFile()) continue;
            if (keepWithPPML) {
                // For the container, only objects used more than once come in through the table.
                // One with count 1 is packed through its mark in the loop below, and one still at
                // 0 since the last ResetCounts is left out.
                if (entry.occurrences > 1) add(entry.objectFilePath);
            } else if (CopyImageObjectFile(entry.objectFilePath, settings, values, services) != 0) {
                reason = FileNameOfPath(entry.objectFilePath);
                return -1;
            }
        }
        for (const PPMLMark& mark : tables.marks) {
            // A mark for which no entry is found has a file of its own, which goes into the
            // container whatever the image-objects destination.
            const PPMLObjectEntry* entry = tables.objects.Find(mark.objectEntry);
            if (!entry) {
                add(mark.path);
                continue;
            }
            // An object with occurrences 3 had its file dealt with in the loop above, so its marks
            // add nothing here; one with occurrences 1 gets its mark's file added now.
            if (entry->occurrences > 1 || (!settings.includePassThruImages && entry->IsOwnFile())) continue;
            if (keepWithPPML) {
                add(mark.path);
            } else if (CopyImageObjectFile(mark.path, settings, values, services) != 0) {
                reason = FileNameOfPath(mark.path);
                return -1;
            }
        }
    }
    const ZipResult written = WriteZipArchive(archivePath, entries);
    services.Progress(kPPMLBuildingArchiveMessage, std::string(), 100);
    if (!written.Ok()) {
        reason = written.reason.empty() ? ZipStatusText(written.status) : written.reason;
        return -1;
    }
    return 0;
}

PPMLJobFileResult WritePPMLJobFile(const std::string& jobFilePath, const PPMLJobSettings& settings,
                                   PPMLJobRunValues run, PPMLJobTables& tables, const PPMLJobFileValues& values,
                                   PPMLJobServices& services)
{
    PPMLJobFileResult result;
    const std::string name = FileNameOfPath(jobFilePath);
    services.Progress(kPPMLWritingJobFileMessage, name, 0);
    run.jobFileName = name;
    const bool deleteMarkFiles = settings.createZipFile || settings.elementType == PPMLElementData::kInternal;
    // Every way out runs this, so the next job starts with no marks or pages; the progress value
    // of -1 closes the level opened at the start.
    auto finish = [&]() {
        ClearPPMLMarks(tables, deleteMarkFiles);
        tables.objects.ResetCounts();
        tables.pages.clear();
        services.Progress(kPPMLWritingJobFileMessage, name, -1);
    };
    // Without marks no file is made and no alert raised, and the result comes back with written
    // false and status 0.
    if (tables.marks.empty()) {
        finish();
        return result;
    }
    ReplacementFile file;
    if (!file.Open(jobFilePath)) {
        result.status = -1;
        services.Alert(kPPMLJobFileNotCreatedMessage, name, false);
        finish();
        return result;
    }
    int16_t status = 0;
    uint64_t outputTimeOffset = 0;
    {
        DescriptorByteSink sink(file.Descriptor());
        PPMLDocumentWriter writer(sink, settings, run, tables);
        writer.SetProgress([&](size_t written, size_t total) {
            services.Progress(kPPMLWritingJobFileMessage, name, static_cast<int32_t>(written * 100 / total));
        });
        status = writer.WriteDocument();
        // The sink must be flushed before PatchOutputTime seeks in the same descriptor; bytes
        // still held back would otherwise land at the wrong place.
        if (status == 0) status = sink.Flush();
        outputTimeOffset = writer.OutputTimeOffset();
        if (!writer.MemoryAlert().empty()) {
            ShowErrorAlertAndLog(PMString(writer.MemoryAlert().c_str(), PMString::kDontTranslateDuringCall));
        }
    }
    const uint32_t end = services.NowSeconds();
    if (status == 0 && !PatchOutputTime(file.Descriptor(), outputTimeOffset, values.jobStartSeconds, end)) status = -1;
    // Commit is tried only with status 0; if it is the step that fails, status is still 0 and the
    // result gets -1 instead.
    if (status != 0 || !file.Commit()) {
        file.Discard();
        result.status = status != 0 ? status : -1;
        services.Alert(kPPMLWriteFailedMessage, name, false);
        finish();
        return result;
    }
    result.written = true;
    result.jobFile = jobFilePath;
    // Has to come before finish(), which empties the marks the container is built from and may
    // delete their files.
    DeliverPPMLJob(result, settings, run, tables, values, services);
    // Inside its container the job file is not needed any more; without one it is the job's only copy.
    if (settings.createZipFile && !result.containerFailed) (void)GetFileSystem().Unlink(jobFilePath.c_str());
    finish();
    return result;
}
