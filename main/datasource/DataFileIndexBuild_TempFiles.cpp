/*
 * Creates, reopens and clears away the temporary files of an index build. New files are made and
 * noted for deletion as one step, then closed and later reopened by path. Leftovers of earlier
 * builds are found by name, age and a lock that can be taken without waiting.
 */
#include "main/datasource/DataFileIndexBuild_TempFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "host/base/FileSystem.h"
#include "main/datasource/DataSourceEngine.h"

namespace indexbuild {

int16_t OpenTemporary(const std::string& path, bool write, int* descriptor)
{
    FileSystem& fs = GetFileSystem();
    *descriptor = fs.Open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0);
    if (*descriptor < 0) {
        *descriptor = -1;
        return 1;
    }
    struct stat info {};
    // Checked on the descriptor, not the path, so the answer holds for the very file that was
    // opened.
    if (fs.FileStat(*descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        fs.Close(*descriptor);
        *descriptor = -1;
        return 1;
    }
    return 0;
}

int16_t OpenReadWrite(const std::string& path, int* descriptor)
{
    return OpenTemporary(path, true, descriptor);
}

void DeleteOrphanedBuildFiles(const char* folder)
{
    FileSystem& fileSystem = GetFileSystem();
    std::vector<std::string> names;
    if (fileSystem.ListFolder(folder, names) != 0) return;
    // Names are appended without a separator, so the folder must end in one.
    const std::string base = folder;
    const size_t prefixLength = std::strlen(kBuildFilePrefix);
    const time_t oldEnough = time(nullptr) - 10;
    for (const std::string& name : names) {
        // A lock file's name has 13 + 6 + 4 = 23 characters; the longer names of part files are
        // passed over here and reached through the stem below.
        if (name.size() != prefixLength + 6 + 4 || name.compare(0, prefixLength, kBuildFilePrefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0) {
            continue;
        }
        const std::string lockPath = base + name;
        struct stat info {};
        if (fileSystem.Stat(lockPath.c_str(), &info) != 0 || info.st_mtime > oldEnough) continue;
        const int lock = fileSystem.Open(lockPath.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (lock < 0) continue;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            const std::string stem = name.substr(0, name.size() - 4) + "-";
            bool all = true;
            for (const std::string& other : names) {
                if (other.compare(0, stem.size(), stem) == 0 &&
                    DeleteFileAtPath((base + other).c_str(), nullptr, 0) != 0) {
                    all = false;
                }
            }
            // The lock file goes last, and only when the others went: without it a later call
            // could not find those that remain.
            if (all) DeleteFileAtPath(lockPath.c_str(), nullptr, 0);
        }
        fileSystem.Close(lock);
    }
}

int OpenNotedUniqueFile(std::string_view folder, const std::string& prefix, const char* suffix, std::string& path)
{
    sigset_t ending;
    sigset_t previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const int file = OpenUniqueFile(folder, prefix, suffix, path);
    if (file >= 0) NoteUnfinishedFile(path.c_str());
    // Restoring the previous mask, rather than unblocking both signals, keeps blocked what the
    // caller had blocked; a signal held back meanwhile can arrive from here on.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return file;
}

int16_t MakeTempFile(const std::string& stem, const char* part, std::string* path)
{
    std::string made;
    const int file = OpenNotedUniqueFile({}, stem + "-" + part + "-", ".tmp", made);
    if (file < 0) return kBuildStatusTempCreate;
    GetFileSystem().Close(file);
    *path = std::move(made);
    return 0;
}

}  // namespace indexbuild
