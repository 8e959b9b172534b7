// The base of the test kit's wrappers over the FileSystem seam: made, it installs itself in front of the file
// system in force and forwards every call to it; gone, it puts that one back. A wrapper overrides only the calls
// it changes and reaches the file system behind it through Previous().
//
//   class RefusingWrites : public ForwardingFileSystem {
//       int Open(const char* path, int flags, mode_t mode) override { ... Previous().Open(path, flags, mode); }
//   };
#pragma once

#include "host/base/FileSystem.h"

class ForwardingFileSystem : public FileSystem {
public:
    ForwardingFileSystem();
    ~ForwardingFileSystem() override;
    ForwardingFileSystem(const ForwardingFileSystem&) = delete;
    ForwardingFileSystem& operator=(const ForwardingFileSystem&) = delete;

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

protected:
    // The file system that was in force when this one was installed.
    FileSystem& Previous() const { return *fPrevious; }

private:
    FileSystem* fPrevious;
};
