/*
 * Makes chosen file system calls fail, so that tests can drive error paths. Each override asks
 * ShouldFail first, which counts the call and compares the count with the armed faults; a call
 * that is not to fail goes on to the previous file system. Write also applies the disk-full state,
 * using the count ShouldFail has just raised. RunFaultLoop builds on this by moving a single fault
 * one call further in each trial.
 */
#include "host/testing/FileFaults.h"

#include <gtest/gtest.h>

#include <algorithm>

FileFaults::FileFaults() = default;

FileFaults::~FileFaults() = default;

void FileFaults::FailCall(Op op, int n, Persistence persistence, int error)
{
    // Restarting the count makes n relative to this moment. The count belongs to the operation,
    // not to the fault, so earlier faults on the same operation are measured from here too.
    fCounts[op] = 0;
    fFaults.push_back({op, n, persistence, error});
}

void FileFaults::DiskFull(int n, size_t partialBytes)
{
    // Shares the write count with FailCall. An n of 0 leaves the disk-full state off, since Write
    // tests for a value above 0.
    fCounts[Op::kWrite] = 0;
    fDiskFullFrom = n;
    fDiskFullPartial = partialBytes;
}

void FileFaults::Clear()
{
    fFaults.clear();
    fCounts.clear();
    fDiskFullFrom = 0;
    fDiskFullPartial = 0;
    fFired = false;
    fReadSizes.clear();
    fWriteSizes.clear();
}

int FileFaults::CallCount(Op op) const
{
    // A lookup with find adds no entry, which a const method could not do anyway. Calls that were
    // made to fail are included in the count.
    const auto found = fCounts.find(op);
    return found == fCounts.end() ? 0 : found->second;
}

bool FileFaults::ShouldFail(Op op)
{
    // Both counts rise before any fault is looked at, so a failed call still takes up its number.
    const int count = ++fCounts[op];
    const int any = ++fCounts[Op::kAny];
    for (const Fault& fault : fFaults) {
        // Picks the count this fault watches; 0 marks a fault on another operation, as a count
        // just raised is at least 1. With n = 3 the third call fails; the fourth passes if the
        // fault is transient and fails if it is persistent. When several faults match, the one
        // armed first sets errno.
        const int seen = fault.op == Op::kAny ? any : fault.op == op ? count : 0;
        if (seen == 0) continue;
        if (seen == fault.n || (fault.persistence == Persistence::kPersistent && seen > fault.n)) {
            fFired = true;
            errno = fault.error;
            return true;
        }
    }
    return false;
}

int FileFaults::Open(const char* path, int flags, mode_t mode)
{
    // A failing call returns before the previous file system is reached, so it leaves no trace on
    // disk; the overrides below follow the same pattern, except for Close and a partial Write.
    return ShouldFail(Op::kOpen) ? -1 : Previous().Open(path, flags, mode);
}

int FileFaults::Close(int fd)
{
    if (ShouldFail(Op::kClose)) {
        // As on Linux, the descriptor is released even when close reports an error.
        const int error = errno;
        Previous().Close(fd);
        // The real close may have changed errno, so the fault's error is put back for the caller.
        errno = error;
        return -1;
    }
    return Previous().Close(fd);
}

ssize_t FileFaults::Read(int fd, void* buffer, size_t count)
{
    // Noted before the fault is decided, so the sizes of failed reads are listed as well.
    fReadSizes.push_back(count);
    return ShouldFail(Op::kRead) ? -1 : Previous().Read(fd, buffer, count);
}

ssize_t FileFaults::Write(int fd, const void* data, size_t count)
{
    fWriteSizes.push_back(count);
    if (ShouldFail(Op::kWrite)) return -1;
    if (fDiskFullFrom > 0) {
        const int n = fCounts[Op::kWrite];
        // After DiskFull(2, 100), write 2 of 4096 bytes stores 100 and returns the short count,
        // while a write 2 of 60 bytes is stored whole. With partialBytes 0 this branch is skipped
        // and write 2 already gets ENOSPC.
        if (n == fDiskFullFrom && fDiskFullPartial > 0 && count > 0) {
            fFired = true;
            return Previous().Write(fd, data, std::min(count, fDiskFullPartial));
        }
        if (n >= fDiskFullFrom) {
            fFired = true;
            errno = ENOSPC;
            return -1;
        }
    }
    return Previous().Write(fd, data, count);
}

off_t FileFaults::Seek(int fd, off_t offset, int whence)
{
    return ShouldFail(Op::kSeek) ? -1 : Previous().Seek(fd, offset, whence);
}

int FileFaults::Truncate(int fd, off_t length)
{
    return ShouldFail(Op::kTruncate) ? -1 : Previous().Truncate(fd, length);
}

int FileFaults::Sync(int fd)
{
    return ShouldFail(Op::kSync) ? -1 : Previous().Sync(fd);
}

int FileFaults::FileStat(int fd, struct stat* info)
{
    return ShouldFail(Op::kFileStat) ? -1 : Previous().FileStat(fd, info);
}

int FileFaults::ChangeMode(int fd, mode_t mode)
{
    return ShouldFail(Op::kChangeMode) ? -1 : Previous().ChangeMode(fd, mode);
}

int FileFaults::Stat(const char* path, struct stat* info)
{
    return ShouldFail(Op::kStat) ? -1 : Previous().Stat(path, info);
}

int FileFaults::Rename(const char* from, const char* to)
{
    return ShouldFail(Op::kRename) ? -1 : Previous().Rename(from, to);
}

int FileFaults::Unlink(const char* path)
{
    return ShouldFail(Op::kUnlink) ? -1 : Previous().Unlink(path);
}

int FileFaults::MakeFolder(const char* path, mode_t mode)
{
    return ShouldFail(Op::kMakeFolder) ? -1 : Previous().MakeFolder(path, mode);
}

int FileFaults::RemoveFolder(const char* path)
{
    return ShouldFail(Op::kRemoveFolder) ? -1 : Previous().RemoveFolder(path);
}

int FileFaults::ListFolder(const char* path, std::vector<std::string>& names)
{
    return ShouldFail(Op::kListFolder) ? -1 : Previous().ListFolder(path, names);
}

int RunFaultLoop(FileFaults::Op op, FileFaults::Persistence persistence, const std::function<void()>& operation,
                 const std::function<void(const FaultTrial&)>& check, int error, int limit)
{
    for (int n = 1; n <= limit; ++n) {
        FaultTrial trial;
        trial.n = n;
        {
            // The inner scope removes the faults before check runs. The operation runs anew in
            // each trial, so it must cope with whatever the trial before left behind.
            FileFaults faults;
            faults.FailCall(op, n, persistence, error);
            operation();
            trial.fired = faults.Fired();
        }
        SCOPED_TRACE(::testing::Message() << "fault loop trial with call " << n << " failing");
        check(trial);
        // The trial without a fault is checked too, and it is counted: an operation with 3
        // matching calls fires in trials 1 to 3 and the loop returns 4.
        if (!trial.fired) return n;
    }
    ADD_FAILURE() << "fault loop still firing after " << limit << " trials";
    return limit;
}
