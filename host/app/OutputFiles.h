// What a program checks of the files it was given before it does any work, and how it writes its outputs so
// that a run leaves either all of them or none.
//
// Every output of a run is first written into a hidden folder of its own beside its target (".NAME-XXXXXX",
// made with mkdtemp, so it is new and private), under the target's name. When the whole run has succeeded the
// outputs are moved into place one after the other by rename, with nothing else between them; a failure, or
// SIGINT or SIGTERM, removes the hidden folders with whatever they hold, and the targets stay as they were.
#pragma once

#include <string>
#include <vector>

// Why the file at path cannot be read, in the system's words ("No such file or directory", "Permission
// denied", "is a folder"); empty when it can be.
std::string ReadableFileProblem(const std::string& path);

// Why a file cannot be written at path: its folder is missing, is not a folder or may not be written (the
// system's words), or path names a folder; empty when it can be.
std::string WritableFileProblem(const std::string& path);

// Whether the two paths name the same file: the same device and inode when both exist (so another spelling, a
// hard link or a symbolic link is caught), else the same place once the folders are resolved.
bool SameFile(const std::string& a, const std::string& b);

// A path made safe as one file name: '/', NUL and the control characters become '_', and "." and ".." become
// "_"; an empty name becomes "_".
std::string SafeFileName(const std::string& name);

// The outputs of one run, written under temporary names and moved into place together.
class PendingOutputs {
public:
    explicit PendingOutputs(std::string program);
    ~PendingOutputs();  // discards whatever was not committed
    PendingOutputs(const PendingOutputs&) = delete;
    PendingOutputs& operator=(const PendingOutputs&) = delete;

    // The temporary path to write target's content to (in a hidden folder beside target), or empty after
    // putting the reason in *problem.
    std::string Add(const std::string& target, std::string* problem);
    // Moves every temporary onto its target, in the order they were added, and removes the hidden folders. A
    // target that is a folder is found before anything moves (nothing is moved then). False with the reason in
    // *problem when a move failed (what was moved before it stays moved).
    bool Commit(std::string* problem);
    // Removes every temporary and hidden folder.
    void Discard();

private:
    struct Entry {
        std::string target;
        std::string temporary;
    };
    std::string fProgram;
    std::vector<std::string> fFolders;
    std::vector<Entry> fEntries;
};

// From now on SIGINT and SIGTERM remove every folder registered here (with the files and folders inside it, two
// levels deep) and then end the program by the signal, as they would have. A folder is registered by
// PendingOutputs for its hidden folders, and by a program for its scratch folder. At most 32 folders; the
// removal uses only calls that are safe in a signal handler.
void InstallSignalCleanup();
void RegisterCleanupFolder(const std::string& folder);
void UnregisterCleanupFolder(const std::string& folder);
