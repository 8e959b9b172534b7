// The one seam through which the host and the plug-ins touch files. Every system call that the file
// objects, streams and the plug-ins' file layers make goes through the FileSystem in force, so that the
// test kit can put a wrapper in front of it that fails chosen calls (host/testing/FileFaults.h).
//
// Each operation behaves like the POSIX call of the same role: it answers -1 (or a negative count) and
// sets errno on failure. The base class is the real system; a wrapper derives from it and forwards what it
// does not change to the file system that was in force before it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Close(int fd);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t Write(int fd, const void* data, size_t count);
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Truncate(int fd, off_t length);
    virtual int Sync(int fd);
    virtual int FileStat(int fd, struct stat* info);
    virtual int ChangeMode(int fd, mode_t mode);
    virtual int Stat(const char* path, struct stat* info);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int MakeFolder(const char* path, mode_t mode);
    virtual int RemoveFolder(const char* path);
    // The names in a folder, without "." and "..", in the order the system gives them.
    virtual int ListFolder(const char* path, std::vector<std::string>& names);
};

// The file system in force; the real one unless a wrapper is installed.
FileSystem& GetFileSystem();
// Installs a file system (null puts the real one back) and answers the one that was in force.
FileSystem* SetFileSystem(FileSystem* fileSystem);

// Creates a new file that did not exist before, named folder/prefix + six random characters + suffix,
// opened read-write; answers the descriptor (and the path in `path`) or -1 with errno. Never opens or
// replaces an existing file. An empty folder means the current folder.
int OpenUniqueFile(std::string_view folder, std::string_view prefix, std::string_view suffix, std::string& path);
