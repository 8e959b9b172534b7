/*
 * Splits and joins paths as plain text without looking at the disk, and asks the FileSystem anew
 * for each question about what lies there. An empty path is answered before any Stat call. Because
 * the constructor drops trailing slashes, the last slash stands right before the last component,
 * except in the root.
 */
#include "host/base/IDFile.h"

#include <sys/stat.h>

#include "host/base/FileSystem.h"

IDFile::IDFile(std::string_view utf8Path) : fPath(utf8Path)
{
    while (fPath.size() > 1 && fPath.back() == '/') fPath.pop_back();
}

IDFile::IDFile(const PMString& path) : IDFile(std::string_view(path.GetUTF8String())) {}

std::string IDFile::GetName() const
{
    const size_t slash = fPath.rfind('/');
    return slash == std::string::npos ? fPath : fPath.substr(slash + 1);
}

std::string IDFile::GetExtension() const
{
    const std::string name = GetName();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

IDFile IDFile::GetParent() const
{
    const size_t slash = fPath.rfind('/');
    // The root must be caught before the next test: its slash is also at 0, and it would become
    // its own parent.
    if (slash == std::string::npos || fPath == "/") return IDFile();
    if (slash == 0) return IDFile("/");
    return IDFile(std::string_view(fPath).substr(0, slash));
}

IDFile IDFile::Append(std::string_view name) const
{
    // Without this, a name added to an empty path would turn into one under the root.
    if (fPath.empty()) return IDFile(name);
    std::string path = fPath;
    // Only the root ends in a slash here: "/" and "a" give "/a", not "//a".
    if (path.back() != '/') path.push_back('/');
    path.append(name);
    return IDFile(path);
}

bool IDFile::Exists() const
{
    struct stat info {};
    return !fPath.empty() && GetFileSystem().Stat(fPath.c_str(), &info) == 0;
}

bool IDFile::IsFolder() const
{
    struct stat info {};
    return !fPath.empty() && GetFileSystem().Stat(fPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IDFile::GetModificationDate(uint32_t& seconds) const
{
    struct stat info {};
    if (fPath.empty() || GetFileSystem().Stat(fPath.c_str(), &info) != 0) return false;
    seconds = static_cast<uint32_t>(info.st_mtim.tv_sec);
    return true;
}

int64_t IDFile::GetSize() const
{
    struct stat info {};
    if (fPath.empty() || GetFileSystem().Stat(fPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}
