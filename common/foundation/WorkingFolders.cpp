/*
 * Builds the working folder paths, tests whether folders can be written and copies folder
 * contents. DetectMakerFolderLocation has to run before GetMakerFolder, GetIndexFilesFolder and
 * GetConfigFolder, because they depend on the flag it stores; the option folders do not use that
 * flag. CheckFolderTreeWritable runs WriteTestFile on a folder, shows an error through
 * MakeUnwritableFolderMessage and then calls itself for the subfolders. CopyFolderContents
 * recurses in the same way but gives up at the first failure instead of going on.
 */
#include "common/foundation/WorkingFolders.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StringTables.h"
#include "common/foundation/FileLayer.h"

namespace {

// Engine paths are at most this many bytes, terminator included.
constexpr size_t kEnginePathSize = 1024;

// Extends the path by one name and creates that folder. The path is changed in place, so
// successive calls go one level deeper each, parents first.
void CreateLevel(IDFile& path, const char* name)
{
    path = path.Append(name);
    // A level that cannot be made is left for the caller's next file operation to report.
    (void)FileUtils::CreateFolder(path, true);
}

std::string ErrorDescription(int errorNumber)
{
    // strerror has a text even for 0, so 0 is singled out to give an empty description. The text
    // is copied at once because a later strerror call may overwrite it.
    const char* text = errorNumber != 0 ? std::strerror(errorNumber) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

void DetectMakerFolderLocation()
{
    // Built from the \"Plug-Ins\" folder directly and not through GetMakerFolder, whose answer
    // depends on the flag being decided here.
    const IDFile config =
        FileUtils::GetPlugInsFolder().Append(kMakerFolderName).Append(kConfigFolderName);
    GetWorkingFoldersState().makerFolderBesideApplication = FileUtils::DoesFileExist(config);
}

void GetMakerFolder(IDFile& out)
{
    const IDFile base = GetWorkingFoldersState().makerFolderBesideApplication ? FileUtils::GetPlugInsFolder()
                                                                              : FileUtils::GetUserRoamingFolder();
    out = base.Append(kMakerFolderName);
}

void GetPluginMakerFolder(IDFile& out)
{
    out = FileUtils::GetPlugInsFolder().Append(kMakerFolderName);
}

void GetCustomOptionsFolder(IDFile& out)
{
    GetPluginMakerFolder(out);
    out = out.Append(kOptionsFolderName).Append(kCustomOptionsFolderName);
}

void GetModeOptionsFolder(int16_t mode, IDFile& out)
{
    GetPluginMakerFolder(out);
    out = out.Append(kOptionsFolderName);
    if (mode == 0) out = out.Append(kMergeModeOptionsFolderName);
    else if (mode == 1) out = out.Append(kPricingModeOptionsFolderName);
}

void GetIndexFilesFolder(IDFile& out)
{
    GetMakerFolder(out);
    (void)FileUtils::CreateFolder(out, true);
    CreateLevel(out, kProductFolderName);
    CreateLevel(out, kIndexFilesFolderName);
}

void GetConfigFolder(IDFile& out)
{
    GetMakerFolder(out);
    (void)FileUtils::CreateFolder(out, true);
    CreateLevel(out, kConfigFolderName);
}

int16_t WriteTestFile(const IDFile& folder)
{
    if (!folder.IsFolder()) return kWriteTestNotAFolder;
    const std::string path = folder.Append(kWriteTestFileName).GetPath();
    // The terminator needs one of the 1024 bytes, so a path of 1023 bytes passes and one of 1024
    // is refused.
    if (path.size() >= kEnginePathSize) return ENAMETOOLONG;

    int16_t systemError = 0;
    // A file left from an earlier run goes first; a missing one is no failure. One that cannot be removed
    // would only make the create below fail with a misleading "exists", so its own error is answered.
    if (DeleteFileAtPath(path.c_str(), &systemError, 0) != kFileLayerNoError) return systemError;
    if (CreateEmptyFile(path.c_str(), 0, 0, &systemError, 0) != kFileLayerNoError) return systemError;

    int descriptor = -1;
    if (OpenFileAtPath(path.c_str(), 0, &descriptor, &systemError, 0) != kFileLayerNoError) {
        // The file made above is removed again, and the deletion's error goes into a separate
        // variable so that the error of the failed open is the one answered.
        int16_t ignored = 0;
        DeleteFileAtPath(path.c_str(), &ignored, 0);
        return systemError;
    }
    // sizeof counts the terminating zero, which is not to be written.
    int32_t count = static_cast<int32_t>(sizeof kWriteTestFileText - 1);
    int16_t writeError = 0;
    const FileLayerStatus written = WriteFileBytes(descriptor, kWriteTestFileText, &count, &writeError, 0);
    // Closed whether or not the write succeeded, and before the deletion, since Windows normally
    // refuses to delete a file that is still open.
    CloseFileHandle(descriptor);
    int16_t deleteError = 0;
    const FileLayerStatus deleted = DeleteFileAtPath(path.c_str(), &deleteError, 0);
    // A write error takes precedence over a deletion error. EIO stands in when the failed write
    // gave no number, because 0 would read as success.
    if (written != kFileLayerNoError) return writeError != 0 ? writeError : static_cast<int16_t>(EIO);
    if (deleted != kFileLayerNoError) return deleteError;
    return 0;
}

PMString MakeUnwritableFolderMessage(const IDFile& folder, int errorNumber)
{
    // For error 13 the path is followed by a quote mark, \" [Permission denied]. \", the support
    // text and \"[13]\". Without a description the first bracket is left out, but the number still
    // closes the message.
    PMString message = TranslateKey(kUnableToWriteTestFileKey);
    message.Append(folder.GetPath());
    message.Append(std::string_view("\""));
    const std::string description = ErrorDescription(errorNumber);
    if (!description.empty()) {
        message.Append(std::string_view(" ["));
        message.Append(description);
        message.Append(std::string_view("]"));
    }
    message.Append(std::string_view(". "));
    message.Append(TranslateKey(kSupportContactMessageKey));
    message.Append(std::string_view("["));
    message.AppendNumber(errorNumber);
    message.Append(std::string_view("]"));
    // The text is already translated and contains a path, so it must not be taken for a string key
    // and looked up again.
    message.SetTranslatable(false);
    return message;
}

bool CheckFolderTreeWritable(const IDFile& folder, bool recurse)
{
    if (!folder.IsFolder()) return false;
    const int16_t error = WriteTestFile(folder);
    if (error != 0) {
        CAlert::WarningAlert(MakeUnwritableFolderMessage(folder, error));
        return false;
    }
    if (!recurse) return true;

    std::vector<IDFile> entries;
    if (!FileUtils::ListFolder(folder, entries)) return true;  // the folder itself passed its test
    bool allPassed = true;
    for (const IDFile& entry : entries) {
        if (!entry.IsFolder()) continue;
        // The loop goes on after a failure, so one run warns about each failing sibling; the
        // failure is only remembered for the answer.
        if (!CheckFolderTreeWritable(entry, true)) allPassed = false;
    }
    return allPassed;
}

int16_t CopyFolderContents(const IDFile& source, const IDFile& target, bool recurse, PMString& errorText)
{
    if (!FileUtils::DoesFileExist(source)) return 1;
    (void)FileUtils::CreateFolder(target, true);

    std::vector<IDFile> entries;
    // Cleared so that a value left by an earlier call is not reported as the reason. If the
    // listing fails without setting it, ENOTDIR is used.
    errno = 0;
    if (!FileUtils::ListFolder(source, entries)) {
        const int error = errno != 0 ? errno : ENOTDIR;
        errorText = PMString(ErrorDescription(error).c_str(), PMString::kDontTranslateDuringCall);
        errorText.SetTranslatable(false);
        return 1;
    }
    for (const IDFile& entry : entries) {
        if (!entry.Exists()) continue;  // its status cannot be read
        const std::string name = entry.GetName();
        const IDFile destination = target.Append(name);
        // Folders are handled before the test for a leading dot, so with recurse set a folder
        // named \".x\" is copied while a file of that name is skipped.
        if (entry.IsFolder()) {
            if (!recurse) continue;
            // The nested call has the same errorText, so its description reaches the outermost
            // caller unchanged.
            if (CopyFolderContents(entry, destination, true, errorText) != 0) return 1;
            continue;
        }
        if (!name.empty() && name[0] == '.') continue;
        int error = 0;
        // Files copied before a failure stay, so a second run into the same target stops with
        // EEXIST at the first of them that it meets.
        if (FileUtils::DoesFileExist(destination)) {
            error = EEXIST;  // the copy never overwrites
        } else {
            errno = 0;
            // EIO keeps the error non-zero when the failed copy set no errno; otherwise the
            // failure would pass as success.
            if (!FileUtils::CopyFile(entry, destination)) error = errno != 0 ? errno : EIO;
        }
        if (error != 0) {
            errorText = PMString(ErrorDescription(error).c_str(), PMString::kDontTranslateDuringCall);
            errorText.SetTranslatable(false);
            return 1;
        }
    }
    return 0;
}
