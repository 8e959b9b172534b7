#include "driver/OutputNames.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverState.h"
#include "host/base/FileSystem.h"

namespace {

JobFileValues& Values() { return GetDriverState().jobFiles; }

// The characters that a file name of the run may not hold (the full stop is tested apart).
bool IsUnsafeNameByte(uint8_t byte)
{
    if (byte <= 0x20) return true;
    return std::strchr("!\"%&'*/:<>?\\^|~", byte) != nullptr && byte != 0;
}

bool IsControlBoxReplacedByte(uint8_t byte) { return byte != 0 && std::strchr("<>:\"/\\|?*", byte) != nullptr; }

std::string PathText(PathHandle path) { return (path && *path) ? std::string(*path) : std::string(); }

void SetPathText(PathHandle path, const std::string& text)
{
    if (!path) return;
    (void)CopyTextToBlock(path, text.c_str());
}

}  // namespace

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

void ReplaceExtension(const uint8_t* extension, uint8_t* name)
{
    if (!name || !extension) return;
    for (int i = name[0]; i >= 1; --i) {
        if (name[i] == '.') {
            name[0] = static_cast<uint8_t>(i - 1);
            break;
        }
    }
    AppendPString(name, extension);
}

void CleanControlBoxFileName(PathHandle name)
{
    if (!name || !*name || !**name) return;
    std::string text(*name);
    size_t end = text.size();
    while (end > 0 && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
    size_t start = 0;
    while (start < end && static_cast<uint8_t>(text[start]) <= 32) ++start;
    text = text.substr(start, end - start);
    for (size_t i = text.size(); i > 0 && text[i - 1] == '.'; --i) text[i - 1] = '_';
    for (size_t i = 0; i < text.size() && text[i] == '.'; ++i) text[i] = '_';
    for (char& c : text)
        if (IsControlBoxReplacedByte(static_cast<uint8_t>(c))) c = '_';
    // A name that cleans to nothing is no name: the job then takes the name the main merge plug-in builds,
    // never the output folder itself.
    if (text.empty()) {
        (void)FreeBlockAndClear(name);
        return;
    }
    SetPathText(name, text);
}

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
    if (removeFolder) (void)files.RemoveFolder(folder);
    return 0;
}

void TempJobFileName(PathHandle path, int16_t kind, const char* extension)
{
    if (!path) return;
    JobFileValues& values = Values();
    std::string folder;
    if (JobFilesGoToTempFiles()) {
        Ptr tempFiles = nullptr;
        GetTempFilesFolderPath(&tempFiles);
        folder = tempFiles ? tempFiles : "";
        (void)FreeBlockAndClear(&tempFiles);
    } else {
        folder = values.outputFolder ? values.outputFolder : "";
    }
    const std::string counter = std::to_string(values.tempJobFileCounter);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", values.runStartTime);
    const std::string suffix = kind == 1 ? "_O" : kind == 2 ? "_P" : "";
    const std::string ext = std::string(".") + (extension ? extension : "pdf");

    // The base name, cut from its end to what the limit leaves (counted in characters, never inside one).
    const int32_t limit = 31 - static_cast<int32_t>(ext.size()) - static_cast<int32_t>(counter.size()) -
                          (suffix.empty() ? 0 : 2);
    const std::string base(reinterpret_cast<const char*>(values.baseJobName + 1), values.baseJobName[0]);
    std::string cut;
    int32_t characters = 0;
    for (size_t i = 0; i < base.size();) {
        size_t next = i + 1;
        while (next < base.size() && (static_cast<uint8_t>(base[next]) & 0xC0) == 0x80) ++next;
        if (characters >= limit) break;
        cut.append(base, i, next - i);
        ++characters;
        i = next;
    }
    std::string name = cut + hex + suffix + counter + ext;
    ++values.tempJobFileCounter;
    if (IsZipOutput()) {
        // Archive entry names stay ASCII: each character from code 128 up becomes one "_".
        std::string ascii;
        for (size_t i = 0; i < name.size(); ++i) {
            const auto byte = static_cast<uint8_t>(name[i]);
            if (byte < 0x80)
                ascii += name[i];
            else if ((byte & 0xC0) != 0x80)
                ascii += '_';
        }
        name = ascii;
    }
    Ptr full = nullptr;
    (void)CopyTextToBlock(&full, folder.c_str());
    (void)AppendPathComponent(&full, name.c_str());
    (void)FreeBlockAndClear(path);
    *path = full;
    if (full) (void)DeleteFileAtPath(full, nullptr, 0);
}
