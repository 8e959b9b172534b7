// The names and places of an output run: the base job name and its checks, the save dialogs of the PDF output
// and of reports, the temporary and final name of each job file, the file name a page's control box imposes,
// the file-output collection list, the document and TempFiles folders and the clearing of temporary folders.
//
// Strings are length-prefixed byte strings (at most 255 bytes), path handles (PathHandle: the address of a
// memory-layer block holding a zero-terminated UTF-8 path; a null block is an empty path) or host strings.
#pragma once

#include "driver/DriverBuild.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "driver/DriverRequests.h"
#include "driver/PPMLObjectKind.h"
#include "host/base/PMString.h"

// One entry of the file-output collection list that the main merge plug-in builds for request 572 (its layout,
// shared with the receiver): a status, the entry's name and the file's name in the collected folder, both
// zero-terminated, and the next entry.
struct CollectedOutputFileEntry {
    int32_t status;
    char name[64];
    char fileName[64];
    CollectedOutputFileEntry* next;
};
static_assert(offsetof(CollectedOutputFileEntry, name) == 4 && offsetof(CollectedOutputFileEntry, fileName) == 68 &&
              offsetof(CollectedOutputFileEntry, next) == 136);

// The output format name of the build, used when the main merge plug-in builds output file names.
constexpr const char* kDriverOutputFormatName = kThisDriverBuild.outputFormatName;

constexpr const char* kSavePDFFileDialogTitleKey = VSPD_KEY_PREFIX "kVSPDSavePDFFileDialogTitleKey";
constexpr const char* kSaveReportFileDialogTitleKey = VSPD_KEY_PREFIX "kVSPDSaveReportFileDialogTitleKey";

// The longest output file name the run start accepts, and the report file names that are refused (64 bytes on).
constexpr int32_t kMaxOutputNameLength = 128;
constexpr int32_t kMaxReportFileNameLength = 63;

// The base job name: the scripted run's base name when the run is scripted and one was set, else the output
// document's file name without extension (its recovery file's when never saved); empty without a document.
PMString GetBaseJobName();

// The PDF save dialog. A scripted run without interface answers true at once and leaves the path. Otherwise the
// path becomes the folder of the dialog's file (with its separator) followed by the file's base name without
// extension, after Cancel the proposed path without extension; true when the user confirmed.
bool AskOutputPDFPath(PathHandle path);
// The report save dialog (also in scripted runs): true with the chosen full path when the user confirmed and
// the file name is shorter than 64 bytes; a longer name shows driver message 41 and leaves the path.
bool AskReportFilePath(PathHandle path);

// Control characters, space and ! " % & ' * / : < > ? \ ^ | ~ become "_", "." becomes "-".
void SanitizeFileName(uint8_t* name);
// True when the name holds none of the characters SanitizeFileName replaces; otherwise false, and the character
// out (a length-prefixed string of at least 2 bytes, when given) holds the first offending byte.
bool FindInvalidFileNameChar(const uint8_t* name, uint8_t* character);
// True when the name the main merge plug-in builds from the base name and the record number is at most maximum
// characters long; otherwise false, and allowed (length-prefixed, when given) holds the longest base name length
// that fits, as decimal text.
bool CheckOutputNameLength(const uint8_t* baseName, int32_t recordNumber, int32_t maximum, uint8_t* allowed);
// The final path of the current job file: the output folder (TempFiles when the job files are zipped or moved)
// followed by the control-box name of the job, or else the name the main merge plug-in builds from the job's
// records (its first record position to the record before endRecord; 0: the run's record position).
void BuildJobOutputPath(PathHandle path, int32_t endRecord = 0);
// The path of a new temporary job file, of an object kind (its suffix) or none, and extension (without dot, null
// for "pdf"); a file already at that path is deleted.
void TempJobFileName(PathHandle path, std::optional<PPMLObjectKind> kind, const char* extension);
// The name (length-prefixed) loses its last "." and what follows; then the extension (with its dot) is added.
void ReplaceExtension(const uint8_t* extension, uint8_t* name);
// Trims control characters and spaces from both ends, turns the runs of "." at the end and at the start into as
// many "_" and replaces < > : " / \ | ? * by "_". The block is replaced; nothing for a null or empty name.
void CleanControlBoxFileName(PathHandle name);
// The same cleaning of a text; empty when nothing is left.
std::string CleanControlBoxName(std::string text);

// The file-output collection list of the run (request 572): false when the index is outside it; else the
// entry's name (length-prefixed, 256 bytes, when given) and its path in the collected folder (when given).
bool GetOutputFileEntry(int32_t index, uint8_t* name, PathHandle path);
// The main merge plug-in grows the list but does not count it: the count is taken from the list itself.
void UpdateCollectedFileCount();

// The output document's folder without a trailing separator; unchanged when the document or its file is missing.
void GetDocumentFolderPath(PathHandle path);
// The main merge plug-in's TempFiles folder (request 537); the handle is emptied first.
void GetTempFilesFolderPath(PathHandle path);
// The folder inside TempFiles that keeps job files whose delivery failed (their jobs' only copies).
constexpr const char* kUndeliveredJobFilesFolderName = "Undelivered Job Files";
// Deletes everything inside the TempFiles folder, keeping the folder and the undelivered job files.
void ClearTempFilesFolder();
// Deletes the files of the folder, the subfolders' too (and the subfolders) when recursing, and the folder itself
// when asked. Errors are passed over; always 0.
int16_t DeleteFolderContents(const char* folder, bool removeFolder, bool recurse);

// True when the text begins with a letter followed by ":\"; the separator out (length-prefixed, when given)
// becomes "\".
bool IsDriveRootPath(const char* text, uint8_t* separator);
// createZipFile of the PDF settings.
bool IsZipOutput();
// Whether the job files are written to TempFiles first (zipped or moved into the output folder).
bool JobFilesGoToTempFiles();

// The part of a path after its last "/" (all of it without one), and the part up to and including it ("" without
// one).
std::string FileNameOfPath(const std::string& path);
std::string FolderOfPath(const std::string& path);
