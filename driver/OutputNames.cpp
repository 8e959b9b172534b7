/*
 * Builds the names and paths under which a run's job files are written, asks the user for some of
 * them, and empties the temporary folder. The path builders work on the job-file values in the
 * driver state: base name, output folder, control-box name and a counter that rises with each
 * temporary name. JobFilesGoToTempFiles decides for both TempJobFileName and BuildJobOutputPath
 * whether the folder is the temporary one or the output folder. Short names travel as Pascal
 * strings (length in byte 0), paths as blocks reached through a PathHandle, and std::string serves
 * for the work in between. UpdateCollectedFileCount has to run after the list of collected files
 * changes, since GetOutputFileEntry checks its index against the stored count.
 */
#include "driver/OutputNames.h"

#include <cstring>
#include <string>
#include <vector>

#include <algorithm>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "host/base/FileSystem.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/SDKFileChoosers.h"

namespace {

JobFileValues& NamesValues() { return GetDriverState().jobFiles; }

// The characters that a file name of the run may not hold (the full stop is tested apart).
bool IsUnsafeNameByte(uint8_t byte)
{
    // Takes in the space, the control characters and 0. Bytes from 128 up match nothing in the
    // list below, so UTF-8 letters pass unchanged.
    if (byte <= 0x20) return true;
    return std::strchr("!\"%&'*/:<>?\\^|~", byte) != nullptr && byte != 0;
}

// The test for 0 is needed because strchr also finds the terminator of its list and would report a
// match for a zero byte.
bool IsControlBoxReplacedByte(uint8_t byte) { return byte != 0 && std::strchr("<>:\"/\\|?*", byte) != nullptr; }

std::string HandleText(PathHandle path) { return (path && *path) ? std::string(*path) : std::string(); }

// Replaces the block's text. Callers here pass a std::string of their own, so the source does not
// lie in the block being rewritten.
void SetHandleText(PathHandle path, const std::string& text)
{
    if (!path) return;
    (void)CopyTextToBlock(path, text.c_str());
}

}  // namespace

// Works in place and keeps the length, as each byte is swapped for one other: "a.b c" becomes
// "a-b_c".
void SanitizeFileName(uint8_t* name)
{
    if (!name) return;
    for (int i = 1; i <= name[0]; ++i) {
        if (name[i] == '.')
            name[i] = '-';
        else if (IsUnsafeNameByte(name[i]))
            name[i] = '_';
    }
}

// True means that no such byte was found, which is also the answer for a null name. On false, the
// first offending byte is handed back as a one-character Pascal string, ready to be put into a
// message.
bool FindInvalidFileNameChar(const uint8_t* name, uint8_t* character)
{
    if (!name) return true;
    for (int i = 1; i <= name[0]; ++i) {
        if (name[i] == '.' || IsUnsafeNameByte(name[i])) {
            if (character) {
                character[0] = 1;
                character[1] = name[i];
            }
            return false;
        }
    }
    return true;
}

// Cuts the name at its last full stop and appends the extension, which has to bring its own full
// stop. With ".txt", "report.v2.pdf" becomes "report.v2.txt"; a name without a full stop is just
// extended.
void ReplaceExtension(const uint8_t* extension, uint8_t* name)
{
    if (!name || !extension) return;
    for (int i = name[0]; i >= 1; --i) {
        if (name[i] == '.') {
            name[0] = static_cast<uint8_t>(i - 1);
            break;
        }
    }
    // The extension always ends the name: a name too long for both gives way to it.
    if (name[0] + extension[0] > 255) name[0] = static_cast<uint8_t>(255 - extension[0]);
    // The length byte can count no more than 255. A name of 253 bytes with a 4-byte extension was
    // cut to 251 above, so the sum is exactly 255.
    AppendPString(name, extension);
}

// Trims blanks and control bytes at both ends, then turns leading and trailing full stops and the
// listed characters into "_". Inner full stops stay: " ..a.b. " becomes "__a.b_". As "/" is
// replaced too, the result is a single path component.
std::string CleanControlBoxName(std::string text)
{
    // The casts to unsigned matter: where char is signed, bytes of UTF-8 characters would be
    // negative, count as below 32 and be trimmed away.
    size_t end = text.size();
    while (end > 0 && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
    size_t start = 0;
    while (start < end && static_cast<uint8_t>(text[start]) <= 32) ++start;
    text = text.substr(start, end - start);
    for (size_t i = text.size(); i > 0 && text[i - 1] == '.'; --i) text[i - 1] = '_';
    for (size_t i = 0; i < text.size() && text[i] == '.'; ++i) text[i] = '_';
    for (char& c : text)
        if (IsControlBoxReplacedByte(static_cast<uint8_t>(c))) c = '_';
    return text;
}

void CleanControlBoxFileName(PathHandle name)
{
    if (!name || !*name || !**name) return;
    // The text is copied out first, because the block it comes from is freed or rewritten below.
    const std::string text = CleanControlBoxName(std::string(*name));
    // A name that cleans to nothing is no name: the job then takes the name the main merge plug-in builds,
    // never the output folder itself.
    if (text.empty()) {
        (void)FreeBlockAndClear(name);
        return;
    }
    SetHandleText(name, text);
}

// Looks at the first three characters only, so "C:\jobs" is accepted as well as "C:\". The tests
// run left to right and stop at the first mismatch, which keeps them from reading past the end of
// a shorter text. The separator is left untouched when the answer is false.
bool IsDriveRootPath(const char* text, uint8_t* separator)
{
    if (!text) return false;
    const auto letter = static_cast<unsigned char>(text[0]);
    const bool isRoot = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && text[1] == ':' &&
                        text[2] == '\\';
    if (isRoot && separator) {
        separator[0] = 1;
        separator[1] = '\\';
    }
    return isRoot;
}

// Removes files, and with recurse also subfolders with all they hold; without recurse the
// subfolders stay. Failures of single deletions are ignored and the result is 0 in every case, so
// a caller cannot learn from it whether something was left behind.
int16_t DeleteFolderContents(const char* folder, bool removeFolder, bool recurse)
{
    if (!folder || !*folder) return 0;
    FileSystem& files = GetFileSystem();
    std::vector<std::string> names;
    if (files.ListFolder(folder, names) == 0) {
        std::vector<std::string> subfolders, plainFiles;
        for (const std::string& entry : names) {
            std::string path(folder);
            if (path.back() != '/') path += '/';
            path += entry;
            struct stat info {};
            // Links are deleted as links, never followed into another folder.
            if (files.Stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                // Stat reports on a link's target, so a link to a folder looks like a folder here.
                // lstat looks at the link itself and sends it to the plain files, where Unlink
                // takes away the link and leaves the target alone.
                struct stat linkInfo {};
                if (lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode))
                    plainFiles.push_back(path);
                else if (recurse)
                    subfolders.push_back(path);
            } else {
                plainFiles.push_back(path);
            }
        }
        for (const std::string& subfolder : subfolders) (void)DeleteFolderContents(subfolder.c_str(), true, true);
        for (const std::string& file : plainFiles) (void)files.Unlink(file.c_str());
    }
    // Comes last, since a folder has to be emptied before it can be removed.
    if (removeFolder) (void)files.RemoveFolder(folder);
    return 0;
}

// Puts together base name, run start time in hex, object suffix, counter and extension, and hands
// the caller a new block in place of the old one. A null extension means "pdf".
void TempJobFileName(PathHandle path, std::optional<PPMLObjectKind> kind, const char* extension)
{
    if (!path) return;
    JobFileValues& values = NamesValues();
    std::string folder;
    if (JobFilesGoToTempFiles()) {
        Ptr tempFiles = nullptr;
        GetTempFilesFolderPath(&tempFiles);
        folder = tempFiles ? tempFiles : "";
        (void)FreeBlockAndClear(&tempFiles);
    } else {
        folder = values.outputFolder ? values.outputFolder : "";
    }
    // Taken before the counter is raised below, so this name carries the old value and the next
    // call gets another name even for the same job and kind.
    const std::string counter = std::to_string(values.tempJobFileCounter);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", values.runStartTime);
    const std::string suffix = kind ? PPMLObjectSuffix(*kind) : "";
    const std::string ext = std::string(".") + (extension ? extension : "pdf");

    // The base name, cut from its end to what the limit leaves (counted in characters, never inside one).
    const int32_t limit = 31 - static_cast<int32_t>(ext.size()) - static_cast<int32_t>(counter.size()) -
                          (suffix.empty() ? 0 : 2);
    const std::string base(reinterpret_cast<const char*>(values.baseJobName + 1), values.baseJobName[0]);
    std::string cut;
    int32_t characters = 0;
    // Each round takes one UTF-8 character: a lead byte and the continuation bytes (binary
    // 10xxxxxx) that follow it.
    for (size_t i = 0; i < base.size();) {
        size_t next = i + 1;
        while (next < base.size() && (static_cast<uint8_t>(base[next]) & 0xC0) == 0x80) ++next;
        // With ".pdf", counter 12 and no suffix the limit is 31 - 4 - 2 = 25, so at most 25
        // characters of the base name are kept. A suffix lowers this to 23.
        if (characters >= limit) break;
        cut.append(base, i, next - i);
        ++characters;
        i = next;
    }
    std::string name = cut + hex + suffix + counter + ext;
    ++values.tempJobFileCounter;
    if (IsZipOutput()) {
        // Archive entry names stay ASCII: each character from code 128 up becomes one "_".
        PMString text;
        (void)SetPMStringFromUTF8(text, name.c_str());
        ReplaceNonASCIIWithUnderscore(text);
        name = text.GetUTF8String();
    }
    Ptr full = nullptr;
    (void)CopyTextToBlock(&full, folder.c_str());
    (void)AppendPathComponent(&full, name.c_str());
    (void)FreeBlockAndClear(path);
    *path = full;
    // A file left at this path from before is removed, so the job does not start on top of old
    // content.
    if (full) (void)DeleteFileAtPath(full, nullptr, 0);
}

namespace {

const OutputRun& NamesRun() { return GetDriverState().run; }

PDFSettings& NamesPDF() { return GetDriverPrefs().pdfCurrent; }

// Cuts at the last full stop: "a.b.pdf" gives "a.b". A full stop in first place is not taken for
// an extension, so ".job" stays whole instead of becoming empty.
std::string NameWithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Marked as not translatable so that the digits are not looked up as a key in the string tables.
PMString RecordNumberText(int32_t value)
{
    PMString text;
    text.AppendNumber(value);
    text.SetTranslatable(false);
    return text;
}

std::string NamesPString(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

}  // namespace

bool IsZipOutput() { return NamesPDF().createZipFile != 0; }

bool JobFilesGoToTempFiles()
{
    // The optimized PostScript build delivers its files where they are named: no archive, no move.
    if (kThisDriverBuild.kind == DriverBuildKind::kOptPS) return false;
    // The PPML build writes a job file that goes into a ZIP container into TempFiles, and delivers it from there.
    if (kThisDriverBuild.kind == DriverBuildKind::kPPML) return GetDriverPrefs().ppmlCurrent.createZipFile != 0;
    // For the remaining builds either setting is enough to send the files through the temporary
    // folder.
    return NamesPDF().createZipFile != 0 || NamesPDF().pdfOutputOption != 0;
}

// A job name given by the script wins and is taken as it stands, without cutting an extension.
// Otherwise the document's name is used without its extension; with no document the result is
// empty.
PMString GetBaseJobName()
{
    PMString name;
    name.SetTranslatable(false);
    const ScriptedRunValues& scripted = GetScriptedRunValues();
    if (NamesRun().request.scripted && scripted.controllerJobName[0] != 0) {
        name.SetCString(NamesPString(scripted.controllerJobName));
        return name;
    }
    InterfacePtr<IDocument> document(NamesRun().request.document, IID_IDOCUMENT);
    if (!document) return name;
    const IDFile file = document->GetFile();
    // A document never saved has no file: its name stands for it.
    const std::string fileName = file.IsEmpty() ? document->GetDocumentName().GetUTF8String() : FileNameOfPath(file.GetPath());
    name.SetCString(NameWithoutExtension(fileName));
    return name;
}

// Leaves the path as it was when there is no document or the document has never been saved, so the
// caller's earlier value survives.
void GetDocumentFolderPath(PathHandle path)
{
    if (!path) return;
    InterfacePtr<IDocument> document(NamesRun().request.document, IID_IDOCUMENT);
    if (!document) return;
    const IDFile file = document->GetFile();
    if (file.IsEmpty()) return;
    std::string folder = FolderOfPath(file.GetPath());
    // FolderOfPath keeps the closing slash: "/jobs/a" gives "/jobs/", which becomes "/jobs" here.
    // The size test keeps the root "/" from turning into an empty path.
    if (folder.size() > 1) folder.pop_back();
    if (!folder.empty()) SetHandleText(path, folder);
}

void GetTempFilesFolderPath(PathHandle path)
{
    if (!path) return;
    (void)FreeBlockAndClear(path);
    (void)GetTempFilesFolder(path);
}

void ClearTempFilesFolder()
{
    Ptr folder = nullptr;
    GetTempFilesFolderPath(&folder);
    // Without the test for an empty path, back() below could be called on an empty string.
    if (folder && *folder) {
        // Everything goes but the job files that could not be delivered: those are the only copies of their jobs.
        FileSystem& files = GetFileSystem();
        std::vector<std::string> names;
        if (files.ListFolder(folder, names) == 0) {
            for (const std::string& name : names) {
                if (name == kUndeliveredJobFilesFolderName) continue;
                const std::string path = std::string(folder) + (std::string(folder).back() == '/' ? "" : "/") + name;
                struct stat info {};
                // lstat is used so that a link to a folder counts as a link: it is unlinked, and
                // the folder it points to is not emptied.
                if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                    (void)DeleteFolderContents(path.c_str(), true, true);
                else
                    (void)files.Unlink(path.c_str());
            }
        }
    }
    (void)FreeBlockAndClear(&folder);
}

// A scripted run without dialogs gets true at once, with the path untouched. Otherwise the path
// comes back without its extension: "/out/job.pdf" becomes "/out/job". This happens after a cancel
// too, then with the proposed path.
bool AskOutputPDFPath(PathHandle path)
{
    if (!path) return false;
    if (NamesRun().request.scripted && !NamesRun().request.scriptedWithUI) return true;
    const std::string proposed = HandleText(path);
    SDKFileSaveChooser chooser;
    chooser.SetTitle(TranslateKey(kSavePDFFileDialogTitleKey));
    chooser.AddFilter(0, 0, PMString("pdf", PMString::kDontTranslateDuringCall),
                      PMString("PDF", PMString::kDontTranslateDuringCall));
    chooser.SetFilename(PMString(FileNameOfPath(proposed).c_str(), PMString::kDontTranslateDuringCall));
    if (!FolderOfPath(proposed).empty()) chooser.SetStartFolder(IDFile(FolderOfPath(proposed)));
    const bool confirmed = chooser.ShowDialog();
    const std::string chosen = confirmed ? chooser.GetIDFile().GetPath() : proposed;
    SetHandleText(path, FolderOfPath(chosen) + NameWithoutExtension(FileNameOfPath(chosen)));
    return confirmed;
}

// Unlike the PDF dialog, this one keeps the extension in the path. The path is changed only when
// the user confirms a name within the length limit; a name that is too long brings up an alert and
// gives false.
bool AskReportFilePath(PathHandle path)
{
    if (!path) return false;
    const std::string proposed = HandleText(path);
    SDKFileSaveChooser chooser;
    chooser.SetTitle(TranslateKey(kSaveReportFileDialogTitleKey));
    chooser.AddFilter(0, 0, PMString("txt", PMString::kDontTranslateDuringCall),
                      PMString("Text Filter", PMString::kDontTranslateDuringCall));
    chooser.SetFilename(PMString(FileNameOfPath(proposed).c_str(), PMString::kDontTranslateDuringCall));
    if (!FolderOfPath(proposed).empty()) chooser.SetStartFolder(IDFile(FolderOfPath(proposed)));
    const bool confirmed = chooser.ShowDialog();
    const std::string chosen = confirmed ? chooser.GetIDFile().GetPath() : proposed;
    const std::string name = FileNameOfPath(chosen);
    if (static_cast<int32_t>(name.size()) <= kMaxReportFileNameLength) {
        if (confirmed) SetHandleText(path, chosen);
        return confirmed;
    }
    uint8_t templateText[256], message[256], argument[256];
    (void)GetDriverMessage(templateText, 41);
    // The length is held to 255 so that it fits the length byte and the copy stays within the
    // 256-byte buffer.
    argument[0] = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
    std::memcpy(argument + 1, name.data(), argument[0]);
    const uint8_t* const arguments[10] = {argument};
    FormatPStringTemplate(templateText, message, arguments);
    (void)ShowAlertAndLog(message, kAlertOK);
    return false;
}

// Builds the name on a copy, with the record number as both first and last record, and measures
// the result in characters. When it is too long, allowed receives, as text, the length the base
// name may have.
bool CheckOutputNameLength(const uint8_t* baseName, int32_t recordNumber, int32_t maximum, uint8_t* allowed)
{
    if (!baseName) return true;
    const PMString number = RecordNumberText(recordNumber);
    uint8_t built[256];
    std::memcpy(built, baseName, static_cast<size_t>(baseName[0]) + 1);
    (void)BuildOutputFileName(kDriverOutputFormatName, number, number, built);
    PMString builtText;
    builtText.SetCString(NamesPString(built));
    if (builtText.CharCount() <= maximum) return true;
    if (allowed) {
        // What the affixes add is taken off the maximum. A base of 20 bytes that grows to 36 under
        // a maximum of 31 gives 20 + 31 - 36 = 15.
        const int32_t fits = static_cast<int32_t>(baseName[0]) + maximum - static_cast<int32_t>(built[0]);
        const std::string text = std::to_string(fits);
        (void)CStringToPString(allowed, text.c_str());
    }
    return false;
}

// A control-box name is used as it is, with no record numbers added; otherwise the name is built
// from the base name and the job's record range. The caller's path is replaced by a new block.
void BuildJobOutputPath(PathHandle path, int32_t endRecord)
{
    if (!path) return;
    JobFileValues& values = NamesValues();
    std::string folder;
    if (JobFilesGoToTempFiles()) {
        Ptr tempFiles = nullptr;
        GetTempFilesFolderPath(&tempFiles);
        folder = tempFiles ? tempFiles : "";
        (void)FreeBlockAndClear(&tempFiles);
    } else {
        folder = values.outputFolder ? values.outputFolder : "";
    }

    // Every control-box name is cleaned before it names a file; one that cleans to nothing is no name.
    CleanControlBoxFileName(&values.controlBoxFileName);
    std::string name;
    if (values.controlBoxFileName) {
        name = values.controlBoxFileName;
    } else {
        int32_t first = values.jobFirstRecord > 0 ? values.jobFirstRecord : NamesRun().request.firstRecord;
        // endRecord is the record after the job's last one, hence the 1 taken off: first 11 and
        // end 21 name the records 11 to 20.
        int32_t last = (endRecord > 0 ? endRecord : NamesRun().firstRecord) - 1;
        // Keeps the range from running backwards: with first 11 and end 11, last would be 10 and
        // is raised to 11.
        if (last < first) last = first;
        (void)TranslateRecordRange(&first, &last, nullptr, nullptr, nullptr, nullptr);
        uint8_t built[256];
        // BuildOutputFileName changes its buffer in place, so it gets a copy and the stored base
        // name stays fit for the next job.
        std::memcpy(built, values.baseJobName, static_cast<size_t>(values.baseJobName[0]) + 1);
        (void)BuildOutputFileName(kDriverOutputFormatName, RecordNumberText(first), RecordNumberText(last), built);
        name = NamesPString(built);
        // The name stays inside the folder whatever the affixes hold.
        for (char& c : name)
            if (c == '/') c = '_';
    }
    Ptr full = nullptr;
    (void)CopyTextToBlock(&full, folder.c_str());
    (void)AppendPathComponent(&full, name.c_str());
    (void)FreeBlockAndClear(path);
    *path = full;
}

// Walks the linked list and stores its length; an empty list gives 0.
void UpdateCollectedFileCount()
{
    JobFileValues& values = NamesValues();
    int32_t count = 0;
    for (auto* entry = static_cast<const CollectedOutputFileEntry*>(values.collectedFiles); entry; entry = entry->next)
        ++count;
    values.collectedFileCount = count;
}

// The index counts from 0. Both name and path may be null when the caller needs just one of them;
// on false neither is written.
bool GetOutputFileEntry(int32_t index, uint8_t* name, PathHandle path)
{
    const JobFileValues& values = NamesValues();
    if (index < 0 || index >= values.collectedFileCount) return false;
    const auto* entry = static_cast<const CollectedOutputFileEntry*>(values.collectedFiles);
    // The walk also stops at the end of the list, so a stored count larger than the list leads to
    // false below and not to a null entry being read.
    for (int32_t i = 0; entry && i < index; ++i) entry = entry->next;
    if (!entry) return false;
    // strnlen bounds the read to the field, which may be filled to its last byte with no
    // terminator.
    if (name) (void)CStringToPString(name, std::string(entry->name, strnlen(entry->name, sizeof entry->name)).c_str());
    if (path) {
        const std::string file(entry->fileName, strnlen(entry->fileName, sizeof entry->fileName));
        Ptr full = nullptr;
        // The folder the files were collected into: the run's output folder unless another was kept.
        const char* folder = values.collectedFolder ? values.collectedFolder : values.outputFolder;
        (void)CopyTextToBlock(&full, folder ? folder : "");
        (void)AppendPathComponent(&full, file.c_str());
        (void)FreeBlockAndClear(path);
        *path = full;
    }
    return true;
}

// Together with FolderOfPath this splits a path without loss: "/a/b.txt" gives "b.txt" and "/a/".
// A path that ends in a slash has an empty file name.
std::string FileNameOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The closing slash stays on, so callers can append a file name directly. Without a slash in the
// path the result is empty, which the dialogs above take as having no start folder.
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
