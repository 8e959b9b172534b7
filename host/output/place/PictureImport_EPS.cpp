// EPS files, turned into PDF by Ghostscript (run with -dSAFER and a time limit, in a process group of its own),
// into a conversion folder of the process's own that goes with it.
#include "host/output/place/PictureImport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace PictureImport {

namespace {

// The folder of the converted files and the Ghostscript run under way, where a signal handler can read them
// without allocating or locking.
struct EPSCleanup {
    char folder[4096] = {};
    volatile sig_atomic_t ghostscript = 0;  // the process group of the Ghostscript run under way, 0 when none
    bool handlersInstalled = false;
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
};

EPSCleanup gCleanup;

EPSCleanup& Cleanup() { return gCleanup; }

// Removes the files directly inside a folder, then the folder, with async-signal-safe calls only (the folder
// holds only the converted files and Ghostscript's own temporary files, no folders).
void RemoveFlatFolder(const char* path)
{
    if (!path[0]) return;
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) unlinkat(folder, name, 0);
                if (length == 0) break;
                at += length;
            }
        }
        close(folder);
    }
    rmdir(path);
}

// SIGINT or SIGTERM: Ghostscript's process group is killed and waited for, the folder removed; then the signal's
// earlier handling is put back and the signal raised again, so that the process ends as it would have.
void CleanUpOnSignal(int signal)
{
    EPSCleanup& cleanup = Cleanup();
    const pid_t group = cleanup.ghostscript;
    if (group > 0) {
        kill(-group, SIGKILL);
        int status = 0;
        waitpid(group, &status, 0);
        cleanup.ghostscript = 0;
    }
    RemoveFlatFolder(cleanup.folder);
    cleanup.folder[0] = 0;
    sigaction(signal, signal == SIGINT ? &cleanup.previousInterrupt : &cleanup.previousTerminate, nullptr);
    raise(signal);
}

void InstallCleanupHandler(int signal, struct sigaction* previous)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        *previous = current;
        return;  // a run in the background keeps ignoring it
    }
    struct sigaction action {};
    action.sa_handler = CleanUpOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

void InstallCleanupHandlers()
{
    EPSCleanup& cleanup = Cleanup();
    if (cleanup.handlersInstalled) return;
    cleanup.handlersInstalled = true;
    InstallCleanupHandler(SIGINT, &cleanup.previousInterrupt);
    InstallCleanupHandler(SIGTERM, &cleanup.previousTerminate);
}

// Ghostscript is run from the system's own folders only, never found through PATH: the first of these that holds
// an executable gs, looked for once.
const std::string& GhostscriptProgram()
{
    static const std::string program = [] {
        for (const char* candidate : {"/usr/bin/gs", "/usr/local/bin/gs", "/bin/gs"})
            if (access(candidate, X_OK) == 0) return std::string(candidate);
        return std::string();
    }();
    return program;
}

}  // namespace

bool ConvertEPSToPDF(const std::string& epsPath, const std::string& pdfPath, std::string& error, int32_t timeoutSeconds)
{
    const std::string& program = GhostscriptProgram();
    if (program.empty()) {
        error = "Ghostscript (gs) is not installed: the EPS file cannot be placed";
        return false;
    }
    // Absolute paths: a name that begins with "-" or "%" (Ghostscript's devices, "%pipe%") is never read as one.
    std::error_code code;
    const std::string input = std::filesystem::absolute(epsPath, code).string();
    const std::string output = "-sOutputFile=" + std::filesystem::absolute(pdfPath, code).string();
    if (code) {
        error = "the EPS file's path cannot be resolved";
        return false;
    }
    const char* argv[] = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite",
                          output.c_str(), "-f", input.c_str(), nullptr};
    // Under -dSAFER Ghostscript may still write and delete in its temporary folder; that is the output's own
    // folder here, so a file cannot reach anything else there.
    const std::string folder = std::filesystem::path(pdfPath).parent_path().string();
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("TMPDIR=") || variable.starts_with("TEMP=") || variable.starts_with("TMP=")) continue;
        variables.emplace_back(variable);
    }
    variables.push_back("TMPDIR=" + (folder.empty() ? std::string(".") : folder));
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    // Ghostscript runs in a process group of its own (so that it and anything it starts are stopped together)
    // and is killed when this process ends, however it ends. Everything the child needs is made before the fork:
    // the child only makes async-signal-safe calls.
    InstallCleanupHandlers();
    const pid_t parent = getpid();
    sigset_t ending, previousMask;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // A signal between the fork and noting the child would miss the child: held back until it is noted.
    pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the parent ended before the death signal was asked for
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull < 0) _exit(127);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        if (devnull > 2) close(devnull);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        sigaction(SIGINT, &defaults, nullptr);
        sigaction(SIGTERM, &defaults, nullptr);
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        execve(program.c_str(), const_cast<char* const*>(argv), environment.data());
        _exit(127);
    }
    if (child > 0) {
        setpgid(child, child);  // as the child does: whichever runs first, the group exists before a kill
        Cleanup().ghostscript = child;
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (child < 0) {
        error = "Ghostscript could not be started: " + std::string(std::strerror(errno));
        return false;
    }
    auto finish = [&]() {
        pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
        Cleanup().ghostscript = 0;
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    };
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            kill(-child, SIGKILL);
            finish();
            error = "Ghostscript could not be waited for";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            finish();
            std::remove(pdfPath.c_str());
            error = "Ghostscript did not finish the EPS file within " + std::to_string(timeoutSeconds) + " seconds";
            return false;
        }
        const timespec pause{0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::filesystem::file_size(pdfPath, code) == 0 || code) {
        std::remove(pdfPath.c_str());
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "Ghostscript (" + program + ") could not be run: the EPS file cannot be placed"
                    : "the EPS file is damaged: Ghostscript could not read it";
        return false;
    }
    return true;
}

namespace {

// Made once for the process, when the first EPS file is converted.
std::filesystem::path gConvertedFolder;
// The conversion folder opened and locked (flock) for as long as the process lives: the lock goes with the
// process however it ends, which tells a later process that the folder's owner is gone.
int gConvertedFolderLock = -1;
constexpr const char* kConvertedFolderPrefix = "veldspinner-eps-";

std::filesystem::path& ConvertedFolder() { return gConvertedFolder; }

// The converted files go with the process.
void RemoveConvertedFolder()
{
    std::error_code code;
    if (!ConvertedFolder().empty()) std::filesystem::remove_all(ConvertedFolder(), code);
    Cleanup().folder[0] = 0;
}

}  // namespace

void RemoveStaleConversionFolders(const std::filesystem::path& temporaryFolder, int32_t minimumAgeSeconds)
{
    std::error_code code;
    std::filesystem::directory_iterator entries(temporaryFolder, code);
    if (code) return;
    const size_t prefixLength = std::strlen(kConvertedFolderPrefix);
    const time_t oldEnough = time(nullptr) - minimumAgeSeconds;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefixLength + 6 || name.compare(0, prefixLength, kConvertedFolderPrefix) != 0) continue;
        const std::string path = entry.path().string();
        // Only a folder itself (not a link to one) of this user, made long enough ago that its maker has locked it.
        struct stat seen {};
        if (lstat(path.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != geteuid() ||
            seen.st_mtime > oldEnough) {
            continue;
        }
        const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat opened {};
        // Unlocked: no process holds it any more. It is removed under this process's lock, so that two processes
        // that look at once never both work on it.
        if (fstat(folder, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
            flock(folder, LOCK_EX | LOCK_NB) == 0) {
            std::filesystem::remove_all(path, code);
        }
        close(folder);
    }
}

std::string ConvertedEPSPath(const std::string& epsPath)
{
    // One folder of the process's own, made with a name no one else can take first (mkdtemp, owner only). It is
    // removed when the process exits, and by SIGINT and SIGTERM; it is locked while the process lives, so that
    // one left behind by a process that was killed outright is found unlocked, and removed, by a later one.
    if (ConvertedFolder().empty() || !std::filesystem::is_directory(ConvertedFolder())) {
        std::error_code code;
        const std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path(code);
        RemoveStaleConversionFolders(temporaryFolder);
        std::string pattern = (temporaryFolder / (std::string(kConvertedFolderPrefix) + "XXXXXX")).string();
        if (pattern.size() < sizeof Cleanup().folder && mkdtemp(pattern.data())) {
            if (gConvertedFolderLock >= 0) close(gConvertedFolderLock);
            gConvertedFolderLock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (gConvertedFolderLock >= 0) flock(gConvertedFolderLock, LOCK_EX | LOCK_NB);  // new: nobody holds it
            if (ConvertedFolder().empty()) std::atexit(RemoveConvertedFolder);
            InstallCleanupHandlers();
            ConvertedFolder() = pattern;
            sigset_t ending, previousMask;
            sigemptyset(&ending);
            sigaddset(&ending, SIGINT);
            sigaddset(&ending, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
            std::memcpy(Cleanup().folder, pattern.c_str(), pattern.size() + 1);
            pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        }
    }
    const std::filesystem::path folder = ConvertedFolder();
    if (folder.empty()) return {};
    struct stat info {};
    std::string key = epsPath;
    if (stat(epsPath.c_str(), &info) == 0)
        key += "|" + std::to_string(info.st_size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.pdf", std::hash<std::string>{}(key));
    return (folder / name).string();
}

}  // namespace PictureImport
