/*
 * Finds the host's standard folders from the environment and does file and folder work through the
 * FileSystem seam and the file streams. The folder lookups only build paths and never check that
 * anything is there; an empty IDFile stands for "no such folder" and is passed on as such.
 * Failures come back as false or an empty object.
 */
#include "host/base/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/base/FileStream.h"
#include "host/base/FileSystem.h"

namespace {

// A variable set to the empty string counts as unset, so callers fall through to their next
// source.
const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

IDFile FileUtils::GetAppFolder()
{
    if (const char* dir = NonEmptyEnv("VELDSPINNER_APP_DIR")) return IDFile(dir);
    std::string exe(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size());
    // readlink adds no terminating zero and cuts a long target without an error, so a result that
    // fills the whole buffer may be incomplete and is refused.
    if (length <= 0 || static_cast<size_t>(length) >= exe.size()) return IDFile();
    exe.resize(static_cast<size_t>(length));
    // The first step up drops the program's name, the second its folder: "/opt/v/bin/app" gives
    // "/opt/v".
    return IDFile(exe).GetParent().GetParent();
}

IDFile FileUtils::GetPlugInsFolder()
{
    const IDFile app = GetAppFolder();
    return app.IsEmpty() ? IDFile() : app.Append("Plug-Ins");
}

IDFile FileUtils::GetUserRoamingFolder()
{
    // A relative $XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    if (const char* config = NonEmptyEnv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return IDFile(config);
    if (const char* home = NonEmptyEnv("HOME")) return IDFile(home).Append(".config");
    return IDFile();
}

bool FileUtils::CreateFolder(const IDFile& folder, bool withParents)
{
    if (folder.IsEmpty()) return false;
    if (folder.IsFolder()) return true;
    FileSystem& fs = GetFileSystem();
    if (fs.MakeFolder(folder.GetPath().c_str(), 0777) == 0) return true;
    // Something appeared here since the check above, or a non-folder was there all along; only a
    // folder counts as success.
    if (errno == EEXIST) return folder.IsFolder();
    if (errno != ENOENT || !withParents) return false;
    const IDFile parent = folder.GetParent();
    // The recursion climbs until a folder exists or can be made, and stops at a path without a
    // parent.
    if (parent.IsEmpty() || parent == folder || !CreateFolder(parent, true)) return false;
    if (fs.MakeFolder(folder.GetPath().c_str(), 0777) == 0) return true;
    return errno == EEXIST && folder.IsFolder();
}

PMString FileUtils::GetPathOnly(const PMString& path, bool withTrailingSeparator)
{
    const std::u16string& text = path.GetUTF16();
    const size_t slash = text.rfind(u'/');
    if (slash == std::u16string::npos) return PMString();
    if (slash == 0) return PMString("/");
    return PMString(text.substr(0, withTrailingSeparator ? slash + 1 : slash));
}

bool FileUtils::DoesFileExist(const IDFile& file)
{
    return file.Exists();
}

bool FileUtils::ListFolder(const IDFile& folder, std::vector<IDFile>& entries)
{
    // Cleared first, so a failed listing never leaves old entries behind.
    entries.clear();
    std::vector<std::string> names;
    if (folder.IsEmpty() || GetFileSystem().ListFolder(folder.GetPath().c_str(), names) != 0) return false;
    std::sort(names.begin(), names.end());
    entries.reserve(names.size());
    for (const std::string& name : names) entries.push_back(folder.Append(name));
    return true;
}

bool FileUtils::CopyFile(const IDFile& from, const IDFile& to)
{
    auto in = FileStreamRead::Open(from);
    if (!in) return false;
    auto out = FileStreamWrite::Open(to);
    if (!out) return false;
    uint8_t chunk[16 * 1024];
    while (in->GetStreamState() == IPMStream::StreamState::kGood) {
        const size_t got = in->XferByte(chunk, sizeof chunk);
        // A file of exactly 16 KiB takes a second round that moves 0 bytes and sets the end of the
        // stream.
        if (out->XferByte(chunk, got) != got) break;
    }
    // Any state but the end of the stream means the copy stopped early; marking the output as
    // failed makes Close leave the target as it was.
    if (in->GetStreamState() != IPMStream::StreamState::kEndOfStream) out->SetStreamState(IPMStream::StreamState::kFailure);
    return out->Close();
}

bool FileUtils::DeleteFile(const IDFile& file)
{
    if (file.IsEmpty()) return false;
    FileSystem& fs = GetFileSystem();
    if (file.IsFolder()) return fs.RemoveFolder(file.GetPath().c_str()) == 0;
    return fs.Unlink(file.GetPath().c_str()) == 0;
}
