/*
 * Checks the paths a program was given and holds back a run's outputs until the run has succeeded.
 * PendingOutputs hands out a temporary path for a target through Add, the caller writes there, and
 * Commit renames the temporaries onto the targets; Discard, which the destructor also calls,
 * throws away what is left. The hidden folders are also entered in a fixed table of slots shared
 * with the handler for SIGINT and SIGTERM. Registering a folder does not install that handler:
 * InstallSignalCleanup has to be called for it.
 */
#include "host/app/OutputFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ReadableFileProblem(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    // Opening a folder with O_RDONLY succeeds, so a folder has to be caught here.
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::strerror(errno);
    close(descriptor);
    return {};
}

std::string WritableFileProblem(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    std::string folder = fs::path(path).parent_path().string();
    // A bare name such as "out.pdf" has an empty parent path, which stat would refuse; it means
    // the current folder.
    if (folder.empty()) folder = ".";
    if (stat(folder.c_str(), &info) != 0) return "its folder " + folder + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return "its folder " + folder + " is not a folder";
    // The folder's permissions decide, since renaming a finished output into place needs write and
    // search permission there.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "its folder " + folder + ": " + std::strerror(errno);
    return {};
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code error;
    // Reached when a path cannot be looked up, as with an output that does not exist yet.
    // weakly_canonical resolves the part that exists and tidies the rest, so "new/../a.pdf" and
    // "a.pdf" compare equal.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && left == right;
}

std::string SafeFileName(const std::string& name)
{
    std::string safe;
    // The cast keeps UTF-8 bytes: where char is signed, bytes from 128 up are negative and would
    // count as below 32. The name "a/b" becomes "a_b".
    for (const char c : name) safe += (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127) ? '_' : c;
    if (safe.empty() || safe == "." || safe == "..") return "_";
    return safe;
}

// ---- removal on signals

namespace {

constexpr int kCleanupSlots = 32;
struct CleanupSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX] = {};
};
CleanupSlot gCleanup[kCleanupSlots];

// Removes what the folder open as descriptor holds, depth levels down, with raw system calls only.
void EmptyFolder(int descriptor, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, descriptor, buffer, sizeof buffer);
        if (got <= 0) return;
        bool removed = false;
        for (long at = 0; at < got;) {
            struct Entry {
                uint64_t inode;
                int64_t offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->length;
            const char* name = entry->name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            // Without AT_REMOVEDIR this removes files and symbolic links but fails on a folder,
            // which then goes on to the branch below.
            if (unlinkat(descriptor, name, 0) == 0) {
                removed = true;
                continue;
            }
            if (depth > 0) {
                // O_NOFOLLOW refuses a symbolic link, so the descent does not leave the folder
                // through one.
                const int inner = openat(descriptor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0) {
                    EmptyFolder(inner, depth - 1);
                    close(inner);
                }
                if (unlinkat(descriptor, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
        // Entries were removed under the reading position: read the folder again from its start.
        if (removed) lseek(descriptor, 0, SEEK_SET);
    }
}

void RemoveFolderNow(const char* path)
{
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor >= 0) {
        // Depth 2 empties the folder itself, its subfolders and theirs; anything deeper stays, and
        // rmdir then fails without a word.
        EmptyFolder(descriptor, 2);
        close(descriptor);
    }
    rmdir(path);
}

void CleanUpOnSignal(int signal)
{
    for (CleanupSlot& slot : gCleanup)
        if (slot.used.load()) RemoveFolderNow(slot.path);
    // With the default action back, raising the signal again ends the process by it, so the parent
    // sees a death by signal and not an exit status.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void InstallSignalCleanup()
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        // A signal that is ignored at this point, as a shell may set it for a background job,
        // stays ignored.
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal(signal, CleanUpOnSignal);
    }
}

void RegisterCleanupFolder(const std::string& folder)
{
    if (folder.size() >= PATH_MAX) return;
    for (CleanupSlot& slot : gCleanup) {
        if (slot.used.load()) continue;
        // The path is complete before used is set, so a handler that interrupts here does not read
        // half of it.
        std::memcpy(slot.path, folder.c_str(), folder.size() + 1);
        slot.used.store(true);
        return;
    }
}

void UnregisterCleanupFolder(const std::string& folder)
{
    for (CleanupSlot& slot : gCleanup)
        if (slot.used.load() && folder == slot.path) slot.used.store(false);
}

// ---- outputs moved into place together

PendingOutputs::PendingOutputs(std::string program) : fProgram(std::move(program)) {}

PendingOutputs::~PendingOutputs() { Discard(); }

std::string PendingOutputs::Add(const std::string& target, std::string* problem)
{
    const fs::path place = fs::absolute(target);
    const std::string folder = place.parent_path().string();
    std::string hidden;
    for (const std::string& made : fFolders)
        if (fs::path(made).parent_path() == place.parent_path()) hidden = made;
    if (hidden.empty()) {
        std::string pattern = (place.parent_path() / ("." + fProgram + "-XXXXXX")).string();
        // mkdtemp replaces the six X in place, so pattern then holds the real path. The folder
        // lies beside the target and hence on the same file system, which rename needs.
        if (!mkdtemp(pattern.data())) {
            if (problem) *problem = "no temporary folder in " + folder + ": " + std::strerror(errno);
            return {};
        }
        hidden = pattern;
        fFolders.push_back(hidden);
        RegisterCleanupFolder(hidden);
    }
    for (const Entry& entry : fEntries)
        if (fs::path(entry.target) == place) {
            if (problem) *problem = "two outputs of the run name the same file";
            return {};
        }
    // Two targets of one folder with the same name cannot happen (above); the temporary keeps the target's name.
    const std::string temporary = (fs::path(hidden) / place.filename()).string();
    fEntries.push_back(Entry{place.string(), temporary});
    return temporary;
}

bool PendingOutputs::Commit(std::string* problem)
{
    // What would stop a move is looked for before the first one, so that a run does not stop half-way.
    for (const Entry& entry : fEntries) {
        struct stat info {};
        if (stat(entry.target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            if (problem) *problem = entry.target + ": it is a folder, not a file";
            Discard();
            return false;
        }
    }
    for (const Entry& entry : fEntries) {
        if (rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
            if (problem) *problem = entry.target + ": " + std::strerror(errno);
            Discard();
            return false;
        }
    }
    // The temporaries have left the hidden folders by now, so Discard has just the empty folders
    // to remove.
    fEntries.clear();
    Discard();
    return true;
}

void PendingOutputs::Discard()
{
    // Discarding also runs while an allocation failure unwinds the program: the hidden folders are emptied and
    // removed by the calls the signal cleanup uses, which allocate nothing (a writer's temporary file that is
    // still open in one goes too).
    for (const std::string& folder : fFolders) {
        RemoveFolderNow(folder.c_str());
        UnregisterCleanupFolder(folder);
    }
    fFolders.clear();
    fEntries.clear();
}
