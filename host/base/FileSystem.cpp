#include "host/base/FileSystem.h"

#include <dirent.h>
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
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        names.clear();
        errno = readError;
        return -1;
    }
    return 0;
}

namespace {

FileSystem& RealFileSystem()
{
    static FileSystem real;
    return real;
}

FileSystem* gFileSystem = nullptr;

}  // namespace

FileSystem& GetFileSystem()
{
    return gFileSystem != nullptr ? *gFileSystem : RealFileSystem();
}

FileSystem* SetFileSystem(FileSystem* fileSystem)
{
    FileSystem* previous = &GetFileSystem();
    gFileSystem = fileSystem;
    return previous;
}

int OpenUniqueFile(std::string_view folder, std::string_view prefix, std::string_view suffix, std::string& path)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only the names need to be hard to guess ahead; O_EXCL is what guarantees that no file is taken over.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate(folder);
        if (!candidate.empty() && candidate.back() != '/') candidate.push_back('/');
        candidate.append(prefix);
        for (int i = 0; i < 6; ++i) candidate.push_back(kLetters[pick(generator)]);
        candidate.append(suffix);
        const int fd = GetFileSystem().Open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}
