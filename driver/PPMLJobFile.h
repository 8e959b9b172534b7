// One PPML job file, from its tables to its delivery: the document is written into a new file beside the job
// file's final name (never under the final name itself), the output time is patched into its comment block, and
// only then is the file renamed to its final name, so that a reader of the output folder never sees a job file
// half written. Then the job is delivered: packed into a ZIP container with the files it references, copied into
// the destination folder or spooled to the destination printer, and registered with the main merge plug-in.
//
// A job file is never lost: when its container cannot be made, the failure is alerted and listed in the run's
// errors, the job file stays where it was written, and it is delivered as it is.
#pragma once

#include <cstdint>
#include <string>

#include "driver/PPMLWriter.h"

// Driver messages of the job file (their texts are the build's).
enum PPMLJobMessage : int {
    kPPMLJobFileNotCreatedMessage = 5,
    kPPMLJobFileNotOpenedMessage = 7,
    kPPMLPrinterFailedMessage = 9,
    kPPMLZipFailedMessage = 10,
    kPPMLWritingJobFileMessage = 12,
    kPPMLBuildingArchiveMessage = 30,
    kPPMLPrintingMessage = 31,
    kPPMLCopyingToFolderMessage = 32,
    kPPMLZipCopyFailedMessage = 33,
    kPPMLCopyFailedMessage = 46,
    kPPMLImageObjectCopyFailedMessage = 60,
    kPPMLBackupCopyFailedMessage = 61,
    kPPMLWriteFailedMessage = 63,
};

// What the job file and its delivery did.
struct PPMLJobFileResult {
    bool written = false;          // the job file was written and has its final name
    std::string jobFile;           // its path (empty when nothing was written)
    std::string producedFile;      // the file delivered: the container, or the job file
    std::string deliveredCopy;     // the copy in the destination folder, when made
    std::string printerName;       // when spooled
    bool containerFailed = false;  // the container could not be made (the job file kept)
    int16_t status = 0;            // 0 when written and delivered
};

// The driver's side of a job file: its messages, progress, file copies, printers and the main merge plug-in.
class PPMLJobServices {
public:
    virtual ~PPMLJobServices() = default;
    // Shows driver message n followed by the detail (alert kind OK) and, when listed, adds it to the run's errors.
    virtual void Alert(int message, const std::string& detail, bool listAsError) = 0;
    // Level-1 progress: message n followed by the detail at value (0 opens, negative closes).
    virtual void Progress(int message, const std::string& detail, int32_t value) = 0;
    // Copies the file over or beside a file of that name: 0 or a file error.
    virtual int16_t CopyFile(const std::string& from, const std::string& to) = 0;
    // Spools the file to the printer under its own name (as raw data when asked): true when all was spooled.
    virtual bool SendToPrinter(const std::string& file, const std::string& printer, bool raw) = 0;
    // Registers the delivered file with the main merge plug-in (request 1252).
    virtual void Register(const PPMLJobFileResult& result) = 0;
    // The host clock's seconds.
    virtual uint32_t NowSeconds() = 0;
};

// The services of a run of this build: driver messages through ShowAlertAndLog and the run's error list, the
// driver's level-1 progress, the driver's file copy and printers, request 1252.
PPMLJobServices& DriverPPMLJobServices();

// The values the job file needs besides the document's.
struct PPMLJobFileValues {
    std::string outputFolder;    // where the container goes, with or without a trailing "/"
    std::string imageObjectsFolder;
    uint32_t jobStartSeconds = 0;
    bool rawPrinting = false;
};

// Writes the job file at jobFilePath, delivers it and empties the job's marks and pages (their files deleted
// when the container is on or the data is internal); the object table's counts start again at 0.
PPMLJobFileResult WritePPMLJobFile(const std::string& jobFilePath, const PPMLJobSettings& settings,
                                   PPMLJobRunValues run, PPMLJobTables& tables, const PPMLJobFileValues& values,
                                   PPMLJobServices& services);

// The container of the job: the job file and, with external data, the fonts and the object files its marks and
// reusable objects reference (image objects destination 2: the objects' files copied to the image-objects folder
// instead). 0, or a non-zero status with the reason.
int16_t BuildPPMLZipContainer(const std::string& archivePath, const std::string& jobFile, const PPMLJobSettings& settings,
                              const PPMLJobRunValues& run, const PPMLJobTables& tables,
                              const PPMLJobFileValues& values, PPMLJobServices& services, std::string& reason);

// The object file copied into the image-objects folder (unless one of that name is there), and with save a backup
// copy into "Image Objects" of the output folder: 0 or -1 (alerted with message 60 or 61).
int16_t CopyImageObjectFile(const std::string& objectFile, const PPMLJobSettings& settings,
                            const PPMLJobFileValues& values, PPMLJobServices& services);

// Empties the mark list; with deleteFiles the files of marks without an object entry are deleted.
void ClearPPMLMarks(PPMLJobTables& tables, bool deleteFiles);
