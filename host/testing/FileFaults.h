// The test kit's wrapper over the FileSystem seam: it lets calls pass to the file system that was in force
// and fails the ones a test chose.
//
//   FileFaults faults;                                  // installed now, removed at the end of the scope
//   faults.FailCall(FileFaults::Op::kWrite, 3);         // the 3rd write fails once (EIO)
//   faults.FailCall(FileFaults::Op::kRename, 1, FileFaults::Persistence::kPersistent);
//   faults.DiskFull(2, 100);                            // write 2 stores 100 bytes, every later one ENOSPC
//
// Calls are counted per operation from the moment the fault is armed; Op::kAny counts every call.
// RunFaultLoop runs an operation under the loop N = 1, 2, 3 ... with call N failing, until a trial in which
// no fault fired, and hands each trial to the test to check.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "host/testing/ForwardingFileSystem.h"

class FileFaults : public ForwardingFileSystem {
public:
    enum class Op {
        kOpen, kClose, kRead, kWrite, kSeek, kTruncate, kSync, kFileStat, kChangeMode, kStat, kRename,
        kUnlink, kMakeFolder, kRemoveFolder, kListFolder,
        kAny  // every operation above, counted together
    };
    enum class Persistence { kTransient, kPersistent };

    FileFaults();
    ~FileFaults() override;
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // Call n (1-based, counted from now) of the operation fails with the error; a transient fault fails
    // that call only, a persistent one that call and every later one.
    void FailCall(Op op, int n, Persistence persistence = Persistence::kTransient, int error = EIO);
    // From write n on the disk is full: write n stores at most partialBytes (answering that short count,
    // or ENOSPC when it is 0) and every later write answers ENOSPC.
    void DiskFull(int n, size_t partialBytes = 0);
    // Forgets the armed faults and the counts (the byte counts of reads and writes too).
    void Clear();

    // True once any armed fault has fired.
    bool Fired() const { return fFired; }
    int CallCount(Op op) const;
    // The byte counts asked of each read and each write, in order.
    const std::vector<size_t>& ReadSizes() const { return fReadSizes; }
    const std::vector<size_t>& WriteSizes() const { return fWriteSizes; }

    int Open(const char* path, int flags, mode_t mode) override;
    int Close(int fd) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* data, size_t count) override;
    off_t Seek(int fd, off_t offset, int whence) override;
    int Truncate(int fd, off_t length) override;
    int Sync(int fd) override;
    int FileStat(int fd, struct stat* info) override;
    int ChangeMode(int fd, mode_t mode) override;
    int Stat(const char* path, struct stat* info) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;
    int MakeFolder(const char* path, mode_t mode) override;
    int RemoveFolder(const char* path) override;
    int ListFolder(const char* path, std::vector<std::string>& names) override;

private:
    struct Fault {
        Op op;
        int n;
        Persistence persistence;
        int error;
    };
    // Counts the call; true (with errno set) when it must fail.
    bool ShouldFail(Op op);

    std::vector<Fault> fFaults;
    std::map<Op, int> fCounts;
    int fDiskFullFrom = 0;  // 0: the disk is not full
    size_t fDiskFullPartial = 0;
    bool fFired = false;
    std::vector<size_t> fReadSizes;
    std::vector<size_t> fWriteSizes;
};

struct FaultTrial {
    int n = 0;               // the call that was made to fail
    bool fired = false;      // whether it was reached
};

// Runs `operation` once per trial N = 1, 2, 3 ... with call N of `op` failing (with `error`, transient or
// persistent), then `check` with the trial, after the faults were removed, so that the check reads the
// files as they are. Stops after the first trial in which no fault fired, and answers the number of trials;
// a loop that never ends within `limit` trials is reported as a test failure.
int RunFaultLoop(FileFaults::Op op, FileFaults::Persistence persistence, const std::function<void()>& operation,
                 const std::function<void(const FaultTrial&)>& check, int error = EIO, int limit = 10000);
