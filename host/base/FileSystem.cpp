/*
 * Passes file operations on to the POSIX calls and builds the replacing of whole files on top of
 * them. GetFileSystem is asked at the time of use, so an installed wrapper sees the calls made by
 * the helpers below. A replacement goes through Open, as many Writes as needed, then Commit or
 * Discard; its descriptor also tells whether a new file is pending, with -1 meaning there is
 * nothing to write, commit or remove. Failures leave their cause in errno, which the clean-up
 * steps take care to preserve.
 */
#include "host/base/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileSystem::Close(int fd) { return ::close(fd); }
ssize_t FileSystem::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t FileSystem::Write(int fd, const void* data, size_t count) { return ::write(fd, data, count); }
off_t FileSystem::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileSystem::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileSystem::Sync(int fd) { return ::fsync(fd); }
int FileSystem::FileStat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::Unlink(const char* path) { return ::unlink(path); }
int FileSystem::MakeFolder(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int FileSystem::RemoveFolder(const char* path) { return ::rmdir(path); }

int FileSystem::ListFolder(const char* path, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(path);
    if (dir == nullptr) return -1;
    // A null from readdir means either the end or an error, and only errno tells them apart. It is
    // cleared before each call because the loop body may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    // Kept aside because closedir may set errno itself.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        // A listing that broke off half-way is not handed out as if it were complete.
        names.clear();
        errno = readError;
        return -1;
    }
    return 0;
}

namespace {

FileSystem gRealFileSystem;

FileSystem& RealFileSystem() { return gRealFileSystem; }

// Only the names of unique files need to be hard to guess ahead; O_EXCL is what guarantees that no file is
// taken over.
std::mt19937 gUniqueNames{std::random_device{}()};

// Not owned: whoever installs a file system keeps it alive while it is in force.
FileSystem* gFileSystem = nullptr;

}  // namespace

FileSystem& GetFileSystem()
{
    return gFileSystem != nullptr ? *gFileSystem : RealFileSystem();
}

FileSystem* SetFileSystem(FileSystem* fileSystem)
{
    // The answer is never null, even when nothing was installed: it is then the real file system,
    // and passing it back restores the same behaviour.
    FileSystem* previous = &GetFileSystem();
    gFileSystem = fileSystem;
    return previous;
}

int OpenUniqueFile(std::string_view folder, std::string_view prefix, std::string_view suffix, std::string& path)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Both bounds are included. The array holds 62 characters and a terminating zero, so 63 - 2 =
    // 61 is the index of the last character.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate(folder);
        if (!candidate.empty() && candidate.back() != '/') candidate.push_back('/');
        candidate.append(prefix);
        for (int i = 0; i < 6; ++i) candidate.push_back(kLetters[pick(gUniqueNames)]);
        candidate.append(suffix);
        // The process's umask still narrows the mode 0666.
        const int fd = GetFileSystem().Open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        // Only a name already taken is worth another try; other errors would not go away with a
        // new name.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fDescriptor(other.fDescriptor),
      fTemporaryPath(std::move(other.fTemporaryPath)),
      fTargetPath(std::move(other.fTargetPath))
{
    // Without this, the moved-from object's destructor would close and remove the file that now
    // belongs here.
    other.fDescriptor = -1;
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept
{
    if (this != &other) {
        // A file still pending in this object is removed before the other's is taken over; the
        // self-assignment test keeps that from destroying the object's own file.
        Discard();
        fDescriptor = other.fDescriptor;
        fTemporaryPath = std::move(other.fTemporaryPath);
        fTargetPath = std::move(other.fTargetPath);
        other.fDescriptor = -1;
    }
    return *this;
}

bool ReplacementFile::Open(std::string_view targetPath)
{
    Discard();
    const size_t slash = targetPath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? targetPath : targetPath.substr(slash + 1);
    // A path ending in a slash has an empty name and is refused as a folder, while an entirely
    // empty path gives ENOENT.
    if (name.empty() || name == "." || name == "..") {
        errno = targetPath.empty() ? ENOENT : EISDIR;
        return false;
    }
    // The root keeps its slash: "/a.txt" gives "/", "dir/a.txt" gives "dir", and "a.txt" gives an
    // empty folder, the current one.
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : targetPath.substr(0, slash == 0 ? 1 : slash);
    FileSystem& fs = GetFileSystem();
    // The target's permissions first: a private file stays private, and a folder is never replaced.
    struct stat info {};
    const bool exists = fs.Stat(std::string(targetPath).c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return false;  // it may be there: its permissions are unknown
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    std::string temporary;
    // For "report.txt" the name looks like ".report.txt.Ab3xYz.tmp"; the leading dot keeps it out
    // of ordinary listings.
    const int fd = OpenUniqueFile(folder, "." + std::string(name) + ".", ".tmp", temporary);
    if (fd < 0) return false;
    // The mask drops the file-type bits and keeps the permissions, so 0100600 becomes 0600.
    // Setting the mode on the descriptor is not subject to the umask.
    if (exists && fs.ChangeMode(fd, info.st_mode & 07777) != 0) {
        const int error = errno;
        fs.Close(fd);
        fs.Unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // The members are set only once every step has worked, so a failed Open leaves the object not
    // open.
    fDescriptor = fd;
    fTemporaryPath = std::move(temporary);
    fTargetPath = std::string(targetPath);
    return true;
}

bool ReplacementFile::Write(const void* bytes, size_t count)
{
    if (fDescriptor < 0) {
        errno = EBADF;
        return false;
    }
    const auto* at = static_cast<const char*>(bytes);
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // remaining 6 from where it stopped.
    while (count > 0) {
        const ssize_t wrote = GetFileSystem().Write(fDescriptor, at, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of zero bytes sets no errno, so one is supplied; stopping here also avoids
            // looping without progress.
            if (wrote == 0) errno = EIO;
            return false;
        }
        at += wrote;
        count -= static_cast<size_t>(wrote);
    }
    return true;
}

bool ReplacementFile::Commit()
{
    if (fDescriptor < 0) {
        errno = EBADF;
        return false;
    }
    FileSystem& fs = GetFileSystem();
    const int fd = fDescriptor;
    // The object gives up the descriptor first, so whatever happens below, a later Discard finds
    // nothing to close or remove.
    fDescriptor = -1;
    // The bytes are synced before the rename, so that after a crash the target's name does not
    // lead to contents that never reached the disk.
    bool ok = fs.Sync(fd) == 0;
    int error = ok ? 0 : errno;
    // Close can report a write error too and then stops the rename, but an earlier sync error is
    // the one kept.
    if (fs.Close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && fs.Rename(fTemporaryPath.c_str(), fTargetPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) fs.Unlink(fTemporaryPath.c_str());
    fTemporaryPath.clear();
    if (!ok) errno = error;
    return ok;
}

void ReplacementFile::Discard()
{
    if (fDescriptor < 0) return;
    // Discard also runs from the destructor after a failure, so errno is put back for the caller
    // to read.
    const int error = errno;
    FileSystem& fs = GetFileSystem();
    fs.Close(fDescriptor);
    fDescriptor = -1;
    fs.Unlink(fTemporaryPath.c_str());
    fTemporaryPath.clear();
    errno = error;
}

bool ReplaceFileContents(std::string_view targetPath, std::string_view bytes)
{
    ReplacementFile file;
    // The first step that fails ends the chain, and the destructor then removes whatever new file
    // is pending.
    return file.Open(targetPath) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}
