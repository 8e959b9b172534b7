/*
 * Puts itself in place as the current file system for its lifetime and hands each call unchanged
 * to the one that was in force before. Derived classes override the calls they want to alter and
 * leave the rest to this class.
 */
#include "host/testing/ForwardingFileSystem.h"

// SetFileSystem installs this object and returns the one it replaces, so wrappers can be stacked,
// each forwarding to the one below.
ForwardingFileSystem::ForwardingFileSystem() : fPrevious(SetFileSystem(this)) {}

ForwardingFileSystem::~ForwardingFileSystem()
{
    // Puts back what the constructor found, so stacked wrappers must go in reverse order of their
    // making, as nested scopes do.
    SetFileSystem(fPrevious);
}

int ForwardingFileSystem::Open(const char* path, int flags, mode_t mode)
{
    return fPrevious->Open(path, flags, mode);
}

int ForwardingFileSystem::Close(int fd)
{
    return fPrevious->Close(fd);
}

ssize_t ForwardingFileSystem::Read(int fd, void* buffer, size_t count)
{
    return fPrevious->Read(fd, buffer, count);
}

ssize_t ForwardingFileSystem::Write(int fd, const void* data, size_t count)
{
    return fPrevious->Write(fd, data, count);
}

off_t ForwardingFileSystem::Seek(int fd, off_t offset, int whence)
{
    return fPrevious->Seek(fd, offset, whence);
}

int ForwardingFileSystem::Truncate(int fd, off_t length)
{
    return fPrevious->Truncate(fd, length);
}

int ForwardingFileSystem::Sync(int fd)
{
    return fPrevious->Sync(fd);
}

int ForwardingFileSystem::FileStat(int fd, struct stat* info)
{
    return fPrevious->FileStat(fd, info);
}

int ForwardingFileSystem::ChangeMode(int fd, mode_t mode)
{
    return fPrevious->ChangeMode(fd, mode);
}

int ForwardingFileSystem::Stat(const char* path, struct stat* info)
{
    return fPrevious->Stat(path, info);
}

int ForwardingFileSystem::Rename(const char* from, const char* to)
{
    return fPrevious->Rename(from, to);
}

int ForwardingFileSystem::Unlink(const char* path)
{
    return fPrevious->Unlink(path);
}

int ForwardingFileSystem::MakeFolder(const char* path, mode_t mode)
{
    return fPrevious->MakeFolder(path, mode);
}

int ForwardingFileSystem::RemoveFolder(const char* path)
{
    return fPrevious->RemoveFolder(path);
}

int ForwardingFileSystem::ListFolder(const char* path, std::vector<std::string>& names)
{
    return fPrevious->ListFolder(path, names);
}
