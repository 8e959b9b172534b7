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

// The one way the suite rewrites a file: the new bytes go to a new file of a unique name in the target's folder
// (made by OpenUniqueFile, so no file that is already there, nor a link planted under a guessed name, is ever
// opened or followed), which takes the target's permissions when the target exists; Commit syncs it and renames
// it over the target in one step, so a reader of the target sees the old bytes or the new ones, never a mix. A
// file that is not committed (a failure, an early return, an exception) is removed when the object goes. The
// rename replaces the target's name: when the target is a symbolic link, the link is replaced, never the file
// it points to.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { Discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;

    // Makes the new file for the target; false with errno when it cannot be made, when the target is a folder
    // (EISDIR) or when the target's permissions cannot be read or given to the new file.
    bool Open(std::string_view targetPath);
    bool IsOpen() const { return fDescriptor >= 0; }
    // The new file's descriptor (open for writing, at offset 0) and path while open.
    int Descriptor() const { return fDescriptor; }
    const std::string& TemporaryPath() const { return fTemporaryPath; }
    const std::string& TargetPath() const { return fTargetPath; }

    // Writes all the bytes at the current offset, retrying short writes; false with errno.
    bool Write(const void* bytes, size_t count);
    // Syncs, closes and renames the new file over the target; false with errno (the new file removed and the
    // target as it was) when any step failed.
    bool Commit();
    // Closes and removes the new file; the target is untouched. Nothing when not open.
    void Discard();

private:
    int fDescriptor = -1;
    std::string fTemporaryPath;
    std::string fTargetPath;
};

// Replaces the file at the path with the bytes through a ReplacementFile; false with errno.
bool ReplaceFileContents(std::string_view targetPath, std::string_view bytes);
